// The bedroom played inside the game scene from its preview to the celebration: nine steps on
// exact times, the clothes sorted into their bags, and the end with the lottery of module 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GUI/Item/ItemWidget.h"
#include "GUI/room/BedroomForm.h"
#include "engine/image.h"
#include "engine/particle.h"
#include "engine/ui.h"
#include "framework/KivUtils.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "game_room_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Plays the bedroom's nine steps in the game scene, from the preview to the lottery of module 6
// and the celebration, and tests the sorting of clothes more closely. BedroomTest opens the room
// and finds its widgets; toTheBags() plays the first four steps so that other tests can begin at
// the sorting. A step ends when its items are done, after a delay of its own, so most waits come
// in pairs that bracket that delay. Two free functions average and compare the pixels of the cloth
// pictures, to check that what a child sees agrees with the bag it has to go into.
std::string nth(const char* stem, int n) { return stem + std::to_string(n); }

class BedroomTest : public game_room_tests::GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        bedroom = dynamic_cast<BedroomForm*>(openRoom(WINDOW_ID_BEDROOM));
        ASSERT_NE(bedroom, nullptr);
    }
    Widget* bags() const { return item("Panel_Cloth_Bg"); }
    // Slot `slot` (1 or 2) of the white or the colour bag.
    Widget* slotOf(bool white, int slot) const {
        // Both bags name their slots alike, so the bag is found first and the slot is searched
        // only inside it; a search from the panel could return the other bag's slot.
        Widget* bag = Form::getChildWidgetByName(bags(), white ? "Img_Cloth_Bag_White" : "Img_Cloth_Bag_Color");
        return Form::getChildWidgetByName(bag, nth("Img_Cloth_", slot));
    }
    Widget* cloth(int n) const { return item(nth("Img_Dirty_Cloth_", n)); }
    // Stars already burning are counted too, so later checks compare with an earlier count or look
    // for a star at a given point.
    int stars() const { return RoomTest::starsOn(bedroom, RoomForm::kStarZOrder); }
    // Whether a step star burns at the point.
    bool starAt(const Vec2& p) const {
        // A star is told from the room's other children by three things: it is a particle system,
        // it has the star's z-order, and it lies within half a unit of the point.
        for (engine::Node* c : bedroom->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(c) && c->getLocalZOrder() == RoomForm::kStarZOrder &&
                c->getPosition().distance(p) < 0.5f)
                return true;
        return false;
    }
    bool handAtAnyOf(const std::vector<Widget*>& pictures) const {
        for (Widget* w : pictures)
            if (guide()->getClickHand()->getPosition() == worldOf(w)) return true;
        return false;
    }
    // Steps 1 to 4 played out, up to the start of step 5.
    void toTheBags() {
        endPreview();
        EXPECT_TRUE(driver.tap(worldOf(item("Img_Book_1"))));
        // The last argument of place is the wait after the drop; 0.6 s carries past the 0.5 s that
        // ends the step after its second book.
        place(item("Img_Book_2"), game("Img_Book_2"), 0.6);
        place(item("Img_Book_3"), game("Img_Book_3"), 0.6);
        EXPECT_TRUE(driver.tap(worldOf(game("Img_Wardrobe"))));
        place(item("Img_Clean_Cloth_1"), game("Img_Clean_Cloth_1"), 0.6);
        // The second clean cloth needs 1.6 s: 1 s until the wardrobe shuts and 0.5 s until the
        // next step, with a little to spare.
        place(item("Img_Clean_Cloth_2"), game("Img_Clean_Cloth_2"), 1.6);
        ASSERT_EQ(bedroom->getStepIndex(), 4);
    }
    BedroomForm* bedroom = nullptr;
};

}  // namespace

TEST_F(BedroomTest, PlayedFromThePreviewToTheCelebration) {
    useRealLottery();
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_RESTROOM_FINISH, 0);
    // Cleared here because the end of the room has to set it; the check after the last crumb
    // relies on this start.
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    EXPECT_EQ(previewWindows, std::vector<int>{WINDOW_ID_BEDROOM});
    EXPECT_TRUE(bedroom->getStepItems().empty());
    endPreview();

    // Step 1: the fallen book, set upright with a tap; step 2 follows at once.
    ASSERT_EQ(bedroom->getStepIndex(), 0);
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(item("Img_Book_1")));
    ASSERT_TRUE(driver.tap(worldOf(item("Img_Book_1"))));
    EXPECT_EQ(countEffect("put_straight"), 1u);
    EXPECT_FALSE(item("Img_Book_1")->isVisible());
    EXPECT_TRUE(game("Img_Book_1")->isVisible());
    EXPECT_EQ(stars(), 1);
    ASSERT_EQ(bedroom->getStepIndex(), 1) << "no delay after the star";

    // Step 2: the books onto the shelf, each with its held picture while carried.
    driver.press(worldOf(item("Img_Book_2")));
    driver.frames(1);
    // The picture can only be seen in its held form between press and release, which is why the
    // book is pressed here without being moved.
    auto* render = dynamic_cast<engine::ui::ImageView*>(bedroom->getStepItems()[0]->getRender());
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->getFile(), "imgs/bedroom/wupin_shuji01_02.png");
    EXPECT_TRUE(guide()->getTrackHand()->isVisible()) << "the way to the shelf";
    // Let go where it was picked up, away from the shelf, so the book is not placed and can be
    // carried again after the short wait.
    driver.release(worldOf(item("Img_Book_2")));
    driver.frames(1);
    EXPECT_FALSE(guide()->getTrackHand()->isVisible());
    driver.advance(0.5);
    place(item("Img_Book_2"), game("Img_Book_2"), 0.6);
    place(item("Img_Book_3"), game("Img_Book_3"), 0.45);
    EXPECT_EQ(bedroom->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(bedroom->getStepIndex(), 2) << "0.5 s after the second book";

    // Step 3: the wardrobe opens with a tap: pictures only, no star, not marked done.
    driver.advance(0.5);
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(game("Img_Wardrobe")));
    const int starsBefore = stars();
    ItemWidget* wardrobe = bedroom->getCurrentTool();
    ASSERT_NE(wardrobe, nullptr);
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Wardrobe"))));
    EXPECT_EQ(countEffect("wardrobe_open"), 1u);
    // The wardrobe step ends without marking its item done. Being disabled is what stops a second
    // tap, so code that looks only at _isDone would take this step for unfinished.
    EXPECT_FALSE(wardrobe->_isDone);
    EXPECT_FALSE(wardrobe->isEnabled());
    EXPECT_EQ(stars(), starsBefore);
    EXPECT_FALSE(game("Img_Wardrobe_Close")->isVisible());
    EXPECT_TRUE(game("Img_Wardrobe_Open")->isVisible());
    ASSERT_EQ(bedroom->getStepIndex(), 3);

    // Step 4: two clean clothes in; the wardrobe shuts 1 s after the second, step 5 0.5 s later.
    place(item("Img_Clean_Cloth_1"), game("Img_Clean_Cloth_1"), 0.6);
    place(item("Img_Clean_Cloth_2"), game("Img_Clean_Cloth_2"), 0.95);
    EXPECT_FALSE(game("Img_Wardrobe_Close")->isVisible());
    EXPECT_EQ(countEffect("wardrobe_close"), 0u);
    // No star may burn here yet; this makes the star found at the same point 0.1 s later the one
    // that belongs to the shutting.
    EXPECT_FALSE(starAt(worldOf(game("Img_Wardrobe"))));
    driver.advance(0.1);
    EXPECT_TRUE(game("Img_Wardrobe_Close")->isVisible());
    EXPECT_FALSE(game("Img_Wardrobe_Open")->isVisible());
    EXPECT_EQ(countEffect("wardrobe_close"), 1u);
    EXPECT_TRUE(starAt(worldOf(game("Img_Wardrobe")))) << "the star at the shut wardrobe";
    // The clock runs 0.95, 1.05, 1.45 and 1.55 s from the second cloth, which brackets the
    // shutting at 1 s and the next step at 1.5 s.
    driver.advance(0.4);
    EXPECT_EQ(bedroom->getStepIndex(), 3);
    driver.advance(0.1);
    ASSERT_EQ(bedroom->getStepIndex(), 4) << "1.5 s after the second cloth";

    // Step 5: the bags jump in; the clothes are sorted; the bags go back where they were.
    const Vec2 bagsHome(20, -385);
    // The bags' place before the jump is kept as text in their tag data and turned back into a
    // point. The jump raises y from -385 to 0, and the end of the step has to restore this value.
    EXPECT_EQ(kiv::KivUtils::toPoint(bags()->getTagData().c_str()), bagsHome);
    // The cover lies above the slots, so a sorted cloth looks as if it were inside the bag.
    EXPECT_EQ(Form::getChildWidgetByName(slotOf(true, 1)->getParent(), "Img_Cloth_Bag_Cover")->getLocalZOrder(), 10);
    driver.advance(0.5);
    EXPECT_EQ(bags()->getPosition(), Vec2(20, 0));
    // Entry n - 1 is the slot for dirty cloth n: cloths 1 and 2 are white, 3 and 4 coloured.
    const std::pair<bool, int> slots[] = {{true, 1}, {true, 2}, {false, 1}, {false, 2}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const auto& s = slots[n - 1];
        place(cloth(n), slotOf(s.first, s.second));
        EXPECT_TRUE(slotOf(s.first, s.second)->isVisible());
        EXPECT_FALSE(cloth(n)->isVisible());
        // After the fourth cloth nothing is added, so the waits below bracket the 2 s delay from
        // its drop.
        if (n < 4) driver.advance(1.1);
    }
    driver.advance(1.95);
    EXPECT_EQ(bedroom->getStepIndex(), 4);
    EXPECT_TRUE(slotOf(false, 2)->isVisible()) << "the clothes move with their bag";
    driver.advance(0.1);
    ASSERT_EQ(bedroom->getStepIndex(), 5) << "2 s after the last cloth";
    EXPECT_EQ(bags()->getPosition(), bagsHome);

    // Step 6: the rubbish into the can; no slide hint on pick-up; each bit jumps for 1 s.
    driver.advance(1.0);
    Widget* can = item("Img_Tools_Trash");
    EXPECT_EQ(worldOf(can), restPoint());
    Widget* paper = item("Img_Trash_1");
    driver.press(worldOf(paper));
    driver.frames(1);
    // The books showed a track hand on pick-up; the rubbish must not, although it is carried in
    // the same way.
    EXPECT_FALSE(guide()->getTrackHand()->isVisible());
    driver.move(worldOf(can));
    driver.release(worldOf(can));
    driver.frames(1);
    EXPECT_EQ(paper->getParent(), can);
    driver.advance(0.9);
    EXPECT_TRUE(paper->isVisible());
    driver.advance(0.15);
    EXPECT_FALSE(paper->isVisible());
    // In the balcony a flower shrinks to half its size on its way into the can; here the size has
    // to stay as it was.
    EXPECT_FLOAT_EQ(paper->getScale(), 1.0f) << "no shrinking in the bedroom";
    place(item("Img_Trash_2"), can, 1.95);
    EXPECT_EQ(bedroom->getStepIndex(), 5);
    driver.advance(0.1);
    ASSERT_EQ(bedroom->getStepIndex(), 6);

    // Step 7: the rag on three hand prints of 50.
    driver.advance(1.05);
    EXPECT_EQ(bedroom->getCurrentTool()->_itemID, 1);
    Widget* hand = game("Img_Dirty_Hand_1");
    rubFromRest(hand, 1);
    // One of 50 moves leaves 255 * 49 / 50 = 249.9, cut to 249.
    EXPECT_EQ(hand->getOpacity(), 249);
    driver.advance(1.45);
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    driver.advance(0.1);
    EXPECT_TRUE(guide()->getIndicator()->isVisible()) << "1.5 s after the rag is let go";
    // The count goes on where the first rub left it: 1 + 49 moves make up the 50.
    rubFromRest(hand, 49);
    EXPECT_EQ(hand->getOpacity(), 0);
    for (int n = 2; n <= 3; ++n) {
        driver.advance(1.0);
        rubFromRest(game(nth("Img_Dirty_Hand_", n)), 50);
    }
    driver.advance(1.05);
    ASSERT_EQ(bedroom->getStepIndex(), 7);

    // Step 8: the mop on two footprints of 100.
    driver.advance(1.05);
    EXPECT_EQ(bedroom->getCurrentTool()->_itemID, 2);
    Widget* foot = game("Img_Dirty_Foot_1");
    EXPECT_EQ(foot->getTag(), 100);
    rubFromRest(foot, 1);
    // With 100 moves one step is finer: 255 * 99 / 100 = 252.45, cut to 252.
    EXPECT_EQ(foot->getOpacity(), 252);
    driver.advance(1.0);
    rubFromRest(foot, 99);
    EXPECT_EQ(foot->getOpacity(), 0);
    driver.advance(1.0);
    // Stopping one move short shows that the print is not finished early: 255 * 1 / 100 = 2.55
    // leaves an opacity of 2, and only the last move starts the 1 s to the next step.
    rubFromRest(game("Img_Dirty_Foot_2"), 99);
    EXPECT_EQ(game("Img_Dirty_Foot_2")->getOpacity(), 2);
    driver.advance(1.0);
    rubFromRest(game("Img_Dirty_Foot_2"), 1);
    driver.advance(1.05);
    ASSERT_EQ(bedroom->getStepIndex(), 8);

    // Step 9: the auto cleaner swallows every crumb.
    driver.advance(1.05);
    EXPECT_EQ(bedroom->getCurrentTool()->_itemID, 3);
    std::vector<Widget*> crumbs;
    // The crumbs are taken from the panel as its children, so the count is asserted before the
    // loop; an empty panel would otherwise skip the rubbing unnoticed.
    for (engine::Node* c : game("Panel_Chips")->getChildren()) crumbs.push_back(dynamic_cast<Widget*>(c));
    ASSERT_EQ(crumbs.size(), 4u);
    for (Widget* crumb : crumbs) {
        rubFromRest(crumb, 1);
        driver.advance(0.5);
        EXPECT_FALSE(crumb->isVisible());
        if (crumb != crumbs.back()) driver.advance(0.6);
    }
    // One sound for each of the three tool steps: rag, mop and cleaner.
    EXPECT_EQ(countEffect("tool_job_done"), 3u);
    EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished);
    EXPECT_TRUE(lotteryModules.empty());

    // The end, 1 s after the last crumb: the player's flag, the lottery of module 6, the celebration.
    driver.advance(0.55);
    ASSERT_EQ(lotteryModules, std::vector<int>{6});
    EXPECT_TRUE(Player::getInstance()->_isCurrentSubModuleFinished);
    EXPECT_EQ(lastLottery->getParent(), bedroom->getResultLayer());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_RESTROOM_FINISH, 0), 1)
        << "the bedroom's module is finished today";
    closeLottery(lastLottery);
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_BEDROOM);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
}

TEST_F(BedroomTest, AClothDroppedOnTheWrongBagFliesHomeAndTheGuidePointsAtAnUnsortedOne) {
    toTheBags();
    driver.advance(0.5);
    // Taken before the first drag, since each refusal must bring the cloth back to exactly this
    // position.
    const Vec2 home = cloth(1)->getPosition();
    // Dirty cloth 1 belongs in the white bag: both colour slots and its neighbour's slot refuse it.
    const std::pair<bool, int> wrong[] = {{false, 1}, {false, 2}, {true, 2}};
    for (const auto& w : wrong) {
        place(cloth(1), slotOf(w.first, w.second));
        // Entry 0 of the step's items belongs to dirty cloth 1.
        EXPECT_FALSE(bedroom->getStepItems()[0]->_isDone);
        EXPECT_FALSE(slotOf(w.first, w.second)->isVisible());
        // The 1.5 s of the guide begin again with each refused drop, so the hand is away at 1.45 s
        // and back at 1.55 s.
        driver.advance(1.45);
        EXPECT_EQ(cloth(1)->getPosition(), home) << "flown home";
        EXPECT_FALSE(guide()->getClickHand()->isVisible());
        driver.advance(0.1);
        ASSERT_TRUE(guide()->getClickHand()->isVisible());
        EXPECT_TRUE(handAtAnyOf({cloth(1), cloth(2), cloth(3), cloth(4)}));
    }
    // Two sorted: the hand only ever points at the two left.
    place(cloth(1), slotOf(true, 1), 1.1);
    place(cloth(3), slotOf(false, 1), 1.1);
    // The guide may pick any cloth that is left, so a single look could be right by luck. Calling
    // its callback by hand in eight rounds gives a sorted cloth more chances to be picked wrongly.
    for (int i = 0; i < 8; ++i) {
        driver.advance(0.1);
        bedroom->onScheduleGuide(0);
        EXPECT_TRUE(handAtAnyOf({cloth(2), cloth(4)}));
    }
    EXPECT_EQ(bedroom->getStepIndex(), 4);
}

// The mean colour of a picture's opaque pixels.
engine::Color3B meanColour(Widget* picture) {
    auto* view = dynamic_cast<engine::ui::ImageView*>(picture);
    engine::Image image;
    // A widget that is no image view, or a picture that does not load, gives the default colour
    // and does not stop the test here.
    if (!view || !image.initWithImageFile(view->getFile())) return {};
    long sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const engine::Color4B p = image.getPixel(x, y);
            // Pixels less than half opaque are left out, since the clear area around a cloth and
            // its soft edge would pull the mean away from the cloth's own colour.
            if (p.a < 128) continue;
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++count;
        }
    // A picture without opaque pixels would otherwise divide by zero.
    if (!count) return {};
    return {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count), static_cast<uint8_t>(sum[2] / count)};
}

// Measures how far a colour is from grey: (210, 200, 190) gives 20, (200, 120, 90) gives 110. The
// subtraction is done in int, so the small channel type cannot wrap.
int spread(const engine::Color3B& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

TEST_F(BedroomTest, EachClothLooksWhiteOrColouredLikeItsBagAndShowsInItsPlaceThere) {
    toTheBags();
    const struct { int cloth; bool white; int slot; } clothes[] = {{1, true, 1}, {2, true, 2}, {3, false, 1}, {4, false, 2}};
    for (const auto& c : clothes) {
        SCOPED_TRACE(c.cloth);
        // The two pictures are different files, the cloth on the floor and the one in the bag, so
        // their means are compared within a tolerance and not for equality.
        const engine::Color3B lying = meanColour(cloth(c.cloth)), sorted = meanColour(slotOf(c.white, c.slot));
        if (c.white) {
            // The cast makes a failure print a number; a uint8_t would be printed as a character.
            EXPECT_GE(static_cast<int>(std::min({lying.r, lying.g, lying.b})), 200) << "a white cloth is pale";
            EXPECT_LE(spread(lying), 25) << "and has no colour";
        } else {
            EXPECT_GE(spread(lying), 50) << "a coloured cloth has colour";
        }
        // Sorted, the bag shows that cloth, not a stand-in.
        EXPECT_LE(std::abs(lying.r - sorted.r) + std::abs(lying.g - sorted.g) + std::abs(lying.b - sorted.b), 60);
    }
}

TEST_F(BedroomTest, WithNoCrumbsTheLastStepStillEndsTheRoom) {
    endPreview();
    Widget* chips = game("Panel_Chips");
    chips->removeAllChildren();
    // Called directly to jump from the first step to the ninth. The crumbs have to be gone by
    // then, because the step gathers its targets while it is being prepared.
    bedroom->prepareTools9();
    EXPECT_EQ(bedroom->getStepIndex(), 8);
    driver.advance(1.05);
    EXPECT_TRUE(bedroom->getCurrentTool()->_isDone) << "the cleaner came in to nothing and went";
    EXPECT_TRUE(lotteryModules.empty());
    // With the cleaner done at its arrival, the usual 1 s delay still runs before the lottery
    // opens.
    driver.advance(1.0);
    EXPECT_EQ(lotteryModules, std::vector<int>{6});
}
