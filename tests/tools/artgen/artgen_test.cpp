/*
 * Checks the picture generator from its text description to the bytes it would write. The parse
 * tests feed text to parseDescription and look at the resulting Description or the error list. The
 * render tests turn one picture line into an Image and probe single pixels, pixel counts or ink
 * bounds, and the sheet tests compare the packed texture with its frame list and atlas text. The
 * tests share helpers but no state, and they work in memory.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "artgen.h"

using namespace artgen;

namespace {

// Parse errors become test failures, one for each message, but the description is still returned
// and the calling test goes on.
Description parseOk(const std::string& text) {
    Description d;
    std::vector<std::string> errors;
    EXPECT_TRUE(parseDescription(text, "art.txt", d, errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
    return d;
}

// A count other than one is reported and yields a default PictureDef, so callers never index an
// empty list. Pictures inside a sheet block are held by the sheet and do not count here.
PictureDef one(const std::string& line) {
    Description d = parseOk(line);
    if (d.pictures.size() != 1) {
        ADD_FAILURE() << "no picture from: " << line;
        return {};
    }
    return d.pictures[0];
}

Image draw(const std::string& line) { return render(one(line)); }

// Counts a pixel as covered as soon as its alpha is above 0, so a faint edge pixel weighs as much
// as a solid one.
int coveredPixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) n += img.get(x, y).a > 0;
    return n;
}

std::vector<uint8_t> png(const Image& img) {
    std::vector<uint8_t> out;
    std::string err;
    EXPECT_TRUE(encodePng(img, out, err)) << err;
    return out;
}

// Comparing with this asks for zero in all four channels, so an uncovered pixel must not keep the
// shape's colour with alpha 0.
const Rgba kClear{0, 0, 0, 0};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Description errors: each names its file and line, and the line's fault.

TEST(ArtgenParse, BadLinesReportFileLineAndReason) {
    // The limits are probed close to the edge: in a 10x10 picture half the side is 5, so bw=6 and
    // thick=6 are the first whole values to be refused. The fragment is just a part of the
    // message, which leaves its wording free elsewhere.
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"a.png 10x10 hexagon", "unknown shape 'hexagon'"},
        {"a.png 0x10 rect", "size must be"},
        {"a.png 10x rect", "size must be"},
        {"a.png 5000x10 rect", "size must be"},
        {"a.png 10x10", "expected: <file.png>"},
        {"a.png 10x10 rect #12345", "fill must be #rrggbb"},
        {"a.png 10x10 rect fill=#gg0000", "fill must be #rrggbb"},
        {"a.png 10x10 circle cover=0.5", "takes no option 'cover'"},
        {"a.png 10x10 blotch border=#000000", "takes no option 'border'"},
        {"a.png 10x10 transparent #ff0000", "takes no option 'fill'"},
        {"a.png 10x10 rect #ff0000 fill=#00ff00", "given twice"},
        {"a.png 10x10 rect label=\"open", "not closed"},
        {"a.png 10x10 rect label=\"caf\xc3\xa9\"", "font lacks"},
        {"a.png 10x10 rect bw=6", "more than half"},
        {"a.png 10x10 ring thick=6", "more than half"},
        {"a.png 10x10 blotch cover=1.5", "cover must be a number from 0 to 1"},
        {"a.png 10x10 blotch cover=1e-1", "cover must be a number"},
        {"a.png 10x10 star points=2", "points must be a whole number from 3"},
        {"a.png 10x10 arrow dir=north", "dir must be"},
        {"a.png 10x10 rect stray", "expected #colour or key=value"},
        {"/abs/a.png 10x10 rect", "relative path"},
        {"imgs/../a.png 10x10 rect", "'..'"},
        {"imgs//a.png 10x10 rect", "empty"},
        {"a.jpg 10x10 rect", "must end in .png"},
        {"end", "'end' without a 'sheet'"},
        {"sheet a.txt", "must end in .plist"},
        {"sheet a.plist pad=-1", "pad must be"},
        {"sheet a.plist colour=red", "sheet takes no option 'colour'"},
    };
    for (const auto& c : cases) {
        // The bad line sits on line 3, between good ones.
        const std::string text = "# pictures\nok1.png 4x4 rect\n" + std::string(c.line) + "\nok2.png 4x4 rect\n";
        Description d;
        std::vector<std::string> errors;
        EXPECT_FALSE(parseDescription(text, "res/art.txt", d, errors)) << c.line;
        ASSERT_FALSE(errors.empty()) << c.line;
        // rfind with start 0 can match only at the beginning, so a result of 0 means the message
        // starts with this prefix. Just the first error is examined, because a bad line may lead
        // to further ones.
        EXPECT_EQ(errors[0].rfind("res/art.txt:3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << c.line << " -> " << errors[0];
    }
}

TEST(ArtgenParse, EveryBadLineIsReportedAndGoodLinesStillParse) {
    Description d;
    std::vector<std::string> errors;
    EXPECT_FALSE(parseDescription("a.png 4x4 rect\nb.png 4x4 blob\n\nc.png 4x4 rect\nd.png 4x rect\n", "f", d, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("f:2: ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("f:5: ", 0), 0u);
    EXPECT_EQ(d.pictures.size(), 2u);
}

TEST(ArtgenParse, SheetBlockErrors) {
    struct Case {
        const char* text;
        const char* where;
        const char* fragment;
    } cases[] = {
        {"x.png 4x4 rect\nsheet s.plist\na.png 4x4 rect\n", "f:2: ", "not closed with 'end'"},
        {"sheet s.plist\nend\n", "f:1: ", "has no pictures"},
        {"sheet s.plist\na.png 4x4 rect\na.png 8x8 rect\nend\n", "f:3: ", "already in this sheet (line 2)"},
        {"sheet s.plist width=16\na.png 4x4 rect\nb.png 20x4 rect\nend\n", "f:3: ", "wider than its sheet"},
        {"sheet s.plist\na.png 4x4 rect\nsheet t.plist\nend\n", "f:3: ", "sheet inside sheet"},
        {"s.png 4x4 rect\nsheet s.plist\na.png 4x4 rect\nend\n", "f:2: ", "'s.png' is already written by f:1"},
        {"sheet s.plist\nend x\n", "f:2: ", "'end' takes nothing"},
    };
    for (const auto& c : cases) {
        Description d;
        std::vector<std::string> errors;
        EXPECT_FALSE(parseDescription(c.text, "f", d, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].rfind(c.where, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        // One fault drops the whole sheet, including its good pictures, so no half-filled sheet
        // reaches the packer.
        EXPECT_TRUE(d.sheets.empty()) << c.text;
    }
}

// Both calls add to the same Description, which is how a clash between two texts is noticed. The
// first text begins with a blank line, hence one.txt:2, and the earlier picture is the one that
// stays.
TEST(ArtgenParse, SameOutputFromTwoFilesIsAnErrorNamingTheFirst) {
    Description d;
    std::vector<std::string> errors;
    EXPECT_TRUE(parseDescription("\nimgs/a.png 4x4 rect\n", "one.txt", d, errors));
    EXPECT_FALSE(parseDescription("imgs/a.png 8x8 circle\n", "two.txt", d, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "two.txt:1: 'imgs/a.png' is already written by one.txt:2");
    EXPECT_EQ(d.pictures.size(), 1u);
}

// The two literals join into one line with leading spaces and a trailing carriage return, both of
// which must be ignored. After C++ unescaping the parser sees \" and \n inside the label and has
// to turn them into a quote and a line break. Eight colour digits carry alpha, while six mean
// alpha 0xff, as the border shows.
TEST(ArtgenParse, OptionsAndQuotedLabels) {
    const PictureDef p = one("  imgs/hall/room_kitchen.png 200x160 roundrect #f4c27a80 label=\"Kitchen \\\"1\\\"\\nTwo\" "
                             "border=#7A4A10 bw=3 radius=12 labelcolor=#010203\r");
    EXPECT_EQ(p.name, "imgs/hall/room_kitchen.png");
    EXPECT_EQ(p.w, 200);
    EXPECT_EQ(p.h, 160);
    EXPECT_EQ(p.shape, Shape::RoundRect);
    EXPECT_EQ(p.fill, (Rgba{0xf4, 0xc2, 0x7a, 0x80}));
    EXPECT_EQ(p.border, (Rgba{0x7a, 0x4a, 0x10, 0xff}));
    EXPECT_EQ(p.label, "Kitchen \"1\"\nTwo");
    EXPECT_EQ(p.borderWidth, 3);
    EXPECT_EQ(p.radius, 12);
    EXPECT_EQ(p.line, 1);
}

// ---------------------------------------------------------------------------------------------------
// Rendering

TEST(ArtgenRender, SameDescriptionGivesSameBytes) {
    // Four pictures plus a texture and a plist for the sheet make six outputs. Single pictures
    // come first, then the sheet's texture before its plist, so the sheet takes indexes 4 and 5.
    const std::string text =
        "a.png 64x48 button #5fbf4a label=\"Go!\"\n"
        "b.png 50x50 star points=6 inner=0.5 border=#804000\n"
        "c.png 70x40 blotch cover=0.45 seed=7\n"
        "d.png 40x60 hand dir=left\n"
        "sheet s.plist\nx.png 10x10 circle #ff0000\ny.png 12x8 ring\nend\n";
    std::vector<Output> first, second;
    std::string err;
    ASSERT_TRUE(buildOutputs(parseOk(text), first, err)) << err;
    ASSERT_TRUE(buildOutputs(parseOk(text), second, err)) << err;
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        // Compared inside EXPECT_TRUE so that a mismatch prints the path rather than two long byte
        // lists.
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
    }
    EXPECT_EQ(first[4].path, "s.png");
    EXPECT_EQ(first[5].path, "s.plist");
}

// The translucent start colour makes alpha part of the round trip, and the pixels must come back
// exactly.
TEST(ArtgenRender, PngRoundTripsWithoutAncillaryChunks) {
    const Image img = draw("a.png 33x17 gradient #ff000080 to=#0000ff label=\"Hi\"");
    const std::vector<uint8_t> bytes = png(img);
    Image back;
    std::string err;
    ASSERT_TRUE(decodePng(bytes, back, err)) << err;
    EXPECT_EQ(back.w, 33);
    EXPECT_EQ(back.h, 17);
    EXPECT_TRUE(back.px == img.px);
    // Walk the chunks: only IHDR, IDAT and IEND (no time stamps, texts or gamma).
    std::vector<std::string> names;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte name,
    // the data and a 4-byte checksum, and the length covers the data alone, hence the step of 12 +
    // len. IHDR holds 13 bytes, so the next chunk starts at 8 + 25 = 33.
    for (size_t pos = 8; pos + 8 <= bytes.size();) {
        const uint32_t len = (uint32_t(bytes[pos]) << 24) | (uint32_t(bytes[pos + 1]) << 16) |
                             (uint32_t(bytes[pos + 2]) << 8) | bytes[pos + 3];
        names.emplace_back(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        pos += 12 + len;
    }
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "IHDR");
    EXPECT_EQ(names.back(), "IEND");
    for (size_t i = 1; i + 1 < names.size(); ++i) EXPECT_EQ(names[i], "IDAT");
}

// Five bytes cannot even hold the PNG signature; the decoder must return false and also give a
// reason.
TEST(ArtgenRender, DecodeRejectsGarbage) {
    Image img;
    std::string err;
    EXPECT_FALSE(decodePng({1, 2, 3, 4, 5}, img, err));
    EXPECT_FALSE(err.empty());
}

// Probes are placed from each shape's geometry. Where an edge may cover a pixel only in part, the
// test asks for alpha above 0 instead of the full colour.
TEST(ArtgenRender, FilledShapesCoverWhatTheyShould) {
    const Rgba red{255, 0, 0, 255};
    const Image rect = draw("a.png 9x7 rect #ff0000");
    EXPECT_EQ(coveredPixels(rect), 63);
    EXPECT_EQ(rect.get(0, 0), red);
    EXPECT_EQ(rect.get(8, 6), red);

    // The diameter is 20, so the circle spans x 10 to 30 and x = 5 stays clear. The ellipse below
    // fills the full width, which is why x = 1 is red there.
    const Image circle = draw("a.png 40x20 circle #ff0000");  // a circle of the short side, centred
    EXPECT_EQ(circle.get(20, 10), red);
    EXPECT_EQ(circle.get(5, 10), kClear);
    EXPECT_EQ(circle.get(20, 0).a > 0, true);

    const Image ellipse = draw("a.png 40x20 ellipse #ff0000");
    EXPECT_EQ(ellipse.get(1, 10), red);
    EXPECT_EQ(ellipse.get(0, 0), kClear);

    // The outer radius is 20 and the band is 5 wide, so on the middle row it covers x 0 to 5: x =
    // 2 is inside the band and x = 8 already in the hole.
    const Image ring = draw("a.png 40x40 ring #ff0000 thick=5");
    EXPECT_EQ(ring.get(20, 20), kClear);
    EXPECT_EQ(ring.get(2, 20), red);
    EXPECT_EQ(ring.get(8, 20), kClear);

    const Image round = draw("a.png 40x40 roundrect #ff0000 radius=10");
    EXPECT_EQ(round.get(0, 0), kClear);
    EXPECT_EQ(round.get(0, 20), red);

    const Image star = draw("a.png 41x41 star #ff0000");
    EXPECT_EQ(star.get(20, 22), red);
    EXPECT_EQ(star.get(20, 1).a > 0, true);  // top point
    EXPECT_EQ(star.get(1, 1), kClear);
    EXPECT_EQ(star.get(20, 39), kClear);  // between the two lower points

    EXPECT_EQ(coveredPixels(draw("a.png 13x9 transparent")), 0);
}

TEST(ArtgenRender, AlphaBorderFrameAndEdgesBlend) {
    // The colour comes back as written, so pixels hold straight alpha and are not multiplied by
    // it.
    const Image half = draw("a.png 8x8 rect #10203080");
    EXPECT_EQ(half.get(3, 3), (Rgba{0x10, 0x20, 0x30, 0x80}));

    // The border lies inside the picture: with bw=3 it takes columns 0 to 2, and column 3 is the
    // first with the fill.
    const Image bordered = draw("a.png 20x20 rect #ffffff border=#000000 bw=3");
    EXPECT_EQ(bordered.get(0, 10), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(bordered.get(2, 10), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(bordered.get(3, 10), (Rgba{255, 255, 255, 255}));

    const Image frame = draw("a.png 20x20 frame #00ff00 bw=2");
    EXPECT_EQ(frame.get(1, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(frame.get(10, 10), kClear);

    // An anti-aliased edge keeps the colour and only lowers alpha.
    const Image circle = draw("a.png 31x31 circle #3366ff");
    // Records that a half-covered pixel was met at all; without it the loop would also pass on a
    // circle with hard edges.
    bool partial = false;
    for (int x = 0; x < 31; ++x) {
        const Rgba c = circle.get(x, 4);
        if (c.a > 0 && c.a < 255) {
            partial = true;
            EXPECT_EQ(c.r, 0x33);
            EXPECT_EQ(c.b, 0xff);
        }
    }
    EXPECT_TRUE(partial);
}

TEST(ArtgenRender, GradientAndChecker) {
    // Eleven rows give ten steps, so the first and last rows hold the exact end colours and row 5
    // is the midpoint: 255 * 5 / 10 = 127.5, rounded up to 128.
    const Image g = draw("a.png 4x11 gradient #000000 to=#ff00ff");
    EXPECT_EQ(g.get(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(g.get(3, 10), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(g.get(2, 5).r, 128);

    // The colour follows the parity of cell column plus cell row. Pixel (4,4) is in cell 1,1, an
    // even sum, and takes the fill; (15,8) is in cell 3,2, an odd sum, and takes alt.
    const Image c = draw("a.png 16x16 checker #000000 alt=#ffffff cell=4");
    EXPECT_EQ(c.get(0, 0).r, 0);
    EXPECT_EQ(c.get(4, 0).r, 255);
    EXPECT_EQ(c.get(4, 4).r, 0);
    EXPECT_EQ(c.get(15, 8).r, 255);
}

TEST(ArtgenRender, ButtonHasALighterTopBand) {
    const Image b = draw("a.png 120x60 button #3070c0");
    // One sample lies in the upper part and one in the lower part of the 60 rows. The lower one
    // must be exactly the fill, so the lightening may not reach down to row 45.
    const Rgba top = b.get(60, 12), bottom = b.get(60, 45);
    EXPECT_EQ(bottom, (Rgba{0x30, 0x70, 0xc0, 255}));
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
    EXPECT_LT(b.get(60, 0).r + b.get(60, 0).g, 0x30 + 0x70);  // darker default border
}

TEST(ArtgenRender, ArrowsAndHandsPointTheWayAsked) {
    // The tip is the only covered part near the pointed-at edge's middle; the opposite edge's middle is
    // covered by the shaft (arrow) or the cuff (hand).
    struct Case {
        const char* line;
        int tipX, tipY;    // pixel just inside the pointed-at edge
        int backX, backY;  // pixel just inside the opposite edge
    } cases[] = {
        {"a.png 60x40 arrow", 57, 20, 4, 20},
        {"a.png 60x40 arrow dir=left", 2, 20, 55, 20},
        {"a.png 40x60 arrow dir=up", 20, 2, 20, 55},
        {"a.png 40x60 arrow dir=down", 20, 57, 20, 4},
        {"a.png 60x80 hand", 29, 3, 30, 77},
        {"a.png 60x80 hand dir=down", 29, 76, 30, 2},
        {"a.png 80x60 hand dir=right", 76, 29, 2, 30},
        {"a.png 80x60 hand dir=left", 3, 30, 77, 29},
    };
    for (const auto& c : cases) {
        const Image img = draw(c.line);
        EXPECT_GT(img.get(c.tipX, c.tipY).a, 0) << c.line;
        EXPECT_GT(img.get(c.backX, c.backY).a, 0) << c.line;
        // Corners beside the tip are clear.
        const int w = img.w - 1, h = img.h - 1;
        // A tip within one pixel of the middle row means the shape points sideways. For the
        // right-pointing hand, 60 / 2 - 1 = 29 matches tipY. The clear corners are then the ends
        // of the tip's column; otherwise they are the ends of its row. A new case with an upright
        // shape needs a tip well away from the middle row.
        const bool horizontal = c.tipY == img.h / 2 || c.tipY == img.h / 2 - 1 || c.tipY == img.h / 2 + 1;
        if (horizontal) {
            EXPECT_EQ(img.get(c.tipX, 0), kClear) << c.line;
            EXPECT_EQ(img.get(c.tipX, h), kClear) << c.line;
        } else {
            EXPECT_EQ(img.get(0, c.tipY), kClear) << c.line;
            EXPECT_EQ(img.get(w, c.tipY), kClear) << c.line;
        }
    }
}

TEST(ArtgenRender, BlotchCoversTheAskedShare) {
    struct Case {
        int w, h;
        double cover;
        int seed;
    } cases[] = {{120, 90, 0.6, 3}, {64, 64, 0.25, 1}, {200, 50, 0.9, 11}, {31, 17, 0.5, 0}, {10, 10, 0.01, 5}};
    // The fields are set directly, without a text line. The tolerance is a share of the area: at
    // 120x90 it allows 54 pixels, but at 10x10 only half a pixel, so cover 0.01 must give exactly
    // one covered pixel.
    for (const auto& c : cases) {
        PictureDef p;
        p.shape = Shape::Blotch;
        p.w = c.w;
        p.h = c.h;
        p.cover = c.cover;
        p.seed = c.seed;
        const Image img = render(p);
        const double share = static_cast<double>(coveredPixels(img)) / (c.w * c.h);
        EXPECT_NEAR(share, c.cover, 0.005) << c.w << "x" << c.h << " cover " << c.cover;
    }
    // The two ends have no tolerance: cover=0 leaves all pixels clear and cover=1 reaches all 400,
    // corners included.
    EXPECT_EQ(coveredPixels(draw("a.png 20x20 blotch cover=0")), 0);
    EXPECT_EQ(coveredPixels(draw("a.png 20x20 blotch cover=1")), 400);
}

TEST(ArtgenRender, BlotchIsAnIrregularPatchThatDependsOnTheSeed) {
    const Image a = draw("a.png 80x60 blotch cover=0.5 seed=1");
    const Image b = draw("a.png 80x60 blotch cover=0.5 seed=2");
    EXPECT_FALSE(a.px == b.px);
    // The patch keeps off the corners and covers the middle.
    EXPECT_EQ(a.get(0, 0), kClear);
    EXPECT_EQ(a.get(79, 59), kClear);
    EXPECT_GT(a.get(40, 30).a, 0);
    // Mottled: more than one alpha value inside.
    std::vector<int> alphas;
    for (int x = 0; x < 80; ++x)
        if (a.get(x, 30).a > 0) alphas.push_back(a.get(x, 30).a);
    // std::unique merges equal neighbours only, so the values must be sorted first. The distance
    // it returns is then the number of distinct alphas on the middle row, and at least four are
    // needed.
    std::sort(alphas.begin(), alphas.end());
    EXPECT_GT(std::unique(alphas.begin(), alphas.end()) - alphas.begin(), 3);
}

TEST(ArtgenRender, LabelIsCentredInItsColourAndScaledToFit) {
    // Finds the bounds of the pixels that match the ink exactly, so blended ones are left out. The
    // box starts inside out, with x1 = -1, and stays that way when nothing matches; x1 >= 0
    // therefore means that some ink was found.
    auto inkBox = [](const Image& img, Rgba ink, int& x0, int& y0, int& x1, int& y1) {
        x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (img.get(x, y) == ink) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
    };
    int x0, y0, x1, y1;
    const Image big = draw("a.png 200x100 rect #ffffff label=\"HH\" labelcolor=#ff0000");
    inkBox(big, {255, 0, 0, 255}, x0, y0, x1, y1);
    // Asserted, because the centre and height checks below mean nothing for an empty box. Columns
    // run from 0 to 199, so the true centre is 99.5.
    ASSERT_GE(x1, 0);
    EXPECT_NEAR((x0 + x1) / 2.0, 99.5, 1.0);
    EXPECT_NEAR((y0 + y1) / 2.0, 49.5, 1.0);
    EXPECT_GT(y1 - y0 + 1, 7 * 3);  // scaled up well past one pixel per font dot
    EXPECT_LE(y1 - y0 + 1, 40);     // but not beyond two fifths of the height

    // A long label in a small picture still draws (at the smallest scale) and stays inside.
    const Image small = draw("a.png 30x12 rect #ffffff label=\"Much too long\" labelcolor=#0000ff");
    inkBox(small, {0, 0, 255, 255}, x0, y0, x1, y1);
    EXPECT_GE(x1, 0);

    // Default ink contrasts with the fill.
    const Image dark = draw("a.png 60x30 rect #101010 label=\"A\"");
    inkBox(dark, {255, 255, 255, 255}, x0, y0, x1, y1);
    EXPECT_GE(x1, 0);
    const Image light = draw("a.png 60x30 rect #f0f0f0 label=\"A\"");
    inkBox(light, {32, 32, 32, 255}, x0, y0, x1, y1);
    EXPECT_GE(x1, 0);

    // Two lines stack: the ink is taller than one line.
    int oneH, twoH;
    inkBox(draw("a.png 100x100 transparent label=\"A\" labelcolor=#000000"), {0, 0, 0, 255}, x0, y0, x1, y1);
    // Both heights are one less than the row count, which does not affect the comparison. On a
    // transparent picture the black ink differs from the background by its alpha alone.
    oneH = y1 - y0;
    inkBox(draw("a.png 100x100 transparent label=\"A\\nA\" labelcolor=#000000"), {0, 0, 0, 255}, x0, y0, x1, y1);
    twoH = y1 - y0;
    EXPECT_GT(twoH, oneH);
}

// ---------------------------------------------------------------------------------------------------
// Sheets

TEST(ArtgenSheet, AtlasFramesMatchThePackedPictures) {
    const std::string text =
        "sheet imgs/common/common.plist pad=3\n"
        "  ok.png 40x40 circle #ff0000\n"
        "  wide.png 90x20 rect #00ff00 label=\"Wide\"\n"
        "  tall.png 20x70 ellipse #0000ff\n"
        "  small.png 8x8 star\n"
        "  sq.png 40x40 roundrect #ffff00\n"
        "end\n";
    const Description d = parseOk(text);
    ASSERT_EQ(d.sheets.size(), 1u);
    const SheetDef& sheet = d.sheets[0];
    // With no texture option the name comes from the plist, with .png as its ending. It is stored
    // without a folder, and sheetTexturePath adds the sheet's own.
    EXPECT_EQ(sheet.texture, "common.png");
    EXPECT_EQ(sheetTexturePath(sheet), "imgs/common/common.png");

    std::vector<Frame> frames;
    const Image img = renderSheet(sheet, frames);
    ASSERT_EQ(frames.size(), 5u);

    // The atlas text is JSON even though its path ends in .plist, so a JSON parser reads it back.
    rapidjson::Document doc;
    const std::string json = atlasJson(sheet.texture, frames);
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    EXPECT_STREQ(doc["texture"].GetString(), "common.png");
    ASSERT_TRUE(doc["frames"].IsObject());
    EXPECT_EQ(doc["frames"].MemberCount(), 5u);

    // Frames come back in the order of the description, so one index serves both lists whatever
    // place the packer chose.
    for (size_t i = 0; i < frames.size(); ++i) {
        const PictureDef& p = sheet.frames[i];
        const Frame& f = frames[i];
        EXPECT_EQ(f.name, p.name);
        ASSERT_TRUE(doc["frames"].HasMember(p.name.c_str())) << p.name;
        const auto& j = doc["frames"][p.name.c_str()];
        EXPECT_EQ(j["x"].GetInt(), f.x);
        EXPECT_EQ(j["y"].GetInt(), f.y);
        EXPECT_EQ(j["w"].GetInt(), p.w);
        EXPECT_EQ(j["h"].GetInt(), p.h);
        // These assertions stop the test before the pixel loop could read beyond the sheet.
        ASSERT_LE(f.x + f.w, img.w);
        ASSERT_LE(f.y + f.h, img.h);
        // The frame's rectangle holds exactly the picture rendered alone.
        const Image alone = render(p);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                ASSERT_EQ(img.get(f.x + x, f.y + y), alone.get(x, y)) << p.name << " at " << x << "," << y;
        // Frames keep the padding between them.
        for (size_t k = 0; k < i; ++k) {
            const Frame& g = frames[k];
            // Two frames are apart if a gap of at least 3, the sheet's pad, separates them in one
            // direction. Next to a 40 wide frame at x = 0, another on the same rows must start at
            // x = 43 or later. Taking k below i visits each pair once.
            const bool apart = f.x >= g.x + g.w + 3 || g.x >= f.x + f.w + 3 || f.y >= g.y + g.h + 3 ||
                               g.y >= f.y + f.h + 3;
            EXPECT_TRUE(apart) << f.name << " and " << g.name;
        }
    }
}

// With no padding, a and b fill the first shelf exactly: 32 + 32 = 64. So c opens a second shelf
// at y = 32, and d, 64 wide, does not fit beside it and opens a third at y = 64, which gives a
// height of 74.
TEST(ArtgenSheet, FixedWidthWrapsIntoShelvesAndTextureNameIsKept) {
    const Description d = parseOk(
        "sheet ui/icons.plist texture=icons_tex.png width=64 pad=0\n"
        "a.png 32x32 rect\nb.png 32x32 rect\nc.png 32x32 rect\nd.png 64x10 rect\nend\n");
    ASSERT_EQ(d.sheets.size(), 1u);
    EXPECT_EQ(sheetTexturePath(d.sheets[0]), "ui/icons_tex.png");
    std::vector<Frame> frames;
    int w = 0, h = 0;
    packSheet(d.sheets[0], frames, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32 + 32 + 10);
    EXPECT_EQ(frames[0].x, 0);
    EXPECT_EQ(frames[0].y, 0);
    EXPECT_EQ(frames[1].x, 32);
    EXPECT_EQ(frames[1].y, 0);
    EXPECT_EQ(frames[2].x, 0);
    EXPECT_EQ(frames[2].y, 32);
    EXPECT_EQ(frames[3].y, 64);
    std::vector<Output> out;
    std::string err;
    ASSERT_TRUE(buildOutputs(d, out, err)) << err;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].path, "ui/icons_tex.png");
    EXPECT_EQ(out[1].path, "ui/icons.plist");
}
