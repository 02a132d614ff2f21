// Launching the mini games from a window and the mini-game services' own rules.
#include <climits>

#include "GUI/HomeForm.h"
#include "GUI/WindowMakers.h"
#include "engine/animation.h"
#include "minigame/MiniGame.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Tests here play both sides of a launch. They start a scene, launch from a window, run a frame so
// that the push takes effect, then stand in for the mini games by calling returnGameMainScene with
// a result. Advancing the driver afterwards brings the old scene back and lets delayed steps run.
// Reward pop-ups are recorded rather than built, and the test itself decides when one is tapped
// away.
class MiniGameLaunchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Each call appends its picture and number, while popupTap keeps just the latest callback,
        // so a test must fire it before another pop-up replaces it.
        WindowMakers::makeGotItemPopup = [this](const std::string& picture, std::function<void()> onTap, int number) {
            popups.push_back({picture, number});
            popupTap = std::move(onTap);
            return Node::create();
        };
        countPosts("ENotify_Refresh");
    }
    std::vector<std::pair<std::string, int>> popups;
    std::function<void()> popupTap;
};

TEST_F(MiniGameLaunchTest, TitleEntryPushesTheMiniGamesAndRestartsTheTitleMusicAfterwards) {
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(0.3);
    Scene* title = Director::getInstance().getRunningScene();
    auto& audio = *AudioEngine::getInstance().recording();
    // Drops the calls made while the title came up, so that the playMusic count at the end covers
    // only what follows the tap.
    audio.clearCalls();
    ASSERT_TRUE(driver.tap("Img_MiniGame"));
    // The launch comes between 0.15 s and 0.25 s after the tap: the stack still holds one scene
    // here, and the launch is counted 0.1 s later.
    driver.advance(0.15);
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u);
    driver.advance(0.1);
    EXPECT_EQ(calls("censusEventTimes"), 1u) << ::testing::PrintToString(host->callStrings());
    EXPECT_GE(calls("hideOptAD"), 1u);
    // The launch has filled these hooks by now, though the scene change itself still waits for the
    // next frame.
    MiniGTools* mg = MiniGTools::getInstance();
    ASSERT_TRUE(mg->isSoundEnabledHook);
    EXPECT_TRUE(mg->isSoundEnabledHook());
    ASSERT_TRUE(mg->isShowAdLeaveGameHook);
    EXPECT_FALSE(mg->isShowAdLeaveGameHook());
    EXPECT_FALSE(mg->isRejectPopAndNative());
    EXPECT_TRUE(mg->isShowRandomPopAvailable());
    driver.frames(1);
    EXPECT_NE(Director::getInstance().getRunningScene(), title) << "the mini games run over the title";
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u);
    // The child leaves the list without playing; the title comes back.
    mg->returnGameMainScene(MINI_GAME_RESULT_NOT_PLAYED);
    driver.frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), title);
    EXPECT_FALSE(mg->resultCallback) << "the callback is cleared once called";
    driver.advance(0.15);
    EXPECT_EQ(audio.countOf("playMusic"), 1u) << "music 1 again once back";
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(saved(SAVE_ID_INT_COIN), 0);
}

// The saved 12 coins become 12 + 30 = 42 inside returnGameMainScene, before any time passes. The
// restore callback and the pop-up are checked 0.3 s later, and the refresh waits for the pop-up's
// tap.
TEST_F(MiniGameLaunchTest, ReachedTargetPaysThirtyCoinsAndShowsThePopupInTheLaunchingWindow) {
    Scene* s = startScene();
    StandInForm* launcher = StandInForm::create(WINDOW_ID_HOME, -1);
    s->addChild(launcher);
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 12);
    int restored = 0;
    launcher->playMiniGame(false, [&restored] { ++restored; });
    driver.frames(1);
    // The mini games report success, then pop their scene.
    MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
    EXPECT_EQ(saved(SAVE_ID_INT_COIN), 42);
    driver.advance(0.3);
    ASSERT_EQ(Director::getInstance().getRunningScene(), s);
    EXPECT_EQ(restored, 1);
    ASSERT_EQ(popups.size(), 1u);
    // A mini-game win passes the number 0 with its own picture, unlike the offer wall, which
    // passes the amount paid.
    EXPECT_EQ(popups[0], (std::pair<std::string, int>{"imgs/common/ui_reward_2.png", 0}));
    EXPECT_EQ(posts("ENotify_Refresh"), 0) << "refresh only when the pop-up is tapped away";
    popupTap();
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
}

TEST_F(MiniGameLaunchTest, OtherResultsPayNothing) {
    for (int r : {MINI_GAME_RESULT_PLAYED, MINI_GAME_RESULT_NOT_PLAYED}) {
        SCOPED_TRACE(r);
        // Each round starts from an empty scene stack, so nothing from the previous result can
        // answer for this one.
        Director::getInstance().reset();
        Scene* s = startScene();
        StandInForm* launcher = StandInForm::create(WINDOW_ID_HOME, -1);
        s->addChild(launcher);
        int restored = 0;
        launcher->playMiniGame(false, [&restored] { ++restored; });
        driver.frames(1);
        MiniGTools::getInstance()->returnGameMainScene(r);
        driver.advance(0.3);
        // The restore callback runs once whatever the result was; only the payment and the pop-up
        // depend on success.
        EXPECT_EQ(restored, 1);
        EXPECT_EQ(saved(SAVE_ID_INT_COIN), 0);
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(MiniGameLaunchTest, LauncherRemovedWhileAwayIsKeptAliveForItsResult) {
    Scene* s = startScene();
    StandInForm* launcher = StandInForm::create(WINDOW_ID_HOME, -1);
    s->addChild(launcher);
    // A null restore callback is accepted as well, so the return path has to check it before
    // calling.
    launcher->playMiniGame(false, nullptr);
    // The window leaves its scene before a frame has run, so from here on the parent no longer
    // holds it and the pending launch must.
    launcher->removeFromParent();
    driver.frames(2);
    MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);  // must not touch a freed window
    driver.advance(0.3);
    EXPECT_EQ(saved(SAVE_ID_INT_COIN), 30);
}

TEST_F(MiniGameLaunchTest, OfferWallRewardPaysItsAmountAndShowsItHalfASecondLater) {
    Scene* s = startScene();
    StandInForm* f = StandInForm::create(WINDOW_ID_REWARD, -1);
    s->addChild(f);
    f->addOfferWallListener();
    NotificationCenter::getInstance().postNotification("ENotify_OfferWall_Reward", Integer::create(25));
    NotificationCenter::getInstance().postNotification("ENotify_OfferWall_Reward");  // no amount: nothing
    EXPECT_EQ(saved(SAVE_ID_INT_COIN), 25);
    driver.advance(0.45);
    EXPECT_TRUE(popups.empty());
    driver.advance(0.1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], (std::pair<std::string, int>{"imgs/common/ui_reward_0.png", 25}));
    f->removeOfferWallListener();
}

// Sums are held between 0 and INT_MAX, and a negative saved total counts as 0 before the reward is
// added. So -50 with a won game gives 0 + 30 = 30, 10 with -40 gives 0 rather than -30, and
// INT_MAX - 5 with 25 stops at INT_MAX.
TEST_F(MiniGameLaunchTest, CoinRewardsSaturateInsteadOfWrapping) {
    // Saved coins before, the offer-wall amount (0: a won mini game instead), coins after.
    struct Case {
        int before;
        int offerWall;
        int after;
    } cases[] = {{INT_MAX - 10, 0, INT_MAX}, {INT_MAX, 0, INT_MAX}, {-50, 0, 30},
                 {INT_MAX - 5, 25, INT_MAX}, {10, -40, 0},          {-7, 25, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " + " << c.offerWall);
        Director::getInstance().reset();
        Scene* s = startScene();
        StandInForm* f = StandInForm::create(WINDOW_ID_REWARD, -1);
        s->addChild(f);
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, c.before);
        if (c.offerWall != 0) {
            f->addOfferWallListener();
            NotificationCenter::getInstance().postNotification("ENotify_OfferWall_Reward", Integer::create(c.offerWall));
            // Taken off within the round, so that the next round's post reaches only that round's
            // window.
            f->removeOfferWallListener();
        } else {
            f->playMiniGame(false, nullptr);
            driver.frames(1);
            MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
        }
        EXPECT_EQ(saved(SAVE_ID_INT_COIN), c.after);
        // Outlasts the half-second pop-up delay and the return from the mini games, so neither is
        // still pending when the next round resets the director.
        driver.advance(0.6);
    }
}

TEST_F(MiniGameLaunchTest, EachAdvertisementPolicyFillsItsHooksAndLeavesTheLeaveBannerHookAlone) {
    struct Case {
        Form::MiniGameAds ads;
        bool rejectsNative;
    } cases[] = {{Form::MiniGameAds::HostPaced, false}, {Form::MiniGameAds::KeptOffPanels, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rejectsNative ? "kept off the panels" : "host paced");
        Director::getInstance().reset();
        startScene();
        MiniGTools* mg = MiniGTools::getInstance();
        // A recognisable answer is planted in the one hook that launchMiniGames must not touch.
        // The three below are emptied, so a value left by an earlier launch cannot pass for one
        // set by this one.
        mg->isShowAdLeaveGameHook = [] { return true; };
        mg->isRejectPopAndNativeHook = nullptr;
        mg->isShowRandomPopAvailableHook = nullptr;
        mg->confirmPop2Hook = nullptr;
        AudioEngine::getInstance().recording()->clearCalls();
        std::vector<int> results;
        // Music and effects are stopped during this call, before the mini games' scene is up. The
        // callback refers to a local vector, so the result has to arrive within this round.
        Form::launchMiniGames(c.ads, [&results](int r) { results.push_back(r); });
        EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("stopMusic"), 1u);
        EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("stopAllEffects"), 1u);
        EXPECT_EQ(mg->isRejectPopAndNative(), c.rejectsNative);
        EXPECT_TRUE(mg->isShowRandomPopAvailable());
        EXPECT_TRUE(mg->confirmPop2Hook);
        // The hook is tested before it is called because calling an empty std::function throws.
        EXPECT_TRUE(mg->isShowAdLeaveGameHook && mg->isShowAdLeaveGameHook()) << "left as it was";
        // Only the presence of these hooks is checked; none of them is called.
        for (auto* hook : {&mg->showPop1Hook, &mg->showPop2Hook, &mg->showNormalPopAdHook, &mg->hideNativeAdHook,
                           &mg->showLoadingNativeAdHook, &mg->hidePopAdHook, &mg->hideBannerAdHook})
            EXPECT_TRUE(*hook);
        driver.frames(1);
        EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u);
        mg->returnGameMainScene(MINI_GAME_RESULT_PLAYED);
        driver.frames(1);
        // Comparing the whole vector also proves that the callback ran exactly once.
        EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_PLAYED});
        EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u);
        // MiniGTools is shared by the whole process, so the planted hook would otherwise stay in
        // place for later tests.
        mg->isShowAdLeaveGameHook = nullptr;
    }
}

// Seconds are padded to two digits and minutes are not, so 65 gives 1:05. Hours are dropped: 3599
// is still 59:59, but 3600 starts again at 0:00.
TEST(MiniGTools, ClockText) {
    const std::pair<int, const char*> cases[] = {{0, "0:00"},  {9, "0:09"},    {10, "0:10"},  {65, "1:05"},
                                                 {120, "2:00"}, {3599, "59:59"}, {3600, "0:00"}};
    for (auto [s, text] : cases) EXPECT_EQ(MiniGTools::intToTime(s), text) << s;
}

TEST(MiniGTools, EmptyHooksAnswerFalseAndAreSkipped) {
    // Keeps a copy of the shared instance to put back at the end. The checks between are all
    // EXPECT, which carry on after a failure, so the restoring line is still reached.
    MiniGTools probe = *MiniGTools::getInstance();
    MiniGTools* mg = MiniGTools::getInstance();
    *mg = MiniGTools(*mg);
    mg->isNativeAdLoadedHook = nullptr;
    mg->isRejectPopAndNativeHook = nullptr;
    mg->isShowRandomPopAvailableHook = nullptr;
    mg->hideNativeAdHook = nullptr;
    mg->showPop2Hook = nullptr;
    int confirms = 0;
    // This hook refers to a local counter, which is another reason to restore the instance before
    // the test returns.
    mg->confirmPop2Hook = [&confirms] { ++confirms; };
    EXPECT_FALSE(mg->isNativeAdLoaded());
    EXPECT_FALSE(mg->isRejectPopAndNative());
    EXPECT_FALSE(mg->isShowRandomPopAvailable());
    mg->hideNativeAd();
    // The empty show hook is skipped, yet the confirmation still runs, so whoever waits for it is
    // not left hanging.
    mg->showPop2AndConfirm();
    EXPECT_EQ(confirms, 1);
    mg->isSoundEnabledHook = [] { return false; };
    // With sound reported off, the returned effect id is 0.
    EXPECT_EQ(mg->playEffect(EFFECT_MUSIC_BUTTON, false), 0u);
    // With a count of 5 the very first frame is missing; with a count of 1 there is no number to
    // look for. Both must report false.
    EXPECT_FALSE(mg->addAnimation("no_such_frame_", "none", 5));
    EXPECT_FALSE(mg->addAnimation("no_such_frame_", "none", 1));
    *mg = probe;
}

TEST_F(MiniGameLaunchTest, FrameAnimationTakesFramesUpToTheFirstMissingOne) {
    auto& frames = SpriteFrameCache::getInstance();
    // Number 03 is left out on purpose: the search stops there, so 04 is not taken and the
    // animation gets two frames although the count allows far more.
    for (const char* n : {"mg_test_01.png", "mg_test_02.png", "mg_test_04.png"})
        frames.addSpriteFrame(SpriteFrame::create("imgs/common/ui_coin_icon.png"), n);
    EXPECT_TRUE(MiniGTools::getInstance()->addAnimation("mg_test_", "mg_test", 99));
    Animation* a = AnimationCache::getInstance().getAnimation("mg_test");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFrameCount(), 2u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    // Frames are numbered from 1 while below the count.
    EXPECT_TRUE(MiniGTools::getInstance()->addAnimation("mg_test_", "mg_one", 2));
    // A count of 2 admits only number 1, although frame 02 exists.
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("mg_one")->getFrameCount(), 1u);
    EXPECT_FALSE(MiniGTools::getInstance()->addAnimation("mg_test_", "mg_none", 1));
    // A failed call leaves no empty animation in the cache under that name.
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("mg_none"), nullptr);
}

TEST(MiniGTools, SoundTable) {
    EXPECT_EQ(musicDatas[EFFECT_MUSIC_BUTTON].ogg, "Minigames/Sound/button.ogg");
    EXPECT_EQ(musicDatas[EFFECT_MUSIC_321].mp3, "Minigames/Sound/321.mp3");
    int music = 0;
    // Each isMusic flag adds 0 or 1, so the sum is the number of music rows; marking another row
    // as music means raising the expected 6.
    for (const auto& row : musicDatas) music += row.isMusic;
    EXPECT_EQ(music, 6);
}

}  // namespace
