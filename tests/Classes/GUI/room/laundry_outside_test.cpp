// The clothes line outside the laundry: built at once without a preview, the clothes hung, dried
// under the alarm clock and taken in, and the lottery of the laundry's module.
#include <gtest/gtest.h>

#include "GUI/reward/LotteryForm.h"
#include "GUI/room/LaundryOutsideForm.h"
#include "engine/files.h"
#include "engine/skeleton.h"
#include "framework/SaveManage.h"
#include "kitchen_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

class OutsideTest : public kitchen_tests::KitchenRoomsTest {
protected:
    void SetUp() override {
        KitchenRoomsTest::SetUp();
        outside = dynamic_cast<LaundryOutsideForm*>(enterRoom(WINDOW_ID_LAUNDRY_OUTSIDE));
        ASSERT_NE(outside, nullptr) << "window 71 at once";
    }
    Widget* cloth(int n) { return item("Img_Cloth_" + std::to_string(n)); }
    Widget* line(int n) { return item("Img_Cloth_Clean_" + std::to_string(n)); }
    void move(Widget* from, Widget* to) {
        dragTo(worldOf(from), worldOf(to));
        ASSERT_TRUE(advanceUntil([to] { return to->isVisible(); }, 1.0)) << from->getName();
    }
    void hangAll() {
        for (int n = 1; n <= 6; ++n) {
            move(cloth(n), line(n));
            driver.advance(0.6);
        }
        ASSERT_EQ(outside->getStepIndex(), 1);
    }
    bool dryingPicturesShown() {
        bool all = true, none = true;
        auto look = [&](engine::Node* holder) {
            for (engine::Node* c : holder->getChildren()) {
                if (dynamic_cast<ItemWidget*>(c)) continue;
                (c->isVisible() ? none : all) = false;
            }
        };
        for (int n = 1; n <= 6; ++n) look(line(n));
        look(game("Img_Sun"));
        EXPECT_TRUE(all || none) << "the drying pictures show and hide together";
        return all;
    }
    LaundryOutsideForm* outside = nullptr;
};

}  // namespace

TEST_F(OutsideTest, StartsWithAnEmptyLineAndHangsEachClothOnItsOwnPlace) {
    EXPECT_TRUE(previewWindows.empty()) << "no preview";
    ASSERT_EQ(outside->getStepIndex(), 0);
    ASSERT_EQ(outside->getStepItems().size(), 6u);
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(line(n)->isVisible()) << n;
    EXPECT_FALSE(dryingPicturesShown());
    EXPECT_EQ(item("Img_Bag_1_Cover")->getLocalZOrder(), 2);
    EXPECT_EQ(item("Img_Bag_2_Cover")->getLocalZOrder(), 2);
    EXPECT_EQ(driver.find("Particle_Sun")->getLocalZOrder(), -1);
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());

    // On the neighbour's place: home again, and the guide back 1.5 s later.
    const Vec2 home = cloth(2)->getPosition();
    dragTo(worldOf(cloth(2)), worldOf(line(3)));
    driver.advance(1.45);
    EXPECT_EQ(cloth(2)->getPosition(), home);
    EXPECT_FALSE(line(3)->isVisible());
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.1);
    EXPECT_TRUE(guide()->getIndicator()->isVisible());

    // Hung: the cloth waits hidden at home in its bag, its place shows on the line.
    move(cloth(2), line(2));
    EXPECT_FALSE(cloth(2)->isVisible());
    EXPECT_EQ(cloth(2)->getPosition(), home);
    EXPECT_EQ(cloth(2)->getLocalZOrder(), 1);
    EXPECT_EQ(starsOn(outside), 1);
    for (int n : {6, 1, 5, 3}) {
        move(cloth(n), line(n));
        driver.advance(0.6);
    }
    move(cloth(4), line(4));
    driver.advance(0.45);
    EXPECT_EQ(outside->getStepIndex(), 0);
    driver.advance(0.1);
    EXPECT_EQ(outside->getStepIndex(), 1) << "0.5 s after the sixth";
}

TEST_F(OutsideTest, TheClockDriesTheClothesAndItsEndBringsTheTakingIn) {
    hangAll();
    // Step 2 started 0.5 s after the sixth cloth, 0.1 s ago.
    engine::SkeletonAnimation* clock = outside->getClock();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getParent(), outside);
    EXPECT_EQ(clock->getLocalZOrder(), LaundryOutsideForm::kClockZOrder);
    EXPECT_EQ(clock->getPosition(), Vec2(320, 480));
    EXPECT_TRUE(dryingPicturesShown());
    EXPECT_TRUE(isLoopRunning("clock_tick"));
    // It pops in: to 1.05 in 0.2 s, back to 1.0 in 0.2 s.
    EXPECT_GT(clock->getScale(), 0.3f);
    EXPECT_LT(clock->getScale(), 1.0f);
    driver.advance(0.1);
    EXPECT_NEAR(clock->getScale(), 1.05f, 0.01f);
    driver.advance(0.25);
    EXPECT_FLOAT_EQ(clock->getScale(), 1.0f);

    // No input and no hint while the clothes dry.
    EXPECT_FALSE(driver.tap(worldOf(line(1)))) << "no input while the clothes dry";
    driver.advance(1.0);
    EXPECT_TRUE(line(1)->isVisible());
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    EXPECT_EQ(countEffect("clock_alarm"), 0u);

    // The clock's "sound" event, 2.0 s in: the alarm rings and the drying pictures go.
    ASSERT_TRUE(advanceUntil([&] { return countEffect("clock_alarm") == 1; }, 1.0));
    EXPECT_TRUE(isLoopRunning("clock_alarm"));
    EXPECT_FALSE(dryingPicturesShown());
    EXPECT_EQ(outside->getStepIndex(), 1);

    // Its end, 1.0 s later: the clock goes, both loops stop; the taking in 0.5 s after that.
    ASSERT_TRUE(advanceUntil([&] { return !clock->isVisible(); }, 1.1));
    EXPECT_FALSE(isLoopRunning("clock_tick"));
    EXPECT_FALSE(isLoopRunning("clock_alarm"));
    driver.advance(0.45);
    EXPECT_EQ(outside->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(outside->getStepIndex(), 2);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(line(n)->isVisible());
        EXPECT_EQ(line(n)->getTag(), 1);
    }
    EXPECT_EQ(item("Img_Bag_1_Cover")->getLocalZOrder(), 2);
}

TEST_F(OutsideTest, TakenInTheClothesEndInTheLotteryOfTheLaundrysModule) {
    // The real lottery, which marks its module finished today as it is built.
    RoomHooks::makeLottery = [this](int module, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
        lotteryModules.push_back(module);
        lastLottery = LotteryForm::create(module, std::move(onClose));
        return lastLottery;
    };
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 7);
    hangAll();
    ASSERT_TRUE(advanceUntil([&] { return outside->getStepIndex() == 2; }, 4.0));
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());

    // In step 3 each cloth goes only back to its own place in the bag.
    const Vec2 home = line(5)->getPosition();
    dragTo(worldOf(line(5)), worldOf(cloth(6)));
    driver.advance(1.0);
    EXPECT_EQ(line(5)->getPosition(), home);
    EXPECT_FALSE(cloth(6)->isVisible());

    for (int n : {5, 4, 3, 2, 1}) {
        move(line(n), cloth(n));
        EXPECT_FALSE(line(n)->isVisible()) << "off the line";
        driver.advance(0.6);
    }
    EXPECT_EQ(outside->getStepIndex(), 2);
    move(line(6), cloth(6));
    driver.advance(0.45);
    EXPECT_TRUE(lotteryModules.empty());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_LIVINGROOM_FINISH, 0), 0);
    driver.advance(0.1);
    EXPECT_EQ(outside->getStepIndex(), 3);
    ASSERT_EQ(lotteryModules, std::vector<int>{4}) << "the laundry's module, not window 71's";
    ASSERT_NE(outside->getResultLayer(), nullptr);
    EXPECT_EQ(lastLottery->getParent(), outside->getResultLayer());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(4 + 4), 0), 1) << "laundry finished today";
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_TOILET_FINISH, 0), 0);

    // A late landing once the step is over changes nothing.
    ItemWidget* first = outside->getStepItems().front();
    const int stars = starsOn(outside);
    first->_triggerCallback(first);
    EXPECT_EQ(starsOn(outside), stars);
    driver.advance(1.0);
    EXPECT_EQ(lotteryModules.size(), 1u);
}

TEST_F(OutsideTest, LeavingBeforeTheLotterySavesNothing) {
    hangAll();
    gs->showWinForm(WINDOW_ID_HALL);
    driver.frames(2);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_FALSE(isLoopRunning("clock_tick"));
    driver.advance(4.0);
    EXPECT_TRUE(lotteryModules.empty());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(4 + 4), 0), 0);
}

TEST_F(OutsideTest, AClockThatDoesNotLoadDoesNotHoldTheClothesOnTheLine) {
    engine::FileUtils::getInstance().addSearchPath("tests/Classes/GUI/room/data/broken_files", true);
    testing_support::LogCapture logs;
    hangAll();
    EXPECT_TRUE(logs.contains("clock"));
    EXPECT_FALSE(dryingPicturesShown());
    EXPECT_FALSE(isLoopRunning("clock_tick"));
    driver.advance(0.35);
    EXPECT_EQ(outside->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(outside->getStepIndex(), 2) << "0.5 s after the drying began";
    move(line(1), cloth(1));
    EXPECT_TRUE(cloth(1)->isVisible());
}
