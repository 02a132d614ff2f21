// The study room's shelf from saved state, its exclamation marks and the day's click hint.
#include <gtest/gtest.h>

#include <set>

#include "Entity/ItemList.h"
#include "GUI/UIGuideForm.h"
#include "study_room_fixture.h"

using namespace engine;
using study_room_tests::StudyRoomTest;

namespace {
// Writes a saved flag directly under its key. A key ending in a number stands for one won part,
// counted from 0; the toy's key without a number says that it has been repaired.
void setBool(const std::string& key) { KeyValueStore::getInstance().setBoolForKey(key, true); }
}  // namespace

TEST_F(StudyRoomTest, TheShelfShowsEachToyByItsSavedParts) {
    // Wins part 0 alone. With the flag written next, the teddy has a gap at part 1, which shows
    // that the shelf reads each part by itself and does not just count them.
    winParts(1, 1);
    setBool("TOY_TEDDY_2");  // teddy: parts 0 and 2 of 3
    winParts(2);             // car: complete, never repaired
    winParts(3);
    setBool("TOY_ROBOT");    // robot: complete and repaired
    winParts(6, 1);          // train: one of two
    ASSERT_TRUE(openStudyRoom());
    ASSERT_EQ(room->getToyWidgets().size(), ItemList::getInstance()->getToyList().size());

    // For a complete toy the parts list stays empty: the loop over it then does nothing, and a
    // separate check makes sure that all its part pictures are hidden.
    struct Row {
        int id;
        bool complete;
        bool newIcon;
        std::vector<bool> parts;  // shown parts of a toy not complete
    };
    // The car and the robot are both complete, but only the car carries the new icon, because the
    // robot's repair is already saved. The train's two entries come from winning one part of two.
    const Row rows[] = {
        {1, false, false, {true, false, true}}, {2, true, true, {}},  {3, true, false, {}},
        {4, false, false, {false, false, false}}, {5, false, false, {false, false, false}}, {6, false, false, {true, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ui::Widget* w = shelf(r.id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->isTouchEnabled(), r.complete);
        EXPECT_EQ(w->getOpacity(), r.complete ? 0 : 255);
        // A complete toy's widget has opacity 0 but must not pass it on, or its preview picture
        // would vanish along with it.
        EXPECT_EQ(w->isCascadeOpacityEnabled(), !r.complete);
        EXPECT_EQ(child(w, "Img_Preview")->isVisible(), r.complete);
        EXPECT_EQ(child(w, "Img_Icon_New")->isVisible(), r.newIcon);
        // The saved parts count from 0 and the pictures from 1, so part 0 is shown by Img_Part_1.
        for (size_t j = 0; j < r.parts.size(); ++j)
            EXPECT_EQ(child(w, "Img_Part_" + std::to_string(j + 1))->isVisible(), r.parts[j]) << "part " << j;
        if (r.complete) {
            for (int j = 1; j <= toy(r.id)->Chips; ++j) EXPECT_FALSE(child(w, "Img_Part_" + std::to_string(j))->isVisible());
        }
    }
    // Two complete toys: both carry the mark.
    std::set<int> marked(room->getExclamationToys().begin(), room->getExclamationToys().end());
    // Compared as a set because the order in which the toys are marked does not matter. The robot
    // is marked although it has been repaired.
    EXPECT_EQ(marked, (std::set<int>{2, 3}));
    for (const Row& r : rows)
        EXPECT_EQ(shelf(r.id)->getChildByName("Node_Exclamation")->isVisible(), marked.count(r.id) == 1) << r.id;
}

TEST_F(StudyRoomTest, WithNoCompleteToyNothingIsMarkedAndATapOpensNothing) {
    // Two of the teddy's three parts: started, but not complete.
    winParts(1, 2);
    ASSERT_TRUE(openStudyRoom());
    EXPECT_TRUE(room->getExclamationToys().empty());
    for (ui::Widget* w : room->getToyWidgets()) {
        EXPECT_FALSE(w->isTouchEnabled());
        EXPECT_FALSE(w->getChildByName("Node_Exclamation")->isVisible());
        EXPECT_FALSE(child(w, "Img_Icon_New")->isVisible());
    }
    // The tap reports false when no widget takes it, which is what a shelf with touch switched off
    // must give.
    EXPECT_FALSE(driver.tap(centre(shelf(1)))) << "no complete toy: the shelf takes no tap";
    driver.advance(0.1);
    EXPECT_FALSE(room->getRepairForm());
}

TEST_F(StudyRoomTest, ThreeCompleteToysGiveTwoDifferentMarksAmongThem) {
    for (int id : {2, 4, 5}) winParts(id);
    ASSERT_TRUE(openStudyRoom());
    const auto& marks = room->getExclamationToys();
    // Stops here on a wrong count, since the lines below read both elements by index.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NE(marks[0], marks[1]);
    for (int id : marks) EXPECT_TRUE(id == 2 || id == 4 || id == 5) << id;
    for (ui::Widget* w : room->getToyWidgets()) {
        // The tag of a shelf widget holds the toy's id, so it can be compared with the marked ids
        // directly.
        const bool marked = w->getTag() == marks[0] || w->getTag() == marks[1];
        EXPECT_EQ(w->getChildByName("Node_Exclamation")->isVisible(), marked) << w->getTag();
    }
    // The mark runs its looped timeline.
    EXPECT_GE(shelf(marks[0])->getChildByName("Node_Exclamation")->getNumberOfRunningActions(), 1u);
}

TEST_F(StudyRoomTest, TheDaysClickHintUntilItsFlagIsSet) {
    SaveManage* save = SaveManage::getInstance();
    save->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    ASSERT_TRUE(openStudyRoom());
    // The first guide run comes 0.5 s after the first entry.
    EXPECT_FALSE(clickHandShown());
    driver.advance(0.5);
    EXPECT_TRUE(clickHandOn("Img_MiniGame"));

    // One guide run on a given day. A null target means that no hand may show; where flagSet is
    // false the flag is not written, so SAVE_ID_NONE only fills the column.
    struct Case {
        int day;
        SAVE_ID flag;   // set before the run when `flagSet`
        bool flagSet;
        const char* target;  // null: no hint
    };
    // Day 0 behaves like day 1. Days 1 to 3 each have their own button and their own flag, and
    // setting that flag ends the hint; the later days tried here have none.
    const Case cases[] = {
        {0, SAVE_ID_GUIDE_STEP1, false, "Img_MiniGame"}, {1, SAVE_ID_GUIDE_STEP1, false, "Img_MiniGame"},
        {1, SAVE_ID_GUIDE_STEP1, true, nullptr},        {2, SAVE_ID_GUIDE_STEP2, false, "Img_ET"},
        {2, SAVE_ID_GUIDE_STEP2, true, nullptr},        {3, SAVE_ID_GUIDE_STEP3, false, "Img_Video"},
        {3, SAVE_ID_GUIDE_STEP3, true, nullptr},        {4, SAVE_ID_NONE, false, nullptr},
        {6, SAVE_ID_NONE, false, nullptr},              {7, SAVE_ID_NONE, false, nullptr},
        {30, SAVE_ID_NONE, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "day " << c.day << (c.flagSet ? " flag set" : ""));
        // The rows play in one open room, so flags left by an earlier row would silence a later
        // day's hint.
        for (SAVE_ID f : {SAVE_ID_GUIDE_STEP1, SAVE_ID_GUIDE_STEP2, SAVE_ID_GUIDE_STEP3}) save->setBoolSave(f, false);
        if (c.flagSet) save->setBoolSave(c.flag, true);
        save->setIntSave(SAVE_ID_INT_GAME_DAYS, c.day);
        // Takes away the hand of the row before. Otherwise a row that expects no hint could still
        // see the old one.
        room->cancelGuide();
        EXPECT_FALSE(clickHandShown());
        // Runs the guide directly instead of waiting for its timer, so the day just saved is used
        // without opening the room again.
        room->onScheduleGuide(0);
        if (c.target)
            EXPECT_TRUE(clickHandOn(c.target));
        else
            EXPECT_FALSE(clickHandShown());
    }
}

TEST_F(StudyRoomTest, OnDayTwoTheHintStaysUntilACompleteToyIsTouched) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    // The toy must be complete to take a touch at all; that touch is what stores the day-2 flag.
    winParts(4);
    ASSERT_TRUE(openStudyRoom());
    driver.advance(0.5);
    EXPECT_TRUE(clickHandOn("Img_ET"));
    // Idle: the hint stays.
    driver.advance(5.0);
    EXPECT_TRUE(clickHandOn("Img_ET"));
    EXPECT_TRUE(driver.tap(centre(shelf(4))));
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_GUIDE_STEP2, false));
    EXPECT_FALSE(clickHandShown());
    // The repair opens with the touch itself, while the shelf toy stays off for a moment so that a
    // second touch does not reach it.
    ASSERT_TRUE(room->getRepairForm());
    EXPECT_FALSE(shelf(4)->isTouchEnabled()) << "off for 0.5 s after the touch";
    driver.advance(0.55);
    EXPECT_TRUE(shelf(4)->isTouchEnabled());
}

TEST_F(StudyRoomTest, AShelfWidgetOrRepairNodeMissingFromTheLayoutsIsLoggedAndSkipped) {
    // Test layouts: the train has no shelf widget, the teddy no node in the repair picture.
    FileUtils::getInstance().addSearchPath("tests/Classes/GUI/room/data/study_room", true);
    winParts(6);
    winParts(1);
    // Must exist before the room opens, because the missing shelf widget is logged while the shelf
    // is being built.
    testing_support::LogCapture logs;
    ASSERT_TRUE(openStudyRoom());
    EXPECT_TRUE(logs.contains("Img_Toy_Train"));
    EXPECT_EQ(room->getToyWidgets().size(), ItemList::getInstance()->getToyList().size() - 1);
    EXPECT_FALSE(shelf(6));
    // The train is complete too, but without a widget it cannot be marked, which leaves the teddy,
    // id 1.
    EXPECT_EQ(room->getExclamationToys(), std::vector<int>{1}) << "only toys on the shelf are marked";

    ToyRepairForm* r = openRepair(1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(logs.contains("Node_Toy_Teddy"));
    EXPECT_FALSE(r->getToyNode());
    EXPECT_FALSE(r->getNeedle()) << "no tool without the toy's node";
    // Even without the toy's node the repair must still close by its button and give the room
    // back.
    EXPECT_TRUE(driver.tap(centre(Form::getChildWidgetByName(r, "Btn_Close"))));
    driver.advance(0.6);
    EXPECT_FALSE(room->getRepairForm());
    // Closing the repair without doing it must not save the teddy as repaired.
    EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("TOY_TEDDY", false));
}
