// The window table: its rows in id order, each maker building its own window with the real
// resources, and a maker for every window the game scene switches to; the questions a script asks
// about the windows shown.
#include <set>

#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "engine/app_probe.h"
#include "support/game_fixture.h"

using namespace engine;

namespace {

// The game is running in each test of this fixture, so makers build their windows with a game
// scene in place.
class WindowTableTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The rows are put back before the game starts, so that the start and the tests both use
        // the table's own makers and not ones left by an earlier test.
        WindowTable::restoreDefaults();
        startGame();
    }
};

TEST_F(WindowTableTest, RowsAreInIdOrderWithoutADuplicate) {
    ASSERT_NE(WindowTable::begin(), WindowTable::end());
    std::set<int> seen;
    // Starting at -1 lets a first row with id 0 pass the strictly-greater check below.
    int last = -1;
    for (const WindowTable::Entry* e = WindowTable::begin(); e != WindowTable::end(); ++e) {
        SCOPED_TRACE(e->className);
        EXPECT_TRUE(seen.insert(e->id).second) << "id " << e->id << " twice";
        EXPECT_GT(static_cast<int>(e->id), last) << "out of id order";
        last = e->id;
        EXPECT_EQ(WindowTable::find(e->id), e);
        // A row alone is not enough for has(): it answers true only where the row also holds a
        // maker.
        EXPECT_EQ(WindowTable::has(e->id), e->make != nullptr);
    }
    EXPECT_EQ(WindowTable::find(WINDOW_ID_GUIDE), nullptr) << "an id without a row";
    EXPECT_EQ(WindowTable::make(WINDOW_ID_GUIDE), nullptr);
}

TEST_F(WindowTableTest, EveryMakerBuildsAWindowOfItsRowsId) {
    for (const WindowTable::Entry* e = WindowTable::begin(); e != WindowTable::end(); ++e) {
        if (!e->make) continue;
        SCOPED_TRACE(e->className);
        // The room lock lies over a room: it is made for one.
        const int arg = e->id == WINDOW_ID_LOCK_MODULE ? WINDOW_ID_BEDROOM : -1;
        testing_support::LogCapture logs;  // the real resources: nothing missing
        // The window is held until the end of the round. Were it freed before the second one is
        // made, both could get the same address and the comparison of pointers would mean nothing.
        RefPtr<Form> made(e->make(arg));
        ASSERT_NE(made.get(), nullptr);
        EXPECT_EQ(made->getWindowID(), e->id);
        RefPtr<Form> viaTable(WindowTable::make(e->id, arg));
        ASSERT_NE(viaTable.get(), nullptr);
        EXPECT_EQ(viaTable->getWindowID(), e->id);
        EXPECT_NE(made.get(), viaTable.get()) << "a new window each time";
        // The message is evaluated only when the check fails, so front() is called only on a list
        // that holds a line.
        EXPECT_TRUE(logs.lines().empty()) << "built with a complaint: " << logs.lines().front();
    }
}

TEST_F(WindowTableTest, EveryWindowTheGameSceneSwitchesToHasAMaker) {
    for (int id : {WINDOW_ID_HALL, WINDOW_ID_CELEBRATE, WINDOW_ID_PARLOUR, WINDOW_ID_TOILET, WINDOW_ID_KITCHEN,
                   WINDOW_ID_BEDROOM, WINDOW_ID_BALCONY, WINDOW_ID_LAUNDRY, WINDOW_ID_LAUNDRY_OUTSIDE,
                   WINDOW_ID_STUDY_ROOM}) {
        SCOPED_TRACE(id);
        const WindowTable::Entry* e = WindowTable::find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->make, nullptr);
        // The hooks of WindowMakers are a second way to the makers, so they are checked apart from
        // the row.
        EXPECT_TRUE(WindowMakers::has(id)) << "the hooks start as the table's makers";
    }
}

// A sub-room is known to the table but cannot be made through it: find() gives a row of kind
// SubRoom, while make() gives null and has() gives false.
TEST_F(WindowTableTest, SubRoomsHaveARowWithoutAMaker) {
    for (int id : {WINDOW_ID_TOILET_SINK, WINDOW_ID_TOILET_TOILET, WINDOW_ID_TOILET_BATHTUB, WINDOW_ID_KITCHEN_SINK,
                   WINDOW_ID_BALCONY_FLOWER, WINDOW_ID_TOY_REPAIR}) {
        SCOPED_TRACE(id);
        const WindowTable::Entry* e = WindowTable::find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, WindowTable::Kind::SubRoom);
        EXPECT_EQ(e->make, nullptr) << "their room makes them";
        EXPECT_EQ(WindowTable::make(id), nullptr);
        EXPECT_FALSE(WindowMakers::has(id));
    }
}

// "window" answers the current window; "top" the window drawn on top of everything, pop-ups and
// questions included, as windows open over one another and go again.
TEST_F(WindowTableTest, TopAnswersTheWindowDrawnOnTopAndWindowTheCurrentOne) {
    WindowTable::install();
    GameScene* gs = gameScene();
    ASSERT_NE(gs, nullptr);
    Form* hall = gs->getCurrentWindow();
    ASSERT_NE(hall, nullptr);
    auto answers = [] { return *AppProbe::ask("window") + " " + *AppProbe::ask("top"); };
    ASSERT_TRUE(AppProbe::has("top"));
    EXPECT_EQ(answers(), "6 6") << "the menu and the guide over the hall are not windows on top";

    // A window drawn under the hall (below its draw order 0) is not on top of it.
    Form* under = StandInForm::create(WINDOW_ID_PHOTO, 0);
    hall->addChild(under, -1);
    EXPECT_EQ(answers(), "6 6");

    Form* reward = WindowMakers::make(WINDOW_ID_REWARD);
    ASSERT_NE(reward, nullptr);
    gs->addPopLayer(reward, 10);
    EXPECT_EQ(answers(), "6 17");

    AlertDialog* question = AlertDialog::createDialog(12, false, nullptr);
    gs->addChild(question, 10);
    EXPECT_EQ(answers(), "6 2") << "the question came last";
    question->setVisible(false);
    EXPECT_EQ(answers(), "6 17") << "a hidden question is not drawn";
    question->removeFromParent();

    // A window inside the current one, drawn over it (as a sub-room in its room), is on top of it,
    // not of the pop-up over them both.
    Form* sub = StandInForm::create(WINDOW_ID_TOILET_SINK, 0);
    hall->addChild(sub, 5);
    EXPECT_EQ(answers(), "6 17");
    reward->removeFromParent();
    EXPECT_EQ(answers(), "6 31");
    sub->removeFromParent();
    EXPECT_EQ(answers(), "6 6");
    under->removeFromParent();
}

}  // namespace
