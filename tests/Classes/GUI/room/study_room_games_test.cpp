// The study room's own mini-game launcher, its reward video and its exit, against the test host.
#include <gtest/gtest.h>

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "minigame/MiniGTools.h"
#include "study_room_fixture.h"

using namespace engine;
using study_room_tests::StudyRoomTest;

namespace {
// Looks only at the direct children of the running scene, and gives an empty list when no scene
// runs. The pointers are a snapshot and are not owned: after a dialog has been closed the list
// must be fetched again, as the tests below do.
std::vector<AlertDialog*> dialogsOnScene() {
    std::vector<AlertDialog*> out;
    if (Scene* s = Director::getInstance().getRunningScene())
        for (Node* c : s->getChildren())
            if (auto* d = dynamic_cast<AlertDialog*>(c)) out.push_back(d);
    return out;
}
}  // namespace

class StudyRoomLaunchTest : public StudyRoomTest {
protected:
    // Finds the button by name inside the room, so a button of the menu is not reached this way.
    // The tap itself runs two frames, which the tests' waits must leave room for.
    void tapButton(const std::string& name) { EXPECT_TRUE(driver.tap(centre(child(room, name)))); }
    std::string music() const { return AudioEngine::getInstance().recording()->currentMusic(); }
};

TEST_F(StudyRoomLaunchTest, TheRoomsButtonsStayClearOfTheMenusVideoButtons) {
    ASSERT_TRUE(openStudyRoom());
    driver.advance(0.5);
    ASSERT_NE(game->getNavForm(), nullptr);
    // The compared widgets hang under different parents, so their local positions say nothing
    // about each other. Each rectangle runs from (0, 0) to the content size and is converted to
    // world space first.
    auto box = [](const Node* n) { return n->convertToWorldSpace(Rect(Vec2(0, 0), n->getContentSize())); };
    for (const char* own : {"Img_Video", "Img_MiniGame", "Img_Exit"})
        for (const char* menu : {"Img_VideoAd", "Img_VideoReward"}) {
            ui::Widget* a = child(room, own);
            ui::Widget* b = child(game->getNavForm(), menu);
            ASSERT_TRUE(a && b) << own << " / " << menu;
            EXPECT_FALSE(box(a).intersectsRect(box(b))) << own << " overlaps the menu's " << menu;
        }
}

TEST_F(StudyRoomLaunchTest, TheMiniGameButtonLaunchesTheMiniGamesHalfASecondAfterItsRelease) {
    // Day 1 with its flag unset is what puts the click hand on the mini-game button, which the
    // check before the tap relies on.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    ASSERT_TRUE(openStudyRoom());
    driver.advance(0.5);
    ASSERT_TRUE(clickHandOn("Img_MiniGame"));
    MiniGTools* mg = MiniGTools::getInstance();
    bool keptLeaveHook = false;
    // The assignment returns true, so this hook both answers yes and records that it ran. The room
    // fills in other hooks of the same table at launch; calling this one afterwards shows that it
    // was not replaced.
    mg->isShowAdLeaveGameHook = [&keptLeaveHook] { return keptLeaveHook = true; };
    clearSounds();
    tapButton("Img_MiniGame");
    EXPECT_EQ(countSound(11), 1);
    EXPECT_FALSE(clickHandShown());
    // The press itself stores the day-1 flag and removes the hand, before the launch delay has
    // run.
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_GUIDE_STEP1, false));
    EXPECT_FALSE(child(room, "Img_MiniGame")->isTouchEnabled());
    // 0.45 s is still inside the 0.5 s delay and the next 0.1 s passes it, so the two checks
    // enclose the launch between 0.45 and 0.55 s.
    driver.advance(0.45);
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u) << "not before 0.5 s";
    EXPECT_FALSE(mg->resultCallback);
    driver.advance(0.1);
    ASSERT_TRUE(mg->resultCallback);
    // The callback is already set here; the stack is counted one frame later, when the mini-games'
    // scene lies over the game scene and makes it two.
    driver.frames(1);
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u);
    // The room's own hook table.
    ASSERT_TRUE(mg->isSoundEnabledHook);
    EXPECT_TRUE(mg->isSoundEnabledHook());
    EXPECT_TRUE(mg->isRejectPopAndNative());
    ASSERT_TRUE(mg->isShowRandomPopAvailableHook);
    EXPECT_TRUE(mg->isShowRandomPopAvailableHook());
    EXPECT_TRUE(mg->isShowAdLeaveGameHook && mg->isShowAdLeaveGameHook()) << "left as it was";
    EXPECT_TRUE(keptLeaveHook);
    // Opening the room or launching may already have called the host, so the count is taken now
    // and only the growth by one is checked.
    const size_t exits = host->callCount("ExitAD");
    mg->hidePopAdHook();
    EXPECT_EQ(host->callCount("ExitAD"), exits + 1);
}

TEST_F(StudyRoomLaunchTest, AReachedTargetPaysThirtyAtOnceAndThePopupComesASecondAfterTheReturn) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 5);
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 5);
    ASSERT_TRUE(openStudyRoom());
    countPosts("ENotify_Refresh");
    tapButton("Img_MiniGame");
    // Passes the 0.5 s launch delay. The callback must exist before the return below, since that
    // is how the result gets back to the room.
    driver.advance(0.55);
    MiniGTools* mg = MiniGTools::getInstance();
    ASSERT_TRUE(mg->resultCallback);
    driver.frames(1);
    const size_t hides = host->callCount("hideNativeAd");
    mg->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
    // No frame runs between the return and this check, so the 5 + 30 = 35 coins must be paid
    // inside the call and not by the later pop-up.
    EXPECT_EQ(coins(), 35) << "paid at once";
    EXPECT_GT(host->callCount("hideNativeAd"), hides);
    driver.frames(1);
    ASSERT_EQ(Director::getInstance().getRunningScene(), game);
    // With the frame above this makes about 0.92 s, short of the one-second wait; the 0.15 s
    // further down brings it to about 1.07 s. Pop-up and music must both change between those two
    // moments.
    driver.advance(0.9);
    EXPECT_TRUE(popups.empty());
    EXPECT_NE(music(), "sounds/music/bgm_game.ogg");
    driver.advance(0.15);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].picture, "imgs/common/ui_reward_2.png");
    EXPECT_EQ(popups[0].number, 0);
    EXPECT_EQ(music(), "sounds/music/bgm_game.ogg");
    EXPECT_EQ(posts("ENotify_Refresh"), 0) << "the coin text waits for the tap";
    // Stands for the child's tap on the recorded pop-up. It posts the refresh but must not pay
    // again, so the coins stay at 35.
    popups[0].onTap();
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_EQ(coins(), 35);
    // Waits long enough for a second pop-up to show itself if the return had scheduled two.
    driver.advance(2.0);
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(StudyRoomLaunchTest, MiniGamesLeftBelowTheirTargetPayNothingButTheMusicAndHintReturn) {
    for (int code : {MINI_GAME_RESULT_PLAYED, MINI_GAME_RESULT_NOT_PLAYED}) {
        SCOPED_TRACE(code);
        // Gives each result code a fresh game. The framework has already called SetUp, so TearDown
        // must come first; its own final TearDown then pairs with the SetUp of the last round.
        TearDown();
        SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 5);
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        ASSERT_TRUE(openStudyRoom());
        tapButton("Img_MiniGame");
        driver.advance(0.55);
        driver.frames(1);
        // The button sets the day-1 flag: the hint after the return shows nothing; clear it to see the run.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_GUIDE_STEP1, false);
        MiniGTools::getInstance()->returnGameMainScene(code);
        driver.frames(1);
        driver.advance(0.9);
        // The flag is clear again, so a missing hand here can only mean that the guide has not run
        // yet, about 0.92 s after the return.
        EXPECT_FALSE(clickHandShown());
        driver.advance(0.15);
        EXPECT_EQ(music(), "sounds/music/bgm_game.ogg");
        EXPECT_TRUE(clickHandOn("Img_MiniGame")) << "a guide run 1.0 s after the return";
        // Waits past the moment at which a reached target would have shown its pop-up, so the
        // empty list means that none was scheduled.
        driver.advance(1.0);
        EXPECT_EQ(coins(), 5);
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(StudyRoomLaunchTest, AWatchedVideoPaysTenAndItsPopupRefreshesTheShelf) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 7);
    // On day 3 the hint points at the video button, so the tap below can be seen to store that
    // day's flag and take the hand away.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 3);
    ASSERT_TRUE(openStudyRoom());
    driver.advance(0.5);
    ASSERT_TRUE(child(room, "Img_Video")->isVisible());
    EXPECT_TRUE(clickHandOn("Img_Video"));
    countPosts("ENotify_Refresh");
    host->setAnswer("canPlayVideo", true);
    // A report before the room has asked for a video pays nothing.
    NotificationCenter::getInstance().postNotification("ENotify_Finish_WatchVideo");
    // Longer than the one second between a paid report and its pop-up, so a report wrongly
    // accepted would be visible by now in both checks.
    driver.advance(1.1);
    EXPECT_EQ(coins(), 7);
    EXPECT_TRUE(popups.empty());

    tapButton("Img_Video");
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_GUIDE_STEP3, false));
    EXPECT_FALSE(clickHandShown());
    // The request to the host is held back for 0.5 s after the release: none at 0.45 s, exactly
    // one at 0.55 s.
    driver.advance(0.45);
    EXPECT_EQ(host->callCount("playRewardVideo"), 0u);
    driver.advance(0.1);
    EXPECT_EQ(host->callCount("playRewardVideo"), 1u);
    EXPECT_EQ(room->getVideoKey(), StudyRoomForm::kVideoReward);

    NotificationCenter::getInstance().postNotification("ENotify_Finish_WatchVideo");
    // Checked before another frame runs: the report pays 7 + 10 = 17 straight away, while the
    // pop-up follows between 0.95 and 1.05 s later.
    EXPECT_EQ(coins(), 17);
    driver.advance(0.95);
    EXPECT_TRUE(popups.empty());
    driver.advance(0.1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].picture, "imgs/common/ui_reward_1.png");
    // Parts won meanwhile show when the pop-up is tapped.
    winParts(2);
    // Winning parts changes the saved state without telling the open room. The refresh posted by
    // this tap makes the shelf read it again, and the car, now complete, shows its preview.
    popups[0].onTap();
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_TRUE(child(shelf(2), "Img_Preview")->isVisible());
    // One watched video pays once: a repeated report pays nothing more.
    NotificationCenter::getInstance().postNotification("ENotify_Finish_WatchVideo");
    driver.advance(1.5);
    EXPECT_EQ(coins(), 17);
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(StudyRoomLaunchTest, WithoutAVideoMessageFiveIsShownAndItsCloseRunsTheHint) {
    // The video button does not set the day-1 flag, so the hand can come back to the mini-game
    // button once the message has been closed.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    ASSERT_TRUE(openStudyRoom());
    host->setAnswer("canPlayVideo", false);
    driver.advance(0.5);
    tapButton("Img_Video");
    driver.advance(0.55);
    EXPECT_EQ(host->callCount("playRewardVideo"), 0u);
    auto dialogs = dialogsOnScene();
    // Must stop the test when it fails, because the lines below use the first element.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getMsgID(), 5);
    EXPECT_EQ(coins(), 0);
    // The hint stays away while the message is up; it returns only through the dialog's close.
    EXPECT_FALSE(clickHandShown());
    ui::Widget* ok = Form::getChildWidgetByName(dialogs[0], "Btn_OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(driver.tap(centre(ok)));
    driver.advance(1.0);
    EXPECT_TRUE(dialogsOnScene().empty());
    EXPECT_TRUE(clickHandOn("Img_MiniGame")) << "the dialog's close makes a guide run";
}

// One question at a time: the video button's answer (the no-video message or the video itself) does
// not come over a leave question asked meanwhile, and a leave request while the message is up is ignored.
TEST_F(StudyRoomLaunchTest, TheVideoButtonAndALeaveRequestBringOneQuestion) {
    // Both the video button and the exit button act 0.5 s after their release, the back key at
    // once. A back key at 0.3 s therefore puts question 11 up before the video answer is due,
    // while one at 0.7 s finds message 5 already there.
    struct Case {
        const char* what;
        bool videoPlays;
        const char* leaveBy;  // "back" key or the "Img_Exit" button
        double leaveAfter;    // seconds after the video button's release; below 0, before it
        int shown;            // the one message up afterwards
        size_t videos;
    };
    const Case cases[] = {
        {"no video; the back key 0.3 s later", false, "back", 0.3, 11, 0},
        {"no video; the exit button 0.1 s before", false, "Img_Exit", -0.1, 11, 0},
        {"a video; the back key 0.3 s later", true, "back", 0.3, 11, 0},
        {"no video; the back key once the message is up", false, "back", 0.7, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Day 4 has no click hint, so no guide hand takes part in these cases.
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 4);
        // The rows share one test host, so the calls of the row before must go or the video counts
        // would add up.
        host->clearCalls();
        host->setAnswer("canPlayVideo", c.videoPlays);
        ASSERT_TRUE(openStudyRoom());
        driver.advance(0.5);
        // Subtracted from the waits below so that the times in the table include the tap: 2 / 60
        // is about 0.033 s.
        const double tapTime = 2.0 / 60;  // a tap's own two frames
        auto leave = [&] {
            if (std::string(c.leaveBy) == "back") driver.back();
            else tapButton(c.leaveBy);
        };
        if (c.leaveAfter < 0) {
            leave();
            // For -0.1 this waits about 0.067 s, and the video tap's own two frames fill up the
            // 0.1 s. The leave question is then due 0.1 s before the video's answer and must keep
            // it away.
            driver.advance(-c.leaveAfter - tapTime);
            tapButton("Img_Video");
        } else {
            tapButton("Img_Video");
            // A wait of 0.3 becomes about 0.267 s, still inside the button's delay; 0.7 becomes
            // about 0.667 s, past it. The condition keeps the wait from going negative.
            if (c.leaveAfter > tapTime) driver.advance(c.leaveAfter - tapTime);
            leave();
        }
        // Covers the 0.5 s delay of both buttons, so a second dialog would be on the scene when
        // they are counted.
        driver.advance(1.5);
        auto dialogs = dialogsOnScene();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->getMsgID(), c.shown);
        EXPECT_EQ(host->callCount("playRewardVideo"), c.videos);
        // Its answer leaves the room as it was, with its buttons working.
        ui::Widget* close = Form::getChildWidgetByName(dialogs[0], c.shown == 5 ? "Btn_OK" : "Btn_No");
        // Message 5 is closed by its OK button, question 11 by No, which keeps the room open.
        ASSERT_TRUE(close);
        EXPECT_TRUE(driver.tap(centre(close)));
        driver.advance(1.0);
        EXPECT_TRUE(dialogsOnScene().empty());
        EXPECT_EQ(game->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
        // Set for every row, so that the second tap must end in message 5 even where the host
        // could play a video before. That shows the button works again after the dropped answer.
        host->setAnswer("canPlayVideo", false);
        tapButton("Img_Video");
        driver.advance(0.6);
        dialogs = dialogsOnScene();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->getMsgID(), 5);
        // Closes the last message so that the next row starts without a dialog and can expect
        // exactly one.
        EXPECT_TRUE(driver.tap(centre(Form::getChildWidgetByName(dialogs[0], "Btn_OK"))));
        driver.advance(1.0);
    }
}

TEST_F(StudyRoomLaunchTest, TheExitButtonAsksAndYesGoesToTheHall) {
    ASSERT_TRUE(openStudyRoom());
    countPosts("ENotify_Finish_GoBackMenu");
    clearSounds();
    // The click sound comes with the tap, but the request to leave is posted between 0.45 and 0.55
    // s later, and the question is on the scene by then.
    tapButton("Img_Exit");
    EXPECT_EQ(countSound(11), 1);
    driver.advance(0.45);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    driver.advance(0.1);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    auto dialogs = dialogsOnScene();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getMsgID(), 11);
    ui::Widget* yes = Form::getChildWidgetByName(dialogs[0], "Btn_Yes");
    ASSERT_TRUE(yes);
    EXPECT_TRUE(driver.tap(centre(yes)));
    driver.advance(1.0);
    EXPECT_EQ(game->getCurrentForm(), WINDOW_ID_HALL);
}

TEST_F(StudyRoomLaunchTest, TheBackKeyAsksTooAndNoKeepsTheRoom) {
    ASSERT_TRUE(openStudyRoom());
    countPosts("ENotify_Finish_GoBackMenu");
    driver.back();
    // One frame is enough here: unlike the exit button, the back key has no half-second wait.
    driver.frames(1);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    auto dialogs = dialogsOnScene();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getMsgID(), 11);
    ui::Widget* no = Form::getChildWidgetByName(dialogs[0], "Btn_No");
    ASSERT_TRUE(no);
    EXPECT_TRUE(driver.tap(centre(no)));
    driver.advance(1.0);
    EXPECT_TRUE(dialogsOnScene().empty());
    EXPECT_EQ(game->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
    // The window id alone would also match a study room opened anew; this checks that the very
    // same room object is still in the scene.
    EXPECT_TRUE(attached(room));
}
