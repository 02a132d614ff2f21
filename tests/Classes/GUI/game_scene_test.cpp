// Window switching of the game scene, leave requests through the menu and the back key per window.
#include "GUI/HomeForm.h"
#include "GUI/UIDialogForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/VideoGetGiftForm.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Runs the game scene on game time moved by the driver. startGame is left to each test, so that a
// test can set advertisements, host answers or saves before the scene exists.
class WindowSwitchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        provideWindows({WINDOW_ID_PARLOUR, WINDOW_ID_KITCHEN, WINDOW_ID_STUDY_ROOM, WINDOW_ID_CELEBRATE,
                        WINDOW_ID_LOCK_MODULE});
        // The leave request and the sub-room cancel are counted from here on, and tests compare
        // totals over their whole run.
        countPosts("ENotify_Finish_GoBackMenu");
        countPosts("ENotify_Pop_CancelForm");
    }
    int currentId() const {
        Form* f = gameScene() ? gameScene()->getCurrentWindow() : nullptr;
        // The fallback differs from the ids the tests compare with, so a missing scene or window
        // shows up as a failed comparison and not as a crash.
        return f ? f->getWindowID() : -100;
    }
    // Taps a button of the front-most message dialog and lets its closing animation end.
    void answer(const char* button) {
        driver.advance(0.25);  // the opening animation
        auto ds = dialogs();
        // A failing ASSERT leaves only this helper; the test goes on after the call, and its later
        // checks may fail as a consequence.
        ASSERT_FALSE(ds.empty()) << "no dialog to answer";
        // Looked up inside this dialog, so that a button of the same name in another standing
        // dialog is not hit.
        ui::Widget* b = Form::getChildWidgetByName(ds.back(), button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(driver.tap(b)) << driver.lastError();
        driver.advance(0.35);

    }
    void openKitchen() {
        gameScene()->showWinForm(WINDOW_ID_KITCHEN);
        // The loading screen stands for 3 s; the extra 0.05 s carries the clock past its end.
        driver.advance(3.05);
        ASSERT_EQ(currentId(), WINDOW_ID_KITCHEN);
    }
};

TEST_F(WindowSwitchTest, IdsWithNoWindowChangeNothing) {
    startGame();
    driver.advance(0.2);
    HallForm* before = hall();
    ASSERT_NE(before, nullptr);
    // Cleared once the hall stands, so that sounds of the start do not count. The check after the
    // loop then covers all the ids together.
    AudioEngine::getInstance().recording()->clearCalls();
    // The casts give the braced list one element type, without which its type could not be
    // deduced.
    for (int id : {-1, 85, 84, -5, 7, 21, 41, int(WINDOW_ID_TOILET), int(WINDOW_ID_GAME_SCENE_LOADING)}) {
        SCOPED_TRACE(id);
        gameScene()->showWinForm(id);
        driver.frames(2);
        // Compares the pointer, not the id: a hall that was closed and built anew would fail too.
        EXPECT_EQ(hall(), before);
        EXPECT_EQ(gameScene()->getCurrentWindow(), before);
        EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_HALL);
        EXPECT_TRUE(menu()->isVisible());
    }
    EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("stopAllEffects"), 0u) << "sounds were stopped";
}

TEST_F(WindowSwitchTest, RoomOpensAfterThreeSecondsOfLoadingWithTheRoomMenuAndItsLock) {
    startGame();
    gameScene()->showWinForm(WINDOW_ID_KITCHEN);
    driver.frames(1);
    EXPECT_EQ(currentId(), WINDOW_ID_GAME_SCENE_LOADING);
    EXPECT_EQ(hall(), nullptr);
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_FALSE(guide()->isVisible());
    // One frame and 2.9 s stay just below the 3 s of loading; the next 0.15 s cross it. The two
    // checks thus pin the length from both sides.
    driver.advance(2.9);
    EXPECT_EQ(currentId(), WINDOW_ID_GAME_SCENE_LOADING);
    driver.advance(0.15);
    EXPECT_EQ(currentId(), WINDOW_ID_KITCHEN);
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_TRUE(visible("Btn_Back"));
    EXPECT_FALSE(visible("Btn_Open"));
    // The kitchen's module is lockable and not opened: the lock lies over it at draw order 4.
    ASSERT_NE(gameScene()->getLockForm(), nullptr);
    EXPECT_EQ(gameScene()->getLockForm()->getLocalZOrder(), 4);
    // The lock is the last window made, after the room, and is made with the room's id as its
    // second number.
    EXPECT_EQ(madeWindows.back(), (std::pair<int, int>{WINDOW_ID_LOCK_MODULE, WINDOW_ID_KITCHEN}));
    // Back to the hall: sounds stop, the room and its lock go at once, the game music plays.
    auto* rec = AudioEngine::getInstance().recording();
    rec->clearCalls();
    gameScene()->showWinForm(WINDOW_ID_HALL);
    // Checked with no frame in between: the switch to the hall happens within the call, without a
    // loading screen.
    EXPECT_GE(rec->countOf("stopAllEffects"), 1u);
    // Must stop the test when it fails, as back() on an empty list is undefined.
    ASSERT_FALSE(rec->musicPlayed().empty());
    EXPECT_NE(rec->musicPlayed().back().find("bgm_game"), std::string::npos);
    EXPECT_EQ(gameScene()->getLockForm(), nullptr);
    EXPECT_NE(hall(), nullptr);
    EXPECT_TRUE(visible("Btn_Open"));
}

TEST_F(WindowSwitchTest, ASwitchDuringLoadingStartsTheLoadingAgain) {
    startGame();
    gameScene()->showWinForm(WINDOW_ID_KITCHEN);
    driver.advance(2.0);
    // Kept only to compare addresses; the switch below takes this screen away, so it must not be
    // used through this pointer afterwards.
    Form* firstLoading = gameScene()->getCurrentWindow();
    gameScene()->showWinForm(WINDOW_ID_PARLOUR);
    driver.frames(1);
    EXPECT_NE(gameScene()->getCurrentWindow(), firstLoading);
    EXPECT_EQ(currentId(), WINDOW_ID_GAME_SCENE_LOADING);
    // The first loading would have ended 3 s after the start, and by now about 4 s have passed.
    // The second one began at 2 s and is due at about 5 s, which the next 1.05 s reach.
    driver.advance(2.0);
    EXPECT_EQ(currentId(), WINDOW_ID_GAME_SCENE_LOADING) << "the first timer went with its screen";
    driver.advance(1.05);
    EXPECT_EQ(currentId(), WINDOW_ID_PARLOUR);
    EXPECT_EQ(gameScene()->getLockForm(), nullptr) << "the parlour is not lockable";
}

TEST_F(WindowSwitchTest, MenuModeAndBannerPerWindow) {
    adsOn(true);
    startGame();
    struct Case {
        int id;
        // The cases share one running game, so each switch starts from the window of the row
        // before, and the order of the rows matters.
        bool backShown, hallMenuShown, coinsShown, banner;
    } cases[] = {{WINDOW_ID_PARLOUR, true, false, true, false},
                 {WINDOW_ID_STUDY_ROOM, false, false, false, false},
                 {WINDOW_ID_CELEBRATE, false, false, false, true},
                 {WINDOW_ID_HALL, false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Drops the calls of the previous row, so that the banner and pop-up counts below belong
        // to this switch alone.
        host->clearCalls();
        gameScene()->showWinForm(c.id);
        // The hall and the celebration open without a loading screen, so a moment is enough; the
        // two rooms need the full 3 s.
        driver.advance(c.id == WINDOW_ID_HALL || c.id == WINDOW_ID_CELEBRATE ? 0.05 : 3.05);
        ASSERT_EQ(currentId(), c.id);
        EXPECT_EQ(visible("Btn_Back"), c.backShown);
        EXPECT_EQ(visible("Panel_HallMenu"), c.hallMenuShown);
        EXPECT_EQ(visible("Img_Gold"), c.coinsShown);
        const auto cs = host->callStrings();
        std::string lastBanner;
        // A switch may send several banner calls, for instance one for the loading screen. The
        // last one decides what is left on screen, so only that is compared.
        for (const auto& s : cs)
            if (s.find("BannerAD") != std::string::npos) lastBanner = s;
        EXPECT_EQ(lastBanner, c.banner ? "showBannerAD()" : "hideBannerAD()");
        EXPECT_EQ(calls("showPopAD"), c.id == WINDOW_ID_PARLOUR ? 1u : 0u);
    }
}

TEST_F(WindowSwitchTest, NothingIsShownWhileAdsAreOff) {
    adsOn(false);
    // A native advertisement is reported as ready, so only the switched-off state can keep it
    // away. Even the question whether one is loaded must not reach the host.
    host->setAnswer("isNativeLoaded", true);
    startGame();
    gameScene()->showWinForm(WINDOW_ID_PARLOUR);
    driver.advance(3.1);
    for (const char* m : {"showBannerAD", "showPopAD", "showNativeAdForLoading", "showOptAD", "isNativeLoaded"})
        EXPECT_EQ(calls(m), 0u) << m;
    // Hiding is still allowed, and seeing it shows that the banner code did run.
    EXPECT_GT(calls("hideBannerAD"), 0u);
}

TEST_F(WindowSwitchTest, LoadingScreenMakesRoomForANativeAdvertisement) {
    adsOn(true);
    host->setAnswer("isNativeLoaded", true);
    startGame();
    gameScene()->showWinForm(WINDOW_ID_KITCHEN);
    driver.frames(1);
    EXPECT_EQ(calls("showNativeAdForLoading"), 1u);
    Node* icon = find("Img_Icon");
    ASSERT_NE(icon, nullptr);
    // With the advertisement on screen the icon is drawn at half size and sits at y = 240.
    EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(icon->getPositionY(), 960 * 0.25f);
    driver.advance(3.05);
    // The loading has ended by now, and the advertisement must have been taken down exactly once.
    EXPECT_EQ(calls("hideNativeAd"), 1u);
}

TEST_F(WindowSwitchTest, BackKeyInTheHallAsksToLeaveAndYesGoesToTheTitle) {
    startGame();
    driver.advance(0.1);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 10);
    // The dialog takes the back key now and does nothing with it.
    EXPECT_TRUE(driver.back());
    // The total stays at 1: the second press was taken by the dialog and never became another
    // leave request.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    answer("Btn_No");
    // No closes the question and leaves the hall; the next back key must be able to ask again.
    EXPECT_NE(hall(), nullptr);
    driver.back();
    answer("Btn_Yes");
    // Gives the director a frame to change scenes before the game scene is looked for.
    driver.frames(1);
    EXPECT_EQ(GameScene::running(), nullptr);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr);
    EXPECT_GE(calls("hideNativeAd"), 1u);
}

TEST_F(WindowSwitchTest, LeavingARoomAsksThenSwitchesToTheHallOrCancelsTheSubRoom) {
    startGame();
    openKitchen();
    // No sub-room: Yes switches to the hall.
    EXPECT_TRUE(driver.back());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 1);
    answer("Btn_Yes");
    EXPECT_EQ(currentId(), WINDOW_ID_HALL);

    // With a registered sub-room: Yes cancels it and stays in the room.
    openKitchen();
    // Only registers an id; no sub-room window is opened. The leave request looks at this id when
    // Yes is given.
    gameScene()->setCurrentSubFormID(WINDOW_ID_TOILET_SINK);
    ASSERT_TRUE(driver.tap("Btn_Back"));
    // The button sends its request 0.5 s after the tap, so the dialog cannot be expected earlier.
    driver.advance(0.55);
    ASSERT_EQ(dialogs().size(), 1u);
    answer("Btn_Yes");
    // The count runs over the whole test, so 1 also proves that the first Yes, which switched to
    // the hall, cancelled nothing.
    EXPECT_EQ(posts("ENotify_Pop_CancelForm"), 1);
    EXPECT_EQ(currentId(), WINDOW_ID_KITCHEN);
}

TEST_F(WindowSwitchTest, LeavingTheStudyRoom) {
    startGame();
    gameScene()->showWinForm(WINDOW_ID_STUDY_ROOM);
    driver.advance(3.05);
    // With the toy repair open the request cancels it at once, with no dialog.
    gameScene()->setCurrentSubFormID(WINDOW_ID_TOY_REPAIR);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Pop_CancelForm"), 1);
    EXPECT_TRUE(dialogs().empty());
    // Without it: message 11, and Yes goes back to the hall.
    gameScene()->setCurrentSubFormID(0);
    driver.back();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 11);
    answer("Btn_Yes");
    EXPECT_EQ(currentId(), WINDOW_ID_HALL);
}

TEST_F(WindowSwitchTest, LeaveRequestsAreIgnoredWhileTheTaskBoardIsOpen) {
    startGame();
    driver.advance(1.6);
    // The board has opened by itself within the 1.6 s. Without this check the test could pass with
    // no board at all.
    ASSERT_NE(menu()->getPopLayer(), nullptr);
    driver.back();
    // The back key does post the request. It is the handling of the request that ignores it, hence
    // a count of 1 with no dialog.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(WindowSwitchTest, WithoutATaskBoardLeaveRequestsStillWork) {
    WindowMakers::makeDailyTaskBoard = nullptr;
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    startGame();
    // The same wait as in the test with the board, so that the moment at which it would open has
    // passed.
    driver.advance(1.6);
    EXPECT_EQ(menu()->getPopLayer(), nullptr);
    driver.back();
    EXPECT_EQ(dialogs().size(), 1u);
}

// Back key per kind of window: each stands alone on a scene.
TEST_F(WindowSwitchTest, BackKeyActionsByWindowId) {
    // One row per window id: whether the key is taken, then how many exit advertisements, leave
    // requests and close calls one press gives. A row with true and only zeros means that the key
    // is swallowed without effect.
    struct Case {
        int id;
        bool stopped;
        int exitAds, leaveRequests, closes;
    } cases[] = {
        {WINDOW_ID_LOADING, true, 1, 0, 0},       {WINDOW_ID_HOME, true, 1, 0, 0},
        {WINDOW_ID_ALERT_DIALOG, true, 0, 0, 0},  {WINDOW_ID_DIALOG, true, 0, 0, 0},
        {WINDOW_ID_HALL, true, 0, 1, 0},          {WINDOW_ID_SCENE_PREVIEW, true, 0, 1, 0},
        {WINDOW_ID_TOILET_BATHTUB, true, 0, 1, 0}, {WINDOW_ID_TOY_REPAIR, true, 0, 1, 0},
        {8, true, 0, 0, 1},                       {WINDOW_ID_BUY_SUCCESS, true, 0, 0, 1},
        {WINDOW_ID_REWARD, true, 0, 0, 1},        {WINDOW_ID_DAILY_TASK, true, 0, 0, 0},
        {WINDOW_ID_VIDEO_GET_GIFT, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each row starts with a reset director and empty call and post lists, so that the counts
        // belong to a single key press.
        Director::getInstance().reset();
        host->clearCalls();
        postTimes.clear();
        countPosts("ENotify_Finish_GoBackMenu");
        Scene* s = Scene::create();
        StandInForm* f = StandInForm::create(c.id, -1);
        s->addChild(f);
        Director::getInstance().runWithScene(s);
        driver.frames(1);
        EXPECT_EQ(driver.back(), c.stopped);
        // The cast avoids comparing a signed with an unsigned number.
        EXPECT_EQ(calls("ExitAD"), static_cast<size_t>(c.exitAds));
        EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), c.leaveRequests);
        EXPECT_EQ(f->closes, c.closes);
    }
}

TEST_F(WindowSwitchTest, MenuGuideAndLockNeverTakeTheBackKey) {
    startGame();
    openKitchen();
    // Without the lock on screen the test would say nothing about it.
    ASSERT_NE(gameScene()->getLockForm(), nullptr);
    // The menu, the guide and the lock install no back-key listener, so the room gets the key.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    EXPECT_EQ(dialogs().size(), 1u);
}

}  // namespace

// One question at a time: a second leave request while a question or a switch is pending is
// ignored, and a switch takes the questions of the window it leaves with it.
TEST_F(WindowSwitchTest, TheRoomsBackButtonAndTheBackKeyTogetherAskOnce) {
    startGame();
    openKitchen();
    ASSERT_TRUE(driver.tap("Btn_Back"));
    driver.advance(0.2);
    EXPECT_TRUE(driver.back());
    // The key comes 0.2 s after the tap and asks first. At 0.6 s the button's delayed request has
    // arrived as well and must not have added a second dialog.
    driver.advance(0.4);  // the button's request comes 0.5 s after its tap
    ASSERT_EQ(dialogs().size(), 1u);
    answer("Btn_Yes");
    EXPECT_EQ(currentId(), WINDOW_ID_HALL);
    EXPECT_TRUE(dialogs().empty()) << "the hall shows no question";
    ASSERT_NE(hall(), nullptr);
    // Answering must also end the pending state, or the hall would ignore this new request.
    driver.back();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 10);
}

TEST_F(WindowSwitchTest, ABackKeyAfterARoomIsChosenIsIgnoredAndTheRoomOpensWithoutAQuestion) {
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    // The room is chosen but nothing has opened yet; the switch is already pending, which is
    // enough to make the request void.
    driver.advance(0.2);
    driver.back();
    EXPECT_TRUE(dialogs().empty());
    driver.advance(0.5);
    auto* story = dynamic_cast<UIDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG));
    ASSERT_NE(story, nullptr);
    // The story itself is a question: the back key waits for it too.
    driver.back();
    EXPECT_TRUE(dialogs().empty());
    // The bound of 20 rounds, about 11 s of game time, turns a story that never closes into a
    // failure and not an endless loop.
    for (int i = 0; i < 20 && UIManager::getInstance()->findForm(WINDOW_ID_DIALOG); ++i) {
        (void)driver.tap("Panel_Dialog");  // the loop checks whether the dialog is gone
        driver.advance(0.55);
    }
    // The loading starts only when the story is over, so the full 3 s are waited for from here.
    driver.advance(3.05);
    ASSERT_EQ(currentId(), WINDOW_ID_PARLOUR);
    EXPECT_TRUE(dialogs().empty());
    // The room's own leave request works as before.
    driver.back();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 1);
}

TEST_F(WindowSwitchTest, ASwitchRemovesTheQuestionsOfTheWindowItLeaves) {
    startGame();
    openKitchen();
    // A question from a leave request and a tip, both standing when the kitchen is left.
    driver.back();
    NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip", Integer::create(5));
    ASSERT_EQ(dialogs().size(), 2u);
    gameScene()->showWinForm(WINDOW_ID_HALL);
    // Checked before any frame runs: the questions must go within the call. The lookup one frame
    // later makes sure that the forms themselves have gone too.
    EXPECT_TRUE(dialogs().empty());
    driver.frames(1);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_ALERT_DIALOG), nullptr) << "the dialogs are gone";
    driver.advance(0.5);
    ASSERT_NE(hall(), nullptr);
    // A switch must also forget that a question was pending, or the hall would never ask again.
    driver.back();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 10);
}

namespace {

// A switch closes the pop-ups opened for the window it leaves, at once or behind the loading screen:
// none is left over the window that comes.
class SwitchPopUpTest : public PopUpWindowTest {};

// Each row opens a pop-up in its own way over `from`, switches to `to` and checks that the pop-up
// has left the scene. The rows cover switches at once, switches through the loading screen and one
// from the hall to the hall.
TEST_F(SwitchPopUpTest, ASwitchClosesThePopUpsOfTheWindowItLeaves) {
    struct Case {
        const char* what;
        int from;  // the window the pop-up is opened over
        int to;
        // Gives null when the pop-up did not open, which stops the test before the switch.
        std::function<Node*()> open;  // the pop-up, on screen
    };
    // Must be declared before the table and live as long, since rows hold it by reference.
    auto onScene = [this](int id) -> Node* {
        Form* f = WindowMakers::make(id);
        if (f) gameScene()->addPopLayer(f, 10);
        return f;
    };
    const Case cases[] = {
        {"earn-coins window", WINDOW_ID_HALL, WINDOW_ID_KITCHEN,
         [this]() -> Node* {
             NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm");
             return shownWindow(WINDOW_ID_REWARD);
         }},
        {"photo window", WINDOW_ID_HALL, WINDOW_ID_CELEBRATE,
         [this]() -> Node* {
             menu()->showCaptureForm(nullptr);
             return shownWindow(WINDOW_ID_PHOTO);
         }},
        {"video gift offer", WINDOW_ID_HALL, WINDOW_ID_HALL, [&] { return onScene(WINDOW_ID_VIDEO_REWARD); }},
        {"gift boxes", WINDOW_ID_HALL, WINDOW_ID_CELEBRATE, [&] { return onScene(WINDOW_ID_VIDEO_GET_GIFT); }},
        {"grown-ups gate", WINDOW_ID_HALL, WINDOW_ID_KITCHEN,
         []() -> Node* {
             PayCheckForm* gate = PayCheckForm::create(nullptr);
             if (gate) gate->show();
             return gate;
         }},
        {"task board", WINDOW_ID_HALL, WINDOW_ID_CELEBRATE,
         [this]() -> Node* {
             NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
             return menu()->getPopLayer();
         }},
        {"task board over a room", WINDOW_ID_KITCHEN, WINDOW_ID_CELEBRATE,
         [this]() -> Node* {
             NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
             return menu()->getPopLayer();
         }},
        {"unlock window", WINDOW_ID_KITCHEN, WINDOW_ID_HALL,
         [this]() -> Node* {
             Node* lock = gameScene()->getLockForm();
             // This window is reached through the lock over the room, so the row has to start from
             // a room that has one, here the kitchen.
             if (!lock || !driver.tap(Form::getChildWidgetByName(lock, "Img_Lock"))) return nullptr;
             return shownWindow(WINDOW_ID_UNLOCK_ITEM);
         }},
    };
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The game is started anew for each row, so no pop-up or window is carried over from the
        // row before.
        startGame();
        driver.advance(0.6);
        ASSERT_EQ(HallForm::_status, 1);
        if (c.from != WINDOW_ID_HALL) {
            gameScene()->showWinForm(c.from);
            driver.advance(3.05);
            ASSERT_EQ(gameScene()->getCurrentForm(), c.from);
        }
        // Holds a reference, so that the node can still be asked about after the switch has taken
        // it off the scene.
        RefPtr<Node> popUp(c.open());
        ASSERT_NE(popUp.get(), nullptr);
        driver.advance(1.0);
        // Proves that the pop-up still stands after a second; one that closed by itself would make
        // the checks after the switch pass for nothing.
        ASSERT_TRUE(attached(popUp.get()));
        gameScene()->showWinForm(c.to);
        driver.frames(1);
        // After a single frame a switch to the kitchen still shows the loading screen, and the
        // pop-up must be gone by then. The check is repeated once the new window stands.
        EXPECT_FALSE(attached(popUp.get()));
        driver.advance(3.05);
        EXPECT_EQ(gameScene()->getCurrentForm(), c.to);
        EXPECT_FALSE(attached(popUp.get()));
        EXPECT_EQ(menu()->getPopLayer(), nullptr);
    }
}

}  // namespace
