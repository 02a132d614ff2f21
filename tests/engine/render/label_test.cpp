// Labels: the stand-in fonts for the font files the game names, missing fonts, colour, outline,
// alignment and line breaking.
#include "render_support.h"

using namespace engine;
using rendertest::screenPixel;
using rendertest::str;

namespace {

const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Fixture that judges labels by their pixels: drawn() renders one label into a renderer of exactly
// its content size, and ink() reduces that frame to the bounds of what was painted. Bounds are
// therefore in the label's own pixels, with rows counted from the top.
class LabelTest : public rendertest::RenderTest {
protected:
    // The fallback font is set through a static call, so the path one test puts there would
    // otherwise carry over to later tests in the same process.
    void TearDown() override {
        Label::setFallbackFont("");
        RenderTest::TearDown();
    }
    // The label alone in a frame of its own size (anchor at its lower-left corner), over transparent.
    static std::unique_ptr<Renderer> drawn(Label* l) {
        const Size s = l->getContentSize();
        // The casts drop any fraction of a pixel from the content size.
        auto r = std::make_unique<Renderer>((int)s.width, (int)s.height);
        l->setAnchorPoint(Vec2::ZERO);
        l->setPosition(0, 0);
        // The transparent background is what lets ink() take any pixel with alpha above 0 as part
        // of the label.
        rendertest::drawAlone(*r, l, Color4B(0, 0, 0, 0));
        return r;
    }
    // Inclusive pixel bounds. They start inside out so that the first painted pixel replaces all
    // four; a blank frame leaves right and bottom at -1, which makes checks such as "right > 20"
    // fail.
    struct Ink {
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };
    static Ink ink(const Renderer& r) {
        Ink k;
        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x)
                if (screenPixel(r, x, y).a > 0) {
                    k.left = std::min(k.left, x);
                    k.right = std::max(k.right, x);
                    k.top = std::min(k.top, y);
                    k.bottom = std::max(k.bottom, y);
                }
        return k;
    }
};

TEST_F(LabelTest, NamedFontFilesMapToDejaVu) {
    struct Case {
        const char* name;
        const char* standIn;
    };
    // Neither the directory nor the letter case matters: "other/erasbd.TTF" maps like
    // "ttf/ERASBD.TTF". A name outside the mapping gives an empty path.
    const Case cases[] = {
        {"fonts/ARLRDBD.TTF", kDejaVuBold}, {"ttf/ERASBD.TTF", kDejaVuBold}, {"ARLRDBD.ttf", kDejaVuBold},
        {"other/erasbd.TTF", kDejaVuBold},  {"fonts/Other.ttf", ""},        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Label::standInFont(c.name), c.standIn) << c.name;
    ASSERT_TRUE(FileUtils::exists(kDejaVuBold)) << "fonts-dejavu-core is not installed";
    EXPECT_EQ(Label::fontPathFor("fonts/ARLRDBD.TTF"), kDejaVuBold);
    EXPECT_EQ(Label::fontPathFor("fonts/Other.ttf"), "");
    // A font file found through the search path wins over the stand-in.
    writeText("ttf/ERASBD.TTF", "x");
    // The file holds just the letter x, so this path lookup goes by the file being there, not by
    // its content.
    EXPECT_EQ(Label::fontPathFor("ttf/ERASBD.TTF"), _tmp + "/ttf/ERASBD.TTF");

    testing_support::LogCapture log;
    Label* l = Label::createWithTTF("Clean", "fonts/ARLRDBD.TTF", 30);
    EXPECT_FALSE(l->hasFontError());
    // The message is evaluated only when the check fails, and then there is at least one line, so
    // index 0 exists.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_GT(l->getContentSize().width, 50);
    EXPECT_GE(ink(*drawn(l)).right, 50);
}

TEST_F(LabelTest, MissingFontLogsAndUsesTheFallback) {
    // The capture has to exist before the label does, since the message is logged while the label
    // is created.
    testing_support::LogCapture log;
    Label* l = Label::createWithTTF("Dust", "fonts/NoSuchFont-1.ttf", 24);
    EXPECT_TRUE(log.contains("font not found: \"fonts/NoSuchFont-1.ttf\""));
    // A fallback that loads does not count as a font error; the flag is set when the fallback
    // fails as well, as in the next test.
    EXPECT_FALSE(l->hasFontError());
    EXPECT_GT(ink(*drawn(l)).right, 20);
    // Identical to the fallback font named directly.
    Label* direct = Label::createWithTTF("Dust", kDejaVuBold, 24);
    auto a = drawn(l), b = drawn(direct);
    // The pixel comparison takes its range from the first frame, so a difference in width has to
    // end the test here.
    ASSERT_EQ(a->getWidth(), b->getWidth());
    EXPECT_TRUE(std::equal(a->getPixels(), a->getPixels() + a->getPitch() * a->getHeight(), b->getPixels()));
}

// Without any font the label still shows where its text is: a checker box about its size.
TEST_F(LabelTest, NoFontAtAllShowsACheckerBox) {
    Label::setFallbackFont("/nonexistent/fonts/none.ttf");
    testing_support::LogCapture log;
    Label* l = Label::createWithTTF("Oops", "fonts/NoSuchFont-2.ttf", 20);
    EXPECT_TRUE(l->hasFontError());
    EXPECT_TRUE(log.contains("NoSuchFont-2.ttf"));
    EXPECT_TRUE(log.contains("none.ttf"));
    EXPECT_EQ(l->getContentSize().width, 48);   // 4 glyphs x 0.6 em
    EXPECT_EQ(l->getContentSize().height, 24);  // 1.2 em
    auto r = drawn(l);
    EXPECT_EQ(str(screenPixel(*r, 0, 0)), str(Color4B(255, 0, 255, 255)));
    // Fixed dimensions keep their size.
    Label* fixed = Label::createWithTTF("Oops", "fonts/NoSuchFont-2.ttf", 20, Size(100, 30));
    EXPECT_EQ(fixed->getContentSize().width, 100);
    EXPECT_EQ(fixed->getContentSize().height, 30);
    // No glyphs means no width, even for the checker box.
    Label* empty = Label::createWithTTF("", "fonts/NoSuchFont-2.ttf", 20);
    EXPECT_EQ(empty->getContentSize().width, 0);
}

// Glyphs take the text colour (premultiplied by their coverage), the outline its own colour
// around them; the node's colour and opacity tint both.
TEST_F(LabelTest, TextColourOutlineAndTint) {
    Label* plain = Label::createWithTTF("HI", kDejaVuBold, 40);
    plain->setTextColor(Color4B(0, 255, 0, 255));
    auto r = drawn(plain);
    // A blank frame would pass every check in the loop, so at least one fully covered pixel must
    // turn up too.
    bool solid = false;
    for (int y = 0; y < r->getHeight(); ++y)
        for (int x = 0; x < r->getWidth(); ++x) {
            const Color4B p = screenPixel(*r, x, y);
            ASSERT_EQ(p.r, 0);
            ASSERT_EQ(p.b, 0);
            // Premultiplied pure green has equal green and alpha: a coverage of 100 gives (0, 100,
            // 0, 100).
            ASSERT_EQ(p.g, p.a);
            solid |= p == Color4B(0, 255, 0, 255);
        }
    EXPECT_TRUE(solid);

    Label* outlined = Label::createWithTTF("HI", kDejaVuBold, 40);
    outlined->setTextColor(Color4B(0, 255, 0, 255));
    outlined->enableOutline(Color4B(255, 0, 0, 255), 3);
    // An outline of 3 adds 3 pixels on each side, hence 6 in both directions.
    EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
    EXPECT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);
    auto o = drawn(outlined);
    const Ink k = ink(*o);
    // The outermost ink is outline, the middle of the H's stem is text.
    int row = (k.top + k.bottom) / 2;
    // The leftmost ink may lie in another row, so walk right to the first painted pixel of this
    // one. The walk ends because the stems of "HI" cross the middle row.
    int x = k.left;
    while (screenPixel(*o, x, row).a == 0) ++x;
    // The edge pixel may be only partly covered, so some red is enough; 6 pixels further in is
    // past the 3 of outline and must be pure text colour.
    EXPECT_GT(screenPixel(*o, x, row).r, 0);
    EXPECT_EQ(str(screenPixel(*o, x + 6, row)), str(Color4B(0, 255, 0, 255)));

    // The tint multiplies: green text times red leaves no colour, only alpha at about half. The
    // ink must still reach as far right as in r, which keeps the frame drawn before the tint.
    plain->setColor(Color3B(255, 0, 0));
    plain->setOpacity(128);
    auto t = drawn(plain);
    for (int y = 0; y < t->getHeight(); ++y)
        for (int x2 = 0; x2 < t->getWidth(); ++x2) ASSERT_EQ(screenPixel(*t, x2, y).g, 0);
    EXPECT_EQ(ink(*t).right, ink(*r).right);
}

TEST_F(LabelTest, AlignmentWithinFixedDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    std::vector<Ink> inks;
    for (Case c : {Case{TextHAlignment::LEFT, TextVAlignment::TOP}, Case{TextHAlignment::CENTER, TextVAlignment::CENTER},
                   Case{TextHAlignment::RIGHT, TextVAlignment::BOTTOM}}) {
        Label* l = Label::createWithTTF("ab", kDejaVuBold, 24, Size(200, 90), c.h, c.v);
        EXPECT_EQ(l->getContentSize().width, 200);
        EXPECT_EQ(l->getContentSize().height, 90);
        inks.push_back(ink(*drawn(l)));
    }
    EXPECT_LE(inks[0].left, 3);
    // The middle of 200 columns is 100, and of 90 rows 45. The vertical tolerance is wider because
    // "ab" has no descender, so its ink need not sit at the middle of its line.
    EXPECT_NEAR((inks[1].left + inks[1].right) / 2.0, 100, 3);
    EXPECT_GE(inks[2].right, 195);
    EXPECT_LE(inks[0].top, 10);
    EXPECT_NEAR((inks[1].top + inks[1].bottom) / 2.0, 45, 6);
    EXPECT_GE(inks[2].bottom, 80);
    // Same text, same width of ink wherever it sits.
    EXPECT_EQ(inks[0].right - inks[0].left, inks[2].right - inks[2].left);
}

TEST_F(LabelTest, LinesFromNewlinesAndWrapping) {
    Label* one = Label::createWithTTF("one", kDejaVuBold, 20);
    Label* two = Label::createWithTTF("one\ntwo", kDejaVuBold, 20);
    EXPECT_EQ(one->getStringNumLines(), 1);
    EXPECT_EQ(two->getStringNumLines(), 2);
    EXPECT_EQ(two->getContentSize().height, 2 * one->getContentSize().height);
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 70, 3},  {"aaa bbb ccc", 1000, 1}, {"aaa\n\nccc", 0, 3},
        {"wwwwwwwwwwww", 30, 0},  // a word wider than the line: broken, one line or more each
        {"", 100, 0},
        {"aaa bbb ccc", 9e22f, 1},  // wider than any line in pixels
    };
    for (const Case& c : cases) {
        Label* l = Label::createWithTTF(c.text, kDejaVuBold, 20, Size(c.width, 0));
        if (c.lines > 0) {
            EXPECT_EQ(l->getStringNumLines(), c.lines) << c.text << " at " << c.width;
        } else if (c.text[0]) {
            EXPECT_GT(l->getStringNumLines(), 1) << c.text;
        } else {
            EXPECT_EQ(l->getStringNumLines(), 0);
        }
        if (c.width > 0 && c.text[0]) {
            EXPECT_EQ(l->getContentSize().width, std::min(c.width, 4096.0f)) << "the line's width, at most the largest canvas";
        }
    }
    // Changing the text rebuilds it.
    one->setString("one\ntwo\nthree");
    EXPECT_EQ(one->getStringNumLines(), 3);
}

}  // namespace
