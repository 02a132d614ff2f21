// From the start-up loading screen through the title screen into the game scene and the hall.
#include "GUI/HomeForm.h"
#include "GUI/LoadingForm.h"
#include "framework/AppDelegate.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Checks the way from launch to the hall: the loading screen gives way to the title by timer, the
// title waits for a tap on its start button, and the game scene then takes its place. Time moves
// through the driver, so the advances within a test add up and changing one shifts the checks
// after it. Windows are looked for under the running scene, the game scene through its own static
// accessor.
class StartupTest : public WindowTest {};

// Looks only at the direct children of the running scene and returns the first of type T, or null
// when no scene runs or none matches.
template <class T>
T* runningWindow() {
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) return nullptr;
    for (Node* c : s->getChildren())
        if (auto* w = dynamic_cast<T*>(c)) return w;
    return nullptr;
}

TEST_F(StartupTest, LoadingThenTitleThenGameThenHallAtExactTimes) {
    Director::getInstance().runWithScene(LoadingForm::scene());
    driver.frames(1);
    ASSERT_NE(runningWindow<LoadingForm>(), nullptr);
    EXPECT_NE(find("Img_Icon"), nullptr);

    // The title screen follows 2.0 s after the loading screen was built, not a frame before.
    driver.advance(1.95);
    EXPECT_NE(runningWindow<LoadingForm>(), nullptr);
    driver.advance(0.1);
    ASSERT_NE(runningWindow<HomeForm>(), nullptr);

    // The start button takes no tap before its entrance is over, 2.1 s after the title was built.
    auto* start = driver.find<ui::Widget>("Btn_StartGame");
    ASSERT_NE(start, nullptr);
    // The title came up about 2.0 s in and the clock already stands just past 2.05, so 2.0 more
    // makes the title roughly 2.05 s old, just short of 2.1.
    driver.advance(2.0);
    EXPECT_FALSE(start->isTouchEnabled());
    EXPECT_FALSE(driver.tap("Btn_StartGame")) << "the start button takes no tap before its entrance is over";
    // Longer than the 1.0 s between a tap and the game scene, so an early tap that had been
    // accepted would show by now.
    driver.advance(1.1);
    EXPECT_EQ(GameScene::running(), nullptr) << "an early tap started the game";
    EXPECT_TRUE(start->isTouchEnabled());
    ASSERT_TRUE(driver.tap("Btn_StartGame")) << driver.lastError();
    EXPECT_FALSE(start->isTouchEnabled());

    // 1.0 s after the release the game scene replaces the title; the hall is there at once.
    driver.advance(0.9);
    EXPECT_EQ(GameScene::running(), nullptr);
    driver.advance(0.15);
    GameScene* gs = GameScene::running();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
    ASSERT_NE(hall(), nullptr);
    EXPECT_EQ(gs->getCurrentWindow(), hall());
    EXPECT_EQ(gs->getPlayingModuleID(), 0);
}

TEST_F(StartupTest, LaunchOpensTheLoadingScreenFirst) {
    EXPECT_EQ(AppDelegate::getFirstSceneFactory(), &LoadingForm::scene);
}

TEST_F(StartupTest, BackKeyOnLoadingAndTitleAsksForTheExitAdvertisementOnly) {
    Director::getInstance().runWithScene(LoadingForm::scene());
    driver.frames(1);
    // The key press is handled but leaves the loading timer alone; the count runs on, so the press
    // on the title makes it 2.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(calls("ExitAD"), 1u);
    driver.advance(2.0);
    ASSERT_NE(runningWindow<HomeForm>(), nullptr) << "the timer kept running";
    driver.frames(1);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(calls("ExitAD"), 2u);
    EXPECT_NE(runningWindow<HomeForm>(), nullptr);
}

TEST_F(StartupTest, TitleSoundSwitchStartsTheTitleMusicWhateverWasChosenBefore) {
    SoundManage::getInstance()->setDefaultScene(1);
    SoundManage::getInstance()->setSoundOn(false);
    // Clears the audio record after the two setup calls, so that what it holds later comes from
    // the title.
    AudioEngine::getInstance().reset();
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(0.2);
    auto* rec = AudioEngine::getInstance().recording();
    EXPECT_TRUE(rec->musicPlayed().empty()) << "music 1 is silent with sound off";
    EXPECT_TRUE(visible("Btn_SoundOff"));
    EXPECT_FALSE(visible("Btn_SoundOn"));
    ASSERT_TRUE(driver.tap("Btn_SoundOff"));
    EXPECT_TRUE(SoundManage::getInstance()->isSoundOn());
    EXPECT_TRUE(visible("Btn_SoundOn"));
    ASSERT_FALSE(rec->musicPlayed().empty());
    EXPECT_NE(rec->musicPlayed().back().find("bgm_home"), std::string::npos) << rec->musicPlayed().back();
    ASSERT_TRUE(driver.tap("Btn_SoundOn"));
    EXPECT_FALSE(SoundManage::getInstance()->isSoundOn());
    EXPECT_TRUE(visible("Btn_SoundOff"));
}

TEST_F(StartupTest, SecondTapOnStartDoesNotStartASecondGame) {
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(2.2);
    ASSERT_TRUE(driver.tap("Btn_StartGame"));
    auto* start = driver.find<ui::Widget>("Btn_StartGame");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isTouchEnabled());
    EXPECT_FALSE(driver.tap(engine::testing::Driver::centreOf(start))) << "the start button is off after the first tap";
    driver.advance(1.1);
    ASSERT_NE(GameScene::running(), nullptr);
    // One scene on the stack means the game replaced the title instead of being pushed over it.
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u);
}

// START and the mini-game entry pressed close together, in either order and at every frame of the
// start's one-second delay: whichever was first wins, and the title never ends with a dead START.
TEST_F(StartupTest, StartAndMiniGamesCloseTogetherNeverLeaveADeadStart) {
    for (int startFirst = 0; startFirst < 2; ++startFirst) {
        for (int frame : {0, 12, 30, 44, 45, 46, 47, 48, 49, 50, 55, 60, 66}) {
            const double gap = frame / 60.0;
            SCOPED_TRACE((startFirst ? "START, then the mini games after " : "mini games, then START after ") +
                         std::to_string(gap) + " s");
            Director::getInstance().reset();
            Director::getInstance().runWithScene(HomeForm::scene());
            driver.advance(5.0);
            ASSERT_TRUE(driver.tap(startFirst ? "Btn_StartGame" : "Img_MiniGame")) << driver.lastError();
            driver.advance(gap);
            // The second tap may land while the first one's loading screen covers it.
            (void)driver.tap(startFirst ? "Img_MiniGame" : "Btn_StartGame");
            driver.advance(1.5);
            // Close the mini-game list (after its loading screen) if it is up.
            for (int i = 0; i < 10 && !runningWindow<HomeForm>() && !GameScene::running(); ++i) {
                driver.back();
                driver.advance(0.5);
            }
            if (startFirst) {
                EXPECT_NE(GameScene::running(), nullptr) << "START was pressed first";
                EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u);
            } else {
                ASSERT_NE(runningWindow<HomeForm>(), nullptr) << "the mini games were first: the title is back";
                EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u);
                auto* start = driver.find<ui::Widget>("Btn_StartGame");
                ASSERT_NE(start, nullptr);
                EXPECT_TRUE(start->isTouchEnabled());
                ASSERT_TRUE(driver.tap("Btn_StartGame")) << driver.lastError();
                driver.advance(1.1);
                EXPECT_NE(GameScene::running(), nullptr) << "START answers again";
            }
        }
    }
}

}  // namespace
