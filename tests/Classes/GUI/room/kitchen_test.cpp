// The kitchen played from its preview to the celebration, on exact times; its sink opened and
// reported over it, and left with the kitchen.
#include <algorithm>

#include <gtest/gtest.h>

#include "GUI/room/KitchenForm.h"
#include "GUI/room/KitchenSinkForm.h"
#include "engine/ui.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "kitchen_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

class KitchenTest : public kitchen_tests::KitchenRoomsTest {
protected:
    void SetUp() override {
        KitchenRoomsTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 7);
        kitchen = dynamic_cast<KitchenForm*>(enterRoom(WINDOW_ID_KITCHEN));
        ASSERT_NE(kitchen, nullptr) << "the kitchen after the 3 s loading screen";
    }
    // Drags the thing onto its place and waits until it has landed (its target shows).
    void place(Widget* thing, Widget* target) {
        dragTo(worldOf(thing), worldOf(target));
        ASSERT_TRUE(advanceUntil([&] { return target->isVisible(); }, 1.0)) << thing->getName();
    }
    void rubAll(const std::vector<std::string>& spots, int moves) {
        for (const auto& s : spots) {
            rub(kRest, worldOf(game(s)), moves);
            driver.advance(1.0);  // the mop is back at its rest
        }
    }
    // Plays the sink from its first tap to its report.
    void washInTheSink(KitchenSinkForm* sink) {
        ASSERT_TRUE(driver.tap(worldOf(game("Img_Switch_1", sink))));
        for (int n = 1; n <= 3; ++n) rub(worldOf(item("Img_Rag", sink)), worldOf(item("Img_Disk_" + std::to_string(n), sink)), 50);
        driver.advance(1.05);
        ASSERT_TRUE(driver.tap(worldOf(game("Img_Switch_1", sink))));
    }
    const Vec2 kRest{585, 470};
    KitchenForm* kitchen = nullptr;
};

}  // namespace

TEST_F(KitchenTest, PlayedFromThePreviewToTheCelebration) {
    // The preview of window 40 comes first; its end starts the fridge step.
    ASSERT_EQ(previewWindows, std::vector<int>{WINDOW_ID_KITCHEN});
    EXPECT_TRUE(kitchen->getStepItems().empty());
    closePreview();
    ASSERT_EQ(kitchen->getStepIndex(), 0);
    ASSERT_EQ(kitchen->getStepItems().size(), 1u);
    EXPECT_EQ(kitchen->getCurrentTool(), kitchen->getStepItems()[0]);
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(game("Img_Fridge")));

    // Step 1: the fridge opens, its own picture stays.
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Fridge"))));
    EXPECT_EQ(countEffect("put_straight"), 1u);
    EXPECT_TRUE(game("Img_Fridge_Cover")->isVisible());
    EXPECT_TRUE(game("Img_Fridge")->isVisible());
    EXPECT_EQ(starsOn(kitchen), 1);
    ASSERT_EQ(kitchen->getStepIndex(), 1) << "step 2 at once";
    EXPECT_FALSE(guide()->getClickHand()->isVisible());

    // Step 2: each leftover has only its own place; the door shuts 1 s after the last is in.
    dragTo(worldOf(item("Img_Food_1")), worldOf(game("Img_Food_2")));
    driver.advance(1.45);
    EXPECT_FALSE(game("Img_Food_1")->isVisible());
    EXPECT_FALSE(game("Img_Food_2")->isVisible());
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.1);
    ASSERT_TRUE(guide()->getIndicator()->isVisible()) << "the guide back 1.5 s after the miss";
    place(item("Img_Food_1"), game("Img_Food_1"));
    driver.advance(0.6);
    place(item("Img_Food_2"), game("Img_Food_2"));
    driver.advance(0.6);
    EXPECT_EQ(countEffect("food_in_fridge"), 2u);
    place(item("Img_Food_3"), game("Img_Food_3"));
    EXPECT_EQ(countEffect("food_in_fridge"), 3u);
    driver.advance(0.45);
    EXPECT_EQ(kitchen->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(kitchen->getStepIndex(), 2) << "0.5 s after the last arrival";
    EXPECT_TRUE(game("Img_Fridge_Cover")->isVisible()) << "the fridge still open";
    EXPECT_TRUE(item("Img_Knife")->isTouchEnabled()) << "step 3 is live meanwhile";
    driver.advance(0.35);
    EXPECT_TRUE(game("Img_Fridge_Cover")->isVisible());
    EXPECT_EQ(countEffect("fridge_close"), 0u);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(visible(game("Img_Food_" + std::to_string(n)))) << n << " in the open fridge";
    driver.advance(0.1);
    EXPECT_FALSE(game("Img_Fridge_Cover")->isVisible()) << "1 s after the last arrival";
    EXPECT_EQ(countEffect("fridge_close"), 1u);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(visible(game("Img_Food_" + std::to_string(n)))) << n << " behind the shut door";

    // Step 3: the knife is held in its third picture; no sound on arrival.
    driver.press(worldOf(item("Img_Knife")));
    driver.frames(1);
    auto* held = dynamic_cast<engine::ui::ImageView*>(kitchen->getStepItems()[0]->getRender());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getFile(), "imgs/kitchen/leftover_daoju_03.png");
    driver.release(worldOf(item("Img_Knife")));
    driver.advance(0.5);
    const size_t roomSounds = countEffect("sounds/effect/");
    place(item("Img_Knife"), game("Img_Knife"));
    place(item("Img_Disk"), game("Img_Disk_Dirty_2"));
    EXPECT_EQ(countEffect("sounds/effect/"), roomSounds) << "only the items' own sounds";
    driver.advance(0.55);
    ASSERT_EQ(kitchen->getStepIndex(), 3);

    // Step 4: the dishes open the sink, without a sound or a star.
    const int stars = starsOn(kitchen);
    const size_t putStraight = countEffect("put_straight");
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Disk_Dirty"))));
    KitchenSinkForm* sink = kitchen->getSinkForm();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->getLocalZOrder(), KitchenForm::kSinkZOrder);
    EXPECT_EQ(starsOn(kitchen), stars);
    EXPECT_EQ(countEffect("put_straight"), putStraight);
    EXPECT_EQ(gs->getCurrentSubFormID(), 0) << "the sink is no registered sub-window";
    washInTheSink(sink);
    driver.advance(0.95);
    EXPECT_EQ(kitchen->getSinkForm(), sink) << "the report comes 1 s after the tap is off";
    EXPECT_TRUE(game("Img_Disk_Dirty")->isVisible());
    driver.advance(0.1);
    EXPECT_EQ(kitchen->getSinkForm(), nullptr);
    EXPECT_FALSE(game("Img_Disk_Dirty")->isVisible());
    EXPECT_TRUE(game("Img_Disk_OK")->isVisible());
    EXPECT_EQ(kitchen->getStepIndex(), 3);
    driver.advance(0.95);
    ASSERT_EQ(kitchen->getStepIndex(), 4) << "step 5 1 s after the report";

    // Step 5: the cupboard opens with its sound and no star; step 6 at once.
    const int starsBeforeCupboard = starsOn(kitchen);
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Cupboard"))));
    EXPECT_EQ(countEffect("cupboard_open"), 1u);
    EXPECT_FALSE(game("Img_Cupboard_Cover_1")->isVisible());
    EXPECT_TRUE(game("Img_Cupboard_Cover_2")->isVisible());
    EXPECT_EQ(starsOn(kitchen), starsBeforeCupboard);
    ASSERT_EQ(kitchen->getStepIndex(), 5);

    // Step 6: the guide slides from the clean dish to its place; it shuts the cupboard.
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getTrackHand()->isVisible());
    place(game("Img_Disk_OK"), game("Img_Cupboard_Disk_1"));
    driver.advance(0.45);
    EXPECT_EQ(countEffect("cupboard_close"), 0u);
    driver.advance(0.1);
    EXPECT_EQ(countEffect("cupboard_close"), 1u);
    EXPECT_TRUE(game("Img_Cupboard_Cover_1")->isVisible());
    EXPECT_FALSE(game("Img_Cupboard_Cover_2")->isVisible());
    {
        // The shut door hides the dish put away behind it: same parent, drawn later.
        engine::Node* door = game("Img_Cupboard_Cover_1");
        engine::Node* dish = game("Img_Cupboard_Disk_1");
        ASSERT_EQ(door->getParent(), dish->getParent());
        const auto& kids = door->getParent()->getChildren();
        auto at = [&kids](engine::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
        EXPECT_TRUE(door->getLocalZOrder() > dish->getLocalZOrder() ||
                    (door->getLocalZOrder() == dish->getLocalZOrder() && at(door) > at(dish)));
    }
    ASSERT_EQ(kitchen->getStepIndex(), 6);

    // Step 7: the rubbish into the can, which leaves 2 s after the last piece.
    driver.advance(1.05);
    Widget* can = item("Img_Tools_Trash");
    EXPECT_EQ(can->getPosition(), kRest);
    dragTo(worldOf(item("Img_Trash_1")), worldOf(can));
    driver.advance(1.1);
    dragTo(worldOf(item("Img_Trash_2")), worldOf(can));
    driver.advance(1.95);
    EXPECT_EQ(kitchen->getStepIndex(), 6);
    driver.advance(0.1);
    ASSERT_EQ(kitchen->getStepIndex(), 7);

    // Step 8: the rag over the two residues of 50.
    driver.advance(1.05);
    rub(kRest, worldOf(game("Img_FoodResidue_1")), 25);
    EXPECT_EQ(game("Img_FoodResidue_1")->getOpacity(), 127);
    driver.advance(1.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible()) << "the guide points at a live residue";
    rubAll({"Img_FoodResidue_1"}, 25);
    rub(kRest, worldOf(game("Img_FoodResidue_2")), 50);
    EXPECT_EQ(game("Img_FoodResidue_2")->getOpacity(), 0);
    EXPECT_EQ(countEffect("tool_job_done"), 2u) << "one from the sink, one here";
    driver.advance(0.95);
    EXPECT_EQ(kitchen->getStepIndex(), 7);
    driver.advance(0.1);
    ASSERT_EQ(kitchen->getStepIndex(), 8);

    // Step 9: the mop over three dirt and three oil spots of 100.
    driver.advance(1.05);
    rub(kRest, worldOf(game("Img_Dirty_1")), 1);
    EXPECT_EQ(game("Img_Dirty_1")->getOpacity(), 252);
    driver.advance(1.0);
    rubAll({"Img_Dirty_1"}, 99);
    rubAll({"Img_Dirty_2", "Img_Dirty_3", "Img_OilDirty_1", "Img_OilDirty_2"}, 100);
    driver.advance(0.6);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());
    EXPECT_EQ(guide()->getIndicator()->getPosition(), worldOf(game("Img_OilDirty_3"))) << "the one spot left";
    rub(kRest, worldOf(game("Img_OilDirty_3")), 100);
    EXPECT_TRUE(lotteryModules.empty());
    driver.advance(0.95);
    EXPECT_TRUE(lotteryModules.empty());
    driver.advance(0.1);

    // The end: the lottery of module 2 over the result layer, the sub-module flag, the celebration.
    ASSERT_EQ(lotteryModules, std::vector<int>{2});
    ASSERT_NE(kitchen->getResultLayer(), nullptr);
    EXPECT_EQ(lastLottery->getParent(), kitchen->getResultLayer());
    EXPECT_EQ(kitchen->getResultLayer()->getLocalZOrder(), RoomForm::kResultZOrder);
    EXPECT_TRUE(Player::getInstance()->_isCurrentSubModuleFinished);
    closeLottery(lastLottery);
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_KITCHEN);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
    // The room saves nothing itself: the coins and the module's flag are the lottery's.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 7);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_TOILET_FINISH, 0), 0);
}

TEST_F(KitchenTest, ALeftoverDroppedOnAnotherLeftoversPlaceFliesHome) {
    closePreview();
    EXPECT_TRUE(driver.tap(worldOf(game("Img_Fridge"))));
    for (const char* other : {"Img_Food_2", "Img_Food_3"}) {
        SCOPED_TRACE(other);
        const Vec2 home = item("Img_Food_1")->getPosition();
        dragTo(worldOf(item("Img_Food_1")), worldOf(game(other)));
        driver.advance(1.0);
        EXPECT_EQ(item("Img_Food_1")->getPosition(), home);
        EXPECT_TRUE(item("Img_Food_1")->isVisible());
        EXPECT_FALSE(kitchen->getStepItems()[0]->_isDone);
    }
    EXPECT_EQ(countEffect("food_in_fridge"), 0u);
}

TEST_F(KitchenTest, TheFridgeShutsASecondAfterTheLastOfQuickLeftovers) {
    closePreview();
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Fridge"))));
    ASSERT_EQ(kitchen->getStepIndex(), 1);
    // Three leftovers in quick succession: each lands well within the 0.5 s follow-up of the one before.
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "Img_Food_" + std::to_string(n);
        place(item(name), game(name));
    }
    driver.advance(0.45);
    EXPECT_EQ(kitchen->getStepIndex(), 1) << "an earlier leftover's follow-up does not end the step";
    driver.advance(0.1);
    EXPECT_EQ(kitchen->getStepIndex(), 2);
    driver.advance(0.35);
    EXPECT_TRUE(game("Img_Fridge_Cover")->isVisible()) << "the fridge still open 0.9 s after the last";
    driver.advance(0.1);
    EXPECT_FALSE(game("Img_Fridge_Cover")->isVisible()) << "shut 1 s after the last arrival";
    EXPECT_EQ(countEffect("fridge_close"), 1u);
}
