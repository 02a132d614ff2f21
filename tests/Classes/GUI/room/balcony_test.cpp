// The balcony played inside the game scene from its preview to the celebration: withered flowers
// into the can, six pots grown in their flower pot windows in any order, leaves and dirt.
#include <gtest/gtest.h>

#include "GUI/Item/ItemWidget.h"
#include "GUI/room/BalconyFlowerForm.h"
#include "GUI/room/BalconyForm.h"
#include "engine/files.h"
#include "engine/timeline.h"
#include "framework/SaveManage.h"
#include "game_room_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Plays the whole balcony room in the game scene: the preview, withered flowers into the can, six
// pots, leaves, dirt, then the lottery and the celebration. BalconyTest opens the room and finds
// its widgets by numbered names; growing a pot hands control to a flower pot window, whose report
// comes back to the balcony and closes that pot. Tags carry the progress: a pot keeps its number
// until it is grown, and a leaf or pot that is finished has 0. Steps follow one another by delays,
// so the tests wait to just before and just after each one. BareBalconyTest runs the same room on
// a reduced layout to check that empty steps do not hold it up.
std::string nth(const char* stem, int n) { return stem + std::to_string(n); }

class BalconyTest : public game_room_tests::GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        balcony = dynamic_cast<BalconyForm*>(openRoom(WINDOW_ID_BALCONY));
        ASSERT_NE(balcony, nullptr);
    }
    Widget* can() const { return item("Img_Tools_Trash"); }
    Widget* pot(int n) const { return item(nth("Panel_Pot_", n)); }
    // Counts the direct children that are flower pot windows. Counting shows a second window lying
    // over the first, which a search for one window would not.
    int flowerWindows() const {
        int n = 0;
        for (engine::Node* c : balcony->getChildren()) n += dynamic_cast<BalconyFlowerForm*>(c) != nullptr;
        return n;
    }
    // Step 1 played out: every withered flower into the can, and the can gone again.
    void binTheWitheredFlowers() {
        // The can needs this second to come in before anything can be dropped on it. After the
        // sixth flower the waits add up to 1.1 + 1.0 = 2.1 s, just past the 2 s after which the
        // can has left.
        driver.advance(1.0);
        for (int n = 1; n <= 6; ++n) {
            dragTo(worldOf(item(nth("Img_Bad_Flower_", n))), worldOf(can()));
            driver.advance(1.1);
        }
        driver.advance(1.0);
        ASSERT_EQ(balcony->getStepIndex(), 1);
    }
    BalconyForm* balcony = nullptr;
};

}  // namespace

TEST_F(BalconyTest, PlayedFromThePreviewToTheCelebration) {
    useRealLottery();
    // Cleared so that the 1 read at the end can only come from this play. The balcony's finish is
    // kept under this key, whatever its name suggests.
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_BATHROOM_FINISH, 0);
    EXPECT_EQ(previewWindows, std::vector<int>{WINDOW_ID_BALCONY});
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(item(nth("Img_Good_Flower_", n))->isVisible());
    EXPECT_TRUE(balcony->getStepItems().empty()) << "nothing starts before the preview is over";
    endPreview();

    // Step 1: the can comes in and the withered flowers go into it, shrinking as they fall.
    ASSERT_EQ(balcony->getStepIndex(), 0);
    ASSERT_EQ(balcony->getStepItems().size(), 6u);
    // The can starts from this point and must be back on it when the step ends, so the same
    // coordinates are checked again below.
    EXPECT_EQ(can()->getPosition(), Vec2(740, 235));
    driver.advance(1.0);
    EXPECT_EQ(worldOf(can()), restPoint());
    EXPECT_EQ(can()->getChildByName("Node_Trash")->getLocalZOrder(), 10);
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());
    // The guide may choose any flower that is left, so its position is compared with all six and
    // one match is enough.
    bool atAFlower = false;
    for (int n = 1; n <= 6; ++n)
        atAFlower = atAFlower || guide()->getIndicator()->getPosition() == worldOf(item(nth("Img_Bad_Flower_", n)));
    EXPECT_TRUE(atAFlower);

    Widget* first = item("Img_Bad_Flower_3");
    // Press, move and release are given one by one here, because dragTo would leave no chance to
    // look at the hints while the flower is held.
    driver.press(worldOf(first));
    driver.frames(1);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible()) << "the pick-up shows the way to the can";
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.move(worldOf(can()));
    driver.release(worldOf(can()));
    driver.frames(1);
    // The flower becomes a child of the can, so it travels along when the can leaves.
    EXPECT_EQ(first->getParent(), can());
    EXPECT_EQ(RoomTest::starsOn(balcony, RoomForm::kStarZOrder), 1);
    driver.advance(0.5);
    EXPECT_NEAR(first->getScale(), 0.5f, 0.01f);
    EXPECT_FALSE(first->isVisible()) << "hidden after its 0.5 s jump";
    driver.advance(0.6);
    for (int n : {1, 2, 4, 5, 6}) {
        dragTo(worldOf(item(nth("Img_Bad_Flower_", n))), worldOf(can()));
        // No wait after the sixth flower, so the 1.95 s below are counted from its drop; the 2 s
        // delay then falls between 1.95 and 2.05.
        driver.advance(n == 6 ? 0.0 : 1.1);
    }
    driver.advance(1.95);
    EXPECT_EQ(balcony->getStepIndex(), 0);
    driver.advance(0.1);
    ASSERT_EQ(balcony->getStepIndex(), 1) << "the can has left 2 s after the last flower";
    EXPECT_EQ(can()->getPosition(), Vec2(740, 235));

    // Step 2: the six pots, in any order, each through its own flower pot window.
    for (int n = 1; n <= 6; ++n) {
        // The tag is both the pot's number and its state: above 0 it can still be grown, 0 means
        // done.
        EXPECT_EQ(pot(n)->getTag(), n);
        EXPECT_TRUE(pot(n)->isTouchEnabled());
    }
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    bool atAPot = false;
    for (int n = 1; n <= 6; ++n) atAPot = atAPot || guide()->getClickHand()->getPosition() == worldOf(pot(n));
    EXPECT_TRUE(atAPot);
    // A mixed order shows that no pot waits for another. The last entry, order[5], is pot 3.
    const int order[] = {4, 1, 6, 2, 5, 3};
    for (int k : order) {
        SCOPED_TRACE(k);
        const size_t taps = countEffect("small_tap");
        ASSERT_TRUE(driver.tap(pot(k)));
        EXPECT_EQ(countEffect("small_tap"), taps + 1);
        BalconyFlowerForm* window = openFlowerWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getLocalZOrder(), BalconyForm::kFlowerZOrder);
        EXPECT_EQ(window->getTag(), k);
        EXPECT_EQ(window->getFlowerID(), k);
        EXPECT_FALSE(guide()->getClickHand()->isVisible());
        growFlower(window);
        Widget* good = item(nth("Img_Good_Flower_", k));
        EXPECT_TRUE(good->isVisible());
        // Looked at straight after the window's report, while the growing has only begun; one
        // second later the scale must be exactly 1.
        EXPECT_LT(good->getScale(), 0.2f) << "it grows in from nothing";
        EXPECT_EQ(pot(k)->getTag(), 0);
        EXPECT_FALSE(pot(k)->isTouchEnabled());
        EXPECT_EQ(openFlowerWindow(), nullptr);
        // Left before the waits, so that the 0.5 s to the next step is measured from the sixth
        // flower's report.
        if (k == order[5]) break;
        driver.advance(1.0);
        EXPECT_FLOAT_EQ(good->getScale(), 1.0f);
        // Flowers of pots not yet grown have to stay hidden; a report applied to the wrong pot
        // would show up here.
        for (int other = 1; other <= 6; ++other)
            if (pot(other)->getTag() > 0) {
                EXPECT_FALSE(item(nth("Img_Good_Flower_", other))->isVisible());
            }
        // Makes 1.6 s since the report, past the 1.5 s the guide waits before it points again.
        driver.advance(0.6);
        EXPECT_EQ(balcony->getStepIndex(), 1);
        EXPECT_TRUE(guide()->getClickHand()->isVisible()) << "the guide points at a pot left";
    }
    driver.advance(0.45);
    EXPECT_EQ(balcony->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(balcony->getStepIndex(), 2) << "0.5 s after the sixth flower";

    // Step 3: the auto cleaner swallows each leaf on its first pass.
    driver.advance(1.05);
    ASSERT_NE(balcony->getCurrentTool(), nullptr);
    EXPECT_EQ(balcony->getCurrentTool()->_itemID, 3);
    for (int n = 1; n <= 4; ++n) {
        Widget* leaf = game(nth("Img_Leaf_", n));
        EXPECT_EQ(leaf->getTag(), 1);
        rubFromRest(leaf, 1);
        EXPECT_EQ(leaf->getTag(), 0);
        driver.advance(0.5);
        EXPECT_FALSE(leaf->isVisible());
        EXPECT_NEAR(leaf->getScale(), 0.0f, 0.01f);
        // The fourth leaf gets no extra wait: 0.5 s have passed since it was swallowed, then 0.9
        // and 1.05 s bracket the 1 s to the next step.
        if (n < 4) driver.advance(0.6);
    }
    // One sound for the finished job, not one for each leaf. The mop's step brings the count to 2.
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    driver.advance(0.4);
    EXPECT_EQ(balcony->getStepIndex(), 2);
    driver.advance(0.15);
    ASSERT_EQ(balcony->getStepIndex(), 3) << "1 s after the last leaf";

    // Step 4: the mop fades each spot over 50 moves.
    driver.advance(1.05);
    EXPECT_EQ(balcony->getCurrentTool()->_itemID, 2);
    Widget* spot = game("Img_Dirty_1");
    rubFromRest(spot, 25);
    // Half of the 50 moves leave half of the opacity: 255 * 25 / 50 = 127.5, cut to 127. The
    // second 25 go on from there, so putting the mop down loses nothing.
    EXPECT_EQ(spot->getOpacity(), 127);
    driver.advance(1.0);
    rubFromRest(spot, 25);
    EXPECT_EQ(spot->getOpacity(), 0);
    // Unlike a leaf, a wiped spot is not hidden; only its opacity reaches 0.
    EXPECT_TRUE(spot->isVisible());
    for (int n = 2; n <= 4; ++n) {
        // The wait stands before each rub and not after it, so nothing has been added to the clock
        // when the last spot is done.
        driver.advance(1.0);
        rubFromRest(game(nth("Img_Dirty_", n)), 50);
    }
    EXPECT_EQ(countEffect("tool_job_done"), 2u);
    EXPECT_TRUE(lotteryModules.empty());

    // The end, 1 s after the last spot: the lottery of module 5, then the celebration.
    driver.advance(0.95);
    EXPECT_TRUE(lotteryModules.empty());
    driver.advance(0.1);
    ASSERT_EQ(lotteryModules, std::vector<int>{5});
    ASSERT_NE(balcony->getResultLayer(), nullptr);
    EXPECT_EQ(balcony->getResultLayer()->getLocalZOrder(), RoomForm::kResultZOrder);
    EXPECT_EQ(lastLottery->getParent(), balcony->getResultLayer());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_BATHROOM_FINISH, 0), 1)
        << "the balcony's module is finished today";
    closeLottery(lastLottery);
    // The celebration comes 0.5 s after the lottery closes: not yet at 0.45 s, there at 0.55 s.
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_BALCONY);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
}

TEST_F(BalconyTest, ACancelledPotKeepsItsNumberAndOpensAgain) {
    endPreview();
    binTheWitheredFlowers();
    ASSERT_TRUE(driver.tap(pot(2)));
    BalconyFlowerForm* window = openFlowerWindow();
    ASSERT_NE(window, nullptr);
    driver.advance(1.0);
    // Cancelling must take the window away without reporting a grown flower, so the pot keeps its
    // tag and its touch and the step stays open.
    window->canelOperation(nullptr);
    driver.frames(1);
    EXPECT_EQ(flowerWindows(), 0);
    EXPECT_EQ(pot(2)->getTag(), 2);
    EXPECT_TRUE(pot(2)->isTouchEnabled());
    EXPECT_FALSE(item("Img_Good_Flower_2")->isVisible());
    EXPECT_EQ(balcony->getStepIndex(), 1);
    // The guide's 1.5 s count from the cancelling, as they do after any other action in the room.
    driver.advance(1.45);
    EXPECT_FALSE(guide()->getClickHand()->isVisible());
    driver.advance(0.1);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());

    // A new window, from its first step.
    ASSERT_TRUE(driver.tap(pot(2)));
    window = openFlowerWindow();
    ASSERT_NE(window, nullptr);
    // Index 0 shows that the cancelled window's progress was not carried over, even though the pot
    // is the same.
    EXPECT_EQ(window->getStepIndex(), 0);
    EXPECT_EQ(window->getFlowerID(), 2);
    // While it is open it covers the balcony: another pot cannot be reached.
    EXPECT_TRUE(driver.tap(worldOf(pot(5))));
    EXPECT_EQ(flowerWindows(), 1);
    growFlower(window);
    EXPECT_EQ(pot(2)->getTag(), 0);
    EXPECT_EQ(pot(5)->getTag(), 5);
    EXPECT_EQ(balcony->getStepIndex(), 1);
}

TEST_F(BalconyTest, LeavingWhileAFlowerPotIsOpenGoesToTheHallWithoutAReport) {
    endPreview();
    binTheWitheredFlowers();
    ASSERT_TRUE(driver.tap(pot(6)));
    ASSERT_NE(openFlowerWindow(), nullptr);
    EXPECT_EQ(gs->getCurrentSubFormID(), 0) << "nothing for the menu to cancel";
    gs->showWinForm(WINDOW_ID_HALL);
    // Two frames let the switch to the hall settle. The room was left half done, so no lottery may
    // have been opened.
    driver.frames(2);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_TRUE(lotteryModules.empty());
}

namespace {

// A balcony layout with only its withered flowers and the can: no pots, leaves, dirt or tools.
class BareBalconyTest : public game_room_tests::GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        // The path has to be added after the base SetUp and before the room opens, because the
        // layout is looked up while the room is being made.
        engine::FileUtils::getInstance().addSearchPath("tests/Classes/GUI/room/data/broken_balcony", true);
        balcony = dynamic_cast<BalconyForm*>(openRoom(WINDOW_ID_BALCONY));
        ASSERT_NE(balcony, nullptr);
    }
    BalconyForm* balcony = nullptr;
};

}  // namespace

TEST_F(BareBalconyTest, StepsWithNothingToDoAreSkippedAndTheRoomStillEnds) {
    endPreview();
    driver.advance(1.0);
    for (int n = 1; n <= 6; ++n) {
        dragTo(worldOf(item(nth("Img_Bad_Flower_", n))), worldOf(item("Img_Tools_Trash")));
        driver.advance(1.1);
    }
    // Together with the 1.1 s after the sixth flower this makes 2.05 s, just past the can's
    // leaving.
    driver.advance(0.95);
    ASSERT_EQ(balcony->getStepIndex(), 1) << "the flowers went in as ever";
    EXPECT_TRUE(balcony->getStepTargets().empty());
    driver.advance(0.55);
    EXPECT_EQ(balcony->getStepIndex(), 2) << "no pot to grow: the pots' step gives way after 0.5 s";
    EXPECT_EQ(balcony->getCurrentTool(), nullptr);
    // Leaves and dirt are missing as well, and each of their steps gives way after 1 s. The room
    // then reaches its lottery without a tool job being done.
    driver.advance(1.05);
    EXPECT_EQ(balcony->getStepIndex(), 3);
    EXPECT_TRUE(lotteryModules.empty());
    driver.advance(1.05);
    EXPECT_EQ(lotteryModules, std::vector<int>{5});
}
