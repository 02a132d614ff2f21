// Start-up: the init hook, launch on the design resolution, first-run values, background and foreground.
#include <gtest/gtest.h>

#include <string>

#include "engine/actions.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/store.h"
#include "framework/AppDelegate.h"
#include "framework/GameDefine.h"
#include "framework/SaveManage.h"
#include "support/engine_fixture.h"
#include "support/file_writes.h"

using testing_support::EngineTest;

namespace {

// Launches the application again and again inside one test process and checks what it leaves in
// the director, the render view, the store and the audio log. Those are shared by the whole
// process, so the fixture clears the view before each test and afterwards puts back the search
// paths, scene factory and frame loop. Tests prepare the store or view first and then call launch,
// because start-up reads both. Store checks pass getters a default opposite to the expected value,
// so a missing key fails.
class StartUp : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _paths = engine::FileUtils::getInstance().getSearchPaths();
        engine::RenderView::setCurrent(nullptr);
    }
    void TearDown() override {
        engine::RenderView::setCurrent(nullptr);
        AppDelegate::setFirstSceneFactory(nullptr);
        engine::FileUtils::getInstance().setSearchPaths(_paths);
        engine::Director::getInstance().startAnimation();
        EngineTest::TearDown();
    }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
    // Keeps the start-up order: the init hook makes the application, the context attributes are
    // set, and the frame size is given before launching finishes, because the scale is worked out
    // from it. It can be called several times in a test, each call with a new application.
    AppDelegate* launch(float w, float h) {
        dusterkinAppInit(nullptr);
        AppDelegate* app = getAppDelegate();
        app->initContextAttrs();
        engine::Director::getInstance().setFrameSize(w, h);
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        return app;
    }
    std::vector<std::string> _paths;
};

TEST_F(StartUp, InitHookLeavesExactlyOneApplicationTheLastOne) {
    dusterkinAppInit(nullptr);
    AppDelegate* first = getAppDelegate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);
    dusterkinAppInit(nullptr);
    AppDelegate* second = getAppDelegate();
    ASSERT_NE(second, nullptr);
    // The two pointers are not compared with each other: the allocator may give the second object
    // the address the first one had.
    EXPECT_EQ(engine::Application::getInstance(), second) << "deleting the earlier object keeps the new one current";
}

TEST_F(StartUp, RenderContextAttributes) {
    launch(640, 960);
    const engine::RenderContextAttrs& a = engine::RenderView::getContextAttrs();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
    // Zero samples means multisampling is off.
    EXPECT_EQ(a.multisamplingCount, 0);
}

// Each axis is scaled by itself from the 640 by 960 design: 1080 / 640 = 1.6875 across and 1920 /
// 960 = 2 up. The window size seen by the game must stay 640 by 960 for any of these frames.
TEST_F(StartUp, LaunchStretchesTheDesignOverTheFrame) {
    const struct {
        float w, h, destinyX, destinyY;
    } cases[] = {
        {1080, 1920, 1.6875f, 2.0f},
        {720, 1280, 1.125f, 1.3333334f},
        {640, 960, 1, 1},
        {1000, 1000, 1.5625f, 1.0416666f},  // not 2:3: stretched, no border
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Drops the view of the previous case, so each launch starts without one.
        engine::RenderView::setCurrent(nullptr);
        launch(c.w, c.h);
        EXPECT_FLOAT_EQ(GAME_DESTINY_X, c.destinyX);
        EXPECT_FLOAT_EQ(GAME_DESTINY_Y, c.destinyY);
        auto& d = engine::Director::getInstance();
        EXPECT_FLOAT_EQ(d.getWinSize().width, 640);
        EXPECT_FLOAT_EQ(d.getWinSize().height, 960);
        EXPECT_FLOAT_EQ(d.getScaleX(), c.destinyX);
        EXPECT_FLOAT_EQ(d.getScaleY(), c.destinyY);
        EXPECT_FLOAT_EQ((float)d.getAnimationInterval(), 0.016666668f);
    }
}

TEST_F(StartUp, LaunchMakesTheNamedViewOnlyWhenThereIsNone) {
    launch(640, 960);
    ASSERT_NE(engine::RenderView::current(), nullptr);
    EXPECT_EQ(engine::RenderView::current()->getViewName(), "Dusterkin");

    // This view is made current before launching, and the check compares pointers, so a
    // replacement would fail even under the same name.
    engine::RenderView* platformView = engine::RenderView::create("platform");
    engine::RenderView::setCurrent(platformView);
    launch(640, 960);
    EXPECT_EQ(engine::RenderView::current(), platformView);
}

// Carries the scene out of the factory, which is a plain function and cannot capture a local of
// the test.
engine::Scene* s_made = nullptr;
engine::Scene* makeFirstScene() {
    s_made = engine::Scene::create();
    return s_made;
}

TEST_F(StartUp, LaunchRunsTheFirstScene) {
    launch(640, 960);
    frames(1);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), nullptr) << "an empty scene until windows exist";

    AppDelegate::setFirstSceneFactory(makeFirstScene);
    // Clears the director after the first launch, so the scene found below has to come from the
    // factory.
    engine::Director::getInstance().reset();
    launch(640, 960);
    frames(1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), s_made);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().front(), "res");
}

TEST_F(StartUp, FirstRunOnAnEmptyStore) {
    // Counting starts before the launch, so a separate save for each value would show as more than
    // one write.
    testing_support::FileWrites writes(store().path());
    launch(640, 960);
    EXPECT_EQ(writes.count(), 1) << "the first run's values are written together";
    // Opening the file again makes the checks read what reached the disk, not values still held in
    // memory.
    store().open(_tmp + "/UserDefault.json");  // as the next process reads it
    EXPECT_TRUE(store().getBoolForKey("SAVE_ID_BOOL_IS_FIRST_INSTALL", false));
    EXPECT_EQ(store().getIntegerForKey("SAVE_ID_INT_GAME_DAYS", 0), 1);
    EXPECT_TRUE(store().getBoolForKey("Enum_SaveID_IsShowAd", false));
}

TEST_F(StartUp, LaterRunsChangeNothing) {
    const struct {
        const char* name;
        // These say whether a key is stored beforehand, not its value: ads = true stores the key
        // with the value false.
        bool days, ads;
    } cases[] = {{"day 5, ads off", true, true}, {"flag alone", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the day count and ads key of the first case would still be there in the
        // second, which expects both to be absent.
        store().clear();
        store().setBoolForKey("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        if (c.days) store().setIntegerForKey("SAVE_ID_INT_GAME_DAYS", 5);
        if (c.ads) store().setBoolForKey("Enum_SaveID_IsShowAd", false);
        store().flush();
        launch(640, 960);
        // With the flag alone, the launch must leave the other keys missing and not fill in
        // first-run values.
        EXPECT_EQ(store().hasKey("SAVE_ID_INT_GAME_DAYS"), c.days);
        EXPECT_EQ(store().hasKey("Enum_SaveID_IsShowAd"), c.ads);
        if (c.days) {
            EXPECT_EQ(store().getIntegerForKey("SAVE_ID_INT_GAME_DAYS", 0), 5);
        }
        if (c.ads) {
            EXPECT_FALSE(store().getBoolForKey("Enum_SaveID_IsShowAd", true));
        }
    }
}

// A first run cut short before the first-install flag was saved is run again whole.
TEST_F(StartUp, AFirstRunCutShortIsRepeated) {
    // The day count is saved but the flag is not. A launch that judged by the day count would take
    // this for a later run and never write the ads key checked below.
    store().setIntegerForKey("SAVE_ID_INT_GAME_DAYS", 1);
    store().flush();
    launch(640, 960);
    EXPECT_TRUE(store().getBoolForKey("Enum_SaveID_IsShowAd", false));
    EXPECT_TRUE(store().getBoolForKey("SAVE_ID_BOOL_IS_FIRST_INSTALL", false));
}

TEST_F(StartUp, BackgroundStopsTheFrameLoopAndNothingElse) {
    AppDelegate* app = launch(640, 960);
    frames(1);
    auto* node = engine::Node::create();
    engine::Director::getInstance().getRunningScene()->addChild(node);
    // The move covers 60 units in one second, about one unit a frame at sixty frames a second, so
    // 30 frames that slipped through in the background would shift the node clearly.
    node->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
    frames(1);
    const float x = node->getPosition().x;
    std::string savedBefore;
    engine::FileUtils::readFile(store().path(), savedBefore);
    auto* audio = engine::AudioEngine::getInstance().recording();
    // Forgets calls made up to here, so that only those from the background rounds count.
    audio->clearCalls();

    // The second round shows that stopping and starting can be repeated. No frame runs after the
    // return to the foreground, so x must still hold in that round.
    for (int round = 0; round < 2; ++round) {
        app->applicationDidEnterBackground();
        EXPECT_FALSE(engine::Director::getInstance().isAnimating());
        frames(30);
        EXPECT_FLOAT_EQ(node->getPosition().x, x) << "no actions advance in the background";
        app->applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance().isAnimating());
    }
    frames(1);
    EXPECT_GT(node->getPosition().x, x);
    std::string savedAfter;
    engine::FileUtils::readFile(store().path(), savedAfter);
    // The whole file is compared, so a save that altered any stored value on the way to the
    // background would show.
    EXPECT_EQ(savedAfter, savedBefore);
    EXPECT_TRUE(audio->calls().empty()) << "music and sounds are left alone";
}

}  // namespace
