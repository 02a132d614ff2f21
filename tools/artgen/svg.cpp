// SVG drawings through librsvg and cairo, into straight-alpha pixels.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "artgen.h"

namespace artgen {

namespace {

// Owns one librsvg handle for the length of a scope. When the data can't be parsed, h stays null
// and error holds the reason, so callers test h before use. Copying is deleted because two copies
// would each unref the same object.
struct Handle {
    RsvgHandle* h = nullptr;
    std::string error;
    explicit Handle(const std::string& data) {
        GError* err = nullptr;
        h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), &err);
        if (!h) {
            // The message belongs to err, so it is copied into error before g_error_free releases
            // it.
            error = err && err->message ? err->message : "not an SVG drawing";
            if (err) g_error_free(err);
            return;
        }
        // Physical units need a resolution: at 96 dots per inch, a length of 1in comes to 96
        // pixels.
        rsvg_handle_set_dpi(h, 96.0);
    }
    ~Handle() {
        if (h) g_object_unref(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// The drawing's own size: its viewBox, else its width and height.
bool drawingSize(RsvgHandle* h, double& w, double& hgt) {
    gboolean hasW = FALSE, hasH = FALSE, hasBox = FALSE;
    RsvgLength lw{}, lh{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasBox, &box);
    // A viewBox with a zero side can't be scaled, so it is passed over and the width and height
    // get their chance.
    if (hasBox && box.width > 0 && box.height > 0) {
        w = box.width;
        hgt = box.height;
        return true;
    }
    // Both lengths must be given in px. A percentage or a length in mm ends in false, with w and
    // hgt left as they were.
    if (hasW && hasH && lw.unit == RSVG_UNIT_PX && lh.unit == RSVG_UNIT_PX && lw.length > 0 && lh.length > 0) {
        w = lw.length;
        hgt = lh.length;
        return true;
    }
    return false;
}

// Exact values at the quarter turns, so those stay free of rounding.
void turn(int degrees, double& s, double& c) {
    // Brings any angle into 0 to 359, since % keeps the sign in C++: -90 becomes 270 and 450
    // becomes 90.
    const int d = ((degrees % 360) + 360) % 360;
    if (d == 0) { s = 0; c = 1; return; }
    if (d == 90) { s = 1; c = 0; return; }
    if (d == 180) { s = 0; c = -1; return; }
    if (d == 270) { s = -1; c = 0; return; }
    const double r = d * 3.141592653589793 / 180.0;
    s = std::sin(r);
    c = std::cos(r);
}

// Turns a premultiplied channel back into a straight one, rounded to nearest: v = 64 at a = 128
// gives (16320 + 64) / 128 = 128. a must not be 0. The cap at 255 matters when v is larger than a.
uint8_t unpremultiply(uint32_t v, uint32_t a) { return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); }

}  // namespace

// Parses the drawing and looks for its size without rendering. drawSvg returns silently on the
// same two conditions, so the messages for them come from here.
bool svgReadable(const std::string& data, std::string& error) {
    Handle handle(data);
    if (!handle.h) {
        error = handle.error;
        return false;
    }
    double w = 0, h = 0;
    if (!drawingSize(handle.h, w, h)) {
        error = "the drawing has neither a viewBox nor a width and height in pixels";
        return false;
    }
    return true;
}

// Draws the picture's SVG over what img holds (the plate, if any).
void drawSvg(Image& img, const PictureDef& d) {
    Handle handle(d.svgData);
    double dw = 0, dh = 0;
    // Without a parsed drawing of known size, img keeps what it already holds.
    if (!handle.h || !drawingSize(handle.h, dw, dh)) return;
    double cx0 = 0, cy0 = 0, cw = dw, ch = dh;
    if (d.hasCrop) {
        cx0 = d.crop[0];
        cy0 = d.crop[1];
        cw = d.crop[2];
        ch = d.crop[3];
    }
    const int minSide = std::min(d.w, d.h);
    // One pixel for every 24 of the shorter side, but at least one: 96 gives 4, and 16 gives 1
    // instead of 0.
    const int shadowOff = d.hasShadow ? std::max(1, minSide / 24) : 0;
    // The shadow falls to the right and below, so its offset is taken from the room on both axes.
    // A width of 96 with pad 4 and offset 4 leaves 84.
    const double availW = d.w - 2 * d.pad - shadowOff, availH = d.h - 2 * d.pad - shadowOff;
    if (availW <= 0 || availH <= 0 || cw <= 0 || ch <= 0) return;
    double s = 0, c = 1;
    turn(d.rotate, s, c);
    // Bounding box of the crop after turning: 100 by 50 at 90 degrees needs 50 by 100.
    const double bw = cw * std::fabs(c) + ch * std::fabs(s), bh = cw * std::fabs(s) + ch * std::fabs(c);
    // The smaller ratio keeps the proportions and lets the whole box fit: room of 84 by 84 for a
    // box of 50 by 100 gives 0.84.
    const double scale = std::min(availW / bw, availH / bh);

    // Draws with the fitted transform, then (for fit=content) a second time scaled so the painted pixels
    // of the first pass fill the room.
    auto paint = [&](double k, double fromX, double fromY) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.w, d.h);
        cairo_t* cr = cairo_create(surface);
        // Cairo applies the transform given last to the points first, so read these calls from the
        // bottom up: crop centre to the origin, flip and scale, turn, move to the middle of the
        // room. The first three then enlarge that result by k around (fromX, fromY). With k = 1
        // and the middle of the room as that point, they cancel out.
        cairo_translate(cr, d.pad + availW / 2.0, d.pad + availH / 2.0);
        cairo_scale(cr, k, k);
        cairo_translate(cr, -fromX, -fromY);
        cairo_translate(cr, d.pad + availW / 2.0, d.pad + availH / 2.0);
        cairo_matrix_t rot;
        cairo_matrix_init(&rot, c, s, -s, c, 0, 0);
        cairo_transform(cr, &rot);
        cairo_scale(cr, (d.flipX ? -scale : scale), (d.flipY ? -scale : scale));
        cairo_translate(cr, -(cx0 + cw / 2.0), -(cy0 + ch / 2.0));
        // The clip is set in the drawing's own coordinates, so it turns and flips together with
        // the crop.
        cairo_rectangle(cr, cx0, cy0, cw, ch);
        cairo_clip(cr);
        const RsvgRectangle viewport{0, 0, dw, dh};
        rsvg_handle_render_document(handle.h, cr, &viewport, nullptr);
        cairo_destroy(cr);
        // Pending drawing has to reach the pixel memory before it is read directly. The caller
        // destroys the returned surface.
        cairo_surface_flush(surface);
        return surface;
    };
    cairo_surface_t* surface = paint(1.0, d.pad + availW / 2.0, d.pad + availH / 2.0);
    if (d.fitContent) {
        const unsigned char* first = cairo_image_surface_get_data(surface);
        const int firstStride = cairo_image_surface_get_stride(surface);
        // Starts as an inside-out box. If no pixel counts, x1 stays -1, the test after the loops
        // fails and the first pass is kept.
        int x0 = d.w, y0 = d.h, x1 = -1, y1 = -1;
        for (int y = 0; y < d.h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(first + static_cast<size_t>(y) * firstStride);
            for (int x = 0; x < d.w; ++x) {
                if ((row[x] >> 24) < 8) continue;  // faint edges do not count
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 >= x0 && y1 >= y0) {
            // Both edges are inclusive, hence the + 1: columns 10 to 49 are 40 wide with their
            // centre at 30. Room of 84 then allows k = 2.1.
            const double bw2 = x1 - x0 + 1, bh2 = y1 - y0 + 1;
            const double k = std::min(availW / bw2, availH / bh2);
            cairo_surface_destroy(surface);
            // Renders the vectors again at the larger size instead of stretching pixels, so edges
            // stay sharp.
            surface = paint(k, x0 + bw2 / 2.0, y0 + bh2 / 2.0);
        }
    }

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Image drawing(d.w, d.h);
    for (int y = 0; y < d.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < d.w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // Also keeps unpremultiply from dividing by zero.
            if (a == 0) continue;
            Rgba px{unpremultiply((p >> 16) & 255, a), unpremultiply((p >> 8) & 255, a), unpremultiply(p & 255, a),
                    static_cast<uint8_t>(a)};
            if (d.hasTint) {
                // Multiplies by the tint on straight colours, rounded: 200 with tint 128 gives
                // 100, and tint 255 changes nothing. The tint's alpha scales the pixel's alpha
                // too.
                px.r = static_cast<uint8_t>((px.r * d.tint.r + 127) / 255);
                px.g = static_cast<uint8_t>((px.g * d.tint.g + 127) / 255);
                px.b = static_cast<uint8_t>((px.b * d.tint.b + 127) / 255);
                px.a = static_cast<uint8_t>((px.a * d.tint.a + 127) / 255);
            }
            drawing.set(x, y, px);
        }
    }
    cairo_surface_destroy(surface);

    // The shadow goes into img before the drawing, so the drawing covers it where they overlap.
    if (d.hasShadow) {
        for (int y = img.h - 1; y >= shadowOff; --y) {
            for (int x = img.w - 1; x >= shadowOff; --x) {
                const int a = drawing.get(x - shadowOff, y - shadowOff).a;
                if (a == 0) continue;
                Rgba sh = d.shadow;
                // The shadow takes its shape and soft edges from the tinted drawing's alpha: 128
                // over 128 gives 64.
                sh.a = static_cast<uint8_t>((sh.a * a + 127) / 255);
                img.set(x, y, overPixel(img.get(x, y), sh));
            }
        }
    }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Rgba px = drawing.get(x, y);
            if (px.a) img.set(x, y, overPixel(img.get(x, y), px));
        }
}

}  // namespace artgen
