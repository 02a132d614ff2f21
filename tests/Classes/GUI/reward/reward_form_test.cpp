// The earn-coins window: the reward video paid once per watched video, the mini game paid on a
// reached target, the buttons' timing and the window's end.
#include "GUI/reward/RewardForm.h"
#include "GUI/WindowMakers.h"
#include "minigame/MiniGTools.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

class EarnCoinsTest : public RewardWindowTest {
protected:
    RewardForm* open() {
        startGame();
        window = dynamic_cast<RewardForm*>(WindowMakers::make(WINDOW_ID_REWARD));
        EXPECT_NE(window, nullptr);
        window->setCallback([this] { ++closedCalls; });
        window->show();
        countPosts("ENotify_Refresh");
        driver.advance(1.0);  // the buttons pop in after 0.3 s and 0.6 s
        return window;
    }
    ui::Widget* button(const char* name) const { return Form::getChildWidgetByName(window, name); }
    bool tapButton(const char* name) { return driver.tap(button(name)); }
    void watchVideo() {
        host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
        driver.frames(1);
    }

    RewardForm* window = nullptr;
    int closedCalls = 0;
};

TEST_F(EarnCoinsTest, OpensWithBothPricesAndButtonsThatPopIn) {
    startGame();
    window = RewardForm::create();
    window->show();
    driver.frames(1);
    EXPECT_EQ(button("Btn_Minigame")->getScale(), 0.0f);
    EXPECT_FALSE(driver.tap(button("Btn_Minigame"))) << "not on screen while at scale 0";
    driver.advance(0.5);
    EXPECT_EQ(button("Btn_Close")->getScale(), 0.0f) << "the close button pops in after 0.6 s";
    driver.advance(0.5);
    EXPECT_FLOAT_EQ(button("Btn_Close")->getScale(), 1.0f);
    auto gold = [this](const char* b) {
        return dynamic_cast<ui::Text*>(Form::getChildWidgetByName(button(b), "Txt_Gold"))->getString();
    };
    EXPECT_EQ(gold("Btn_Minigame"), "30");
    EXPECT_EQ(gold("Btn_Video"), "10");
}

TEST_F(EarnCoinsTest, AWatchedVideoPaysTenOnceAndThePopupRefreshesTheCoins) {
    setCoins(7);
    open();
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.25);
    EXPECT_EQ(calls("playRewardVideo"), 1u);
    EXPECT_EQ(coins(), 7) << "paid when the host reports the video watched";
    watchVideo();
    EXPECT_EQ(coins(), 17);
    watchVideo();
    EXPECT_EQ(coins(), 17) << "one report per request pays";
    driver.advance(0.9);
    EXPECT_TRUE(popups.empty());
    driver.advance(0.15);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].picture, "imgs/common/ui_reward_1.png");
    EXPECT_EQ(popups[0].number, 0);
    EXPECT_EQ(popups[0].node->getParent(), window);
    EXPECT_EQ(popups[0].node->getLocalZOrder(), 10);
    EXPECT_EQ(posts("ENotify_Refresh"), 0) << "the coin text changes when the pop-up goes";
    popups[0].onTap();
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    driver.advance(1.0);
    EXPECT_TRUE(attached(window)) << "the window stays open after a video";
    // A second video pays again.
    driver.advance(0.5);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.25);
    watchVideo();
    EXPECT_EQ(coins(), 27);
}

TEST_F(EarnCoinsTest, WithoutAVideoMessageFiveIsShownAndNothingIsPaid) {
    open();
    host->setAnswer("canPlayVideo", false);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.25);
    EXPECT_EQ(dialogs(), std::vector<int>{5});
    EXPECT_EQ(calls("playRewardVideo"), 0u);
    watchVideo();
    EXPECT_EQ(coins(), 0) << "a report without a request pays nothing";
}

TEST_F(EarnCoinsTest, TouchEventsThatActAndThoseThatDoNot) {
    struct Case {
        const char* button;
        bool cancel;
        bool acts;
    };
    const Case cases[] = {
        {"Btn_Video", false, true},
        {"Btn_Video", true, true},
        {"Btn_Close", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.cancel ? " cancelled" : " released"));
        host->clearCalls();
        open();
        RefPtr<RewardForm> keep(window);
        host->setAnswer("canPlayVideo", true);
        const Vec2 at = centre(button(c.button));
        driver.press(at);
        driver.frames(1);
        if (c.cancel)
            driver.cancel();
        else
            driver.release(at);
        driver.advance(0.6);
        if (std::string(c.button) == "Btn_Video") {
            EXPECT_EQ(calls("playRewardVideo"), c.acts ? 1u : 0u);
        } else {
            EXPECT_EQ(attached(window), !c.acts);
        }
    }
}

TEST_F(EarnCoinsTest, TwoVideoTapsWithinHalfASecondStartOneRequest) {
    open();
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.1);
    EXPECT_TRUE(driver.tap(centre(button("Btn_Video"))));
    driver.advance(0.6);
    EXPECT_EQ(calls("playRewardVideo"), 1u);
}

TEST_F(EarnCoinsTest, AReachedTargetPaysThirtyOnceAndTheTappedPopupClosesTheWindow) {
    setCoins(3);
    RefPtr<RewardForm> held = open();  // read after it closes, then let go
    ASSERT_TRUE(tapButton("Btn_Minigame"));
    driver.advance(0.25);
    MiniGTools* mg = MiniGTools::getInstance();
    ASSERT_TRUE(mg->resultCallback);
    ASSERT_TRUE(mg->isSoundEnabledHook);
    EXPECT_TRUE(mg->isSoundEnabledHook());
    EXPECT_FALSE(mg->isRejectPopAndNative());
    EXPECT_GE(calls("hideBannerAD"), 1u);
    driver.frames(1);
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u) << "the mini games lie over the game";
    auto* audio = AudioEngine::getInstance().recording();
    audio->clearCalls();
    // The child reaches a target and leaves the mini games.
    mg->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
    EXPECT_FALSE(mg->resultCallback) << "called once and cleared";
    driver.frames(1);
    ASSERT_EQ(Director::getInstance().getRunningScene(), GameScene::running());
    EXPECT_EQ(coins(), 33);
    EXPECT_GE(calls("hideNativeAd"), 1u);
    EXPECT_FALSE(button("Btn_Close")->isTouchEnabled());
    driver.advance(0.12);
    EXPECT_EQ(audio->currentMusic(), "sounds/music/bgm_game.ogg") << "game music again after 0.1 s";
    driver.advance(0.8);
    EXPECT_TRUE(popups.empty());
    driver.advance(0.1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].picture, "imgs/common/ui_reward_2.png");
    EXPECT_EQ(posts("ENotify_Refresh"), 0);
    EXPECT_EQ(coins(), 33);
    popups[0].onTap();
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    driver.advance(0.35);
    EXPECT_FALSE(attached(held.get()));
    held.reset();
    driver.frames(2);
    EXPECT_EQ(closedCalls, 1) << "the closed callback runs once the window is gone";
}

TEST_F(EarnCoinsTest, AMiniGameLeftBelowItsTargetPaysNothingAndKeepsTheWindow) {
    for (int code : {MINI_GAME_RESULT_PLAYED, MINI_GAME_RESULT_NOT_PLAYED}) {
        SCOPED_TRACE(code);
        setCoins(3);
        popups.clear();
        open();
        window->onMiniGameResult(code);
        driver.advance(2.0);
        EXPECT_EQ(coins(), 3);
        EXPECT_TRUE(popups.empty());
        EXPECT_TRUE(attached(window));
        EXPECT_TRUE(button("Btn_Close")->isTouchEnabled());
    }
}

TEST_F(EarnCoinsTest, TheBackKeyAndTheCloseButtonClose) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        closedCalls = 0;
        RefPtr<RewardForm> held = open();  // read after it closes, then let go
        if (back)
            EXPECT_TRUE(driver.back());
        else
            ASSERT_TRUE(tapButton("Btn_Close"));
        driver.advance(0.6);
        EXPECT_FALSE(attached(held.get()));
        held.reset();
        driver.frames(2);
        EXPECT_EQ(closedCalls, 1);
    }
}

TEST_F(EarnCoinsTest, OnceClosingTheWindowTakesNoFurtherPressOrBackKey) {
    struct Case {
        const char* what;
        bool backFirst;  // closed by the back key, else by the close button
    };
    for (const Case& c : {Case{"close button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.what);
        closedCalls = 0;
        host->clearCalls();
        RefPtr<RewardForm> held = open();
        host->setAnswer("canPlayVideo", true);
        const Vec2 video = centre(button("Btn_Video"));
        const Vec2 game = centre(button("Btn_Minigame"));
        clearSounds();
        if (c.backFirst) {
            driver.back();
        } else {
            ASSERT_TRUE(tapButton("Btn_Close"));
            driver.advance(0.2);
        }
        ASSERT_TRUE(window->isClosing());
        // While it shrinks: two back keys, the video and the mini-game buttons.
        driver.back();
        driver.back();
        EXPECT_TRUE(driver.tap(video));
        EXPECT_TRUE(driver.tap(game));
        driver.advance(0.6);
        EXPECT_EQ(countSound(34), 1) << "one closing sound and animation";
        EXPECT_EQ(calls("playRewardVideo"), 0u) << "no video the window could no longer pay";
        EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u) << "no mini game";
        EXPECT_FALSE(attached(held.get()));
        held.reset();
        driver.frames(2);
        EXPECT_EQ(closedCalls, 1);
    }
}

TEST_F(EarnCoinsTest, AVideoAskedBeforeTheWindowClosedPaysOnceWhenWatchedLater) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "closed by the back key" : "closed by the close button");
        setCoins(5);
        postTimes.clear();
        postValues.clear();
        open();
        host->setAnswer("canPlayVideo", true);
        const Vec2 close = centre(button("Btn_Close"));
        ASSERT_TRUE(tapButton("Btn_Video"));
        driver.advance(0.25);
        ASSERT_EQ(calls("playRewardVideo"), 1u);
        host->clearCalls();
        if (back)
            driver.back();
        else
            EXPECT_TRUE(driver.tap(close));
        driver.advance(0.6);
        ASSERT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_REWARD), nullptr) << "the window has gone";
        EXPECT_EQ(coins(), 5);
        // The host's video lasts a few seconds.
        driver.advance(3.0);
        watchVideo();
        EXPECT_EQ(coins(), 15) << "the watched video pays";
        EXPECT_EQ(posts("ENotify_Refresh"), 1) << "and the menu is told";
        watchVideo();
        driver.advance(2.0);
        EXPECT_EQ(coins(), 15) << "once";
        Director::getInstance().reset();
        startGame();
    }
}

TEST_F(EarnCoinsTest, AClosedWindowsVideoPaysNothingOnceANewerVideoIsAsked) {
    setCoins(5);
    open();
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.25);
    window->closeForm(nullptr);
    driver.advance(0.6);
    // That video ended unreported; another window asks for one, whose report is its own.
    KivSDK::getInstance()->playVideo();
    watchVideo();
    EXPECT_EQ(coins(), 5);
}

// A switch closes the window at once; the video asked for still pays its 10 coins once when watched.
TEST_F(EarnCoinsTest, AVideoAskedBeforeASwitchPaysOnceAfterTheWindowIsGone) {
    open();
    RefPtr<RewardForm> keep(window);
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.25);
    ASSERT_EQ(calls("playRewardVideo"), 1u);
    gameScene()->showWinForm(WINDOW_ID_HALL);
    driver.frames(1);
    EXPECT_FALSE(attached(window));
    EXPECT_EQ(coins(), 0);
    watchVideo();
    EXPECT_EQ(coins(), RewardForm::kVideoCoins);
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    watchVideo();
    driver.advance(2.0);
    EXPECT_EQ(coins(), RewardForm::kVideoCoins);
}

}  // namespace
}  // namespace reward_window_tests
