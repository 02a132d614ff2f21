/*
 * Turns text into a texture on the CPU and draws that texture at the label's content box. The
 * setters store a property and call rebuild(), which picks a font, breaks the text into lines,
 * stamps glyph coverage into masks and blends them into pixels; draw() only submits the result.
 * Faces and glyph bitmaps sit in one cache shared by the labels, along with a record of the size
 * last set on a face, since metrics and kerning depend on it. Text distances stay in 26.6 fixed
 * point, 64 units to a pixel, until they are rounded for the canvas.
 */
#include "engine/label.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "pixel.h"

namespace engine {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxCanvas = 4096;

// One rendered glyph. The box is in whole pixels, with left and top measured from the pen position
// on the baseline and top pointing up. The bits hold one coverage byte per pixel, top row first,
// without row padding; a space has an empty box but still has an advance.
struct Glyph {
    FT_UInt index = 0;
    FT_Pos advance = 0;  // 26.6
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> bits;
};

// Glyph pointers handed out stay valid because map nodes do not move and nothing here erases them.
// Faces stay open for the same reason: their pointers are part of the glyph keys.
class Fonts {
public:
    static Fonts& get() {
        static Fonts f;
        return f;
    }

    // Face of a font file (full path); null, logged once, when it cannot be opened.
    FT_Face face(const std::string& path) {
        auto it = _faces.find(path);
        if (it != _faces.end()) return it->second;
        FT_Face f = nullptr;
        if (!_lib || FT_New_Face(_lib, path.c_str(), 0, &f) != 0) {
            systemLog("render", "font cannot be opened: \"%s\"", path.c_str());
            f = nullptr;
        }
        // A failure is stored as null too, so the same path is neither opened nor logged again.
        _faces[path] = f;
        return f;
    }

    // Full path for a font name: through the search path, then the stand-ins for the fonts the
    // layouts name, else the fallback (logged once a name).
    std::string resolve(const std::string& name, const char* fallback, bool quiet) {
        std::string full = FileUtils::getInstance().fullPathForFilename(name);
        if (!full.empty()) return full;
        const std::string standIn = Label::standInFont(name);
        if (!standIn.empty() && FileUtils::exists(standIn)) return standIn;
        if (!quiet && !name.empty() && _warned.insert(name).second)
            systemLog("render", "font not found: \"%s\"; using \"%s\"", name.c_str(), fallback);
        return fallback;
    }

    // The glyph of a code point at a size (26.6), with an outline border of `outline` pixels when
    // above 0. Null when the face has no way to draw it.
    const Glyph* glyph(FT_Face face, FT_F26Dot6 size, int outline, uint32_t cp) {
        // The outline width is part of the key, so the plain glyph (0) and its border shape are
        // separate entries. A hit returns without touching the face's size, so callers that need
        // metrics or kerning must call setSize() themselves.
        auto key = std::make_tuple(face, size, outline, cp);
        auto it = _glyphs.find(key);
        if (it != _glyphs.end()) return &it->second;
        if (_sizeFace != face || _size != size) {
            if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return nullptr;
            _sizeFace = face;
            _size = size;
        }
        Glyph g;
        g.index = FT_Get_Char_Index(face, cp);
        // Embedded bitmaps are refused because the stroker works on outlines. A code point the
        // font lacks has index 0 and loads the font's missing-glyph shape.
        if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
        g.advance = face->glyph->advance.x;
        FT_Glyph ftg = nullptr;
        // The face has a single glyph slot that the next load overwrites, so the shape is copied
        // out before it is stroked and rendered.
        if (FT_Get_Glyph(face->glyph, &ftg) != 0) return nullptr;
        if (outline > 0 && ftg->format == FT_GLYPH_FORMAT_OUTLINE && _stroker) {
            // The radius is in 26.6 units: an outline of 2 pixels becomes 128.
            FT_Stroker_Set(_stroker, (FT_Fixed)outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Takes the outer border and replaces ftg with it. The result is a filled, fattened
            // glyph rather than a hollow ring, so the text has to be painted on top of it.
            FT_Glyph_StrokeBorder(&ftg, _stroker, 0, 1);
        }
        // On success the shape is replaced by its bitmap, and on failure it stays as it was, so
        // the single FT_Done_Glyph below fits both. A glyph that fails to render is still cached,
        // with its advance and no bits.
        if (FT_Glyph_To_Bitmap(&ftg, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bg = reinterpret_cast<FT_BitmapGlyph>(ftg);
            const FT_Bitmap& bm = bg->bitmap;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                g.left = bg->left;
                g.top = bg->top;
                g.w = (int)bm.width;
                g.h = (int)bm.rows;
                g.bits.resize((size_t)g.w * g.h);
                const int pitch = std::abs(bm.pitch);
                for (int r = 0; r < g.h; ++r) {
                    // A negative pitch means the rows are stored bottom first, so the row number
                    // is mirrored. Source rows may be padded, hence the step by pitch and the copy
                    // of w bytes.
                    const uint8_t* src = bm.buffer + (size_t)(bm.pitch >= 0 ? r : g.h - 1 - r) * pitch;
                    std::copy(src, src + g.w, g.bits.begin() + (size_t)r * g.w);
                }
            }
        }
        FT_Done_Glyph(ftg);
        return &_glyphs.emplace(key, std::move(g)).first->second;
    }

    // Horizontal adjustment between two glyph indices, in 26.6 at the face's current size. Index 0
    // gives no kerning, which also covers the start of a line, where there is no previous glyph.
    FT_Pos kerning(FT_Face face, FT_UInt a, FT_UInt b) {
        if (!a || !b || !FT_HAS_KERNING(face)) return 0;
        FT_Vector d;
        if (FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &d) != 0) return 0;
        return d.x;
    }

    bool setSize(FT_Face face, FT_F26Dot6 size) {
        if (_sizeFace == face && _size == size) return true;
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
        _sizeFace = face;
        _size = size;
        return true;
    }

private:
    // Without the library face() yields null and labels fall back to the placeholder box. Without
    // the stroker, border glyphs are rendered in their plain shape.
    Fonts() {
        if (FT_Init_FreeType(&_lib) != 0) {
            systemLog("render", "FreeType cannot start; labels draw nothing");
            _lib = nullptr;
            return;
        }
        if (FT_Stroker_New(_lib, &_stroker) != 0) _stroker = nullptr;
    }
    FT_Library _lib = nullptr;
    FT_Stroker _stroker = nullptr;
    std::map<std::string, FT_Face> _faces;
    std::set<std::string> _warned;
    std::map<std::tuple<FT_Face, FT_F26Dot6, int, uint32_t>, Glyph> _glyphs;
    // The face and size last set through this class. A size set on a face elsewhere would make
    // this record stale and the glyphs wrong.
    FT_Face _sizeFace = nullptr;
    FT_F26Dot6 _size = 0;
};

}  // namespace

// Free fonts from Debian's fonts-dejavu-core for the font files the layouts and windows name,
// matched by file name without its folder, ignoring case.
std::string Label::standInFont(const std::string& fontFile) {
    // Names must be in lower case, since the requested name is lowered before the comparison.
    static const struct {
        const char* name;
        const char* path;
    } kStandIns[] = {
        {"arlrdbd.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"erasbd.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    std::string base = fontFile.substr(fontFile.find_last_of('/') == std::string::npos ? 0 : fontFile.find_last_of('/') + 1);
    for (char& c : base)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    for (const auto& s : kStandIns)
        if (base == s.name) return s.path;
    return std::string();
}

namespace {
std::string& fallbackFontPath() {
    static std::string path = Label::kFallbackFont;
    return path;
}
}  // namespace

// An empty path restores the built-in fallback. Labels already built keep their texture until
// something rebuilds them.
void Label::setFallbackFont(const std::string& path) { fallbackFontPath() = path.empty() ? kFallbackFont : path; }

const std::string& Label::getFallbackFont() { return fallbackFontPath(); }

// Follows the same lookup as Fonts::resolve() but reports a miss as an empty string instead of
// substituting the fallback.
std::string Label::fontPathFor(const std::string& fontFile) {
    std::string full = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (!full.empty()) return full;
    full = standInFont(fontFile);
    if (!full.empty() && FileUtils::exists(full)) return full;
    return std::string();
}

namespace {

// Decodes to code points, with U+FFFD standing for malformed input. For bytes C3 A9 the lead gives
// 3 and a length of 2, then (3 << 6) | 0x29 is 0xE9.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint8_t c = (uint8_t)s[i];
        uint32_t cp;
        int len;
        if (c < 0x80) cp = c, len = 1;
        else if ((c >> 5) == 6) cp = c & 0x1F, len = 2;
        else if ((c >> 4) == 14) cp = c & 0x0F, len = 3;
        else if ((c >> 3) == 30) cp = c & 0x07, len = 4;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string becomes one replacement character and ends
        // the decoding.
        if (i + len > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            uint8_t cc = (uint8_t)s[i + k];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Lines may break after any East Asian ideograph or kana as well as at spaces.
bool breaksAround(uint32_t cp) { return cp >= 0x2E80 && cp < 0xA000; }

// One laid-out line. The width leaves out trailing spaces, so they do not shift centred or
// right-aligned text.
struct Line {
    std::vector<uint32_t> cps;
    FT_Pos width = 0;  // 26.6
};

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return createWithFont(false, text, fontFile, fontSize, dimensions, h, v);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return createWithFont(true, text, font, fontSize, dimensions, h, v);
}

Label* Label::createWithFont(bool systemFont, const std::string& text, const std::string& font, float fontSize,
                             const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    l->_systemFont = systemFont;
    // Makes rebuild() return at once while the setters run, so the texture is built once, at the
    // end, from the complete set of properties.
    l->_building = true;
    l->setFontFile(font);
    l->setFontSize(fontSize);
    l->setDimensions(dimensions.width, dimensions.height);
    l->setAlignment(h, v);
    l->setString(text);
    l->_building = false;
    l->rebuild();
    return l;
}

bool Label::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Label::~Label() {
    if (_texture) _texture->release();
}

void Label::setString(const std::string& text) {
    if (text == _text && !_building) return;
    _text = text;
    rebuild();
}

void Label::setFontFile(const std::string& f) {
    _fontFile = f;
    rebuild();
}

void Label::setFontSize(float s) {
    _fontSize = s;
    rebuild();
}

void Label::setTextColor(const Color4B& c) {
    if (c == _textColor) return;
    _textColor = c;
    rebuild();
}

void Label::enableOutline(const Color4B& c, int width) {
    _outlineColor = c;
    // The width serves as both the stroke radius and the padding on each side of the canvas; 0
    // means no outline.
    _outlineWidth = std::clamp(width, 0, 64);
    rebuild();
}

void Label::disableOutline() {
    if (_outlineWidth == 0) return;
    _outlineWidth = 0;
    rebuild();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    rebuild();
}

void Label::setDimensions(float w, float h) {
    // A dimension of 0 leaves that axis to be sized from the text, and negative values are treated
    // as 0.
    Size d(std::max(0.0f, w), std::max(0.0f, h));
    if (d == _dimensions) return;
    _dimensions = d;
    rebuild();
}

void Label::rebuild() {
    if (_building) return;
    // The old texture goes first because several paths below return without making a new one.
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    _lines = 0;
    Fonts& fonts = Fonts::get();
    const std::string& fallback = getFallbackFont();
    const bool customFallback = fallback != kFallbackFont;
    const std::string path =
        fonts.resolve(_fontFile, (_systemFont && !customFallback) ? kSystemFont : fallback.c_str(), _systemFont);
    FT_Face face = fonts.face(path);
    // Covers a file that was found but that FreeType could not open, as well as a system font that
    // is not installed.
    if (!face && path != fallback) face = fonts.face(fallback);
    const int dimW = boundedInt(std::ceil(_dimensions.width)), dimH = boundedInt(std::ceil(_dimensions.height));
    _fontError = face == nullptr;
    // Converts to 26.6 after limiting the size to 1 to 1024: 24 becomes 1536.
    const FT_F26Dot6 size = (FT_F26Dot6)std::lround(std::clamp(_fontSize, 1.0f, 1024.0f) * 64.0f);
    if (!face || !fonts.setSize(face, size)) {
        // No font at all: a checker box about the size the text would take.
        _fontError = true;
        // Estimates 0.6 em per code point and 1.2 em of height where no dimension is given: 4 code
        // points at size 16 give a box of 39 by 20.
        const size_t glyphs = decodeUtf8(_text).size();
        const float em = std::clamp(_fontSize, 1.0f, 1024.0f);
        const int W = std::min(kMaxCanvas, dimW > 0 ? dimW : (int)std::ceil(glyphs * em * 0.6f));
        const int H = std::min(kMaxCanvas, dimH > 0 ? dimH : (glyphs ? (int)std::ceil(em * 1.2f) : 0));
        setContentSize(Size((float)W, (float)H));
        if (W > 0 && H > 0) {
            _texture = new Texture();
            _texture->initPlaceholder(W, H);
        }
        return;
    }
    // Rounds up to whole pixels, so 1217 units (just over 19 pixels) become 20 and baselines land
    // on pixel rows.
    const FT_Pos lineH = (face->size->metrics.height + 63) / 64;
    const FT_Pos ascender = (face->size->metrics.ascender + 63) / 64;
    const int pad = _outlineWidth;

    // Break into lines.
    const FT_Pos maxW = dimW > 0 ? (FT_Pos)std::max(1, dimW - 2 * pad) * 64 : 0;
    std::vector<Line> lines;
    std::vector<uint32_t> all = decodeUtf8(_text);
    size_t p0 = 0;
    while (true) {
        size_t p1 = p0;
        while (p1 < all.size() && all[p1] != '\n') ++p1;
        std::vector<uint32_t> para(all.begin() + (long)p0, all.begin() + (long)p1);
        size_t start = 0;
        // Runs at least once, so an empty paragraph still yields a line and "a\n" takes two.
        do {
            Line line;
            FT_Pos pen = 0;
            FT_UInt prev = 0;
            // The line covers [start, end). The break variables remember the last place it could
            // be cut: where its text would stop, where the next line would start, and its width up
            // to there.
            size_t end = start, breakEnd = 0, breakNext = 0;
            FT_Pos breakWidth = 0, width = 0;
            bool hasBreak = false;
            for (size_t i = start; i < para.size(); ++i) {
                const Glyph* g = fonts.glyph(face, size, 0, para[i]);
                if (!g) continue;
                FT_Pos next = pen + fonts.kerning(face, prev, g->index) + g->advance;
                const bool space = para[i] == ' ';
                // Spaces may hang past the limit since they are trimmed later. The first character
                // is exempt, so an overlong one is placed instead of being retried forever.
                if (maxW > 0 && !space && next > maxW && i > start) break;
                pen = next;
                prev = g->index;
                end = i + 1;
                if (space) {
                    hasBreak = true;
                    breakEnd = i;
                    breakNext = i + 1;
                    breakWidth = width;
                } else {
                    width = pen;
                    if (breaksAround(para[i])) {
                        hasBreak = true;
                        breakEnd = breakNext = i + 1;
                        breakWidth = width;
                    }
                }
            }
            size_t next = end;
            // With 10-pixel glyphs and a limit of 35, "ab cd" overflows at c (40): the line is cut
            // to "ab", 20 wide, and the next starts at c. A break at the very start is refused, as
            // it would leave an empty line, so the word is split where it overflowed.
            if (end < para.size() && hasBreak && breakEnd > start) {
                end = breakEnd;
                next = breakNext;
                width = breakWidth;
            } else if (end == start && start < para.size()) {
                end = next = start + 1;  // a glyph wider than the line still takes a line
            }
            line.cps.assign(para.begin() + (long)start, para.begin() + (long)end);
            while (!line.cps.empty() && line.cps.back() == ' ') line.cps.pop_back();
            line.width = width;
            lines.push_back(std::move(line));
            start = next;
            while (maxW > 0 && start < para.size() && para[start] == ' ') ++start;
        } while (start < para.size());
        if (p1 >= all.size()) break;
        p0 = p1 + 1;
    }
    // The loop makes one blank line even for empty text; dropping it gives an automatic size of 0
    // and no texture.
    if (_text.empty()) lines.clear();
    _lines = (int)lines.size();

    FT_Pos textW = 0;
    for (const Line& l : lines) textW = std::max(textW, l.width);
    const int textWpx = (int)((textW + 63) / 64) + 2 * pad;
    const int textHpx = (int)(lines.size() * lineH) + 2 * pad;
    // A given dimension wins over the measured text, and whatever does not fit is clipped while
    // stamping.
    const int W = std::min(kMaxCanvas, dimW > 0 ? dimW : (lines.empty() ? 0 : textWpx));
    const int H = std::min(kMaxCanvas, dimH > 0 ? dimH : (lines.empty() ? 0 : textHpx));
    setContentSize(Size((float)W, (float)H));
    if (W <= 0 || H <= 0 || lines.empty()) return;

    int yOff = 0;
    // The offset goes negative when the text is taller than the box: a height of 40 with 60 of
    // text gives -10, cutting both ends equally.
    if (_vAlign == TextVAlignment::CENTER) yOff = (H - textHpx) / 2;
    if (_vAlign == TextVAlignment::BOTTOM) yOff = H - textHpx;

    std::vector<uint8_t> fill((size_t)W * H, 0), border;
    if (pad > 0) border.assign((size_t)W * H, 0);
    // Copies a glyph's coverage into a mask, clipped to the canvas. Where glyphs overlap the
    // larger value is kept, so 100 and 180 give 180 rather than a sum that could wrap past 255.
    auto stamp = [&](std::vector<uint8_t>& dst, const Glyph& g, int x0, int y0) {
        for (int r = 0; r < g.h; ++r) {
            int y = y0 + r;
            if (y < 0 || y >= H) continue;
            for (int c = 0; c < g.w; ++c) {
                int x = x0 + c;
                if (x < 0 || x >= W) continue;
                uint8_t v = g.bits[(size_t)r * g.w + c];
                uint8_t& d = dst[(size_t)y * W + x];
                if (v > d) d = v;
            }
        }
    };
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const int lw = (int)((l.width + 63) / 64);
        int x = pad;
        if (_hAlign == TextHAlignment::CENTER) x = (W - lw) / 2;
        if (_hAlign == TextHAlignment::RIGHT) x = W - pad - lw;
        // With no offset, padding 2, ascender 15 and line height 18, the first two baselines are
        // at 17 and 35.
        const int baseline = yOff + pad + (int)ascender + (int)(li * lineH);
        FT_Pos pen = (FT_Pos)x * 64;
        FT_UInt prev = 0;
        for (uint32_t cp : l.cps) {
            const Glyph* g = fonts.glyph(face, size, 0, cp);
            if (!g) continue;
            // The same kerning and advances as in the line breaking above; if the two differ,
            // lines no longer match their measured widths.
            pen += fonts.kerning(face, prev, g->index);
            // Rounds to the nearest pixel for this glyph alone: a pen of 100 units (about 1.56)
            // lands on 2. The pen keeps its fraction, so rounding errors do not add up along the
            // line.
            const int gx = (int)((pen + 32) >> 6);
            stamp(fill, *g, gx + g->left, baseline - g->top);
            if (pad > 0) {
                // Uses the same origin as the plain glyph. The border's own left and top already
                // account for its larger shape.
                const Glyph* o = fonts.glyph(face, size, pad, cp);
                if (o) stamp(border, *o, gx + o->left, baseline - o->top);
            }
            pen += g->advance;
            prev = g->index;
        }
    }

    _texture = new Texture();
    _texture->initBlank(W, H);
    uint32_t* out = _texture->getPixels();
    // Colours are premultiplied before being scaled by coverage, so that the text can be laid over
    // the border below. Both colours end up in the pixels, which is why changing them needs a
    // rebuild.
    const uint32_t textPx = pixel::premultiply(_textColor);
    const uint32_t borderPx = pixel::premultiply(_outlineColor);
    for (size_t i = 0, n = (size_t)W * H; i < n; ++i) {
        uint32_t f = pixel::scale(textPx, fill[i]);
        if (pad > 0) {
            uint32_t o = pixel::scale(borderPx, border[i]);
            f = pixel::over(f, o);
        }
        out[i] = f;
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture) return;
    const Size s = _texture->getContentSize();
    // Node colour and opacity are applied here at draw time, so changing them does not need a new
    // texture.
    renderer.drawTexture(nodeToWorld, _texture, Rect(0, 0, s.width, s.height), Rect(0, 0, _contentSize.width,
                         _contentSize.height), Color4B(_displayedColor, _displayedOpacity), _blend);
}

}  // namespace engine
