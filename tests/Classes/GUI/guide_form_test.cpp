// The guide overlay's hints: click hand, indicator and track hand.
#include "window_fixture.h"

using namespace engine;

namespace {

// Drives the guide overlay of a started game through its show and hide calls, then reads each
// hint's visibility, position and running actions while the driver steps time forward. The fixture
// marks the day's board as shown before starting, so no task board interferes, and keeps the
// overlay in `g` for the test bodies. The click hand, indicator and track hand are separate nodes:
// a hint can be hidden while its movement still runs, so visibility and actions are checked apart.
class GuideTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
        startGame();
        g = guide();
        // A fatal failure during set-up makes the test framework skip the test body, so no test
        // goes on with a null `g`.
        ASSERT_NE(g, nullptr);
    }
    UIGuideForm* g = nullptr;
};

TEST_F(GuideTest, HintsAreHiddenAfterBuildingAndShowingFlagFollowsClickAndTrackOnly) {
    EXPECT_FALSE(g->getTrackHand()->isVisible());
    EXPECT_FALSE(g->getClickHand()->isVisible());
    EXPECT_FALSE(g->getIndicator()->isVisible());
    g->showIndicator(Vec2(100, 100));
    EXPECT_TRUE(g->getIndicator()->isVisible());
    // The indicator alone does not count as showing; only the two hands do.
    EXPECT_FALSE(g->isShowing());
    g->showClick(Vec2(200, 300));
    EXPECT_TRUE(g->isShowing());
    EXPECT_EQ(g->getClickHand()->getPosition(), Vec2(200, 300));
    g->hideIndicator();
    EXPECT_TRUE(g->isShowing());
    g->hideClick();
    EXPECT_FALSE(g->isShowing());
}

TEST_F(GuideTest, TrackHandTravelsAtFourHundredUnitsASecondAndPausesOneSecond) {
    g->showSlideGuide(Vec2(100, 100), Vec2(500, 100));
    EXPECT_TRUE(g->getTrackHand()->isVisible());
    EXPECT_TRUE(g->isShowing());
    driver.advance(0.5);
    // Half a second at 400 units a second is 200 units, so 100 becomes 300. The tolerance of 10
    // allows for 0.025 s of frame stepping.
    EXPECT_NEAR(g->getTrackHand()->getPositionX(), 300, 10);
    driver.advance(0.55);
    EXPECT_NEAR(g->getTrackHand()->getPositionX(), 500, 1);
    // The total is now 1.95 s: 1 s of travel and 0.95 s of the pause.
    driver.advance(0.9);
    EXPECT_NEAR(g->getTrackHand()->getPositionX(), 500, 1) << "the 1 s pause";
    // At 2.15 s the second round is 0.15 s old, which puts the hand near 160.
    driver.advance(0.2);
    EXPECT_LT(g->getTrackHand()->getPositionX(), 200) << "back to the start for the next round";
    // hideGuide leaves the movement running unseen; hideTrack stops it.
    g->hideGuide();
    EXPECT_FALSE(g->getTrackHand()->isVisible());
    EXPECT_NE(g->getTrackHand()->getActionByTag(UIGuideForm::kMoveTag), nullptr);
    g->hideTrack();
    EXPECT_EQ(g->getTrackHand()->getNumberOfRunningActions(), 0u);
}

TEST_F(GuideTest, PathsOfNoOrOnePointOnlyPause) {
    // A known position set by hand shows that an empty path leaves the hand where it was.
    g->getTrackHand()->setPosition(Vec2(10, 20));
    g->startTrack({});
    EXPECT_TRUE(g->isShowing());
    driver.advance(1.5);
    EXPECT_EQ(g->getTrackHand()->getPosition(), Vec2(10, 20));
    g->startTrack({Vec2(40, 50)});
    driver.advance(0.1);
    EXPECT_EQ(g->getTrackHand()->getPosition(), Vec2(40, 50));
    // Equal points give a distance of zero, and the hand must still rest on the point.
    g->startTrack({Vec2(40, 50), Vec2(40, 50)});
    driver.advance(0.5);
    EXPECT_EQ(g->getTrackHand()->getPosition(), Vec2(40, 50));
}

TEST_F(GuideTest, SwipeGoesToAndFroAboutThePoint) {
    g->showSwipeGuide(Vec2(300, 400));
    // The swipe starts at once, 100 units left of the point, and turns 100 units right of it.
    EXPECT_EQ(g->getTrackHand()->getPosition(), Vec2(200, 400));
    driver.advance(0.5);
    EXPECT_NEAR(g->getTrackHand()->getPositionX(), 400, 8);
    driver.advance(0.5);
    EXPECT_NEAR(g->getTrackHand()->getPositionX(), 200, 8);
    // A switched window hides every hint.
    g->showClick(Vec2(1, 1));
    g->showIndicator(Vec2(1, 1));
    gameScene()->showWinForm(WINDOW_ID_HALL);
    EXPECT_FALSE(g->getTrackHand()->isVisible());
    EXPECT_FALSE(g->getClickHand()->isVisible());
    EXPECT_FALSE(g->getIndicator()->isVisible());
    EXPECT_FALSE(g->isShowing());
}

TEST_F(GuideTest, TouchesReachTheWindowsBelowWhileHintsShow) {
    g->showClick(Vec2(170, 505));
    g->showIndicator(Vec2(170, 505));
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    // The chosen room ends the hall's hints: none points at the hall behind the story.
    EXPECT_FALSE(g->getClickHand()->isVisible());
    EXPECT_FALSE(g->getIndicator()->isVisible());
    driver.advance(0.55);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG), nullptr);
    EXPECT_FALSE(g->getIndicator()->isVisible());
}

TEST_F(GuideTest, HideGuideLeavesTheMovementRunningAndHideTrackStopsIt) {
    Node* hand = g->getTrackHand();
    g->showSlideGuide(Vec2(100, 100), Vec2(500, 100));
    driver.advance(0.25);
    g->hideGuide();
    EXPECT_FALSE(hand->isVisible());
    EXPECT_FALSE(g->isShowing());
    // In another 0.25 s the hand covers about 100 units, so the 50 asked for below leaves a wide
    // margin.
    const float x = hand->getPositionX();
    driver.advance(0.25);
    EXPECT_GT(hand->getPositionX(), x + 50) << "the hidden hand goes on moving";
    g->hideTrack();
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    const Vec2 stopped = hand->getPosition();
    driver.advance(1.0);
    EXPECT_EQ(hand->getPosition(), stopped);
}

TEST_F(GuideTest, NewMovementsReplaceTheRunningOneAndOnlyAPathStopsTheHandsOtherActions) {
    Node* hand = g->getTrackHand();
    // A path replaces a swipe and every other action of the hand; the click hand's timeline stays.
    const size_t clickActions = g->getClickHand()->getNumberOfRunningActions();
    // With no action here, the later check that the count is unchanged would prove nothing.
    ASSERT_GT(clickActions, 0u) << "the click hand loops its timeline";
    g->showSwipeGuide(Vec2(300, 400));
    // This rotation stands for an action that has nothing to do with the guide's movement.
    hand->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    g->showSlideGuide(Vec2(100, 100), Vec2(100, 500));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
    EXPECT_NE(hand->getActionByTag(UIGuideForm::kMoveTag), nullptr);
    driver.advance(0.5);
    // A leftover swipe would pull x to between 200 and 400.
    EXPECT_NEAR(hand->getPositionX(), 100, 1e-3) << "no swipe left";
    EXPECT_EQ(g->getClickHand()->getNumberOfRunningActions(), clickActions);
    // A swipe replaces the path but leaves the hand's other actions alone.
    hand->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    g->showSwipeGuide(Vec2(300, 400));
    // The rotation and the swipe make two; a third would be the old path.
    EXPECT_EQ(hand->getNumberOfRunningActions(), 2u);
    driver.advance(0.5);
    EXPECT_NEAR(hand->getPositionY(), 400, 1e-3) << "no path left";
    EXPECT_NEAR(hand->getPositionX(), 400, 8);
}

}  // namespace
