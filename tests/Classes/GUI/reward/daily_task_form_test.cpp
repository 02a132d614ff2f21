// The daily task board: the day's list, marks and stars, the OK button's delay, the close result.
#include "GUI/reward/DailyTaskForm.h"
#include "stand_in_rooms_fixture.h"

using namespace engine;

// Checks the daily task board: which tasks it lists, how finished ones are marked, and how it
// closes and reports. The board reads the day counter, the saved list and each module's finished
// flag from the save, so a test sets these before calling open(). The OK button works only after
// 0.8 s; it shrinks the board to its start point and then passes whether all listed tasks are done
// to the callback. The board doesn't remove itself, so its owner does. One test runs the same path
// through the real hall and menu.
class TaskBoardTest : public StandInRoomsTest {
protected:
    void SetUp() override {
        StandInRoomsTest::SetUp();
        scene = startScene();
    }
    // The callback writes into the fixture's results, one entry per report. The point given is
    // where the board shrinks to when it closes.
    DailyTaskForm* open(const Vec2& from = Vec2(560, 880)) {
        DailyTaskForm* b = DailyTaskForm::create([this](bool allDone) { results.push_back(allDone); }, from);
        scene->addChild(b);
        return b;
    }
    void setDay(int day) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, day); }
    // A module's finished flag is stored four ids above its number: module 1 at id 5, module 6 at
    // id 10.
    void finish(int module) { SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(module + 4), 1); }
    // Writes the list's text straight into the key-value store, so tests can also save lists with
    // ids that name no module.
    void saveList(const std::string& text) {
        KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", text);
        KeyValueStore::getInstance().flush();
    }
    // The path must name an existing text, because the result of the search is used without a null
    // check.
    std::string text(const std::string& path) const { return driver.find<ui::Text>(path)->getString(); }
    Scene* scene = nullptr;
    std::vector<bool> results;
};

// Day 0 is shown as day 1. In {3,9,1} the 9 names no module and is dropped without leaving a gap,
// so panels 1 and 2 show Bathroom and Living Room and panel 3 stays hidden. The last row uses the
// largest int to test the width of the day text.
TEST_F(TaskBoardTest, DayAndListByTheDayCounter) {
    struct Case {
        int day;
        std::string saved;
        std::string dayText;
        std::vector<std::string> names;  // shown panels, in order
    } cases[] = {
        {0, "", "DAY 1", {"Living Room"}},
        {1, "", "DAY 1", {"Living Room"}},
        {4, "", "DAY 4", {"Laundry", "Living Room", "Bathroom"}},
        {3, "", "DAY 3", {"Bathroom", "Kitchen"}},
        {9, "{6,2,5}", "DAY 9", {"Bedroom", "Kitchen", "Balcony"}},
        {7, "", "DAY 7", {}},
        {8, "{3,9,1}", "DAY 8", {"Bathroom", "Living Room"}},
        {2147483647, "{1,2,3}", "DAY 2147483647", {"Living Room", "Kitchen", "Bathroom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        setDay(c.day);
        // The list is written in every case so that the one from the case before can't carry over.
        saveList(c.saved);
        DailyTaskForm* b = open();
        EXPECT_EQ(text("Txt_Day"), c.dayText);
        // The longest day the save can hold fits the board.
        const Rect dayBox = find("Txt_Day")->getBoundingBox();
        EXPECT_GE(dayBox.getMinX(), 0.0f);
        EXPECT_LE(dayBox.getMaxX(), find("Txt_Day")->getParent()->getContentSize().width);
        for (int i = 0; i < 3; ++i) {
            const std::string panel = "Panel_Task_" + std::to_string(i + 1);
            // Guards the index into names as well: with two names, i = 2 is not listed, so only
            // the hidden panel is checked.
            const bool listed = i < static_cast<int>(c.names.size());
            EXPECT_EQ(find(panel)->isVisible(), listed) << panel;
            if (listed) {
                EXPECT_EQ(text(panel + "/Txt_TaskName"), c.names[i]);
                EXPECT_TRUE(find(panel + "/Img_Task_Icon")->isVisible());
            }
        }
        // The old board has to be gone before the next one opens, or the searches by name could
        // find its widgets.
        b->removeFromParent();
        driver.frames(1);
    }
}

TEST_F(TaskBoardTest, FinishedTasksGetTheirMarkAndStarsOnTime) {
    setDay(4);  // modules 4, 1, 3
    // The list is 4, 1, 3, so modules 1 and 3 fill panels 2 and 3. Panel 1 stays unfinished and
    // shows that nothing is marked without its flag.
    finish(1);
    finish(3);
    const double t0 = Clock::now();
    open();
    EXPECT_EQ(played(20), 1);
    auto star = [&](int task, int n) { return find("Panel_Task_" + std::to_string(task) + "/Img_Star_" + std::to_string(n) + "/Img_Star_Star"); };
    auto mark = [&](int task) { return find("Panel_Task_" + std::to_string(task) + "/Img_Task_Finish"); };
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(star(1, n)->isVisible()) << "not done: no stars";
    EXPECT_FALSE(mark(1)->isVisible());
    EXPECT_FALSE(mark(2)->isVisible()) << "the mark comes after 0.3 s";
    // A star starts three times too large and invisible, and ends at scale 1 with full opacity.
    EXPECT_FLOAT_EQ(star(2, 1)->getScale(), 3.0f);
    EXPECT_EQ(star(2, 1)->getOpacity(), 0);
    // Task panel 2 (i = 1): mark at 0.3 s, stars from 0.1, 0.3 and 0.5 s for 0.5 s each.
    driver.advance(0.25);
    EXPECT_FALSE(mark(2)->isVisible());
    // At 0.25 s the first star, begun at 0.1 s, is partly visible, while the second waits for 0.3
    // s.
    EXPECT_GT(star(2, 1)->getOpacity(), 0);
    EXPECT_EQ(star(2, 2)->getOpacity(), 0);
    driver.advance(0.1);
    EXPECT_TRUE(mark(2)->isVisible());
    // Panel 3 runs later than panel 2: its mark is still hidden at 0.35 s and shown at 0.45 s.
    EXPECT_FALSE(mark(3)->isVisible());
    driver.advance(0.1);
    EXPECT_TRUE(mark(3)->isVisible());
    // Advances to 1.05 s after t0 however much time has passed already; from 0.45 s that is
    // another 0.6 s. The third star of panel 2 ends at 1.0 s.
    driver.advance(1.0 - (Clock::now() - t0) + 0.05);
    EXPECT_EQ(star(2, 3)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(star(2, 1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(star(3, 2)->getScale(), 1.0f);
    EXPECT_FALSE(mark(1)->isVisible());
}

// Day 4 lists modules 4, 1 and 3. Finishing only 4 and 1 reports false, and in the last row module
// 5 is finished without being listed, which changes nothing.
TEST_F(TaskBoardTest, OkWaitsEightTenthsThenShrinksToTheStartAndReports) {
    struct Case {
        std::vector<int> finished;
        bool allDone;
    } cases[] = {{{4, 1, 3}, true}, {{4, 1}, false}, {{}, false}, {{1, 3, 4, 5}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.finished));
        setDay(4);
        // Finished flags stay in the save between cases, so all six are cleared before this case's
        // own are set.
        for (int m = 1; m <= 6; ++m) SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(m + 4), 0);
        for (int m : c.finished) finish(m);
        results.clear();
        DailyTaskForm* b = open(Vec2(560, 880));
        ui::Widget* ok = widget("Btn_Ok");
        driver.advance(0.75);
        EXPECT_FALSE(ok->isVisible());
        // The tap is taken although the button is hidden, so the return value alone proves
        // nothing; the missing click sound and the empty results do.
        EXPECT_TRUE(driver.tap(engine::testing::Driver::centreOf(ok)));
        EXPECT_EQ(played(11), 0) << "the OK button is hidden and untouchable for 0.8 s";
        EXPECT_TRUE(results.empty());
        driver.advance(0.1);
        ASSERT_TRUE(driver.tap("Btn_Ok")) << driver.lastError();
        EXPECT_EQ(played(11), 1);
        EXPECT_EQ(played(21), 1);
        EXPECT_TRUE(results.empty()) << "the result comes after the shrink";
        // A second tap during the shrink must not lead to a second report.
        EXPECT_TRUE(driver.tap(ok));
        driver.advance(0.25);
        ASSERT_EQ(results.size(), 1u) << "one close, one report";
        EXPECT_EQ(results[0], c.allDone);
        Node* centre = find("Img_Center");
        EXPECT_FLOAT_EQ(centre->getScale(), 0.0f);
        EXPECT_EQ(centre->getPosition(), Vec2(560, 880));
        EXPECT_TRUE(b->getParent()) << "the owner removes the board";
        b->removeFromParent();
        driver.frames(1);
        // The sound counts start again from zero, as the next case expects no click before its
        // button appears.
        AudioEngine::getInstance().recording()->clearCalls();
    }
}

TEST_F(TaskBoardTest, AnEmptyListIsAllDoneAndAnEmptyCallbackOnlyShrinks) {
    setDay(12);
    saveList("");
    EXPECT_TRUE(DailyTaskForm::isAllTasksDone());
    // The board is closed by a direct call instead of its button. With no callback to run, the
    // shrink must still reach scale 0.
    DailyTaskForm* b = DailyTaskForm::create(nullptr, Vec2(10, 10));
    scene->addChild(b);
    driver.advance(0.9);
    b->closeDailyTaskBoard();
    driver.advance(0.3);
    EXPECT_FLOAT_EQ(find("Img_Center")->getScale(), 0.0f);
}

TEST_F(TaskBoardTest, NativeAdvertisementLiftsTheBoardAndIsAskedForAfterOneSecond) {
    // The host has to offer the advertisement before the board is created, because the raised
    // layout is checked right after opening.
    adsOn(true);
    host->setAnswer("isNativeWithPop", true);
    host->setAnswer("isNativeLoaded", true);
    setDay(2);
    DailyTaskForm* b = open(Vec2(100, 100));
    EXPECT_TRUE(b->hasNativeAd());
    EXPECT_FLOAT_EQ(find("Panel_Board_Up")->getPositionY(), 700.0f);
    EXPECT_FLOAT_EQ(find("Panel_Board_Up")->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(find("Panel_Board_Down")->getPositionY(), -5.0f);
    driver.advance(0.3);
    EXPECT_EQ(find("Img_Center")->getPosition(), Vec2(320, 630));
    // The board has settled at 0.3 s without asking for the advertisement; by 1.05 s it has asked
    // once.
    EXPECT_EQ(calls("showNativeAdWithRect"), 0u);
    driver.advance(0.75);
    EXPECT_EQ(calls("showNativeAdWithRect"), 1u);
    // Forgets the calls made so far, so the hide counted below comes from removing the board.
    host->clearCalls();
    b->removeFromParent();
    EXPECT_GE(calls("hideNativeAd"), 1u) << "leaving hides it";
}

// Only real modules count. {0,3} needs just module 3, {3,7} fails because 3 is unfinished, and
// {7,0,-2} has no task left and so counts as done. The gap in {2,,5} is skipped.
TEST_F(TaskBoardTest, IdsThatNameNoModuleAreNoTasksAndReadNoOtherValue) {
    // Without the check, id 0 would read the board-shown flag and id 7 the day counter as "finished".
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    struct Case {
        std::string list;
        std::vector<int> finished;
        bool allDone;
    } cases[] = {{"{0,3}", {3}, true}, {"{3,7}", {}, false}, {"{7,0,-2}", {}, true}, {"{2,,5}", {2, 5}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        setDay(8);
        saveList(c.list);
        for (int m = 1; m <= 6; ++m) SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(m + 4), 0);
        for (int m : c.finished) finish(m);
        EXPECT_EQ(DailyTaskForm::isAllTasksDone(), c.allDone);
    }
}

// The whole road in the game scene: the hall asks for the board, the menu opens it from its calendar,
// and the board's report finishes the day.
TEST_F(TaskBoardTest, TheHallOpensTheBoardThroughTheMenuAndAllDoneFinishesTheDay) {
    // SetUp() has already started a bare scene. It is dropped here in favour of the full game, so
    // the scene member must not be used in this test.
    Director::getInstance().reset();
    countPosts("ENotify_FinishDailyTask");
    setDay(1);
    // Living Room, module 1, is the only task of day 1, so this one flag makes the board report
    // that all is done.
    finish(1);
    startGame();
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_DAILY_TASK), nullptr);
    driver.advance(1.6);
    auto* board = dynamic_cast<DailyTaskForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DAILY_TASK));
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isRunning());
    // Searches inside the board only, so a widget of the same name elsewhere in the game can't be
    // picked up.
    auto boardText = [&](const std::string& name) {
        return dynamic_cast<ui::Text*>(Form::getChildWidgetByName(board, name))->getString();
    };
    EXPECT_EQ(boardText("Txt_Day"), "DAY 1");
    EXPECT_EQ(boardText("Txt_TaskName"), "Living Room");
    // Waits out the 0.8 s during which the OK button can't be tapped.
    driver.advance(0.9);
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(board, "Btn_Ok"))) << driver.lastError();
    driver.advance(0.3);
    EXPECT_EQ(posts("ENotify_FinishDailyTask"), 1);
    driver.frames(1);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_DAILY_TASK), nullptr) << "the menu removed it";
}

TEST_F(TaskBoardTest, TheBackKeyIsTakenAndLeavesTheBoardOpenAndUnreported) {
    countPosts("ENotify_Finish_GoBackMenu");
    auto* room = new StandInRoom(WINDOW_ID_KITCHEN);
    room->init();
    room->autorelease();
    scene->addChild(room, 1);
    setDay(2);
    // Over the room, as in the menu's pop layer.
    DailyTaskForm* b = DailyTaskForm::create([this](bool allDone) { results.push_back(allDone); }, Vec2(560, 880));
    scene->addChild(b, 10);
    driver.advance(1.0);
    // Pressed twice to show that the key is taken each time and not just once.
    for (int press = 0; press < 2; ++press) EXPECT_TRUE(driver.back()) << press;
    driver.advance(1.0);
    EXPECT_TRUE(b->isRunning());
    EXPECT_FLOAT_EQ(find("Img_Center")->getScale(), 1.0f) << "no shrink";
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0) << "the room below does not get the key";
    ASSERT_TRUE(driver.tap("Btn_Ok"));
    driver.advance(0.3);
    EXPECT_EQ(results.size(), 1u) << "the board still closes by its button";
}

TEST_F(TaskBoardTest, TheBoardIsDrawnAlthoughItsBodyIsTransparent) {
    setDay(1);
    open();
    driver.advance(1.0);
    const std::string path = _tmp + "/board.png";
    ASSERT_TRUE(driver.screenshot(path));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path));
    // The row calculation below relies on this height.
    ASSERT_EQ(shot.getHeight(), 960);
    // Below the one task, above the OK button: the board's paper, not the shaded window behind it.
    for (int y : {420, 520}) {
        // Heights on screen count from the bottom but image rows from the top, so y 420 is row 540
        // and y 520 is row 440.
        const Color4B c = shot.getPixel(320, 960 - y);
        EXPECT_GE(c.r, 240) << y;
        EXPECT_GE(c.g, 235) << y;
        EXPECT_GE(c.b, 225) << y;
    }
}
