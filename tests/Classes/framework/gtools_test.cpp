// Shared game utilities: random numbers, world geometry, layout codes, fitting a node in its parent,
// pixel colours, ad rectangles.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/store.h"
#include "engine/test_host.h"
#include "engine/texture.h"
#include "framework/GTools.h"
#include "framework/GameDefine.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;

namespace {

class Tools : public EngineTest {
protected:
    static GTools* tools() { return GTools::getInstance(); }
    // The node comes autoreleased: a test that keeps it beyond the current frame holds it in a
    // RefPtr or gives it to a parent.
    static engine::Node* node(float x, float y) {
        auto* n = engine::Node::create();
        n->setPosition(engine::Vec2(x, y));
        return n;
    }
};

TEST_F(Tools, RandomGivesCountValuesFromTheBase) {
    // The second argument is a count and not an upper bound: values run from base to base + count
    // - 1, so 20 with 51 gives 20 to 70 and -4 with 3 gives -4 to -2. A count of zero or less
    // gives the base itself.
    const struct {
        int base, count, lo, hi;
    } cases[] = {{20, 51, 20, 70}, {1, 9, 1, 9}, {5, 1, 5, 5}, {7, 0, 7, 7}, {7, -3, 7, 7}, {-4, 3, -4, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + "/" + std::to_string(c.count));
        std::set<int> seen;
        // With at most 51 different values, 2000 even draws leave practically no chance that one
        // of them never comes up, so the check on the number of values seen does not fail by luck.
        for (int i = 0; i < 2000; ++i) {
            int v = tools()->random(c.base, c.count);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ((int)seen.size(), c.hi - c.lo + 1) << "every value comes up";
    }
}

// The child's position and size are both doubled by the parent's scale, then the parent's position
// is added: 100 + 2 * 10 = 120 and 200 + 2 * 20 = 240, with a size of 60 x 80.
TEST_F(Tools, WorldGeometryOfNodesWithAndWithoutAParent) {
    engine::RefPtr<engine::Node> parent(node(100, 200));
    parent->setScale(2);
    engine::Node* child = node(10, 20);
    child->setContentSize(engine::Size(30, 40));
    parent->addChild(child);
    engine::Vec2 p = tools()->toWorldPoint(child);
    EXPECT_FLOAT_EQ(p.x, 120);
    EXPECT_FLOAT_EQ(p.y, 240);
    engine::Rect r = tools()->toWorldRect(child);
    EXPECT_FLOAT_EQ(r.origin.x, 120);
    EXPECT_FLOAT_EQ(r.origin.y, 240);
    EXPECT_FLOAT_EQ(r.size.width, 60);
    EXPECT_FLOAT_EQ(r.size.height, 80);

    // Without a parent the node's own space is placed in the world as it is; null gives zeros.
    engine::RefPtr<engine::Node> alone(node(5, 6));
    alone->setContentSize(engine::Size(7, 8));
    EXPECT_FLOAT_EQ(tools()->toWorldPoint(alone.get()).x, 5);
    EXPECT_FLOAT_EQ(tools()->toWorldPoint(alone.get()).y, 6);
    EXPECT_FLOAT_EQ(tools()->toWorldRect(alone.get()).size.width, 7);
    EXPECT_FLOAT_EQ(tools()->toWorldRect(alone.get()).origin.y, 6);
    // A null node is an allowed argument for both calls.
    EXPECT_FLOAT_EQ(tools()->toWorldRect(nullptr).size.width, 0);
    EXPECT_FLOAT_EQ(tools()->toWorldPoint(nullptr).x, 0);
}

TEST_F(Tools, LayoutCodesApplyInOrderUpToTheFirstBelowOne) {
    // Every case starts at (600, 900), away from the centre (320, 480) on both axes, so each axis
    // shows whether it was moved. Code 5 centres both, 6 only x and 7 only y. The list {0, 5}
    // leaves the node alone because the 0 ends it before the 5, while {17, 5, 0} still centres it
    // because 17 does not end the list. A list without an end mark stops at its last element.
    const struct {
        std::vector<int> codes;
        float x, y;
    } cases[] = {
        {{4, 1, 0}, 600, 900}, {{5, 0}, 320, 480},   {{6}, 320, 900},        {{7}, 600, 480},
        {{8, 0}, 320, 900},    {{11, 0}, 600, 480},  {{17, 5, 0}, 320, 480}, {{0, 5}, 600, 900},
        {{-1, 5}, 600, 900},   {{2, 3, 9}, 320, 900}, {{10}, 600, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        engine::RefPtr<engine::Node> n(node(600, 900));
        tools()->autoLayoutNode(n.get(), c.codes);
        EXPECT_FLOAT_EQ(n->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(n->getPosition().y, c.y);
    }
    // The argument-list form, ended by 0.
    engine::RefPtr<engine::Node> n(node(10, 10));
    // The 0 is required in this form: a variable argument list does not carry its length. The two
    // codes add up, 6 setting x and 7 setting y.
    tools()->autoLayoutNode(n.get(), 6, 7, 0);
    EXPECT_FLOAT_EQ(n->getPosition().x, 320);
    EXPECT_FLOAT_EQ(n->getPosition().y, 480);
    // The scale codes use GAME_SCALE_X/Y, which nothing sets: 0.
    tools()->autoLayoutNode(n.get(), {12, 0});
    EXPECT_FLOAT_EQ(n->getScaleX(), 0);
    EXPECT_FLOAT_EQ(n->getScaleY(), 0);
    // A null node is passed over.
    tools()->autoLayoutNode(nullptr, {5, 0});
}

// A node is shrunk to keep the margin from both sides of its parent, whatever its anchor; one that
// fits keeps the scale asked for, and the fit never grows it past that.
TEST_F(Tools, FittingANodeInItsParentsWidth) {
    const struct {
        float anchorX, x, width, scale;
        float fitted;
    } cases[] = {
        {0.5f, 50, 40, 1, 1},      // fits
        {0.5f, 50, 160, 1, 0.5f},  // 80 of room around the middle
        {0.5f, 30, 80, 1, 0.5f},   // the nearer side gives the room: 20 each way
        {0.0f, 10, 160, 1, 0.5f},  // left-anchored: 80 to the right
        {1.0f, 90, 160, 1, 0.5f},  // right-anchored: 80 to the left
        {0.5f, 50, 40, 0.5f, 0.5f},
        {0.5f, 50, 160, 2, 0.5f},
        {0.5f, 5, 40, 1, 0},  // standing in the margin: nothing is left of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchorX << " at " << c.x << ", " << c.width << " wide");
        engine::RefPtr<engine::Node> board(engine::Node::create());
        board->setContentSize(engine::Size(100, 40));
        engine::Node* text = node(c.x, 20);
        text->setAnchorPoint(engine::Vec2(c.anchorX, 0.5f));
        text->setContentSize(engine::Size(c.width, 20));
        board->addChild(text);
        tools()->fitWidthInParent(text, 10, c.scale);
        EXPECT_NEAR(text->getScaleX(), c.fitted, 1e-5f);
        EXPECT_FLOAT_EQ(text->getScaleY(), text->getScaleX());
        if (c.fitted > 0) {
            EXPECT_GE(text->getBoundingBox().getMinX(), 10 - 1e-3f);
            EXPECT_LE(text->getBoundingBox().getMaxX(), 90 + 1e-3f);
        }
    }
    // Without a parent the scale is the one asked for.
    engine::RefPtr<engine::Node> alone(node(0, 0));
    alone->setContentSize(engine::Size(500, 20));
    tools()->fitWidthInParent(alone.get(), 10, 0.75f);
    EXPECT_FLOAT_EQ(alone->getScale(), 0.75f);
}

// The search starts at the given node itself and goes down through all levels: "Root" finds the
// root, and "Img_Bg" is found two levels below it. A name that matches nothing and a null root
// change no order.
TEST_F(Tools, DrawOrderOfANamedWidget) {
    engine::RefPtr<engine::Node> root(node(0, 0));
    root->setName("Root");
    engine::Node* panel = node(0, 0);
    panel->setName("Panel_Item");
    engine::Node* deep = node(0, 0);
    deep->setName("Img_Bg");
    root->addChild(panel);
    panel->addChild(deep);
    tools()->setWidgetZOrder(root.get(), "Img_Bg", -3);
    tools()->setWidgetZOrder(root.get(), "Root", 4);
    tools()->setWidgetZOrder(root.get(), "Nothing", 9);
    tools()->setWidgetZOrder(nullptr, "Img_Bg", 9);
    EXPECT_EQ(deep->getLocalZOrder(), -3);
    EXPECT_EQ(root->getLocalZOrder(), 4);
    // The panel lies on the way to the deep node but must keep its own order.
    EXPECT_EQ(panel->getLocalZOrder(), 0);
}

TEST_F(Tools, PixelColourAtAOneBasedPoint) {
    // 3 x 2 pixels; pixel (column c, row r) holds (10 c + r, 0, 0, 200 + c).
    std::vector<uint8_t> rgba;
    // The bytes are laid out row by row, four to a pixel. Column 2 of row 1 thus holds red 21 and
    // alpha 202, and no two pixels are alike, so a mix-up of rows and columns shows.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) rgba.insert(rgba.end(), {(uint8_t)(10 * c + r), 0, 0, (uint8_t)(200 + c)});
    engine::RefPtr<engine::Image> image(new engine::Image());
    // The new image starts with one reference and the RefPtr adds its own; this gives back the
    // first, leaving the RefPtr as the only owner.
    image->release();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), 3, 2));
    engine::RefPtr<engine::Texture> texture(engine::Texture::createBlank(3, 2));
    // A texture pixel is one 32-bit number with red in the lowest byte and alpha in the highest.
    // Green and blue are 0 and need no term. The alpha is widened before the shift because 200 <<
    // 24 does not fit an int.
    for (int i = 0; i < 6; ++i) texture->getPixels()[i] = rgba[i * 4] | (uint32_t)rgba[i * 4 + 3] << 24;

    // Points count from 1 and lose their fraction: (3.99, 2.99) is column 2, row 1, counted from
    // 0, which gives red 21 and alpha 202. A value from 0 up to 1 still means the first column or
    // row, as (0.7, 0.2) shows. A negative value, even -0.5, lies outside, as does 4 in a width of
    // 3. Huge values and NAN must be turned away before they are converted to an integer, since
    // that conversion is undefined for values that do not fit.
    const struct {
        float x, y;
        int red, alpha;  // alpha 0: transparent
    } cases[] = {
        {0.7f, 0.2f, 0, 200}, {1.9f, 1.0f, 0, 200}, {3, 2, 21, 202},  {3.99f, 2.99f, 21, 202}, {2, 1, 10, 201},
        {4, 1, 0, 0},         {1, 3, 0, 0},         {-0.5f, 1, 0, 0}, {1, -2, 0, 0},           {1e9f, 1, 0, 0},
        {NAN, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The image and the texture hold the same pixels, so both overloads must agree on every
        // point.
        engine::Color4B a = tools()->getSpriteColor4BByPixel(image.get(), engine::Vec2(c.x, c.y));
        engine::Color4B b = tools()->getSpriteColor4BByPixel(texture.get(), engine::Vec2(c.x, c.y));
        EXPECT_EQ(a.a, c.alpha);
        EXPECT_EQ(b.a, c.alpha);
        // Outside the picture only the alpha of 0 is checked, not the colour that comes with it.
        if (c.alpha) {
            EXPECT_EQ(a.r, c.red);
            EXPECT_EQ(b.r, c.red);
        }
    }
    // The cast chooses between the image and the texture overload; a bare nullptr would fit both.
    EXPECT_EQ(tools()->getSpriteColor4BByPixel((engine::Image*)nullptr, engine::Vec2(1, 1)).a, 0);
}

TEST_F(Tools, ListSearchAndSplitting) {
    // The index of the first match is returned, counted from 0, so the second 5 is not reported.
    EXPECT_EQ(tools()->findValueInList({3, 5, 5}, 5), 1);
    EXPECT_EQ(tools()->findValueInList({3, 5, 5}, 4), -1);
    EXPECT_EQ(tools()->findValueInList({}, 4), -1);
    // split() keeps empty pieces between and after separators, so a lone "," gives two of them.
    EXPECT_EQ(tools()->split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(tools()->split("", ",").empty()) << "an empty text holds no piece";
    EXPECT_EQ(tools()->split(",", ","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(tools()->getStrInPatternString("a,b", ",", 1), "b");
    EXPECT_EQ(tools()->getStrInPatternString("a,b", ",", 2), "");
    EXPECT_EQ(tools()->getStrInPatternString("a,b", ",", -1), "");
    // splitString() differs from split() at the end of the text: the empty piece after a last
    // separator is dropped, while one before the first separator is kept.
    EXPECT_EQ(tools()->splitString("a;b;", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tools()->splitString(";a", ';'), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(tools()->intToTime(65), "1:05");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hour is left out. Seconds are padded
    // to two digits, minutes are not.
    EXPECT_EQ(tools()->intToTime(3725), "2:05");
    EXPECT_EQ(tools()->intToTime(59), "0:59");

    // The result holds indices into the list and not its values: three different numbers below 4.
    std::vector<int> picked = tools()->randomIndexFromList({9, 8, 7, 6}, 3);
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 3u);
    for (int i : picked) EXPECT_LT(i, 4);
    // Asking for as many indices as the list has elements gives none at all; here the count equals
    // the length.
    EXPECT_TRUE(tools()->randomIndexFromList({9, 8}, 2).empty());
}

// Frames "<prefix>NN.png" from 01 up to count - 1, stopping at the first one the cache lacks.
TEST_F(Tools, FrameAnimationsFromNumberedSpriteFrames) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    auto& animations = engine::AnimationCache::getInstance();
    engine::RefPtr<engine::Texture> texture(engine::Texture::createBlank(8, 8));
    // Number 04 is left out on purpose, to show that the search ends at a gap.
    const std::vector<std::string> names = {"wipe_01.png", "wipe_02.png", "wipe_03.png", "wipe_05.png"};
    std::vector<engine::SpriteFrame*> made;
    for (const auto& n : names) {
        // The frames are noted in number order, so made[i] is the frame numbered i + 1 and can be
        // compared by pointer.
        made.push_back(engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, 8, 8)));
        frames.addSpriteFrame(made.back(), n);
    }
    const struct {
        const char* prefix;
        int count;
        bool kept;
        size_t frames;
    } cases[] = {
        {"wipe_", 4, true, 3},   // 01 to 03
        {"wipe_", 10, true, 3},  // 04 is missing: 05 is never reached
        {"wipe_", 2, true, 1},   // count - 1 frames at most
        {"wipe_", 1, false, 0},  // no number below the count
        {"wipe_", 0, false, 0},
        {"dust_", 5, false, 0},  // no such frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.count));
        // The animation kept by the previous case would otherwise be found in a case that should
        // keep none.
        animations.removeAnimation("wipe");
        EXPECT_EQ(tools()->addAnimation(c.prefix, "wipe", c.count), c.kept);
        engine::Animation* a = animations.getAnimation("wipe");
        // This must hold before the next line: the round is skipped for a null animation only when
        // null was expected.
        ASSERT_EQ(a != nullptr, c.kept);
        if (!a) continue;
        ASSERT_EQ(a->getFrameCount(), c.frames);
        for (size_t i = 0; i < c.frames; ++i) EXPECT_EQ(a->getFrames()[i], made[i]) << "frames in number order";
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    }
    tools()->removeAnimation("wipe");
    EXPECT_EQ(animations.getAnimation("wipe"), nullptr);
    tools()->removeAnimation("wipe");  // not there: nothing happens
    // The frame cache is shared by the whole process, so the names are taken out again for the
    // tests that follow.
    for (const auto& n : names) frames.removeSpriteFrameByName(n);
}

// Adds a recording host to the tools tests, so that ad calls can be read back as text. The two
// stretch factors are globals that these tests overwrite, hence the saved copies.
class ToolsWithHost : public Tools {
protected:
    void SetUp() override {
        Tools::SetUp();
        _host = &engine::TestHost::install();
        // Ad calls reach the host only while this flag is set; without it there would be nothing
        // to compare.
        engine::KeyValueStore::getInstance().setBoolForKey("Enum_SaveID_IsShowAd", true);
        _saved[0] = GAME_DESTINY_X;
        _saved[1] = GAME_DESTINY_Y;
    }
    void TearDown() override {
        GAME_DESTINY_X = _saved[0];
        GAME_DESTINY_Y = _saved[1];
        engine::HostBridge::getInstance().reset();
        Tools::TearDown();
    }
    // Gives an empty text when no call was made, so a missing call shows as a failed comparison
    // and not as a read from an empty list.
    std::string last() const { return _host->callStrings().empty() ? "" : _host->callStrings().back(); }
    engine::TestHost* _host = nullptr;
    float _saved[2];
};

TEST_F(ToolsWithHost, NativeAdPresetsInScreenPixels) {
    // Factors that differ on the two axes show a swap of x and y. Half the design then becomes 320
    // * 1.5 = 480 pixels across and 480 * 2 = 960 pixels down, while a -1 is passed on unscaled.
    GAME_DESTINY_X = 1.5f;
    GAME_DESTINY_Y = 2.0f;
    const struct {
        int type;
        const char* call;
    } cases[] = {
        {0, "showNativeAdWithRect(-1,960,-1,960,0)"},
        {1, "showNativeAdWithRect(-1,0,-1,960,0)"},
        {2, "showNativeAdWithRect(0,0,480,-1,0)"},
        {3, "showNativeAdWithRect(480,0,480,-1,0)"},
    };
    for (const auto& c : cases) {
        tools()->showNativeAd(c.type, false);
        EXPECT_EQ(last(), c.call) << c.type;
    }
    // The list is emptied first, so that it shows whether a type outside 0 to 3 makes a call of
    // its own.
    _host->clearCalls();
    tools()->showNativeAd(4, true);
    tools()->showNativeAd(-1, true);
    EXPECT_TRUE(_host->calls().empty());
}

TEST_F(ToolsWithHost, DesignRectanglesBecomeScreenPixels) {
    GAME_DESTINY_X = 1.6875f;
    GAME_DESTINY_Y = 2.0f;
    tools()->showNativeWithRect(engine::Rect(100, 50.5f, 440, 300.7f), true);
    EXPECT_EQ(last(), "showNativeAdWithRect(-1,101,742,601,0)");
    tools()->showNativeWithRect(engine::Rect(100, 50, 440, 300), false);
    EXPECT_EQ(last(), "showNativeAdWithRect(168,100,742,600,0)");
    tools()->showOptAdWithRect(engine::Rect(10, 20, 200, 100));
    EXPECT_EQ(last(), "showOptAD(16,40,337,200)");
    // A rectangle of a node placed far off by its layout: its pixels are bounded to the int range.
    tools()->showNativeWithRect(engine::Rect(9e22f, -9e22f, 3e38f, 10), false);
    EXPECT_EQ(last(), "showNativeAdWithRect(2147483647,-2147483648,2147483647,20,0)");
    tools()->showOptAdWithRect(engine::Rect(-3e38f, 1e10f, 5, 5));
    EXPECT_EQ(last(), "showOptAD(-2147483648,2147483647,8,10)");
}

TEST_F(ToolsWithHost, PopAdRuleAndStepFinishedVoices) {
    EXPECT_TRUE(tools()->canShowRandomPopAd());
    tools()->endRandomPopAd();
    // Ending one pop ad does not block the next: the answer stays true, although the time of the
    // last one is now noted.
    EXPECT_TRUE(tools()->canShowRandomPopAd());
    EXPECT_GT(tools()->getLastPopAdTime(), 1600000000);
    const int64_t t0 = tools()->currentMachineTime();
    // One frame more than 120 takes the clock just past two seconds, so that rounding in the sum
    // of the frame times cannot leave it short.
    frames(121);  // two seconds of game time
    EXPECT_GE(tools()->currentMachineTime() - t0, 2);

    game_tests::useShippedResources();
    auto* audio = engine::AudioEngine::getInstance().recording();
    std::set<std::string> voices;
    // Two hundred draws among six voices leave practically no chance that one is never picked. The
    // set below drops the repeats, so its size is the number of different files.
    for (int i = 0; i < 200; ++i) tools()->playRandomStepFinishNarrator();
    for (const auto& c : audio->calls()) {
        // Any other kind of audio call ends the test here, before its file could be counted as a
        // voice.
        ASSERT_EQ(c.op, "playEffect");
        EXPECT_FALSE(c.params.loop);
        voices.insert(c.file);
    }
    EXPECT_EQ(voices.size(), 6u);
    EXPECT_EQ(voices.count("sounds/voice/well_done.ogg"), 1u);
}

}  // namespace
