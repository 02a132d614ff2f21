// The balcony's flower pot window over the balcony: shovel, seed bag and four waterings, the
// growing flower, the slide hint, and the report to the balcony.
#include <gtest/gtest.h>

#include "GUI/Item/ItemWidget.h"
#include "GUI/room/BalconyFlowerForm.h"
#include "GUI/room/BalconyForm.h"
#include "engine/skeleton.h"
#include "framework/Player.h"
#include "game_room_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Plays one flower pot window over the balcony from the shovel to the bloom and checks its timing,
// pictures, sounds and final report. open() creates the window for a pot number and collects its
// reports; toWatering() gets through the first two tools so that a test can start at the watering
// can. Each job follows the same path: wait for the tool to enter, drag it from its rest point to
// the target, wait for the trigger time, then tap or stroke until the hit lands. The target's tag
// counts the hits still needed, and its fall to 0 ends the job. The steps have to be played in
// order, since each tool comes only after the one before it has finished.
class FlowerPotTest : public game_room_tests::GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        ASSERT_NE(openRoom(WINDOW_ID_BALCONY), nullptr);
    }
    // Opens a flower window over the balcony the way a pot tap does.
    BalconyFlowerForm* open(int pot) {
        flower = BalconyFlowerForm::createInst();
        flower->setTag(pot);
        // Number and callback are set before the window joins the balcony, so they are in place
        // from its first frame there. A pot number of 0 stands for a window without one.
        flower->setFlowerID(pot);
        flower->setCallback([this](bool grown) { reports.push_back(grown); });
        room->addChild(flower, BalconyForm::kFlowerZOrder);
        driver.frames(1);
        return flower;
    }
    Widget* inFlower(const std::string& panel, const std::string& name) const { return under(flower, panel, name); }
    // Tools settle at this dot once they have come in, and every drag in the tests starts from it;
    // dragging before kToolEnter has passed would miss the tool.
    Vec2 rest() const { return worldOf(inFlower("Panel_Location", "Img_Dot_2")); }
    Vec2 pot() const { return worldOf(inFlower("Panel_Item", "Panel_Item_Collision")); }
    Vec2 soil() const { return worldOf(inFlower("Panel_Item", "Img_Soil")); }
    // The shovel's and the seed bag's jobs, up to the watering can's arrival at its rest point.
    void toWatering() {
        driver.advance(game_room_tests::kToolEnter + 0.05);
        dragTo(rest(), soil());
        driver.advance(game_room_tests::kTriggerTime + 0.05);
        EXPECT_TRUE(driver.tap(soil()));
        // The last 0.55 s covers the 0.5 s pause between the shovel's hit and the seed bag, with
        // 0.05 s to spare. The seed bag's pause below is 1 s, hence 1.05.
        driver.advance(game_room_tests::kTapToHit + game_room_tests::kHitTime + 0.55);
        driver.advance(game_room_tests::kToolEnter + 0.05);
        dragTo(rest(), pot());
        driver.advance(game_room_tests::kTriggerTime + 0.05);
        EXPECT_TRUE(driver.tap(pot()));
        driver.advance(game_room_tests::kTapToHit + game_room_tests::kHitTime + 1.05);
        // An ASSERT returns from the function it stands in, which is why the helper has to be
        // void.
        ASSERT_EQ(flower->getStepIndex(), 2);
        driver.advance(game_room_tests::kToolEnter + 0.05);
    }
    // Whether the track hand lies on the way from a to b.
    bool onTheWay(const Vec2& a, const Vec2& b) const {
        // A point lies on the segment when its distances to both ends add up to the segment's
        // length. With a = (0, 0) and b = (10, 0), the point (4, 0) gives 4 + 6 - 10 = 0 and
        // passes, while (4, 3) gives 5 + 6.7 - 10 = 1.7 and fails the limit of 1.
        const Vec2 p = guide()->getTrackHand()->getPosition();
        return std::abs(p.distance(a) + p.distance(b) - a.distance(b)) < 1.0f;
    }
    BalconyFlowerForm* flower = nullptr;
    std::vector<bool> reports;
};

}  // namespace

TEST_F(FlowerPotTest, PotFourIsDugSownWateredAndReportsGrown) {
    open(4);
    // The player is a singleton, so the flag is cleared first; otherwise a value left from
    // elsewhere could pass for this window's result.
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    auto* potPicture = dynamic_cast<engine::ui::ImageView*>(inFlower("Panel_Game", "Img_FlowerPot"));
    ASSERT_NE(potPicture, nullptr);
    EXPECT_EQ(potPicture->getFile(), "imgs/balcony/flower/flowerpot_04.png");
    EXPECT_FALSE(inFlower("Panel_Item", "Img_Soil")->isVisible());
    EXPECT_FALSE(inFlower("Panel_Item", "Img_Flower")->isVisible());
    EXPECT_EQ(gs->getCurrentSubFormID(), 0) << "the flower pot window does not register";
    EXPECT_EQ(flower->getStepIndex(), 0);
    EXPECT_TRUE(flower->getStepItems().empty());
    EXPECT_TRUE(flower->getStepTargets().empty());

    // Step 1: the shovel comes in and the hint slides from it to the soil half a second later.
    ItemWidget* shovel = flower->getCurrentTool();
    ASSERT_NE(shovel, nullptr);
    EXPECT_EQ(shovel->_itemID, BalconyFlowerForm::kShovelId);
    // The soil needs a single hit. Its tag stays 1 until the shovel's job lands.
    EXPECT_EQ(inFlower("Panel_Item", "Img_Soil")->getTag(), 1);
    driver.advance(1.0);
    EXPECT_EQ(worldOf(shovel->_itemImage), rest());
    EXPECT_FALSE(guide()->getTrackHand()->isVisible());
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getTrackHand()->isVisible());
    EXPECT_TRUE(onTheWay(rest(), soil()));
    dragTo(rest(), soil());
    EXPECT_FALSE(guide()->getTrackHand()->isVisible()) << "the pick-up cancels the hint";
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    EXPECT_TRUE(driver.tap(soil()));
    // waitUntil gives back the time it took, so this line bounds the duration, and the ASSERT
    // after it settles that the job really was finished.
    EXPECT_LT(waitUntil([&] { return shovel->_isDone; }), game_room_tests::kTapToHit + game_room_tests::kHitTime + 0.05);
    ASSERT_TRUE(shovel->_isDone);
    EXPECT_TRUE(inFlower("Panel_Item", "Img_Soil")->isVisible());
    // 0.45 s and then 0.1 s more bracket the 0.5 s pause: the step must not have changed at 0.45
    // and must have changed at 0.55.
    driver.advance(0.45);
    EXPECT_EQ(flower->getStepIndex(), 0);
    driver.advance(0.1);
    ASSERT_EQ(flower->getStepIndex(), 1) << "the seed bag 0.5 s after the shovel's job";

    // Step 2: the seed shows only at the bag's hit and drops into the soil from the bag's hole.
    ItemWidget* bag = flower->getCurrentTool();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->_itemID, BalconyFlowerForm::kSeedBagId);
    Widget* seed = inFlower("Panel_Item", "Img_Sead");
    // Remembered while the seed is still hidden at its place in the layout, because the drop
    // starts it at the bag's hole and has to bring it back exactly here.
    const Vec2 seedHome = seed->getPosition();
    driver.advance(game_room_tests::kToolEnter + 0.05);
    dragTo(rest(), pot());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    EXPECT_FALSE(seed->isVisible());
    EXPECT_TRUE(driver.tap(pot()));
    Widget* collision = inFlower("Panel_Item", "Panel_Item_Collision");
    bool shownBeforeHit = false;
    waitUntil([&] {
        // Runs again on each poll, so a seed that showed in a single early frame would be
        // remembered. The wait ends as soon as the tag reaches 0, which lets the next checks see
        // the seed before it has fallen far.
        shownBeforeHit = shownBeforeHit || (seed->isVisible() && collision->getTag() > 0);
        return collision->getTag() == 0;
    });
    EXPECT_FALSE(shownBeforeHit);
    ASSERT_TRUE(seed->isVisible()) << "in the frame of the bag's hit";
    EXPECT_LT(seed->getPosition().distance(worldOf(bag->getRender()->getChildByName("Img_Dot_Hole"))), 20.0f);
    driver.advance(1.0);
    EXPECT_EQ(seed->getPosition(), seedHome);
    EXPECT_EQ(seed->getOpacity(), 255);
    // Measured from the hit, the seed is home at 1 s, still opaque at 1.95 s and gone at 3.05 s.
    // The step change at 1 s therefore does not cut its fade short.
    driver.advance(0.95);
    EXPECT_EQ(seed->getOpacity(), 255);
    driver.advance(1.1);
    EXPECT_EQ(seed->getOpacity(), 0) << "it waits 1 s and fades out in 1 s";
    ASSERT_EQ(flower->getStepIndex(), 2) << "the watering can 1 s after the bag's job";

    // Step 3: the flower stands in the pot from the start of the step, with the pot's skin.
    engine::SkeletonAnimation* grown = flower->getFlowerSkeleton();
    ASSERT_NE(grown, nullptr);
    // The skin name is the pot number padded to three digits: pot 4 gives "004", pot 2 gives
    // "002".
    EXPECT_EQ(grown->getSkin(), "004");
    EXPECT_EQ(grown->getLocalZOrder(), 10);
    // The skeleton takes the place of the hidden Img_Flower picture: same parent, same position,
    // so moving the picture in the layout moves the flower too.
    EXPECT_EQ(grown->getParent(), inFlower("Panel_Item", "Img_Flower")->getParent());
    EXPECT_EQ(grown->getPosition(), inFlower("Panel_Item", "Img_Flower")->getPosition());
    EXPECT_EQ(grown->getCurrentAnimationName(0), "flower_00");
    EXPECT_EQ(inFlower("Panel_Item", "Panel_Item_Collision")->getTag(), 4);
    driver.advance(game_room_tests::kToolEnter + 0.05);
    dragTo(rest(), pot());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    // Three of the four waterings use the helper. The last is stroked by hand so that the clock
    // for the result starts when the can reports itself done.
    for (int i = 0; i < 3; ++i) waterOnce();
    ItemWidget* can = flower->getCurrentTool();
    driver.stroke(circle(Vec2(320, 500), 90), 0.4);
    waitUntil([&] { return can->_isDone; });
    ASSERT_TRUE(can->_isDone);
    EXPECT_EQ(inFlower("Panel_Item", "Panel_Item_Collision")->getTag(), 0);
    // The result 2 s after the last hit's end, the report 1 s after that.
    driver.advance(1.95);
    EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished);
    driver.advance(0.1);
    EXPECT_TRUE(Player::getInstance()->_isCurrentSubModuleFinished);
    // This brings the time since the last hit to 2.9 s, with the report due at 3 s: 2 s to the
    // result and 1 s more to the callback.
    driver.advance(0.85);
    EXPECT_TRUE(reports.empty());
    driver.advance(0.1);
    ASSERT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(grown->getCurrentAnimationName(0), "flower_04_stand");
}

TEST_F(FlowerPotTest, EachWateringGrowsAStageHalfASecondAfterItsHitWithItsSound) {
    open(2);
    toWatering();
    dragTo(rest(), pot());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    engine::SkeletonAnimation* grown = flower->getFlowerSkeleton();
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->getSkin(), "002");
    Widget* collision = inFlower("Panel_Item", "Panel_Item_Collision");
    struct Stage {
        // Tag the collision panel must show once this watering has hit, counting down from 4.
        int left;
        const char* animation;
        const char* sound;      // the stage's sound
        // Zero means that the sound must already have been played when the stage's animation is
        // first seen, so the waiting checks are skipped for it.
        double soundAfter;      // seconds after the stage starts
    };
    const Stage stages[] = {{3, "flower_01", "flower_sprout", 1.0},
                            {2, "flower_02", "flower_grow", 1.0},
                            {1, "flower_03", "flower_grow", 0.0},
                            {0, "flower_04", "flower_bloom", 1.0}};
    for (const Stage& st : stages) {
        SCOPED_TRACE(st.animation);
        const int before = collision->getTag();
        // Two stages share flower_grow, so each round compares with the count at its own start and
        // not with a fixed total.
        const size_t soundsBefore = countEffect(st.sound);
        driver.stroke(circle(Vec2(320, 500), 90), 0.4);
        waitUntil([&] { return collision->getTag() < before; });
        ASSERT_EQ(collision->getTag(), st.left) << "one hit per stroke";
        // Read after the hit and not taken from the table, since the flower may have moved on to
        // another animation by itself in the meantime.
        const std::string previous = grown->getCurrentAnimationName(0);
        driver.advance(0.45);
        EXPECT_EQ(grown->getCurrentAnimationName(0), previous) << "the stage waits 0.5 s after the hit";
        driver.advance(0.06);
        EXPECT_EQ(grown->getCurrentAnimationName(0), st.animation);
        if (st.soundAfter > 0) {
            EXPECT_EQ(countEffect(st.sound), soundsBefore);
            // The clock stands about 0.01 s into the stage here. Adding 0.95 s gives 0.96, still
            // silent, and another 0.1 s gives 1.06, past the sound's moment at 1 s.
            driver.advance(st.soundAfter - 0.05);
            EXPECT_EQ(countEffect(st.sound), soundsBefore);
            driver.advance(0.1);
        }
        EXPECT_EQ(countEffect(st.sound), soundsBefore + 1);
        driver.advance(0.6);
    }
    // The bloom stays, swaying.
    driver.advance(grown->getAnimationDuration("flower_04"));
    EXPECT_EQ(grown->getCurrentAnimationName(0), "flower_04_stand");
    driver.advance(5.0);
    EXPECT_EQ(grown->getCurrentAnimationName(0), "flower_04_stand");
}

TEST_F(FlowerPotTest, ToolDroppedElsewhereFliesHomeAndTheSlideHintReturnsAfterOneAndAHalfSeconds) {
    open(1);
    driver.advance(game_room_tests::kToolEnter + 0.6);
    ItemWidget* shovel = flower->getCurrentTool();
    ASSERT_TRUE(guide()->getTrackHand()->isVisible());
    const Vec2 away(150, 750);
    dragTo(rest(), away);
    EXPECT_FALSE(guide()->getTrackHand()->isVisible()) << "the drop hides the hint";
    // The hint's delay counts from the drop: 1.0 + 0.45 = 1.45 s is too early for it, 1.55 s is
    // past the 1.5 s. The tool has to be home by the first check, so that the hint can start from
    // its rest point.
    driver.advance(1.0);
    EXPECT_EQ(worldOf(shovel->_itemImage), rest()) << "flown home";
    // A drop away from the target costs nothing: the soil still waits for its one hit.
    EXPECT_EQ(inFlower("Panel_Item", "Img_Soil")->getTag(), 1);
    driver.advance(0.45);
    EXPECT_FALSE(guide()->getTrackHand()->isVisible());
    driver.advance(0.1);
    ASSERT_TRUE(guide()->getTrackHand()->isVisible());
    EXPECT_TRUE(onTheWay(rest(), soil())) << "from the tool to its target";
    // The hint stays until the child acts.
    driver.advance(4.0);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible());
    EXPECT_TRUE(onTheWay(rest(), soil()));
}

TEST_F(FlowerPotTest, WithoutAPotNumberThePotKeepsItsPictureAndTheFlowerItsDefaultSkin) {
    open(0);
    auto* potPicture = dynamic_cast<engine::ui::ImageView*>(inFlower("Panel_Game", "Img_FlowerPot"));
    ASSERT_NE(potPicture, nullptr);
    EXPECT_EQ(potPicture->getFile(), "imgs/balcony/flower/flowerpot.png");
    toWatering();
    ASSERT_NE(flower->getFlowerSkeleton(), nullptr);
    // Either form counts as the default: no skin set at all, or the one named "default".
    EXPECT_TRUE(flower->getFlowerSkeleton()->getSkin().empty() || flower->getFlowerSkeleton()->getSkin() == "default");
}

TEST_F(FlowerPotTest, ComingBackFromAPushedSceneKeepsTheWindowAsItWas) {
    open(3);
    driver.advance(game_room_tests::kToolEnter + 0.05);
    dragTo(rest(), soil());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    EXPECT_TRUE(driver.tap(soil()));
    driver.advance(game_room_tests::kTapToHit + game_room_tests::kHitTime + 0.55);
    ASSERT_EQ(flower->getStepIndex(), 1);
    ItemWidget* bag = flower->getCurrentTool();

    // The mini games are pushed over the game and left again.
    engine::Director::getInstance().pushScene(engine::Scene::create());
    driver.frames(3);
    engine::Director::getInstance().popScene();
    driver.frames(3);

    int layouts = 0;
    // The comparison adds 1 for each child named "Root". A layout loaded again on the second entry
    // would make it 2.
    for (engine::Node* c : flower->getChildren()) layouts += c->getName() == "Root";
    EXPECT_EQ(layouts, 1) << "no second layout over the first";
    EXPECT_EQ(flower->getStepIndex(), 1);
    // Comparing the pointer, not just the tool's kind, shows that the step went on and was not
    // prepared a second time with a fresh tool.
    EXPECT_EQ(flower->getCurrentTool(), bag);
    EXPECT_TRUE(inFlower("Panel_Item", "Img_Soil")->isVisible());
    // And the window plays on to its report.
    driver.advance(game_room_tests::kToolEnter + 0.05);
    dragTo(rest(), pot());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    EXPECT_TRUE(driver.tap(pot()));
    driver.advance(game_room_tests::kTapToHit + game_room_tests::kHitTime + 1.05);
    ASSERT_EQ(flower->getStepIndex(), 2);
    driver.advance(game_room_tests::kToolEnter + 0.05);
    dragTo(rest(), pot());
    driver.advance(game_room_tests::kTriggerTime + 0.05);
    for (int i = 0; i < 4; ++i) waterOnce();
    // The result after 2 s and the report 1 s later, with 0.1 s to spare.
    driver.advance(3.1);
    EXPECT_EQ(reports, std::vector<bool>{true});
}
