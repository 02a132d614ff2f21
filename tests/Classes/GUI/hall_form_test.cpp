// The hall: its day cycle (the first day, a restart on the same day, the night after the day's
// tasks and the new day, with the saved values each step leaves; a room card tapped as the day ends;
// ten days played in a row with each day's unlock and tasks) and tapping its rooms (the story dialog,
// the switch to the room, locked rooms and the rate offer).
#include <algorithm>
#include <utility>

#include "Entity/ItemList.h"
#include "GUI/UIDialogForm.h"
#include "engine/particle.h"
#include "framework/KivUtils.h"
#include "support/file_writes.h"
#include "window_fixture.h"

using namespace engine;

namespace {

class HallTest : public WindowTest {
protected:
    UIDialogForm* story() const { return dynamic_cast<UIDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG)); }
    // Reads a room's story to its end as a child would, when one is open.
    void tapThroughStory() {
        driver.advance(0.2);
        for (int i = 0; i < 20 && story(); ++i) {
            EXPECT_TRUE(driver.tap("Panel_Dialog"));
            driver.advance(0.55);
        }
    }
};

class HallDayCycleTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        countPosts("ENotify_ShowDailyTaskBoard");
        countPosts("ENotify_Refresh");
        countPosts("ENotify_FinishDailyTask");
        provideWindows({WINDOW_ID_STUDY_ROOM});
    }
    void setDay(int d) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, d); }
    bool unlockKeySet(int module) {
        const Module* m = ItemList::getInstance()->getModuleByID(module);
        return m && KeyValueStore::getInstance().getBoolForKey(m->UnlockKey, false);
    }
    std::string playing() {
        Timeline* t = hall() ? hall()->getTimeline() : nullptr;
        if (!t || !t->isPlaying()) return "";
        for (const char* n : {"ani_Day_Stand", "ani_Night_Stand", "ani_Day_To_Night", "ani_Night_To_Day"}) {
            int a = 0, b = 0;
            if (t->getAnimationRange(n, a, b) && t->getCurrentFrame() >= a && t->getCurrentFrame() <= b) return n;
        }
        return "?";
    }
    // Finishes every module of today and closes the board as the task board would.
    void finishTodayAndCloseBoard() {
        for (int m : HallForm::todayTasks()) SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(m + 4), 1);
        ASSERT_TRUE(boardClose) << "no task board was opened";
        boardClose(true);
    }
    // Plays day `d` to its end: every task done, the study room at night, then back to the hall.
    void finishTheDayAndComeBackAtNight(int d) {
        setDay(d);
        startGame();
        driver.advance(1.6);
        ASSERT_NO_FATAL_FAILURE(finishTodayAndCloseBoard());
        driver.advance(2.1);
        ASSERT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
        driver.advance(3.1);
        gameScene()->showWinForm(WINDOW_ID_HALL);
    }
    // The day cycle's change sounds played so far, in order.
    std::vector<std::string> changeSounds() const {
        std::vector<std::string> out;
        if (auto* rec = AudioEngine::getInstance().recording())
            for (const std::string& e : rec->effectsPlayed())
                for (const char* s : {"day_to_night", "night_to_day"})
                    if (e.find(s) != std::string::npos) out.push_back(s);
        return out;
    }
    // A later visit by day of day `d` whose tasks are all done and whose board was shown.
    void laterVisitOfADoneDay(int d) {
        setDay(d);
        KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", "{1,2,3}");
        for (int m : {1, 2, 3}) SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(m + 4), 1);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
        HallForm::_status = 1;
    }
    double firstBoardAfter(double t0) const {
        auto it = postTimes.find("ENotify_ShowDailyTaskBoard");
        if (it == postTimes.end() || it->second.empty()) return -1;
        return it->second.front() - t0;
    }
};

TEST_F(HallDayCycleTest, FirstDayStandsByDayUnlocksTheDaysRoomAndOpensTheBoardAfterOneAndAHalfSeconds) {
    setDay(1);
    // Taken before the start, so the delay measured below includes whatever time the start itself
    // uses.
    const double t0 = Clock::now();
    startGame();
    ASSERT_NE(hall(), nullptr);
    EXPECT_EQ(HallForm::_status, 1);
    EXPECT_EQ(playing(), "ani_Day_Stand");
    EXPECT_TRUE(unlockKeySet(1));
    driver.advance(1.4);
    EXPECT_EQ(posts("ENotify_ShowDailyTaskBoard"), 0);
    driver.advance(0.15);
    EXPECT_EQ(posts("ENotify_ShowDailyTaskBoard"), 1);
    EXPECT_NEAR(firstBoardAfter(t0), 1.5, 0.05);
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false));
    // The menu opens the board by day.
    EXPECT_EQ(boardsMade, 1);
    EXPECT_NE(menu()->getPopLayer(), nullptr);
    // The guide marks a room once, 6.5 s after the day stand began.
    driver.advance(4.8);
    // 1.55 s and 4.8 s make 6.35 s, just short of the mark; the next step reaches 6.65 s.
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.3);
    EXPECT_TRUE(guide()->getIndicator()->isVisible());
}

// The first board of the day is shown only once it has opened: one kept shut by a question over the
// hall comes at the next visit.
TEST_F(HallDayCycleTest, ABoardKeptShutByAQuestionIsStillToComeToday) {
    setDay(1);
    startGame();
    driver.advance(1.0);
    NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip", Integer::create(5));
    driver.advance(0.6);
    EXPECT_EQ(posts("ENotify_ShowDailyTaskBoard"), 1);
    EXPECT_EQ(boardsMade, 0) << "not under nor over the question";
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false));
    startGame();
    driver.advance(1.6);
    EXPECT_EQ(boardsMade, 1);
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false));
}

TEST_F(HallDayCycleTest, RestartOnTheSameDayStandsByDayAfterHalfASecondWithNoBoard) {
    setDay(3);
    // The flag says that today's board was already shown, which makes this start a restart and not
    // a new day.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    startGame();
    EXPECT_EQ(HallForm::_status, 0);
    // Checks at 0.45 s and 0.55 s enclose the half-second delay.
    driver.advance(0.45);
    EXPECT_EQ(HallForm::_status, 0);
    driver.advance(0.1);
    EXPECT_EQ(HallForm::_status, 1);
    EXPECT_EQ(playing(), "ani_Day_Stand");
    // This waits until 3.55 s, well past the 1.5 s after which a new day would post its board.
    driver.advance(3.0);
    EXPECT_EQ(posts("ENotify_ShowDailyTaskBoard"), 0);
    EXPECT_TRUE(dialogs().empty()) << "no rate offer on a restart visit";
    EXPECT_EQ(saved(SAVE_ID_INT_GAME_DAYS), 3);
}

TEST_F(HallDayCycleTest, AllDoneTurnsToNightAndOpensTheStudyRoom) {
    setDay(2);
    startGame();
    // The board opens at 1.5 s; before that there is no close callback to call.
    driver.advance(1.6);
    finishTodayAndCloseBoard();
    EXPECT_EQ(posts("ENotify_FinishDailyTask"), 1);
    EXPECT_EQ(menu()->getPopLayer(), nullptr);
    // The night starts half a second after the board closes, so 0.45 s must still show no change
    // and 0.55 s must show one.
    driver.advance(0.45);
    EXPECT_FALSE(hall()->isTransitionRunning());
    driver.advance(0.1);
    EXPECT_TRUE(hall()->isTransitionRunning());
    EXPECT_EQ(playing(), "ani_Day_To_Night");
    EXPECT_EQ(changeSounds(), std::vector<std::string>{"day_to_night"});
    EXPECT_FALSE(menu()->isVisible()) << "the menu hides during the change";
    driver.advance(1.0);
    EXPECT_EQ(HallForm::_status, 2);
    EXPECT_EQ(playing(), "ani_Night_Stand");
    // A tap on an unlocked room at night only plays the tap sound.
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    driver.advance(0.1);
    EXPECT_EQ(gameScene()->getPlayingModuleID(), 0);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG), nullptr);
    driver.advance(0.5);
    // 0.5 s after the night settled the study room is switched to, behind the loading screen.
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
    EXPECT_EQ(gameScene()->getPlayingModuleID(), WINDOW_ID_STUDY_ROOM);
    // Opening the study room counts as a room entry, as a daytime room does.
    EXPECT_EQ(HallForm::_taskCount, 1);
    // The current form's id changes at once, but the window itself arrives only after about 3 s of
    // loading.
    driver.advance(3.05);
    ASSERT_NE(gameScene()->getCurrentWindow(), nullptr);
    EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), WINDOW_ID_STUDY_ROOM);
}

TEST_F(HallDayCycleTest, BoardClosedWithTasksLeftStaysByDay) {
    setDay(2);
    startGame();
    driver.advance(1.6);
    ASSERT_TRUE(boardClose);
    // False reports that tasks are left, so neither the finish post nor the night may follow.
    boardClose(false);
    driver.advance(1.0);
    EXPECT_EQ(posts("ENotify_FinishDailyTask"), 0);
    EXPECT_EQ(HallForm::_status, 1);
    EXPECT_EQ(menu()->getPopLayer(), nullptr);
}

// The board closing with the day done sets the hall on its way to night: a room card tapped before the
// change begins is not taken (not even its sound), and the night goes on to the study room.
TEST_F(HallDayCycleTest, ARoomTappedAsTheDoneBoardClosesIsNotTakenAndTheNightOpensTheStudyRoom) {
    provideWindows({WINDOW_ID_STUDY_ROOM, WINDOW_ID_PARLOUR});
    for (double tapAfter : {0.0, 0.25, 0.45}) {
        SCOPED_TRACE("tap " + std::to_string(tapAfter) + " s after the close");
        Director::getInstance().reset();
        boardClose = nullptr;
        laterVisitOfADoneDay(9);
        startGame();
        driver.advance(0.6);
        ASSERT_TRUE(boardClose) << "the done day's board opens again";
        boardClose(true);
        driver.advance(tapAfter);
        AudioEngine::getInstance().recording()->clearCalls();
        EXPECT_TRUE(driver.tap("Panel_Module_1"));
        EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("playEffect"), 0u);
        driver.advance(0.6);
        EXPECT_EQ(story(), nullptr);
        // A story open now would be read as fast as it takes taps, before the night settles.
        for (int i = 0; i < 6; ++i) {
            if (story()) {
                EXPECT_TRUE(driver.tap("Panel_Dialog"));
            }
            driver.advance(0.51);
        }
        EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
        EXPECT_EQ(gameScene()->getPlayingModuleID(), WINDOW_ID_STUDY_ROOM);
        driver.advance(3.1);
        ASSERT_NE(gameScene()->getCurrentWindow(), nullptr);
        EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), WINDOW_ID_STUDY_ROOM);
    }
}

// A room already on its way when the day's end is heard keeps its road and the hall stays by day; back
// from the room the done day's board comes again, and its close brings the night and the study room.
TEST_F(HallDayCycleTest, ARoomOnItsWayWhenTheDayEndsKeepsItsRoadAndTheNightComesAfterTheNextBoard) {
    provideWindows({WINDOW_ID_STUDY_ROOM, WINDOW_ID_PARLOUR});
    laterVisitOfADoneDay(9);
    startGame();
    driver.advance(0.1);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    NotificationCenter::getInstance().postNotification("ENotify_FinishDailyTask");
    driver.advance(0.6);
    EXPECT_FALSE(hall()->isTransitionRunning());
    EXPECT_EQ(HallForm::_status, 1);
    ASSERT_NE(story(), nullptr);
    tapThroughStory();
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_PARLOUR);
    driver.advance(3.1);
    boardClose = nullptr;
    gameScene()->showWinForm(WINDOW_ID_HALL);
    driver.advance(1.6);
    EXPECT_EQ(playing(), "ani_Day_Stand");
    EXPECT_EQ(saved(SAVE_ID_INT_GAME_DAYS), 9);
    ASSERT_TRUE(boardClose);
    boardClose(true);
    driver.advance(2.1);
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
}

TEST_F(HallDayCycleTest, BackAtNightStartsANewDayAndOpensItsBoard) {
    struct Case {
        int day;
        bool randomTasks;
    } cases[] = {{2, false}, {6, true}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        Director::getInstance().reset();
        HallForm::_status = 0;
        // The last day's board went with its menu; this day's board pops up as on a day's first start.
        boardClose = nullptr;
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
        postTimes.clear();
        countPosts("ENotify_ShowDailyTaskBoard");
        countPosts("ENotify_Refresh");
        KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", "");
        if (auto* rec = AudioEngine::getInstance().recording()) rec->clearCalls();
        ASSERT_NO_FATAL_FAILURE(finishTheDayAndComeBackAtNight(c.day));
        driver.frames(1);
        EXPECT_EQ(playing(), "ani_Night_Stand");
        driver.advance(0.45);
        EXPECT_NE(playing(), "ani_Night_To_Day");
        driver.advance(0.1);
        EXPECT_EQ(playing(), "ani_Night_To_Day");
        EXPECT_EQ(changeSounds(), (std::vector<std::string>{"day_to_night", "night_to_day"}));
        const int boardsBefore = posts("ENotify_ShowDailyTaskBoard");
        driver.advance(1.0);
        // The new day: counter + 1, board and finished flags cleared, refresh posted, day stand.
        EXPECT_EQ(saved(SAVE_ID_INT_GAME_DAYS), c.day + 1);
        for (int id = SAVE_ID_MODULE_SALOON_FINISH; id <= SAVE_ID_MODULE_RESTROOM_FINISH; ++id)
            EXPECT_EQ(saved(static_cast<SAVE_ID>(id)), 0);
        EXPECT_GE(posts("ENotify_Refresh"), 1);
        EXPECT_EQ(HallForm::_status, 1);
        EXPECT_EQ(HallForm::_taskCount, 0);
        driver.advance(0.12);
        EXPECT_EQ(posts("ENotify_ShowDailyTaskBoard"), boardsBefore + 1) << "board 0.1 s after the new day";
        EXPECT_TRUE(menu()->isVisible());
        const std::string text = KeyValueStore::getInstance().getStringForKey("SAVE_ID_DAILY_TASK", "");
        if (!c.randomTasks) {
            EXPECT_EQ(text, "");
            continue;
        }
        std::vector<int> ids = kiv::KivUtils::SplitStringToInt(text, ",");
        ASSERT_EQ(ids.size(), 3u) << text;
        char expect[32];
        std::snprintf(expect, sizeof expect, "{%d,%d,%d}", ids[0], ids[1], ids[2]);
        EXPECT_EQ(text, expect);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << text;
        EXPECT_GE(ids.front(), 1);
        EXPECT_LE(ids.back(), 6);
        EXPECT_EQ(HallForm::todayTasks().size(), 3u);
    }
}

// A child's first ten days from a new save: each day's tasks opened from the hall and finished, the
// board closed, the night in the study room and back to the hall. Each day's stand leaves the rooms
// of the days so far unlocked (the bedroom last, on day 6), and every task of the day opens.
TEST_F(HallDayCycleTest, EachDaysStandUnlocksItsRoomAndEveryTaskOfTheDayOpens) {
    provideWindows({WINDOW_ID_PARLOUR, WINDOW_ID_KITCHEN, WINDOW_ID_TOILET, WINDOW_ID_LAUNDRY, WINDOW_ID_BALCONY,
                    WINDOW_ID_BEDROOM, WINDOW_ID_STUDY_ROOM});
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_RATE_OK, true);  // no rate offer in the way
    // The rooms still locked on days 1 to 6 and later: the kitchen opens on day 2, ... the bedroom on day 6.
    const std::vector<int> lockedOnDay[] = {{2, 3, 4, 5, 6}, {3, 4, 5, 6}, {4, 5, 6}, {5, 6}, {6}, {}};
    auto openFromTheHall = [&](int k) {
        ASSERT_TRUE(driver.tap("Panel_Module_" + std::to_string(k)));
        EXPECT_TRUE(dialogs().empty()) << "no locked-room message";
        driver.advance(0.6);
        auto* story = dynamic_cast<UIDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG));
        ASSERT_NE(story, nullptr) << "the room's story";
        EXPECT_EQ(story->getSceneID(), k);
        for (int i = 0; i < 20 && UIManager::getInstance()->findForm(WINDOW_ID_DIALOG); ++i) {
            ASSERT_TRUE(driver.tap("Panel_Dialog"));
            driver.advance(0.55);
        }
        driver.advance(3.05);
        ASSERT_NE(gameScene()->getCurrentWindow(), nullptr);
        EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), HallForm::windowOfModule(k));
    };
    setDay(1);
    startGame();
    driver.advance(1.6);
    for (int day = 1; day <= 10; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_EQ(saved(SAVE_ID_INT_GAME_DAYS), day);
        ASSERT_EQ(playing(), "ani_Day_Stand");
        const std::vector<int>& locked = lockedOnDay[std::min(day, 6) - 1];
        for (int k = 1; k <= 6; ++k) {
            const bool expectLocked = std::find(locked.begin(), locked.end(), k) != locked.end();
            EXPECT_EQ(visible("Img_Room_" + std::to_string(k) + "/Img_Lock"), expectLocked) << "room " << k;
            EXPECT_EQ(unlockKeySet(k), !expectLocked) << "room " << k;
        }
        // The day's board opened by itself; closed with the tasks still to do.
        ASSERT_TRUE(boardClose) << "no task board";
        std::exchange(boardClose, nullptr)(false);
        const std::vector<int> tasks = HallForm::todayTasks();
        ASSERT_FALSE(tasks.empty());
        if (day >= 7) {
            EXPECT_EQ(tasks.size(), 3u) << "three drawn tasks";
        }
        for (int k : tasks) {
            SCOPED_TRACE("task " + std::to_string(k));
            ASSERT_NO_FATAL_FAILURE(openFromTheHall(k));
            // The room's lottery marks it finished; back to the hall.
            SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(k + 4), 1);
            gameScene()->showWinForm(WINDOW_ID_HALL);
            driver.advance(0.6);
        }
        // All done: the board again, closed done; the night and the study room; back at night.
        ASSERT_TRUE(boardClose) << "no board after the last task";
        std::exchange(boardClose, nullptr)(true);
        driver.advance(2.1);
        ASSERT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
        driver.advance(3.1);
        gameScene()->showWinForm(WINDOW_ID_HALL);
        driver.advance(1.8);
    }
}

// The day change's writes reach the save file together: one write, and a read of the file in the middle
// of the step (as a kill there would leave it) finds the last day whole.
TEST_F(HallDayCycleTest, TheDayChangeReachesTheSaveFileWholeInOneWrite) {
    const std::string path = KeyValueStore::getInstance().path();
    struct Disk {
        int day = -1, finished = 0;
        bool board = false;
        std::string tasks;
    };
    auto readDisk = [&] {
        KeyValueStore disk;
        disk.open(path);
        Disk d;
        d.day = disk.getIntegerForKey("SAVE_ID_INT_GAME_DAYS", -1);
        d.board = disk.getBoolForKey("SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY", false);
        for (int id = SAVE_ID_MODULE_SALOON_FINISH; id <= SAVE_ID_MODULE_RESTROOM_FINISH; ++id)
            d.finished += disk.getIntegerForKey(SaveMapping::getSaveKey(static_cast<SAVE_ID>(id)), 0);
        d.tasks = disk.getStringForKey("SAVE_ID_DAILY_TASK", "");
        return d;
    };
    for (int day : {2, 6}) {
        SCOPED_TRACE("day " + std::to_string(day));
        Director::getInstance().reset();
        HallForm::_status = 0;
        boardClose = nullptr;
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
        KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", "");
        ASSERT_NO_FATAL_FAILURE(finishTheDayAndComeBackAtNight(day));
        driver.advance(0.6);
        ASSERT_EQ(playing(), "ani_Night_To_Day");
        const int finishedToday = static_cast<int>(HallForm::todayTasks().size());

        // The refresh is posted in the middle of the step, after the day's counter and flags are set.
        Disk middle;
        int refreshes = 0;
        int marker = 0;
        NotificationCenter::getInstance().addObserver(&marker, "ENotify_Refresh", [&](Ref*) {
            if (refreshes++ == 0) middle = readDisk();
        });
        testing_support::FileWrites writes(path);
        ASSERT_TRUE(advanceUntil([&] { return saved(SAVE_ID_INT_GAME_DAYS) == day + 1; }, 2.0));
        NotificationCenter::getInstance().removeObserver(&marker, "ENotify_Refresh");
        EXPECT_EQ(writes.count(), 1) << "the step's frame writes the save once";
        ASSERT_GE(refreshes, 1);
        EXPECT_EQ(middle.day, day) << "the last day, whole, until the step ends";
        EXPECT_TRUE(middle.board);
        EXPECT_EQ(middle.finished, finishedToday);
        EXPECT_EQ(middle.tasks, "");

        const Disk after = readDisk();
        EXPECT_EQ(after.day, day + 1);
        EXPECT_FALSE(after.board);
        EXPECT_EQ(after.finished, 0);
        EXPECT_EQ(after.tasks.empty(), day <= 5) << after.tasks;
    }
}

TEST_F(HallDayCycleTest, TaskIdsThatNameNoModuleAreSkipped) {
    // From day 7 on, the saved list decides the tasks, so the text below takes effect.
    setDay(7);
    // 9 would reach SAVE_ID 13 and 0 SAVE_ID 4 if used as module ids.
    KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", "{9,0,-2,3,abc}");
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    testing_support::LogCapture log;
    startGame();
    // Module ids run from 1 to 6: 9, 0 and -2 fall outside and "abc" is no number, which leaves 3.
    EXPECT_EQ(HallForm::todayTasks(), std::vector<int>{3});
    EXPECT_TRUE(log.contains("names no module 9"));
    EXPECT_FALSE(hall()->checkFinishDailyTask());
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_KITCHEN_FINISH, 1);
    EXPECT_TRUE(hall()->checkFinishDailyTask());
    // Asking whether the day is finished must not clear the board flag; only the change to a new
    // day does that.
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false));
}

TEST_F(HallDayCycleTest, DayInUseClampsTheCounter) {
    // Counters below 1 use day 1 and those above 7 use day 7, so a counter of 40 gives 7 while the
    // saved number itself may go on rising.
    const std::pair<int, int> cases[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {6, 6}, {7, 7}, {40, 7}};
    for (auto [counter, day] : cases) {
        setDay(counter);
        EXPECT_EQ(HallForm::dayInUse(), day) << counter;
    }
}

}  // namespace

namespace {

class HallRoomsTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    }
    bool panelTouchable(int k) {
        auto* p = driver.find<ui::Widget>("Panel_Module_" + std::to_string(k));
        return p && p->isTouchEnabled();
    }
};

TEST_F(HallRoomsTest, UnlockedRoomByDayTellsItsStoryThenOpens) {
    provideWindows({WINDOW_ID_PARLOUR});
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    // Every panel is untouchable until the room replaces the hall.
    for (int k = 0; k <= 6; ++k) EXPECT_FALSE(panelTouchable(k)) << k;
    EXPECT_EQ(story(), nullptr);
    // The story opens half a second after the tap, so it is still absent just above.
    driver.advance(0.5);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(story()->getSceneID(), 1);
    EXPECT_EQ(gameScene()->getPlayingModuleID(), 1);
    driver.advance(0.1);
    // Only the tapped panel takes touches again, 0.5 s after the tap.
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(panelTouchable(k), k == 1) << k;
    tapThroughStory();
    EXPECT_EQ(HallForm::_taskCount, 1);
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_PARLOUR);
    driver.advance(3.05);
    EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), WINDOW_ID_PARLOUR);
}

TEST_F(HallRoomsTest, RoomWithoutAWindowYetLeavesTheHallUsable) {
    // No window is provided for the parlour here, so the switch at the end of the story cannot
    // replace the hall, and all seven panels must take touches again.
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    driver.advance(0.5);
    tapThroughStory();
    EXPECT_NE(hall(), nullptr);
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_HALL);
    for (int k = 0; k <= 6; ++k) EXPECT_TRUE(panelTouchable(k)) << k;
}

TEST_F(HallRoomsTest, LockedRoomShowsMessageTwelveAndStudyRoomOnlySounds) {
    startGame();
    driver.advance(0.6);
    // Day 1 opens only the parlour; the kitchen (module 2) is lockable and still locked.
    ASSERT_TRUE(visible("Img_Room_2/Img_Lock"));
    EXPECT_FALSE(visible("Img_Room_1/Img_Lock"));
    ASSERT_TRUE(driver.tap("Panel_Module_2"));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 12);
    EXPECT_FALSE(dialogs()[0]->getIsConfirmButton());
    // Longer than the half second after which a story would open, so its absence means something.
    driver.advance(0.6);
    EXPECT_EQ(story(), nullptr);
    // Removed by hand so that the next tap reaches the hall and the later check for no dialogs
    // starts from none.
    dialogs()[0]->removeFromParent();
    ASSERT_TRUE(driver.tap("Panel_Module_0"));
    driver.advance(0.6);
    EXPECT_EQ(story(), nullptr);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(gameScene()->getPlayingModuleID(), 0);
}

TEST_F(HallRoomsTest, DayUnlockShowsTheRoomOpenWithItsNewTaskMark) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    // Overrides the fixture's flag: with the board not yet shown, the start treats day 2 as new
    // and unlocks its room.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    startGame();
    driver.frames(1);
    EXPECT_FALSE(visible("Img_Room_2/Img_Lock")) << "day 2 opens the kitchen";
    EXPECT_TRUE(visible("Img_NewTask_2"));
    EXPECT_FALSE(visible("Img_NewTask_1"));
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_TOILET_FINISH, 1);
    // Called directly to make the hall read the changed flag again; no notification object is
    // needed.
    hall()->refreshLock(nullptr);
    EXPECT_FALSE(visible("Img_NewTask_2")) << "finished today";
}

TEST_F(HallRoomsTest, RateOfferFromDayThreeOnEveryFifthEntry) {
    // An offer needs day 3 or later, no earlier rating and an entry count that leaves 1 when
    // divided by 5. Counts 1 and 6 qualify and 2 does not; day 2 and the rated case each fail one
    // condition with a count that would fit.
    struct Case {
        int day, taskCount;
        bool rated, offered;
    } cases[] = {{3, 1, false, true}, {2, 1, false, false}, {3, 2, false, false},
                 {5, 6, false, true}, {3, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.taskCount));
        Director::getInstance().reset();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, c.day);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_RATE_OK, c.rated);
        // Status 1 makes this a return to the hall by day. With status 0 it would be a restart,
        // which gets no offer.
        HallForm::_status = 1;
        HallForm::_taskCount = c.taskCount;
        startGame();
        driver.advance(0.55);
        const auto ds = dialogs();
        EXPECT_EQ(ds.size(), c.offered ? 1u : 0u);
        if (!ds.empty()) {
            EXPECT_EQ(ds[0]->getMsgID(), 9);
        }
    }
}

// The rate offer comes 0.5 s after entry: a room chosen or a question up by then keeps it away.
TEST_F(HallRoomsTest, NoRateOfferOverARoomsStoryOrAnotherQuestion) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a room card tapped", [this] { ASSERT_TRUE(driver.tap("Panel_Module_1")); }},
        {"a question up", [] { NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip", Integer::create(5)); }},
    };
    for (const auto& [what, before] : cases) {
        SCOPED_TRACE(what);
        Director::getInstance().reset();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 3);
        HallForm::_status = 1;
        HallForm::_taskCount = 1;
        startGame();
        before();
        driver.advance(0.55);
        for (AlertDialog* d : dialogs()) EXPECT_NE(d->getMsgID(), 9);
    }
}

TEST_F(HallRoomsTest, TapsDuringADayChangeDoNothing) {
    startGame();
    // Day 1 has one task, so this flag finishes the day, and the direct call below starts the
    // change without going through a board.
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    hall()->finishDailyTask(nullptr);
    driver.advance(0.55);
    ASSERT_TRUE(hall()->isTransitionRunning());
    // The change has already played its own sound, which must not be counted as a sound from the
    // taps.
    AudioEngine::getInstance().recording()->clearCalls();
    // The panels still receive the touch during the change, so the tap itself succeeds; it is the
    // hall that ignores it.
    EXPECT_TRUE(driver.tap("Panel_Module_1"));
    EXPECT_TRUE(driver.tap("Panel_Module_2"));
    EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("playEffect"), 0u);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HallRoomsTest, TheRoomTapSparkleShowsAtTheMiddleOfTheCard) {
    provideWindows({WINDOW_ID_PARLOUR});
    startGame();
    driver.advance(0.6);
    auto* panel = driver.find<ui::Widget>("Panel_Module_1");
    ASSERT_NE(panel, nullptr);
    const Size& size = panel->getContentSize();
    // Converted through the panel's own transform, so the point stays in the middle whatever the
    // panel's anchor or scale.
    const Vec2 middle = panel->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    ASSERT_TRUE(driver.tap(middle));
    ParticleSystem* sparkle = nullptr;
    for (Node* c : hall()->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c); p && c->getLocalZOrder() == 100) sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    // The sparkle's position is relative to the hall, so it is converted to world space before it
    // is compared with the tap.
    const Vec2 at = hall()->convertToWorldSpace(sparkle->getPosition());
    EXPECT_NEAR(at.x, middle.x, 1.0f);
    EXPECT_NEAR(at.y, middle.y, 1.0f);
}

}  // namespace
