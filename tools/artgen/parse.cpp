// Description lines of artgen: "<file.png> <w>x<h> <shape> [#fill] [key=value ...]", sheets between
// "sheet <atlas.plist> ..." and "end".
#include <algorithm>
#include <set>

#include "artgen.h"
#include "desc.h"
#include "font.h"

namespace artgen {

using toolcommon::lineError;

namespace {

// Turns description text into pictures and sheets, reporting problems by file and line.
// parseDescription runs a Parser, which gets the text split into words and treats a line as a
// sheet start, a sheet end or a picture. A picture line goes through name, size, shape and option
// checks before it is stored, either directly in the Description or in the open sheet, which is
// handed over at its 'end'. Output paths are claimed in the Description's owners, so clashes are
// also found between files parsed into the same Description.
constexpr int kMaxSide = 4096;

// One row per shape keyword. The options text is a space-separated list that is joined to
// commonOptions() and used to vet a line's keys, so a key added here also needs a branch in
// Parser::option.
struct ShapeInfo {
    const char* name;
    Shape shape;
    const char* options;  // besides the common ones
};

const ShapeInfo kShapes[] = {
    {"rect", Shape::Rect, ""},
    {"roundrect", Shape::RoundRect, "radius"},
    {"circle", Shape::Circle, ""},
    {"ellipse", Shape::Ellipse, ""},
    {"ring", Shape::Ring, "thick"},
    {"star", Shape::Star, "points inner"},
    {"arrow", Shape::Arrow, "dir"},
    {"hand", Shape::Hand, "dir cuff"},
    {"blotch", Shape::Blotch, "cover seed"},
    {"button", Shape::Button, "radius"},
    {"frame", Shape::Frame, "radius"},
    {"gradient", Shape::Gradient, "to"},
    {"checker", Shape::Checker, "cell alt"},
    {"transparent", Shape::Transparent, ""},
    {"svg", Shape::Svg, "src tint rotate flip shadow crop pad radius fit"},
};

// Joins the table's names with ", " for the unknown-shape message, so a new row in kShapes shows
// up there without further edits.
std::string shapeNames() {
    std::string out;
    for (const auto& s : kShapes) out += (out.empty() ? "" : ", ") + std::string(s.name);
    return out;
}

// Options a shape takes besides its own.
std::string commonOptions(Shape s) {
    if (s == Shape::Transparent) return "label labelcolor";
    if (s == Shape::Blotch) return "fill label labelcolor";
    return "fill border bw label labelcolor";
}

// Reads #rrggbb or #rrggbbaa in either letter case. out is assigned only after all digits have
// passed, so a failed call leaves it as it was.
bool parseColourText(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 255, which makes the six-digit form opaque; the eight-digit form overwrites
    // it.
    uint8_t v[4] = {0, 0, 0, 255};
    // Steps over digit pairs after the '#', with i = 1, 3, 5 and perhaps 7 mapping to v[0] to
    // v[3]. For "#ff8000" that gives 255, 128, 0 and the preset alpha 255. The length check above
    // guarantees that a pair is never cut short.
    for (size_t i = 1; i < text.size(); i += 2) {
        int byte = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            const int d = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            byte = byte * 16 + d;
        }
        v[(i - 1) / 2] = static_cast<uint8_t>(byte);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Splits at the first 'x', so "64x32" gives 64 and 32. w and h are written only when both sides
// lie in 1 to kMaxSide.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!toolcommon::parseInt(text.substr(0, x), a) || !toolcommon::parseInt(text.substr(x + 1), b)) return false;
    // The range is tested while the values are still long long, so the casts to int below cannot
    // lose anything.
    if (a < 1 || b < 1 || a > kMaxSide || b > kMaxSide) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Holds the state for one description file. The file name, Description and error list are
// references and must outlive the parser. Since the open sheet lives here and not in the
// Description, a sheet cannot continue from one file into the next.
class Parser {
public:
    Parser(const std::string& file, Description& out, std::vector<std::string>& errors)
        : file_(file), out_(out), errors_(errors) {}

    void run(const std::string& text) {
        toolcommon::forEachLine(
            text, [this](int lineNo, const std::vector<std::string>& words) { line(words, lineNo); },
            [this](int lineNo, const std::string& message) { fail(lineNo, message); });
        // A sheet reaches the Description only at its 'end', so an unclosed one is reported
        // against its opening line and not stored.
        if (inSheet_) fail(sheet_.line, "sheet '" + sheet_.atlas + "' is not closed with 'end'");
    }

private:
    void fail(int line, const std::string& message) { errors_.push_back(lineError(file_, line, message)); }

    // Records an output path; false (with an error) when another line already writes it.
    bool claim(const std::string& path, int line) {
        // The owners map sits in the Description, so a path claimed while parsing an earlier file
        // into it still counts as taken here.
        std::string err;
        if (toolcommon::claimOutput(out_.owners, path, file_, line, err)) return true;
        fail(line, err);
        return false;
    }

    // Handles one line and needs at least one word. "sheet" and "end" are tested first, so neither
    // can serve as a picture or frame name. Errors are recorded and parsing goes on with the next
    // line, which lets one run report several mistakes.
    void line(const std::vector<std::string>& words, int lineNo) {
        if (words[0] == "sheet") return sheetStart(words, lineNo);
        if (words[0] == "end") {
            if (words.size() > 1) return fail(lineNo, "'end' takes nothing after it");
            if (!inSheet_) return fail(lineNo, "'end' without a 'sheet' before it");
            // Closed before the checks below, so that a sheet which fails them does not swallow
            // the lines that follow as its frames.
            inSheet_ = false;
            if (sheet_.frames.empty()) return fail(sheet_.line, "sheet '" + sheet_.atlas + "' has no pictures");
            if (sheetOk_) {
                // Widths are compared once the sheet is complete. With width=128 a frame 128 wide
                // passes and one 129 wide is reported at its own line, and the sheet is not
                // stored.
                for (const auto& f : sheet_.frames) {
                    if (sheet_.width > 0 && f.w > sheet_.width)
                        return fail(f.line, "picture '" + f.name + "' is wider than its sheet (" +
                                            std::to_string(sheet_.width) + ")");
                }
                out_.sheets.push_back(sheet_);
            }
            return;
        }
        PictureDef p;
        if (!picture(words, lineNo, p)) {
            // One bad frame spoils the whole sheet, yet the sheet stays open so that its remaining
            // lines are still checked as frames.
            if (inSheet_) sheetOk_ = false;
            return;
        }
        if (inSheet_) {
            // Frame names need to be unique only within their sheet. They are not claimed as
            // output paths, so two sheets may both hold a frame of the same name.
            for (const auto& f : sheet_.frames) {
                if (f.name == p.name) {
                    sheetOk_ = false;
                    return fail(lineNo, "picture '" + p.name + "' is already in this sheet (line " +
                                        std::to_string(f.line) + ")");
                }
            }
            sheet_.frames.push_back(p);
        } else if (claim(p.name, lineNo)) {
            out_.pictures.push_back(p);
        }
    }

    // Opens a sheet and reads its options. A header error marks the sheet bad but leaves it open,
    // so the frame lines and the 'end' after it still find a sheet to belong to.
    void sheetStart(const std::vector<std::string>& words, int lineNo) {
        if (inSheet_) {
            fail(lineNo, "sheet inside sheet '" + sheet_.atlas + "' (line " + std::to_string(sheet_.line) +
                         ") : close it with 'end' first");
            // The outer sheet stays current, and the next 'end' closes that one; it is then
            // dropped because of this mark.
            sheetOk_ = false;
            return;
        }
        inSheet_ = true;
        sheetOk_ = true;
        // Starts from a fresh SheetDef so that no frames or options of the previous sheet carry
        // over.
        sheet_ = SheetDef{};
        sheet_.file = file_;
        sheet_.line = lineNo;
        std::string err;
        if (words.size() < 2) {
            sheetOk_ = false;
            return fail(lineNo, "expected: sheet <atlas.plist> [texture=<name.png>] [width=N] [pad=N]");
        }
        sheet_.atlas = words[1];
        if (!toolcommon::validOutputPath(sheet_.atlas, ".plist", err)) {
            sheetOk_ = false;
            return fail(lineNo, err);
        }
        const size_t slash = sheet_.atlas.rfind('/');
        const std::string base = slash == std::string::npos ? sheet_.atlas : sheet_.atlas.substr(slash + 1);
        // The default texture is the atlas file name without its folder, with ".plist" (6
        // characters) replaced: "ui/icons.plist" gives "icons.png". The suffix check above has to
        // come first for the subtraction to be valid.
        sheet_.texture = base.substr(0, base.size() - 6) + ".png";
        std::set<std::string> seen;
        for (size_t i = 2; i < words.size(); ++i) {
            std::string key, value;
            if (!toolcommon::splitOption(words[i], key, value)) {
                sheetOk_ = false;
                return fail(lineNo, "expected key=value, got '" + words[i] + "'");
            }
            if (!seen.insert(key).second) {
                sheetOk_ = false;
                return fail(lineNo, "option '" + key + "' given twice");
            }
            long long n = 0;
            if (key == "texture") {
                if (!toolcommon::validOutputPath(value, ".png", err)) {
                    sheetOk_ = false;
                    return fail(lineNo, err);
                }
                sheet_.texture = value;
            } else if (key == "width" || key == "pad") {
                const bool width = key == "width";
                // width takes 1 to kMaxSide, while pad takes 0 to 64.
                if (!toolcommon::wholeOption(key, value, width ? 1 : 0, width ? kMaxSide : 64, n, err)) {
                    sheetOk_ = false;
                    return fail(lineNo, err);
                }
                (width ? sheet_.width : sheet_.pad) = static_cast<int>(n);
            } else {
                sheetOk_ = false;
                return fail(lineNo, "sheet takes no option '" + key + "' (options: texture, width, pad)");
            }
        }
        // Claimed after the options because texture= can change the second path. Both the atlas
        // and its texture must be free, or the sheet is dropped at 'end'.
        if (!claim(sheet_.atlas, lineNo) || !claim(sheetTexturePath(sheet_), lineNo)) sheetOk_ = false;
    }

    // Fills p from one line and stops at the first error. On false p may be half filled, and the
    // caller discards it.
    bool picture(const std::vector<std::string>& words, int lineNo, PictureDef& p) {
        if (words.size() < 3) {
            fail(lineNo, std::string("expected: ") + (inSheet_ ? "<frame name>" : "<file.png>") +
                         " <width>x<height> <shape> [#colour] [key=value ...]");
            return false;
        }
        p.name = words[0];
        p.file = file_;
        p.line = lineNo;
        std::string err;
        // Outside a sheet the first word is an output file and must pass as a .png path; inside
        // one it is merely a frame name, with its own check below.
        if (!inSheet_ && !toolcommon::validOutputPath(p.name, ".png", err)) {
            fail(lineNo, err);
            return false;
        }
        if (inSheet_ && p.name.find_first_of("\"\\") != std::string::npos) {
            fail(lineNo, "frame name '" + p.name + "' may not hold quotes or backslashes");
            return false;
        }
        if (!parseSize(words[1], p.w, p.h)) {
            fail(lineNo, "size must be <width>x<height> from 1x1 to 4096x4096, got '" + words[1] + "'");
            return false;
        }
        const ShapeInfo* info = nullptr;
        for (const auto& s : kShapes)
            if (words[2] == s.name) info = &s;
        if (!info) {
            fail(lineNo, "unknown shape '" + words[2] + "' (shapes: " + shapeNames() + ")");
            return false;
        }
        p.shape = info->shape;
        // The shape's own keys are appended to the common ones; for a ring this yields "fill
        // border bw label labelcolor thick".
        const std::string allowed = commonOptions(p.shape) + " " + info->options;
        std::set<std::string> seen;
        for (size_t i = 3; i < words.size(); ++i) {
            std::string key, value;
            // A bare colour is shorthand for fill=. It is renamed before acceptOption, so both
            // spellings share one entry in seen and are refused for shapes that take no fill.
            if (words[i][0] == '#' && words[i].find('=') == std::string::npos) {
                key = "fill";
                value = words[i];
            } else if (!toolcommon::splitOption(words[i], key, value)) {
                fail(lineNo, "expected #colour or key=value, got '" + words[i] + "'");
                return false;
            }
            if (!toolcommon::acceptOption(std::string("shape '") + info->name + "'", allowed, key, seen, err)) {
                fail(lineNo, err);
                return false;
            }
            if (!option(p, key, value, lineNo)) return false;
        }
        // These limits depend on size and options together, so they wait until the options have
        // been read. Halving rounds down: a 9x20 picture allows a border of 4 but not 5.
        const int minSide = std::min(p.w, p.h);
        if (p.borderWidth > minSide / 2) {
            fail(lineNo, "border width " + std::to_string(p.borderWidth) + " is more than half the picture");
            return false;
        }
        if (p.shape == Shape::Ring && p.thick > minSide / 2) {
            fail(lineNo, "ring thickness " + std::to_string(p.thick) + " is more than half the picture");
            return false;
        }
        if (p.shape == Shape::Svg) return svgSource(p, lineNo);
        return true;
    }

    // The drawing named by src=, relative to the description file's folder; read and checked now so a
    // missing or broken file is reported against its line.
    bool svgSource(PictureDef& p, int lineNo) {
        if (p.src.empty()) {
            fail(lineNo, "shape 'svg' needs src=<drawing.svg>");
            return false;
        }
        // Padding is taken from both sides, so a 32x32 picture accepts pad=15, which leaves 2
        // pixels, and refuses pad=16.
        if (p.pad * 2 >= std::min(p.w, p.h)) {
            fail(lineNo, "pad " + std::to_string(p.pad) + " leaves no room for the drawing");
            return false;
        }
        const size_t slash = file_.rfind('/');
        // For a description "art/ui.txt", src=icons/a.svg becomes "art/icons/a.svg". A src
        // starting with '/' is used unchanged, as is one whose description file has no folder
        // part.
        const std::string path = p.src[0] == '/' || slash == std::string::npos ? p.src : file_.substr(0, slash + 1) + p.src;
        if (!toolcommon::readFile(path, p.svgData)) {
            fail(lineNo, "cannot read drawing '" + path + "'");
            return false;
        }
        std::string err;
        if (!svgReadable(p.svgData, err)) {
            fail(lineNo, "drawing '" + path + "' cannot be drawn: " + err);
            return false;
        }
        return true;
    }

    // Converts one key's value and stores it in p, reporting a bad value itself. Which keys suit
    // the shape is settled earlier by acceptOption, so the shape is not looked at here.
    bool option(PictureDef& p, const std::string& key, const std::string& value, int lineNo) {
        auto colour = [&](Rgba& out) {
            if (parseColourText(value, out)) return true;
            fail(lineNo, key + " must be #rrggbb or #rrggbbaa, got '" + value + "'");
            return false;
        };
        std::string err;
        // Goes through a long long because wholeOption delivers one; the int limits passed in make
        // the cast back harmless.
        auto whole = [&](int lo, int hi, int& out) {
            long long n = 0;
            if (toolcommon::wholeOption(key, value, lo, hi, n, err)) {
                out = static_cast<int>(n);
                return true;
            }
            fail(lineNo, err);
            return false;
        };
        auto decimal = [&](double lo, double hi, const char* range, double& out) {
            if (toolcommon::decimalOption(key, value, lo, hi, range, out, err)) return true;
            fail(lineNo, err);
            return false;
        };
        // The assignment is also the result: the flag is set and true returned only if the colour
        // parsed.
        if (key == "fill") return p.hasFill = colour(p.fill);
        if (key == "border") return p.hasBorder = colour(p.border);
        if (key == "labelcolor") return p.hasLabelColor = colour(p.labelColor);
        // These three share one field, which works because no shape in kShapes accepts more than
        // one of them.
        if (key == "to" || key == "alt" || key == "cuff") return p.hasSecond = colour(p.second);
        if (key == "bw") return whole(0, kMaxSide, p.borderWidth);
        if (key == "radius") return whole(0, kMaxSide, p.radius);
        if (key == "thick") return whole(1, kMaxSide, p.thick);
        if (key == "points") return whole(3, 32, p.points);
        if (key == "cell") return whole(1, kMaxSide, p.cell);
        if (key == "seed") return whole(0, 1000000000, p.seed);
        if (key == "inner") return decimal(0.1, 0.95, "0.1 to 0.95", p.inner);
        if (key == "cover") return decimal(0.0, 1.0, "0 to 1", p.cover);
        if (key == "dir") {
            p.hasDir = true;
            if (value == "right") p.dir = Dir::Right;
            else if (value == "left") p.dir = Dir::Left;
            else if (value == "up") p.dir = Dir::Up;
            else if (value == "down") p.dir = Dir::Down;
            else {
                fail(lineNo, "dir must be right, left, up or down, got '" + value + "'");
                return false;
            }
            return true;
        }
        if (key == "src") {
            p.src = value;
            return true;
        }
        if (key == "tint") return p.hasTint = colour(p.tint);
        if (key == "shadow") return p.hasShadow = colour(p.shadow);
        if (key == "rotate") return whole(-360, 360, p.rotate);
        if (key == "pad") return whole(0, kMaxSide, p.pad);
        if (key == "fit") {
            if (value == "box" || value == "content") {
                p.fitContent = value == "content";
                return true;
            }
            fail(lineNo, "fit must be box or content, got '" + value + "'");
            return false;
        }
        if (key == "flip") {
            // "xy" matches both tests and sets both flags; a value that sets neither is an error.
            p.flipX = value == "x" || value == "xy";
            p.flipY = value == "y" || value == "xy";
            if (p.flipX || p.flipY) return true;
            fail(lineNo, "flip must be x, y or xy, got '" + value + "'");
            return false;
        }
        if (key == "crop") {
            // Starts with one empty part so that back() is valid, and each comma opens another:
            // "0,0,16,8" gives four parts, and a trailing comma counts as an extra empty one.
            std::vector<std::string> parts(1);
            for (char c : value) {
                if (c == ',') parts.emplace_back();
                else parts.back() += c;
            }
            bool ok = parts.size() == 4;
            // Stops at the first part that fails to parse or is negative. The x and y parts may be
            // 0, while w and h must be above it.
            for (size_t i = 0; ok && i < 4; ++i) ok = toolcommon::parseDecimal(parts[i], p.crop[i]) && p.crop[i] >= 0;
            if (!ok || p.crop[2] <= 0 || p.crop[3] <= 0) {
                fail(lineNo, "crop must be x,y,w,h: four plain decimals, w and h above 0, got '" + value + "'");
                return false;
            }
            p.hasCrop = true;
            return true;
        }
        if (key == "label") {
            for (char c : value) {
                // Line breaks pass although the font has no glyph for them, so a label may span
                // several lines.
                if (c != '\n' && !hasGlyph(c)) {
                    fail(lineNo, "label has a character the built-in font lacks (printable ASCII only)");
                    return false;
                }
            }
            p.label = value;
            return true;
        }
        fail(lineNo, "unknown option '" + key + "'");
        return false;
    }

    const std::string& file_;
    Description& out_;
    std::vector<std::string>& errors_;
    bool inSheet_ = false;
    // Cleared by an error in the sheet's header or frames; 'end' stores the sheet only while this
    // is still true.
    bool sheetOk_ = true;
    SheetDef sheet_;
};

}  // namespace

// Adds to out and errors without clearing either, so several files can be parsed into one
// Description. Success is judged by whether errors grew during this call, so messages left by
// earlier files do not count. On false, out may still hold the entries that were good.
bool parseDescription(const std::string& text, const std::string& fileName, Description& out,
                      std::vector<std::string>& errors) {
    const size_t before = errors.size();
    Parser(fileName, out, errors).run(text);
    return errors.size() == before;
}

}  // namespace artgen
