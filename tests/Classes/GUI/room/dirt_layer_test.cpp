// The erasable dirt layer: what it counts, what a stamp clears, and a rag rubbing it clean.
#include <gtest/gtest.h>

#include <cmath>

#include "GUI/Item/ItemFactory.h"
#include "GUI/room/DirtLayer.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "room_fixture.h"

using engine::Vec2;

namespace {

// A w x h sprite whose first `covered` pixels (row by row from the top) have alpha `alpha`.
engine::Sprite* dirtSprite(int w, int h, int covered, uint8_t alpha = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int i = 0; i < covered; ++i) {
        px[i * 4 + 0] = 120;
        px[i * 4 + 1] = 90;
        px[i * 4 + 2] = 60;
        px[i * 4 + 3] = alpha;
    }
    engine::Image img;
    img.initWithRawData(px.data(), w, h);
    engine::Texture* tex = engine::Texture::createWithImage(img);
    return engine::Sprite::createWithTexture(tex);
}

uint8_t alphaAt(engine::RenderTexture* layer, int x, int yFromBottom) {
    std::vector<uint8_t> px;
    layer->readPixels(px);
    const int w = static_cast<int>(layer->getContentSize().width);
    const int h = static_cast<int>(layer->getContentSize().height);
    return px[(static_cast<size_t>(h - 1 - yFromBottom) * w + x) * 4 + 3];
}

class DirtLayerTest : public room_tests::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        scene = startScene();
    }
    // A layer of the sprite filling its rectangle, shown centred at `at` in the scene.
    void buildFull(engine::Sprite* s, const Vec2& at, float radius = 50.0f) {
        const engine::Size size = s->getContentSize();
        ASSERT_TRUE(dirt.build(s, Vec2(size.width / 2, size.height / 2), scene, at, 10, radius));
    }
    engine::Scene* scene = nullptr;
    DirtLayer dirt;
};

}  // namespace

TEST_F(DirtLayerTest, ShareCountsEveryCoveredPixelAgainstTheWholeRectangle) {
    struct Case {
        int covered;
        uint8_t alpha;
        double threshold;
        float share;
        bool clean;
    } cases[] = {
        {0, 255, 0.05, 0.0f, true},          // nothing left
        {200, 255, 0.05, 0.04f, true},       // already below the threshold before any rub
        {250, 255, 0.05, 0.05f, false},      // exactly the threshold is not clean
        {251, 255, 0.05, 0.0502f, false},
        {500, 255, 0.1, 0.1f, false},        // the toy repair's threshold, exactly
        {499, 255, 0.1, 0.0998f, true},
        {2000, 255, 0.05, 0.4f, false},      // 40 % dirt
        {5000, 1, 0.05, 1.0f, false},        // the faintest alpha still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.covered << " covered, alpha " << int(c.alpha));
        DirtLayer layer;
        ASSERT_TRUE(layer.build(dirtSprite(100, 50, c.covered, c.alpha), Vec2(50, 25), scene, Vec2(320, 480), 50.0f));
        EXPECT_EQ(layer.getLayer()->getContentSize(), engine::Size(100, 50));
        EXPECT_FLOAT_EQ(layer.remainingShare(), c.share);
        EXPECT_EQ(layer.isClean(c.threshold), c.clean);
    }
}

TEST_F(DirtLayerTest, BuildDrawsTheDirtOnceAndMakesTheTransparentEraser) {
    buildFull(dirtSprite(200, 100, 200 * 100), Vec2(320, 480), 30.0f);
    engine::RenderTexture* layer = dirt.getLayer();
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    EXPECT_EQ(layer->getPosition(), Vec2(320, 480));
    EXPECT_FLOAT_EQ(dirt.remainingShare(), 1.0f);
    engine::DrawNode* eraser = dirt.getEraser();
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->getParent(), nullptr) << "the eraser is never in the scene graph";
    EXPECT_EQ(eraser->getBlendFunc(), engine::BlendFunc::DISABLE);
    EXPECT_FLOAT_EQ(eraser->getLineWidth(), 2.0f);
    // A sprite placed off the layer's rectangle leaves it partly empty.
    DirtLayer shifted;
    ASSERT_TRUE(shifted.build(dirtSprite(100, 100, 100 * 100), Vec2(100, 50), scene, Vec2(320, 480), 30.0f));
    EXPECT_FLOAT_EQ(shifted.remainingShare(), 0.5f);
    // An empty dirt picture has nothing to wipe: clean at the first release instead of never.
    testing_support::LogCapture logs;
    DirtLayer empty;
    ASSERT_TRUE(empty.build(engine::Sprite::create(), Vec2(0, 0), scene, Vec2(320, 480), 30.0f));
    EXPECT_TRUE(logs.contains("is empty"));
    EXPECT_FLOAT_EQ(empty.remainingShare(), 0.0f);
    EXPECT_TRUE(empty.isClean(0.05));
    // A dirt picture whose frame claims a size beyond the int range: bounded, logged, a layer still.
    engine::Sprite* huge = dirtSprite(50, 50, 2500);
    huge->setContentSize(engine::Size(9e22f, 3e38f));
    DirtLayer tooBig;
    ASSERT_TRUE(tooBig.build(huge, Vec2(25, 25), scene, Vec2(320, 480), 30.0f));
    EXPECT_TRUE(logs.contains("2147483647x2147483647 refused"));
    EXPECT_GE(tooBig.remainingShare(), 0.0f);
    EXPECT_LE(tooBig.remainingShare(), 1.0f);
    // Nothing to build from.
    DirtLayer none;
    EXPECT_FALSE(none.build(nullptr, Vec2(), scene, Vec2(), 30.0f));
    EXPECT_FALSE(none.isBuilt());
    EXPECT_FLOAT_EQ(none.remainingShare(), 0.0f);
    none.eraseAtWorld(Vec2(1, 1));
}

TEST_F(DirtLayerTest, AStampClearsExactlyItsDiscInsideTheLayer) {
    // 200 x 200 picture of fully opaque dirt, its lower-left corner at world (220, 380).
    buildFull(dirtSprite(200, 200, 200 * 200, 128), Vec2(320, 480));
    const float disc = 3.14159265f * 50 * 50 / (200 * 200);

    dirt.eraseAtWorld(Vec2(320, 480));
    EXPECT_EQ(alphaAt(dirt.getLayer(), 100, 100), 0) << "the centre is clear, whatever alpha it had";
    EXPECT_EQ(alphaAt(dirt.getLayer(), 100, 100 + 47), 0);
    EXPECT_NE(alphaAt(dirt.getLayer(), 100, 100 + 53), 0);
    EXPECT_NE(alphaAt(dirt.getLayer(), 0, 0), 0);
    EXPECT_NEAR(dirt.remainingShare(), 1.0f - disc, 0.01f);

    // A second stamp on the same place clears nothing more.
    const float after = dirt.remainingShare();
    dirt.eraseAtWorld(Vec2(320, 480));
    EXPECT_FLOAT_EQ(dirt.remainingShare(), after);

    // Partly outside, at the lower-left corner: a quarter disc.
    dirt.eraseAtWorld(Vec2(220, 380));
    EXPECT_NEAR(dirt.remainingShare(), after - disc / 4, 0.005f);
    EXPECT_EQ(alphaAt(dirt.getLayer(), 0, 0), 0);

    // Wholly outside: nothing changes.
    const float before = dirt.remainingShare();
    for (const Vec2& p : {Vec2(100, 480), Vec2(320, 900), Vec2(470, 380)}) dirt.eraseAtWorld(p);
    EXPECT_FLOAT_EQ(dirt.remainingShare(), before);
}

TEST_F(DirtLayerTest, ALayerInsideAMovedParentErasesWhereItShows) {
    auto* holder = engine::Node::create();
    holder->setPosition(Vec2(100, 200));
    holder->setScale(2.0f);
    scene->addChild(holder);
    ASSERT_TRUE(dirt.build(dirtSprite(100, 100, 100 * 100), Vec2(50, 50), holder, Vec2(50, 50), 10.0f));
    // The layer's lower-left corner shows at world (100, 200), its centre at (200, 300).
    dirt.eraseAtWorld(Vec2(200, 300));
    EXPECT_EQ(alphaAt(dirt.getLayer(), 50, 50), 0);
    EXPECT_NE(alphaAt(dirt.getLayer(), 50, 50 + 12), 0);
}

TEST_F(DirtLayerTest, RagRubbedOverTheLayerClearsItsPathUntilClean) {
    // A 40 % dirty layer of 600 x 100 shown at y 450-550: its upper 40 rows are covered.
    auto* room = engine::LayoutReader::createNode("ui/UI_Module_StepRoom.csb");
    scene->addChild(room);
    driver.frames(1);
    auto* ragPicture = driver.find<engine::ui::Widget>("Img_Tools_Rag");
    ASSERT_NE(ragPicture, nullptr);
    ragPicture->setPosition(Vec2(320, 100));
    auto* dot = engine::Node::create();
    dot->setName("Img_Prop_Dot");
    dot->setPosition(Vec2(55, 40));
    ragPicture->addChild(dot);
    ItemWidget* rag = ItemFactory::getInstance()->create(ragPicture, GAME_ITEM_NORMAL, 1, "", "");
    ASSERT_NE(rag, nullptr);
    rag->setEnabled(true);

    ASSERT_TRUE(dirt.build(dirtSprite(600, 100, 600 * 40), Vec2(300, 50), scene, Vec2(320, 500), 10, 50.0f));
    std::vector<bool> cleanAtRelease;
    rag->_moveCallback = [this, dot](const Vec2&) { dirt.eraseUnder(dot); };
    rag->_releaseCallback = [this, &cleanAtRelease](ItemWidget*) { cleanAtRelease.push_back(dirt.isClean(0.05)); };
    EXPECT_FLOAT_EQ(dirt.remainingShare(), 0.4f);

    // One pass along the middle of the band clears it there; the band's ends stay.
    std::vector<Vec2> path;
    path.emplace_back(320, 100);
    for (int x = 200; x <= 420; x += 10) path.emplace_back(x, 530);
    driver.stroke(path, 1.0);
    driver.advance(1.0);
    ASSERT_EQ(cleanAtRelease.size(), 1u);
    const float left = dirt.remainingShare();
    EXPECT_LT(left, 0.4f);
    EXPECT_FALSE(cleanAtRelease.back()) << "share " << left;
    EXPECT_EQ(alphaAt(dirt.getLayer(), 300, 80), 0) << "the rag's path is clear";

    // Over the ends as well: clean on the next release.
    path = {Vec2(320, 100)};
    for (int x = 20; x <= 200; x += 10) path.emplace_back(x, 530);
    for (int x = 420; x <= 620; x += 10) path.emplace_back(x, 530);
    driver.stroke(path, 0.7);
    ASSERT_EQ(cleanAtRelease.size(), 2u);
    EXPECT_TRUE(cleanAtRelease.back()) << "share " << dirt.remainingShare();
    dirt.hide();
    EXPECT_FALSE(dirt.getLayer()->isVisible());
}

TEST_F(DirtLayerTest, ANewBuildTakesTheEarlierLayerAwayEvenWhenItsParentIsGone) {
    auto* view = engine::Node::create();
    scene->addChild(view);
    ASSERT_TRUE(dirt.build(dirtSprite(50, 50, 2500), Vec2(25, 25), view, Vec2(0, 0), 30.0f));
    engine::RefPtr<engine::RenderTexture> first(dirt.getLayer());
    ASSERT_TRUE(dirt.build(dirtSprite(40, 40, 400), Vec2(20, 20), view, Vec2(0, 0), 30.0f));
    EXPECT_EQ(first->getParent(), nullptr) << "the earlier layer left its parent";
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(dirt.remainingShare(), 0.25f);

    // The repair view goes, then a new one is built: the old layer is not touched through a gone parent.
    view->removeFromParent();
    driver.frames(2);
    auto* next = engine::Node::create();
    scene->addChild(next);
    ASSERT_TRUE(dirt.build(dirtSprite(40, 40, 1600), Vec2(20, 20), next, Vec2(0, 0), 30.0f));
    EXPECT_FLOAT_EQ(dirt.remainingShare(), 1.0f);
}
