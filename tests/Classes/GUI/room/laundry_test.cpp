// The laundry played from its preview through both washes, on exact times, and on through the
// clothes line (window 71) to the laundry's lottery and the celebration.
#include <gtest/gtest.h>

#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/room/LaundryForm.h"
#include "GUI/room/LaundryOutsideForm.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "kitchen_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Frames of the bottles' node files at 60 per second.
constexpr double kHit = 40 / 60.0;
// Together with kHit this spaces the taps in pour(): 0.2 + 0.667 + 0.333 + 0.1 s of slack makes
// 1.3 s from one hit to the next. The 60.0 matters, since 20 / 60 in whole numbers would be 0.
constexpr double kTriggerStand = 20 / 60.0;

// The helpers stop at a known moment, the last landing or the end of a pour, so that the tests can
// count delays from there. Times are checked in pairs: 0.45 s must be too early and 0.1 s more
// must be enough for a delay of 0.5 s.
class LaundryTest : public kitchen_tests::KitchenRoomsTest {
protected:
    // An ASSERT that fails in here keeps the test body from running, so the tests may use laundry
    // without a null check.
    void SetUp() override {
        KitchenRoomsTest::SetUp();
        // An amount other than 0, so that the last check of the play-through can tell coins left
        // alone from coins reset or paid.
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 7);
        laundry = dynamic_cast<LaundryForm*>(enterRoom(WINDOW_ID_LAUNDRY));
        ASSERT_NE(laundry, nullptr) << "the laundry after the 3 s loading screen";
    }
    // Drags the thing onto its place and waits until it has landed.
    void place(Widget* thing, Widget* target, const std::function<bool()>& landed) {
        // What counts as landed is passed in because it differs: a hidden picture turns visible,
        // or a bundle gets a new parent. An ASSERT that fails in a helper leaves just the helper,
        // and the test goes on.
        dragTo(worldOf(thing), worldOf(target));
        ASSERT_TRUE(advanceUntil(landed, 1.0)) << thing->getName();
    }
    // There is no wait after the last cloth, so the caller's clock starts at its landing. The
    // numbers must not repeat: a twin already showing would count as landed at once, and an
    // earlier copy of the last number would skip its pause.
    void placeCloths(const std::vector<int>& order) {
        for (int n : order) {
            Widget* twin = game("Img_Cloth_" + std::to_string(n));
            // The same name stands for two widgets: item() finds the cloth that is carried, game()
            // the picture at its place, which shows once the cloth has landed.
            place(item("Img_Cloth_" + std::to_string(n)), twin, [twin] { return twin->isVisible(); });
            if (n != order.back()) driver.advance(0.6);
        }
    }
    // The drum takes the bundle over as its child, and that change of parent is the sign of
    // landing. Being a child is also what makes the bundle turn with the drum later.
    void bundleIntoDrum(const char* name) {
        Widget* bundle = item(name);
        place(bundle, laundry->getDrum(), [&] { return bundle->getParent() == laundry->getDrum(); });
    }
    // Drops the bottle on the drawer and pours three times; returns at the end of its job.
    void pour(const char* name) {
        Widget* bottle = item(name);
        Widget* drawer = game("Img_Washer_Drawer");
        // The tappable object of the bottle's step, looked up before the drag. The taps below ask
        // for its centre afresh each time, so they hit it where it stands by the drawer.
        ItemWidget* it = laundry->getStepItems().front();
        dragTo(worldOf(bottle), worldOf(drawer));
        driver.advance(1.0);
        for (int hit = 1; hit <= 3; ++hit) {
            EXPECT_TRUE(driver.tap(engine::testing::Driver::centreOf(it)));
            // The third tap gets no fixed wait; the condition below finds the end of its pour
            // instead.
            if (hit < 3) driver.advance(0.2 + kHit + kTriggerStand + 0.1);
        }
        // The drawer's tag counts the pours still to take, from 3 down to 0. The hit must have
        // stopped playing as well, so the delays that follow count from the later of the two.
        ASSERT_TRUE(advanceUntil([&] { return drawer->getTag() == 0 && !it->_isHitPlaying; }, 2.0));
    }
    // The washer runs 1 s after the end of the pouring and 4 s long.
    void runWasher(int nextIndex) {
        // Must be called straight after pour(), because the wait is measured from its end: silent
        // at 0.95 s, running at 1.05 s.
        driver.advance(0.95);
        EXPECT_EQ(countEffect("washer_running"), runs);
        driver.advance(0.1);
        ++runs;
        ASSERT_EQ(countEffect("washer_running"), runs);
        EXPECT_TRUE(isLoopRunning("washer_running"));
        // About 2 s into the run, when the spinning and pulsing can be seen. Then 1.05 + 2.0 +
        // 1.85 = 4.9 s after the pour is 3.9 s of running, still the old step, and 0.1 s more
        // completes the 4.0 s.
        driver.advance(2.0);
        Widget* drum = laundry->getDrum();
        EXPECT_GT(drum->getNumberOfRunningActions(), 0u) << "the drum spins";
        EXPECT_EQ(drum->getChildrenCount(), 1u) << "with the bundle inside";
        EXPECT_NE(laundry->getWasher()->getScale(), 1.0f) << "the washer pulses";
        driver.advance(1.85);
        EXPECT_EQ(laundry->getStepIndex(), nextIndex - 1);
        driver.advance(0.1);
        ASSERT_EQ(laundry->getStepIndex(), nextIndex) << "4.0 s after the start";
        EXPECT_FALSE(isLoopRunning("washer_running"));
        // The drum must be empty, still and upright again: a bundle put in as its child would
        // otherwise share the space or lie at an angle.
        EXPECT_EQ(drum->getChildrenCount(), 0u);
        EXPECT_EQ(drum->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(drum->getRotation(), 0.0f);
        EXPECT_FLOAT_EQ(laundry->getWasher()->getScale(), 1.0f);
        EXPECT_TRUE(game("Img_Cover_Open")->isVisible());
        EXPECT_FALSE(game("Img_Cover_Close")->isVisible());
    }
    // Open and shut are two pictures that swap. Checking both catches a door drawn twice or not at
    // all.
    void expectDoorOpen(bool open) {
        EXPECT_EQ(game("Img_Cover_Open")->isVisible(), open);
        EXPECT_EQ(game("Img_Cover_Close")->isVisible(), !open);
    }
    LaundryForm* laundry = nullptr;
    // How many washer runs have been heard so far. runWasher() compares it with the total count of
    // the sound, so a run played without that helper has to be added by hand.
    size_t runs = 0;
};

}  // namespace

// Step numbers in the comments count from 1 and getStepIndex() from 0, so step 3 is index 2.
TEST_F(LaundryTest, PlayedFromThePreviewThroughTheClothesLineToTheLottery) {
    ASSERT_EQ(previewWindows, std::vector<int>{WINDOW_ID_LAUNDRY});
    closePreview();
    ASSERT_EQ(laundry->getStepIndex(), 0);
    ASSERT_EQ(laundry->getStepItems().size(), 6u);
    EXPECT_EQ(item("Img_Bag_1")->getLocalZOrder(), 2);
    EXPECT_EQ(item("Img_Bag_2")->getLocalZOrder(), 2);
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());

    // Step 1: a cloth over another cloth's place flies home; the guide is back 1.5 s later.
    const Vec2 home = item("Img_Cloth_1")->getPosition();
    // Cloth 1 is let go over the place of cloth 4. The position is compared exactly, so the flight
    // home must end on the very starting point.
    dragTo(worldOf(item("Img_Cloth_1")), worldOf(game("Img_Cloth_4")));
    driver.advance(1.45);
    EXPECT_EQ(item("Img_Cloth_1")->getPosition(), home);
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.1);
    EXPECT_TRUE(guide()->getIndicator()->isVisible());
    // The mixed order shows that the cloths need not go in by number. Cloth 3 lands last, and its
    // twin is the one checked just before the step ends.
    placeCloths({6, 2, 4, 1, 5, 3});
    driver.advance(0.45);
    EXPECT_EQ(laundry->getStepIndex(), 0);
    EXPECT_TRUE(game("Img_Cloth_3")->isVisible());
    driver.advance(0.1);
    ASSERT_EQ(laundry->getStepIndex(), 1) << "0.5 s after the sixth cloth";
    // The sorted cloths disappear as the step changes, and the two dirty bundles take over from
    // them.
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(game("Img_Cloth_" + std::to_string(n))->isVisible()) << n;
    EXPECT_TRUE(item("Img_Cloth_Dirty_1")->isVisible());
    EXPECT_TRUE(item("Img_Cloth_Dirty_2")->isVisible());

    // Step 2: the click hand half the washer's height above it; one tap opens the door.
    Widget* washer = laundry->getWasher();
    ASSERT_NE(washer, nullptr);
    EXPECT_TRUE(washer->isTouchEnabled());
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    EXPECT_EQ(guide()->getClickHand()->getPosition(),
              worldOf(washer) + Vec2(0, washer->getContentSize().height / 2));
    ASSERT_TRUE(driver.tap(worldOf(washer)));
    EXPECT_EQ(countEffect("put_straight"), 1u);
    expectDoorOpen(true);
    // Touch is switched off with the opening itself, not with the step change 0.5 s later, so a
    // quick second tap in between cannot open the door again.
    EXPECT_FALSE(washer->isTouchEnabled());
    EXPECT_FALSE(driver.tap(worldOf(washer))) << "the open door takes no tap";
    EXPECT_EQ(countEffect("put_straight"), 1u) << "a second tap does nothing";
    EXPECT_EQ(starsOn(laundry), 0) << "no star for the door";
    // Shorter than the usual 0.45 s, because the frames of the second tap already count towards
    // the 0.5 s before step 3.
    driver.advance(0.4);  // the second tap took two frames
    EXPECT_EQ(laundry->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(laundry->getStepIndex(), 2);

    // Step 3: bundle 2 into the drum, where it lies at half its own size.
    driver.advance(0.5);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible());
    Widget* bundle = item("Img_Cloth_Dirty_2");
    bundleIntoDrum("Img_Cloth_Dirty_2");
    // The position is in the drum's own coordinates now that the bundle is its child: one of 120
    // by 80 would lie at (60, 40).
    EXPECT_EQ(bundle->getPosition(),
              Vec2(bundle->getContentSize().width / 2, bundle->getContentSize().height / 2));
    EXPECT_FALSE(guide()->getTrackHand()->isVisible());
    driver.advance(0.45);
    expectDoorOpen(true);
    EXPECT_EQ(laundry->getStepIndex(), 2);
    driver.advance(0.1);
    // The sound serves both ways: once for opening the door, once for shutting it.
    EXPECT_EQ(countEffect("put_straight"), 2u);
    expectDoorOpen(false);
    ASSERT_EQ(laundry->getStepIndex(), 3);

    // Step 4: the drawer opens with three pours to take; then the run.
    Widget* drawer = game("Img_Washer_Drawer");
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->getTag(), 3);
    driver.advance(0.5);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible()) << "a slide from the bottle to the drawer";
    pour("Img_Liquid_2");
    driver.advance(0.45);
    EXPECT_TRUE(drawer->isVisible());
    driver.advance(0.1);
    EXPECT_FALSE(drawer->isVisible()) << "0.5 s after the third pour";
    // This run is followed by hand, not with runWasher(), because the drawer closes at 0.5 s,
    // inside the first second that the helper lets pass unchecked.
    runs = 0;
    // (the run comes 1.0 s after the pour's end: 0.55 s have passed)
    driver.advance(0.4);
    EXPECT_EQ(countEffect("washer_running"), 0u);
    driver.advance(0.1);
    ASSERT_EQ(countEffect("washer_running"), 1u);
    // Brings the counter level with the run just heard, so that runWasher() expects the second one
    // next.
    runs = 1;
    // Time since the pour: 1.05 + 3.85 = 4.9 s, which is 3.9 s of the 4.0 s run.
    driver.advance(3.85);
    EXPECT_EQ(laundry->getStepIndex(), 3);
    driver.advance(0.1);
    ASSERT_EQ(laundry->getStepIndex(), 4) << "the first run leads to step 5";
    expectDoorOpen(true);
    EXPECT_EQ(laundry->getDrum()->getChildrenCount(), 0u);
    Widget* bottle = item("Img_Liquid_2");
    driver.advance(1.0);
    EXPECT_TRUE(bottle->isVisible()) << "the used bottle stays at its home";
    EXPECT_FALSE(bottle->isTouchEnabled());

    // Step 5: the clean bundle out; step 6 0.5 s later.
    EXPECT_TRUE(item("Img_Cloth_Clean_2")->isVisible());
    Widget* basket2 = item("Img_Cloth_Clean_2_1");
    place(item("Img_Cloth_Clean_2"), basket2, [basket2] { return basket2->isVisible(); });
    driver.advance(0.45);
    EXPECT_EQ(laundry->getStepIndex(), 4);
    driver.advance(0.1);
    ASSERT_EQ(laundry->getStepIndex(), 5);

    // Steps 6 and 7: bundle 1, the other bottle, the second run leads to step 8.
    bundleIntoDrum("Img_Cloth_Dirty_1");
    driver.advance(0.55);
    ASSERT_EQ(laundry->getStepIndex(), 6);
    expectDoorOpen(false);
    pour("Img_Liquid_1");
    // The same washing as before, but it must lead from index 6 to 7, where the first run led from
    // 3 to 4.
    runWasher(7);

    // Step 8: the last clean bundle; the door shuts 0.5 s and the line comes 1.0 s later.
    Widget* basket1 = item("Img_Cloth_Clean_1_1");
    // Taken before the landing and compared by difference, since the earlier doors have already
    // added to the count.
    const size_t doors = countEffect("put_straight");
    place(item("Img_Cloth_Clean_1"), basket1, [basket1] { return basket1->isVisible(); });
    driver.advance(0.45);
    expectDoorOpen(true);
    driver.advance(0.1);
    expectDoorOpen(false);
    EXPECT_EQ(countEffect("put_straight"), doors + 1);
    driver.advance(0.4);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_LAUNDRY);
    driver.advance(0.1);
    ASSERT_EQ(gs->getCurrentForm(), WINDOW_ID_LAUNDRY_OUTSIDE) << "at once, without the loading screen";
    EXPECT_TRUE(lotteryModules.empty()) << "no lottery in the laundry";
    EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished);

    // The clothes line: hang, dry, take in; then the lottery of the laundry's module.
    auto* outside = dynamic_cast<LaundryOutsideForm*>(gs->getCurrentWindow());
    // The current window has changed, so item() now finds the clothes line's widgets under names
    // the laundry used too. The laundry pointer is not used after this.
    ASSERT_NE(outside, nullptr);
    ASSERT_EQ(outside->getStepIndex(), 0);
    for (int n = 1; n <= 6; ++n) {
        Widget* line = item("Img_Cloth_Clean_" + std::to_string(n));
        place(item("Img_Cloth_" + std::to_string(n)), line, [line] { return line->isVisible(); });
        driver.advance(0.6);
    }
    ASSERT_EQ(outside->getStepIndex(), 1);
    // The drying takes about 3.5 s: 2.0 s to the alarm, 1.0 s to the clock's end and 0.5 s to the
    // next step. The limit of 4.0 s leaves some slack.
    ASSERT_TRUE(advanceUntil([&] { return outside->getStepIndex() == 2; }, 4.0));
    for (int n = 1; n <= 6; ++n) {
        Widget* bag = item("Img_Cloth_" + std::to_string(n));
        place(item("Img_Cloth_Clean_" + std::to_string(n)), bag, [bag] { return bag->isVisible(); });
        // No pause after the sixth cloth, so that the 0.55 s below run from its landing and just
        // pass the 0.5 s before the lottery.
        if (n < 6) driver.advance(0.6);
    }
    driver.advance(0.55);
    // Looked up by the laundry's window and not by the clothes line's, although the lottery opens
    // over the latter: both rooms count as one module.
    const Module* module = ItemList::getInstance()->getModuleByWindowID(WINDOW_ID_LAUNDRY);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(lotteryModules, std::vector<int>{module->ID});
    EXPECT_EQ(module->ID, 4);
    closeLottery(lastLottery);
    driver.advance(0.55);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 7) << "the rooms pay nothing themselves";
}

// A touch that starts on the washer and slides off must leave it shut and still ready for a proper
// tap.
TEST_F(LaundryTest, TheWasherOpensOnlyForATouchThatEndsOnIt) {
    closePreview();
    placeCloths({1, 2, 3, 4, 5, 6});
    driver.advance(0.55);
    ASSERT_EQ(laundry->getStepIndex(), 1);
    Widget* washer = laundry->getWasher();
    driver.press(worldOf(washer));
    // A frame between press, move and release lets each be handled by itself.
    driver.frames(1);
    driver.move(Vec2(100, 850));
    driver.frames(1);
    driver.release(Vec2(100, 850));
    // Twice the 0.5 s that an opened door needs to bring the next step, so a late opening would
    // show up here.
    driver.advance(1.0);
    expectDoorOpen(false);
    EXPECT_TRUE(washer->isTouchEnabled());
    EXPECT_EQ(laundry->getStepIndex(), 1);
    ASSERT_TRUE(driver.tap(worldOf(washer)));
    expectDoorOpen(true);
}
