/*
 * Turns parsed picture and sheet descriptions into PNG and JSON bytes. For most shapes render
 * builds a sampler, a function from a point to a colour, and rasterize averages it over a small
 * grid in each pixel; blotches are worked out pixel by pixel and drawings go to drawSvg, with the
 * label drawn last. For a sheet, packSheet chooses positions, renderSheet copies the rendered
 * frames there, and atlasJson writes those same positions. buildOutputs runs this in description
 * order and stops at the first picture that fails to encode.
 */
#include "artgen.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "desc.h"
#include "font.h"

namespace artgen {

using toolcommon::lineError;

// Pixels start as zeros, fully transparent, so the renderers write just what they cover. Widening
// before the multiplication keeps the byte count out of int range trouble.
Image::Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}

// There is no bounds check, so x and y must lie inside the picture. In a picture 10 wide, pixel
// (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
Rgba Image::get(int x, int y) const {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba c) {
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {

// Tied to kUnit: rasterize places samples at 2 * i + 1, which spreads them evenly over a pixel
// only while kUnit is twice kSub.
constexpr int kSub = 4;        // samples per pixel along each axis
constexpr int64_t kUnit = 8;   // geometry units per pixel; samples sit at 1, 3, 5, 7

// ---------------------------------------------------------------------------------------------------
// Colours

Rgba mix(Rgba a, Rgba b, int num, int den) {
    // Takes num parts of y out of den, rounded to nearest: 100 and 200 at 1 of 3 give (200 + 200 +
    // 1) / 3 = 133. num must stay within 0..den and den above zero, or the result leaves the byte
    // range.
    auto ch = [&](int x, int y) { return static_cast<uint8_t>((x * (den - num) + y * num + den / 2) / den); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Rgba lighter(Rgba c, int percent) {
    // White carries the colour's own alpha, so mixing changes brightness and leaves opacity alone.
    Rgba white{255, 255, 255, c.a};
    return mix(c, white, percent, 100);
}

Rgba darker(Rgba c, int percent) {
    Rgba black{0, 0, 0, c.a};
    return mix(c, black, percent, 100);
}

// Source over destination, straight alpha.
Rgba over(Rgba dst, Rgba src) {
    if (src.a == 0) return dst;
    if (src.a == 255 || dst.a == 0) return src;
    // Both weights are kept scaled by 255 to avoid rounding twice. With source alpha 128 over an
    // opaque pixel, da = 255 * 127 = 32385 and the sum is 32640 + 32385 = 65025, which divides
    // back to 255, so opaque stays opaque. The early returns also guarantee a divisor above zero.
    const int sa = src.a, da = dst.a * (255 - sa);  // da scaled by 255
    const int outA255 = sa * 255 + da;
    auto ch = [&](int s, int d) { return static_cast<uint8_t>((s * sa * 255 + d * da + outA255 / 2) / outA255); };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), static_cast<uint8_t>((outA255 + 127) / 255)};
}

// ---------------------------------------------------------------------------------------------------
// Geometry in units of 1/8 pixel, all integer.

struct Pt {
    int64_t x, y;
};

// The inset d shrinks the box and the corner radius together, so a border made from two insets
// keeps its width around the corners. The point is compared with the nearest point of the inner
// box that holds the corner centres; along straight sides one of the two differences is zero.
bool inRoundRect(int64_t x, int64_t y, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t r, int64_t d) {
    x0 += d;
    y0 += d;
    x1 -= d;
    y1 -= d;
    if (x0 > x1 || y0 > y1 || x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Capping the radius at half of either side keeps both clamp ranges below in order, which
    // std::clamp requires.
    r = std::max<int64_t>(0, std::min({r - d, (x1 - x0) / 2, (y1 - y0) / 2}));
    const int64_t cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    const int64_t dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// The ellipse equation multiplied through by both squared radii, so no division is needed. The
// products grow with the fourth power of size: a picture 8192 pixels square has radii of 2^15
// units and reaches 2^60, close to the int64_t limit.
bool inEllipse(int64_t x, int64_t y, int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t d) {
    rx -= d;
    ry -= d;
    if (rx <= 0 || ry <= 0) return false;
    const int64_t dx = x - cx, dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
}

// Inside the polygon and at least d away from each of its edges.
bool inPolygon(int64_t x, int64_t y, const std::vector<Pt>& poly, int64_t d) {
    bool in = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        // Counts the edges to one side of the point; an odd number means inside. The uneven
        // comparison counts a vertex shared by two edges once and skips level edges, so b.y - a.y
        // is not zero below.
        if ((a.y > y) != (b.y > y)) {
            // x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), without division
            __int128 lhs = static_cast<__int128>(x - a.x) * (b.y - a.y);
            __int128 rhs = static_cast<__int128>(y - a.y) * (b.x - a.x);
            // Multiplying by a negative height turns the inequality round, hence the two forms.
            if (b.y - a.y > 0 ? lhs < rhs : lhs > rhs) in = !in;
        }
    }
    if (!in || d <= 0) return in;
    // Second pass, for insets: finds the squared distance to each edge as a fraction. t places the
    // point along the edge, so at or below 0 the nearest spot is a, at or beyond len2 it is b, and
    // in between it is the perpendicular foot.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt& a = poly[j];
        const Pt& b = poly[i];
        const int64_t ex = b.x - a.x, ey = b.y - a.y, px = x - a.x, py = y - a.y;
        const __int128 len2 = static_cast<__int128>(ex) * ex + static_cast<__int128>(ey) * ey;
        const __int128 t = static_cast<__int128>(px) * ex + static_cast<__int128>(py) * ey;
        __int128 dist2Num, dist2Den = 1;
        if (t <= 0 || len2 == 0) {
            dist2Num = static_cast<__int128>(px) * px + static_cast<__int128>(py) * py;
        } else if (t >= len2) {
            const int64_t qx = x - b.x, qy = y - b.y;
            dist2Num = static_cast<__int128>(qx) * qx + static_cast<__int128>(qy) * qy;
        } else {
            // For the edge (0,0) to (10,0) and the point (4,3), cross is -30 and the squared
            // distance is 900 / 100 = 9. An inset of 3 still passes, as 900 is not below 9 * 100;
            // an inset of 4 fails.
            const __int128 cross = static_cast<__int128>(px) * ey - static_cast<__int128>(py) * ex;
            dist2Num = cross * cross;
            dist2Den = len2;
        }
        if (dist2Num < static_cast<__int128>(d) * d * dist2Den) return false;
    }
    return true;
}

// sin and cos of a fraction of a full turn, by series: only + - * /, so every machine agrees.
void sinCosTurns(double turns, double& s, double& c) {
    s = toolcommon::sinTurns(turns);
    // Brings the angle to within half a turn of zero, where the series converges quickly: even at
    // half a turn the first term left out is about 1e-12.
    turns -= std::floor(turns + 0.5);
    const double x = turns * 6.283185307179586;
    const double x2 = x * x;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 12; ++k) {
        term = -term * x2 / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    c = sum;
}

// ---------------------------------------------------------------------------------------------------
// Shapes: a sampler gives the colour of one sample point (in units); clear outside the shape.

using Sampler = std::function<Rgba(int64_t, int64_t)>;

// The picture's box in canonical orientation, so arrows and hands can be drawn once and turned.
struct Turn {
    Dir dir;
    int64_t wu, hu;      // picture size in units
    bool canonicalSide;  // the shape is drawn pointing right (else up)
    // The canonical box is turned by a quarter when the wanted direction lies on the other axis.
    // An upward arrow in a 100 by 40 picture is laid out in a box 40 wide and 100 high, then
    // mapped back point by point.
    bool swapped() const { return (dir == Dir::Left || dir == Dir::Right) != canonicalSide; }
    int64_t cw() const { return swapped() ? hu : wu; }
    int64_t ch() const { return swapped() ? wu : hu; }
};

// Arrow drawn pointing right in its canonical box.
Pt arrowCanonical(const Turn& t, int64_t x, int64_t y) {
    // Maps a picture point back into the box of the right-pointing arrow, the reverse of turning
    // the arrow. For Up, y = 0 gives canonical x = hu, so the tip ends at the top edge.
    switch (t.dir) {
        case Dir::Right: return {x, y};
        case Dir::Left: return {t.wu - x, y};
        case Dir::Down: return {y, t.wu - x};
        case Dir::Up: return {t.hu - y, x};
    }
    return {x, y};
}

// Hand drawn pointing up in its canonical box.
Pt handCanonical(const Turn& t, int64_t x, int64_t y) {
    // The same idea for a shape whose tip is at canonical y = 0: for Right, the picture's right
    // edge x = wu maps to 0.
    switch (t.dir) {
        case Dir::Up: return {x, y};
        case Dir::Down: return {x, t.hu - y};
        case Dir::Right: return {y, t.wu - x};
        case Dir::Left: return {t.hu - y, x};
    }
    return {x, y};
}

int defaultBorderWidth(const PictureDef& d) { return std::max(2, std::min(d.w, d.h) / 40); }

struct Style {
    Rgba fill, border;
    int64_t bw = 0;  // border width in units
};

// The one place where colour and border defaults are settled. drawLabel uses it too, for its
// margin and ink, so a change here moves labels as well as shapes.
Style styleOf(const PictureDef& d) {
    Style s;
    Rgba defFill{176, 176, 176, 255};
    if (d.shape == Shape::Hand) defFill = {255, 216, 176, 255};
    if (d.shape == Shape::Star) defFill = {255, 212, 59, 255};
    if (d.shape == Shape::Frame) defFill = {0, 0, 0, 255};
    s.fill = d.hasFill ? d.fill : defFill;
    int bw = d.borderWidth;
    if (bw < 0) {
        const bool bordered = d.hasBorder || d.shape == Shape::Hand || d.shape == Shape::Button;
        // Frames get a twentieth of the shorter side, at least 3 pixels. Hands, buttons and shapes
        // with a border colour get the usual default, and the rest get none. An explicit width of
        // 0 skips this and switches the border off.
        bw = d.shape == Shape::Frame ? std::max(3, std::min(d.w, d.h) / 20) : bordered ? defaultBorderWidth(d) : 0;
    }
    s.bw = bw * kUnit;
    // A frame shows nothing but its border, so the fill colour stands in when no border colour is
    // given.
    if (d.shape == Shape::Frame) s.border = d.hasBorder ? d.border : s.fill;
    else if (d.hasBorder) s.border = d.border;
    else if (d.shape == Shape::Hand) s.border = {138, 90, 60, 255};
    else s.border = darker(s.fill, 35);
    return s;
}

// Fill and border of any shape given as an inside test with an inset distance.
Sampler outlined(const Style& st, std::function<bool(int64_t, int64_t, int64_t)> inside,
                 std::function<Rgba(int64_t, int64_t)> fillAt = nullptr) {
    // Everything is captured by value because the sampler outlives the locals it was built from.
    return [st, inside, fillAt](int64_t x, int64_t y) -> Rgba {
        if (!inside(x, y, 0)) return {};
        // Inside the shape but outside its inset copy means border. This relies on the inset area
        // lying within the full one.
        if (st.bw > 0 && !inside(x, y, st.bw)) return st.border;
        return fillAt ? fillAt(x, y) : st.fill;
    };
}

std::vector<Pt> starPolygon(const PictureDef& d, int64_t wu, int64_t hu) {
    const int n = d.points;
    std::vector<double> xs, ys;
    for (int i = 0; i < 2 * n; ++i) {
        double s, c;
        // Corners alternate between radius 1 and the inner radius. The quarter turn taken off puts
        // the first one straight up, since y grows downwards; five points give ten corners 36
        // degrees apart.
        sinCosTurns(static_cast<double>(i) / (2 * n) - 0.25, s, c);
        const double r = i % 2 == 0 ? 1.0 : d.inner;
        xs.push_back(c * r);
        ys.push_back(s * r);
    }
    const double minX = *std::min_element(xs.begin(), xs.end()), maxX = *std::max_element(xs.begin(), xs.end());
    const double minY = *std::min_element(ys.begin(), ys.end()), maxY = *std::max_element(ys.begin(), ys.end());
    // The star is fitted by the extent of its real corners, not by its circle. A five-pointed star
    // reaches 1.0 upwards but only 0.81 downwards, so fitting the circle would leave it small and
    // off centre.
    const double scale = std::min(static_cast<double>(wu) / (maxX - minX), static_cast<double>(hu) / (maxY - minY));
    const double ox = (static_cast<double>(wu) - (maxX - minX) * scale) / 2 - minX * scale;
    const double oy = (static_cast<double>(hu) - (maxY - minY) * scale) / 2 - minY * scale;
    std::vector<Pt> poly;
    for (size_t i = 0; i < xs.size(); ++i)
        poly.push_back({std::llround(ox + xs[i] * scale), std::llround(oy + ys[i] * scale)});
    return poly;
}

Sampler shapeSampler(const PictureDef& d) {
    const int64_t wu = d.w * kUnit, hu = d.h * kUnit;
    const Style st = styleOf(d);
    const int64_t minSide = std::min(d.w, d.h);
    switch (d.shape) {
        case Shape::Rect:
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return x >= in && y >= in && x <= wu - in && y <= hu - in;
            });
        case Shape::RoundRect:
        case Shape::Svg:
        case Shape::Button: {
            const bool button = d.shape == Shape::Button;
            // Without a given radius, a 100 by 60 button gets 60 / 4 = 15 pixels and the other two
            // get 60 / 5 = 12. For a drawing this shape is the plate behind it.
            const int64_t r = (d.radius >= 0 ? d.radius : button ? minSide / 4 : minSide / 5) * kUnit;
            auto inside = [=](int64_t x, int64_t y, int64_t in) { return inRoundRect(x, y, 0, 0, wu, hu, r, in); };
            if (!button) return outlined(st, inside);
            // Lighter band over the upper part, kept inside the border.
            const int64_t bandIn = st.bw + std::max<int64_t>(2, d.h / 12) * kUnit;
            // Integer units throughout: a button 60 pixels high has hu = 480, so the band ends at
            // 216 units, 27 pixels down.
            const int64_t bandBottom = hu * 45 / 100;
            const Rgba band = lighter(st.fill, 45), fill = st.fill;
            return outlined(st, inside, [=](int64_t x, int64_t y) {
                return y < bandBottom && inRoundRect(x, y, 0, 0, wu, hu, r, bandIn) ? band : fill;
            });
        }
        case Shape::Circle: {
            const int64_t r = minSide * kUnit / 2;
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return inEllipse(x, y, wu / 2, hu / 2, r, r, in);
            });
        }
        case Shape::Ellipse:
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return inEllipse(x, y, wu / 2, hu / 2, wu / 2, hu / 2, in);
            });
        case Shape::Ring: {
            // The hole is inset by t - in, so a growing border inset shrinks the outer ellipse and
            // widens the hole, which gives a border on both rims. Once the thickness reaches a
            // radius the hole vanishes and the ring becomes a filled ellipse.
            const int64_t t = (d.thick >= 0 ? d.thick : std::max<int64_t>(2, minSide / 6)) * kUnit;
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return inEllipse(x, y, wu / 2, hu / 2, wu / 2, hu / 2, in) &&
                       !inEllipse(x, y, wu / 2, hu / 2, wu / 2, hu / 2, t - in);
            });
        }
        case Shape::Star: {
            const std::vector<Pt> poly = starPolygon(d, wu, hu);
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) { return inPolygon(x, y, poly, in); });
        }
        case Shape::Arrow: {
            const Turn turn{d.hasDir ? d.dir : Dir::Right, wu, hu, true};
            const int64_t cw = turn.cw(), ch = turn.ch();
            // Corners in thousandths of the canonical box: a shaft from 320 to 680 high and a head
            // with its tip at 980, 500.
            static const int kPts[7][2] = {{50, 320}, {550, 320}, {550, 60}, {980, 500},
                                           {550, 940}, {550, 680}, {50, 680}};
            std::vector<Pt> poly;
            for (const auto& p : kPts) poly.push_back({cw * p[0] / 1000, ch * p[1] / 1000});
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                Pt c = arrowCanonical(turn, x, y);
                return inPolygon(c.x, c.y, poly, in);
            });
        }
        case Shape::Hand: {
            const Turn turn{d.hasDir ? d.dir : Dir::Up, wu, hu, false};
            const int64_t cw = turn.cw(), ch = turn.ch(), m = std::min(cw, ch);
            auto X = [=](int64_t permille) { return cw * permille / 1000; };
            auto Y = [=](int64_t permille) { return ch * permille / 1000; };
            // A point belongs to the hand if any part holds it, inset or not. Where two parts
            // overlap by more than the border width, one of them still covers the seam, so no
            // outline is drawn through it.
            auto skin = [=](int64_t x, int64_t y, int64_t in) {
                return inRoundRect(x, y, X(385), Y(20), X(595), Y(600), (X(595) - X(385)) / 2, in) ||  // finger
                       inRoundRect(x, y, X(200), Y(420), X(810), Y(860), m * 14 / 100, in) ||          // fist
                       inEllipse(x, y, X(790), Y(510), m * 9 / 100, m * 9 / 100, in) ||                // knuckles
                       inEllipse(x, y, X(790), Y(625), m * 9 / 100, m * 9 / 100, in) ||
                       inEllipse(x, y, X(790), Y(740), m * 9 / 100, m * 9 / 100, in) ||
                       inEllipse(x, y, X(230), Y(560), X(120), Y(150), in);                             // thumb
            };
            auto cuff = [=](int64_t x, int64_t y, int64_t in) {
                return inRoundRect(x, y, X(270), Y(830), X(740), Y(1000), m * 4 / 100, in);
            };
            const Rgba cuffColour = d.hasSecond ? d.second : Rgba{90, 143, 216, 255};
            return [=](int64_t x, int64_t y) -> Rgba {
                const Pt c = handCanonical(turn, x, y);
                // The cuff is tested first and so lies over the fist, whose lower end at 860
                // reaches below the cuff's top at 830.
                if (cuff(c.x, c.y, 0)) return st.bw > 0 && !cuff(c.x, c.y, st.bw) ? st.border : cuffColour;
                if (!skin(c.x, c.y, 0)) return {};
                return st.bw > 0 && !skin(c.x, c.y, st.bw) ? st.border : st.fill;
            };
        }
        case Shape::Frame: {
            const int64_t r = (d.radius >= 0 ? d.radius : 0) * kUnit;
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) { return inRoundRect(x, y, 0, 0, wu, hu, r, in); },
                            [](int64_t, int64_t) { return Rgba{}; });
        }
        case Shape::Gradient: {
            const Rgba top = st.fill, bottom = d.hasSecond ? d.second : darker(st.fill, 40);
            const int rows = d.h;
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return x >= in && y >= in && x <= wu - in && y <= hu - in;
            }, [=](int64_t, int64_t y) {
                // The four sample rows of a pixel fall in the same row number, so colour changes
                // in whole pixel rows. It runs from 0 to rows - 1, giving exactly the top and
                // bottom colours; a single row would divide by zero, hence the test below.
                const int row = static_cast<int>(y / kUnit);
                return rows <= 1 ? top : mix(top, bottom, row, rows - 1);
            });
        }
        case Shape::Checker: {
            const Rgba a = st.fill, b = d.hasSecond ? d.second : Rgba{255, 255, 255, 255};
            // The cell size must be above zero. With 8-pixel cells of 64 units, the point (70, 10)
            // falls in cell 1, 0, an odd sum, and takes the second colour.
            const int64_t cell = d.cell * kUnit;
            return outlined(st, [=](int64_t x, int64_t y, int64_t in) {
                return x >= in && y >= in && x <= wu - in && y <= hu - in;
            }, [=](int64_t x, int64_t y) { return (x / cell + y / cell) % 2 == 0 ? a : b; });
        }
        case Shape::Blotch:
        case Shape::Transparent:
            break;
    }
    return [](int64_t, int64_t) { return Rgba{}; };
}

// Averages 16 samples per pixel, weighting colours by alpha so clear samples do not darken the
// edges. With 4 opaque red samples, sa = 1020, alpha is (1020 + 8) / 16 = 64 and red stays 255.
void rasterize(Image& img, const Sampler& sample) {
    for (int py = 0; py < img.h; ++py) {
        for (int px = 0; px < img.w; ++px) {
            int64_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int j = 0; j < kSub; ++j) {
                const int64_t y = py * kUnit + 2 * j + 1;
                for (int i = 0; i < kSub; ++i) {
                    const Rgba c = sample(px * kUnit + 2 * i + 1, y);
                    sa += c.a;
                    sr += c.r * c.a;
                    sg += c.g * c.a;
                    sb += c.b * c.a;
                }
            }
            if (sa == 0) continue;
            const int64_t n = kSub * kSub;
            Rgba out;
            out.a = static_cast<uint8_t>((sa + n / 2) / n);
            out.r = static_cast<uint8_t>((sr + sa / 2) / sa);
            out.g = static_cast<uint8_t>((sg + sa / 2) / sa);
            out.b = static_cast<uint8_t>((sb + sa / 2) / sa);
            // Alpha can still round down to zero; such a pixel keeps its zeros instead of storing
            // a colour that cannot be seen.
            if (out.a > 0) img.set(px, py, out);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Dirt blotch: smooth value noise plus a pull towards the centre; exactly the asked share of pixels is
// covered (the highest values), with mottled alpha.

uint32_t mixBits(uint32_t h) {
    // Scrambles the bits with steps that can each be undone, so different inputs give different
    // results. The multiplications rely on unsigned wrap-around.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Folds in y, x, octave and seed one after another, so the same grid point gets unrelated values
// in other octaves, and keeps 16 bits.
uint32_t lattice(uint32_t seed, uint32_t octave, int64_t ix, int64_t iy) {
    return mixBits(seed * 0x9e3779b9u ^ mixBits(octave * 0x85ebca6bu ^ mixBits(static_cast<uint32_t>(ix) * 0xc2b2ae35u ^
                                                                       mixBits(static_cast<uint32_t>(iy))))) & 0xffff;
}

// Value noise in 0..65535 with cells of the given size, smoothstep interpolation in fixed point.
int64_t valueNoise(uint32_t seed, uint32_t octave, int x, int y, int cell) {
    const int64_t ix = x / cell, iy = y / cell;
    const int64_t fx = (x % cell) * 1024 / cell, fy = (y % cell) * 1024 / cell;
    // Eases the position within a cell, measured in 1024ths, so the slope is flat at grid points:
    // 512 stays 512, while 256 becomes 160. Without it the cell edges would show as creases.
    auto smooth = [](int64_t t) { return t * t * (3 * 1024 - 2 * t) / (1024 * 1024); };
    const int64_t sx = smooth(fx), sy = smooth(fy);
    const int64_t a = lattice(seed, octave, ix, iy), b = lattice(seed, octave, ix + 1, iy);
    const int64_t c = lattice(seed, octave, ix, iy + 1), e = lattice(seed, octave, ix + 1, iy + 1);
    const int64_t top = a * (1024 - sx) + b * sx, bottom = c * (1024 - sx) + e * sx;
    return (top * (1024 - sy) + bottom * sy) / (1024 * 1024);
}

void renderBlotch(Image& img, const PictureDef& d) {
    const int w = d.w, h = d.h;
    const size_t count = static_cast<size_t>(w) * h;
    const uint32_t seed = static_cast<uint32_t>(d.seed);
    const int minSide = std::min(w, h);
    // The lower limits keep the cell sizes usable as divisors in tiny pictures. A shorter side of
    // 120 gives 40, 15 and 6.
    const int big = std::max(4, minSide / 3), small = std::max(2, minSide / 8), fine = std::max(2, minSide / 20);
    const int64_t w2 = static_cast<int64_t>(w) * w, h2 = static_cast<int64_t>(h) * h;
    std::vector<int64_t> value(count);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int64_t n = valueNoise(seed, 1, x, y, big) * 2 / 3 + valueNoise(seed, 2, x, y, small) / 3;
            // Doubled coordinates keep the centre a whole number even when it falls between two
            // pixels.
            const int64_t dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
            const int64_t q = (dx * dx * h2 + dy * dy * w2) * 1000 / (w2 * h2);  // 1000 on the inscribed ellipse
            // The pull adds 40000 at the centre, nothing on the inscribed ellipse, and takes away
            // nearly 40000 in the corners.
            value[static_cast<size_t>(y) * w + x] = n + 40000 * (1000 - q) / 1000;
        }
    }
    // cover must lie within 0..1, since k beyond count would put the selection below out of range.
    // A cover of 0.6 on 100 by 100 pixels gives k = 6000.
    const size_t k = static_cast<size_t>(std::llround(d.cover * static_cast<double>(count)));
    if (k == 0) return;
    // Rank by value, ties by position, so exactly k pixels are in.
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
    auto higher = [&](uint32_t a, uint32_t b) { return value[a] != value[b] ? value[a] > value[b] : a < b; };
    // Moves the k-th highest pixel to index k - 1 without a full sort. Because ties are broken by
    // position, the chosen set does not depend on how the library partitions.
    std::nth_element(order.begin(), order.begin() + static_cast<long>(k - 1), order.end(), higher);
    const uint32_t last = order[k - 1];
    const int64_t threshold = value[last];
    const Rgba base = d.hasFill ? d.fill : Rgba{110, 82, 50, 208};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t i = static_cast<uint32_t>(y) * w + x;
            if (i != last && !higher(i, last)) continue;
            const int64_t mottle = 150 + valueNoise(seed, 3, x, y, fine) * 105 / 65535;  // 150..255
            // Fades the rim: a pixel at the threshold keeps 350 thousandths of its alpha, rising
            // to the full 1000 once its value is 6000 above.
            const int64_t edge = std::min<int64_t>(1000, 350 + (value[i] - threshold) * 650 / 6000);
            Rgba c = darker(base, static_cast<int>((255 - mottle) * 30 / 105));
            // At least 1, so a covered pixel does not turn fully clear and the covered share stays
            // exact.
            c.a = static_cast<uint8_t>(std::max<int64_t>(1, base.a * mottle / 255 * edge / 1000));
            img.set(x, y, c);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Labels: built-in font at the largest whole scale that fits inside the margins.

std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one empty line, so the result is not empty and a trailing line break adds a
    // blank line that counts towards the height.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

void drawLabel(Image& img, const PictureDef& d) {
    if (d.label.empty()) return;
    const std::vector<std::string> lines = splitLines(d.label);
    const int lineH = kGlyphH + 1, advance = kGlyphW + 1;
    size_t longest = 0;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    const int textW = std::max(1, static_cast<int>(longest) * advance - 1);
    const int textH = static_cast<int>(lines.size() - 1) * lineH + kCapH;  // centred on the capitals
    const Style st = styleOf(d);
    // Keeps the text a pixel clear of the border, or a tenth of the shorter side away if that is
    // more.
    const int margin = std::max(static_cast<int>(st.bw / kUnit) + 1, std::min(d.w, d.h) / 10);
    const int availW = d.w - 2 * margin, availH = d.h - 2 * margin;
    // In a tiny picture this can come out as zero or negative. The last step then forces 1, and
    // the text may run over the margins or the edge, which is why the pixels are clipped further
    // down.
    int scale = std::min(availW / textW, availH / textH);
    scale = std::min(scale, std::max(1, d.h * 2 / 5 / kCapH));
    scale = std::max(scale, 1);
    Rgba ink = d.hasLabelColor ? d.labelColor : Rgba{32, 32, 32, 255};
    if (!d.hasLabelColor && d.shape != Shape::Transparent && d.shape != Shape::Blotch && st.fill.a >= 128) {
        // The weights add up to 1000, so lum stays within 0..255. The default grey of 176 keeps
        // dark ink, while a fill below 140 turns the ink white; a mostly clear fill is not
        // considered, as what lies behind it is unknown.
        const int lum = (st.fill.r * 299 + st.fill.g * 587 + st.fill.b * 114) / 1000;
        if (lum < 140) ink = {255, 255, 255, 255};
    }
    const int y0 = (d.h - textH * scale) / 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string& line = lines[li];
        const int lineW = std::max(0, static_cast<int>(line.size()) * advance - 1);
        const int x0 = (d.w - lineW * scale) / 2;
        const int ly = y0 + static_cast<int>(li) * lineH * scale;
        for (size_t ci = 0; ci < line.size(); ++ci) {
            const int gx = x0 + static_cast<int>(ci) * advance * scale;
            for (int row = 0; row < kGlyphH; ++row) {
                for (int col = 0; col < kGlyphW; ++col) {
                    if (!glyphPixel(line[ci], col, row)) continue;
                    for (int sy = 0; sy < scale; ++sy) {
                        const int y = ly + row * scale + sy;
                        if (y < 0 || y >= img.h) continue;
                        for (int sx = 0; sx < scale; ++sx) {
                            const int x = gx + col * scale + sx;
                            if (x < 0 || x >= img.w) continue;
                            img.set(x, y, over(img.get(x, y), ink));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

Rgba overPixel(Rgba dst, Rgba src) { return over(dst, src); }

Image render(const PictureDef& def) {
    Image img(def.w, def.h);
    if (def.shape == Shape::Blotch) renderBlotch(img, def);
    else if (def.shape == Shape::Svg) {
        // The plate must be laid down before drawSvg, which draws over what the image already
        // holds.
        if (def.hasFill) rasterize(img, shapeSampler(def));
        drawSvg(img, def);
    } else if (def.shape != Shape::Transparent) rasterize(img, shapeSampler(def));
    drawLabel(img, def);
    return img;
}

// -------------------------------------------------------------------------------------------------------
// Sheets

void packSheet(const SheetDef& sheet, std::vector<Frame>& frames, int& sheetW, int& sheetH) {
    // Frames stay in line order and only an index list is sorted, because renderSheet pairs
    // frames[i] with sheet.frames[i].
    frames.clear();
    for (const auto& p : sheet.frames) frames.push_back({p.name, 0, 0, p.w, p.h});
    const int pad = sheet.pad;
    int width = sheet.width;
    // Picks the smallest power of two that holds the widest frame and the side of a square of the
    // padded area. Ten 30 by 30 frames with pad 2 cover 10 * 32 * 32 = 10240, so side is 102 and
    // the width 128.
    if (width <= 0) {
        int64_t area = 0;
        int widest = 1;
        for (const auto& f : frames) {
            area += static_cast<int64_t>(f.w + pad) * (f.h + pad);
            widest = std::max(widest, f.w);
        }
        int64_t side = 1;
        while (side * side < area) ++side;
        width = 1;
        while (width < widest || width < side) width *= 2;
    }
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tall frames go first, so the first frame on a shelf sets its height and later ones fit
    // beneath it. Names settle equal sizes.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Frame& fa = frames[a];
        const Frame& fb = frames[b];
        if (fa.h != fb.h) return fa.h > fb.h;
        if (fa.w != fb.w) return fa.w > fb.w;
        return fa.name < fb.name;
    });
    int x = 0, y = 0, shelfH = 0;
    for (size_t i : order) {
        Frame& f = frames[i];
        // The gap after the last frame need not fit. With width 128 and 30-pixel frames at steps
        // of 32, the fourth ends at 126 and stays, and the fifth starts a new shelf. A fixed width
        // must hold the widest frame, since renderSheet copies rows without clipping.
        if (x > 0 && x + f.w > width) {
            y += shelfH + pad;
            x = 0;
            shelfH = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + pad;
        shelfH = std::max(shelfH, f.h);
    }
    sheetW = sheet.width > 0 ? sheet.width : width;
    // An empty sheet still gets one row, because encodePng refuses a height of zero.
    sheetH = std::max(1, y + shelfH);
}

Image renderSheet(const SheetDef& sheet, std::vector<Frame>& frames) {
    int w = 0, h = 0;
    packSheet(sheet, frames, w, h);
    Image out(w, h);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image pic = render(sheet.frames[i]);
        // Rows are copied as they are, without blending, so the gaps between frames stay
        // transparent.
        for (int y = 0; y < pic.h; ++y)
            std::memcpy(&out.px[(static_cast<size_t>(frames[i].y + y) * w + frames[i].x) * 4],
                        &pic.px[static_cast<size_t>(y) * pic.w * 4], static_cast<size_t>(pic.w) * 4);
    }
    return out;
}

namespace {
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Quotes and backslashes are escaped and other characters pass unchanged, so names must
        // not hold control characters.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
}  // namespace

std::string atlasJson(const std::string& texture, const std::vector<Frame>& frames) {
    std::string out = "{\n  \"texture\": " + jsonString(texture) + ",\n  \"frames\": {";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    " + jsonString(f.name) + ": {\"x\": " + std::to_string(f.x) + ", \"y\": " + std::to_string(f.y) +
               ", \"w\": " + std::to_string(f.w) + ", \"h\": " + std::to_string(f.h) + "}";
    }
    out += frames.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::string sheetTexturePath(const SheetDef& sheet) {
    // The atlas "ui/icons.plist" with texture "icons.png" gives "ui/icons.png"; without a folder
    // the texture name is used alone.
    const size_t slash = sheet.atlas.rfind('/');
    return slash == std::string::npos ? sheet.texture : sheet.atlas.substr(0, slash + 1) + sheet.texture;
}

// -------------------------------------------------------------------------------------------------------
// PNG

namespace {
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void pngFlush(png_structp) {}

// Lives in encodePng's frame, so the message is still there after the jump out of libpng.
struct PngFailure {
    char message[256] = {0};
};
void pngError(png_structp png, png_const_charp msg) {
    auto* f = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(f->message, sizeof f->message, "%s", msg);
    // libpng requires that its error handler does not return; this jumps back to the setjmp in
    // writePngRows.
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors between setjmp and longjmp.
bool writePngRows(const Image& image, std::vector<uint8_t>* out, std::vector<png_bytep>* rows, PngFailure* fail) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, fail, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first and a nonzero value when pngError jumps back, so this branch cleans
    // up after a failure in any call below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, pngWrite, pngFlush);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
    // One filter for all rows, instead of a choice left to the library, keeps the output tied to
    // these settings.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.w), static_cast<png_uint_32>(image.h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool encodePng(const Image& image, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (image.w <= 0 || image.h <= 0) {
        error = "empty picture";
        return false;
    }
    // The row table is built here because its destructor must not be skipped by a jump. libpng
    // wants non-const rows but does not change them when writing.
    std::vector<png_bytep> rows(static_cast<size_t>(image.h));
    for (int y = 0; y < image.h; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&image.px[static_cast<size_t>(y) * image.w * 4]);
    PngFailure fail;
    if (!writePngRows(image, &out, &rows, &fail)) {
        error = std::string("PNG encoding failed: ") + fail.message;
        return false;
    }
    return true;
}

bool decodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = img.message;
        return false;
    }
    // Set between the two read calls, this makes libpng convert whatever the file holds to 8-bit
    // RGBA, matching Image. The stride of 0 below means rows without padding.
    img.format = PNG_FORMAT_RGBA;
    out = Image(static_cast<int>(img.width), static_cast<int>(img.height));
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

bool buildOutputs(const Description& desc, std::vector<Output>& outputs, std::string& error) {
    outputs.clear();
    for (const auto& p : desc.pictures) {
        Output o{p.name, {}};
        if (!encodePng(render(p), o.bytes, error)) {
            // Puts the description's file and line in front of the encoder's message. Files
            // finished before the failure remain in outputs.
            error = lineError(p.file, p.line, error);
            return false;
        }
        outputs.push_back(std::move(o));
    }
    for (const auto& s : desc.sheets) {
        std::vector<Frame> frames;
        Output png{sheetTexturePath(s), {}};
        // renderSheet also fills frames, so it has to run before atlasJson reads the positions.
        if (!encodePng(renderSheet(s, frames), png.bytes, error)) {
            error = lineError(s.file, s.line, error);
            return false;
        }
        outputs.push_back(std::move(png));
        const std::string json = atlasJson(s.texture, frames);
        outputs.push_back({s.atlas, std::vector<uint8_t>(json.begin(), json.end())});
    }
    return true;
}

}  // namespace artgen
