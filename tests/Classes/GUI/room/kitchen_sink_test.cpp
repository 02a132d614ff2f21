// The kitchen sink over the kitchen: the tap and its water timer, the dishes washed onto the rack in
// the order they are finished, the tap off and the report; cancelling and leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "GUI/room/KitchenForm.h"
#include "GUI/room/KitchenSinkForm.h"
#include "framework/Player.h"
#include "framework/SoundManage.h"
#include "kitchen_fixture.h"

using engine::RefPtr;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// Puts a sink over a real kitchen and collects what it reports. The tests drive it by taps and
// rubs on its widgets, and read the guide, which belongs to the game scene and is shared by both
// windows.
class SinkTest : public kitchen_tests::KitchenRoomsTest {
protected:
    void SetUp() override {
        KitchenRoomsTest::SetUp();
        kitchen = dynamic_cast<KitchenForm*>(enterRoom(WINDOW_ID_KITCHEN));
        ASSERT_NE(kitchen, nullptr);
        // Ending the preview starts the kitchen's first step and its hints. They are cancelled
        // next, so that a hand or indicator seen later belongs to the sink.
        closePreview();
        kitchen->cancelGuide();
        // Opened over the kitchen as its dishes step does.
        sink = new KitchenSinkForm();
        ASSERT_TRUE(sink->init());
        // From here the parent's reference keeps the sink alive; the member pointer owns nothing.
        sink->autorelease();
        // Set before the sink enters the scene. Each report is appended, so a test can tell one
        // report from two as well as true from false.
        sink->setCallback([this](bool done) { reports.push_back(done); });
        kitchen->addChild(sink, KitchenForm::kSinkZOrder);
        driver.frames(1);
        ASSERT_EQ(sink->getStepIndex(), 0);
    }
    // The sink has to be passed as root: without it the search runs from the current window, the
    // kitchen, which has panels of the same names.
    Widget* sinkItem(const std::string& name) { return item(name, sink); }
    Widget* sinkGame(const std::string& name) { return game(name, sink); }
    Widget* dish(int n) { return sinkItem("Img_Disk_" + std::to_string(n)); }
    Widget* dirtOf(int n) { return dynamic_cast<Widget*>(Form::getChildWidgetByName(dish(n), "Img_Disk_Dirty")); }
    // The particle node is no widget, so it is taken as a direct child of its panel; null when the
    // panel is absent.
    engine::Node* water() {
        engine::Node* panel = Form::getChildWidgetByName(sink, "Panel_Item");
        return panel ? panel->getChildByName("Particle_Water") : nullptr;
    }
    // Both the tap on and the tap off go to this widget. The part that visibly turns is
    // Img_Switch_2.
    Vec2 handle() { return worldOf(sinkGame("Img_Switch_1")); }
    // Each move takes one from the dish's counter, which starts at 50, so 50 moves finish a fresh
    // dish.
    void wash(int n, int moves) { rub(worldOf(sinkItem("Img_Rag")), worldOf(dish(n)), moves); }
    size_t waterStarts() const { return countEffect("water_running"); }

    KitchenForm* kitchen = nullptr;
    KitchenSinkForm* sink = nullptr;
    std::vector<bool> reports;
};

}  // namespace

// Times are counted from the tap on the handle: the turn takes 0.5 s, and the water loop starts at
// 0.6 s and again every 0.6 s after that.
TEST_F(SinkTest, TheTapTurnsTheWaterOnAndItsTimerRestartsTheLoopEverySixTenths) {
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getIndicator()->isVisible());
    EXPECT_EQ(guide()->getIndicator()->getPosition(), handle()) << "the indicator, not the click hand";
    EXPECT_FALSE(guide()->getClickHand()->isVisible());

    ASSERT_TRUE(driver.tap(handle()));
    EXPECT_EQ(countEffect("tap_turn"), 1u);
    EXPECT_TRUE(water()->isVisible());
    EXPECT_TRUE(sinkGame("Img_Switch_1")->isVisible()) << "the handle stays";
    EXPECT_EQ(starsOn(sink), 1);
    ASSERT_EQ(sink->getStepIndex(), 1) << "washing at once";
    EXPECT_TRUE(sinkItem("Img_Rag")->isTouchEnabled());
    driver.advance(0.25);
    // Halfway through the turn of 90 degrees in 0.5 s; the tolerance of 5 degrees allows for whole
    // frames.
    EXPECT_NEAR(sinkGame("Img_Switch_2")->getRotation(), -45.0f, 5.0f);
    driver.advance(0.3);
    EXPECT_FLOAT_EQ(sinkGame("Img_Switch_2")->getRotation(), -90.0f);
    EXPECT_EQ(waterStarts(), 0u) << "the first loop 0.6 s after the tap";

    // Every firing stops every playing effect, then starts the water loop again.
    driver.advance(0.1);
    // 0.65 s after the tap, just past the first firing.
    ASSERT_EQ(waterStarts(), 1u);
    EXPECT_TRUE(isLoopRunning("water_running"));
    SoundManage::getInstance()->playSound(606, false, false);
    auto audio = calls();
    // Marks the end of the call log, so that the search below finds only a stop made after the
    // other sound was started.
    const size_t before = audio.size();
    driver.advance(0.6);
    EXPECT_EQ(waterStarts(), 2u);
    audio = calls();
    ASSERT_GT(audio.size(), before);
    EXPECT_NE(std::find(audio.begin() + before, audio.end(), "stopAllEffects()"), audio.end());
    EXPECT_TRUE(isLoopRunning("water_running"));
    // Hints come and go; the water timer stays.
    driver.advance(2.4);
    // 3.65 s after the tap: firings at 0.6, 1.2, 1.8, 2.4, 3.0 and 3.6 s make six.
    EXPECT_EQ(waterStarts(), 6u);
    EXPECT_TRUE(sink->isWaterRunning());
}

// Dish 2 is washed to its last wipe, then dish 3 is finished before it, then dish 2 and finally
// dish 1, so that slot numbers and dish numbers differ.
TEST_F(SinkTest, DishesFadeUnderTheRagAndFillTheRackInTheOrderTheyAreFinished) {
    EXPECT_TRUE(driver.tap(handle()));
    // The pick-up shows the swipe hint at the washing spot.
    const Vec2 spot = worldOf(under("Panel_Location", "Img_Dot_3", sink));
    driver.press(worldOf(sinkItem("Img_Rag")));
    driver.frames(1);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible());
    // The hand starts 100 to the left of the spot and has already moved for one frame, hence the
    // tolerance.
    EXPECT_NEAR(guide()->getTrackHand()->getPosition().x, spot.x - 100, 10.0f) << "swiping from the left";
    EXPECT_EQ(guide()->getTrackHand()->getPosition().y, spot.y);
    driver.release(worldOf(sinkItem("Img_Rag")));
    driver.advance(1.0);

    struct Case {
        int moves, opacity;
    };
    // The moves add up to 1, 25 and 49 of 50. The opacity is the share left of 255, cut to a whole
    // number: 49/50 gives 249, 25/50 gives 127 and 1/50 gives 5.
    const Case cases[] = {{1, 249}, {24, 127}, {24, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        wash(2, c.moves);
        EXPECT_EQ(dirtOf(2)->getOpacity(), c.opacity);
        EXPECT_EQ(dish(2)->getOpacity(), 255) << "the dish itself stays opaque";
        driver.advance(1.0);
    }
    // Dish 3 is finished first: slot 1.
    wash(3, 50);
    EXPECT_EQ(dirtOf(3)->getOpacity(), 0);
    // The count rises with the last wipe, while the rack picture and its sound follow about 0.5 s
    // later.
    EXPECT_EQ(sink->getCleanedDishCount(), 1);
    driver.advance(0.45);
    EXPECT_FALSE(sinkGame("Img_Disk_1")->isVisible());
    EXPECT_EQ(countEffect("dish_on_rack"), 0u);
    driver.advance(0.1);
    EXPECT_TRUE(sinkGame("Img_Disk_1")->isVisible());
    EXPECT_FALSE(dish(3)->isVisible());
    EXPECT_EQ(countEffect("dish_on_rack"), 1u);
    driver.advance(0.5);
    wash(2, 1);  // its last wipe: slot 2
    driver.advance(1.0);
    EXPECT_TRUE(sinkGame("Img_Disk_2")->isVisible());
    EXPECT_FALSE(sinkGame("Img_Disk_3")->isVisible());
    EXPECT_EQ(sink->getStepIndex(), 1);

    // Read while the rag lies at home, to compare with after the last dish.
    const Vec2 rest = sinkItem("Img_Rag")->getPosition();
    const int stars = starsOn(sink);
    wash(1, 50);
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    // One star for the whole step, however many dishes it had.
    EXPECT_EQ(starsOn(sink), stars + 1) << "the washing's star";
    driver.advance(0.95);
    EXPECT_EQ(sink->getStepIndex(), 1);
    EXPECT_EQ(sinkItem("Img_Rag")->getPosition(), rest) << "home";
    EXPECT_TRUE(sinkItem("Img_Rag")->isVisible()) << "not done: it stays in sight";
    EXPECT_FALSE(sinkItem("Img_Rag")->isTouchEnabled());
    driver.advance(0.1);
    EXPECT_EQ(sink->getStepIndex(), 2) << "the tap off 1 s after the last dish";
    EXPECT_TRUE(sinkGame("Img_Disk_3")->isVisible());
}

// Plays the sink to its end and checks what happens at the tap and what waits: the water stops at
// once, the report comes after 1 s.
TEST_F(SinkTest, TheTapOffStopsTheWaterAndTheKitchenHearsTrueOneSecondLater) {
    EXPECT_TRUE(driver.tap(handle()));
    driver.advance(0.5);
    for (int n = 1; n <= 3; ++n) {
        wash(n, 50);
        // Lets the rag get home between dishes; after the third, the same second brings on the
        // tap-off step.
        driver.advance(1.0);
    }
    ASSERT_EQ(sink->getStepIndex(), 2);
    driver.advance(0.5);
    EXPECT_TRUE(guide()->getIndicator()->isVisible());
    EXPECT_EQ(guide()->getIndicator()->getPosition(), handle());

    ASSERT_TRUE(driver.tap(handle()));
    EXPECT_EQ(countEffect("tap_turn"), 2u);
    EXPECT_FALSE(water()->isVisible());
    EXPECT_FALSE(sink->isWaterRunning());
    EXPECT_FALSE(isLoopRunning("water_running"));
    // Set with the tap itself, before the report goes out.
    EXPECT_TRUE(Player::getInstance()->_isCurrentSubModuleFinished);
    // The next 1.05 s would hold at least one more firing of the 0.6 s timer, so an unchanged
    // count shows that the timer is gone too.
    const size_t starts = waterStarts();
    driver.advance(0.55);
    EXPECT_FLOAT_EQ(sinkGame("Img_Switch_2")->getRotation(), 0.0f) << "turned back by 90 degrees";
    driver.advance(0.4);
    EXPECT_TRUE(reports.empty());
    driver.advance(0.1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(waterStarts(), starts);
    const auto played = calls();
    // Any file from the voice folder counts; the test does not depend on which one is played.
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& s) {
        return s.find("sounds/voice/") != std::string::npos;
    })) << "a step-finished voice";
}

TEST_F(SinkTest, CancellingReportsFalseStopsTheWaterAndTheKitchenLetsTheDishesBeTappedAgain) {
    // The kitchen's own sink, opened from its dishes.
    sink->removeFromParent();
    // Removing the sink dropped the last reference to it, so the old pointer must not be used
    // again.
    sink = nullptr;
    EXPECT_TRUE(driver.tap(worldOf(game("Img_Fridge"))));
    // Jumps straight to the dishes, leaving out the leftovers and the knife step.
    kitchen->prepareTools4();
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Disk_Dirty"))));
    sink = kitchen->getSinkForm();
    ASSERT_NE(sink, nullptr);
    driver.frames(1);
    EXPECT_TRUE(driver.tap(handle()));
    // Past the first firing at 0.6 s, so a loop is really playing when the cancel arrives.
    driver.advance(0.7);
    ASSERT_TRUE(isLoopRunning("water_running"));

    engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
    // No frame passes between the notification and these checks: the sink has to be gone and its
    // sound stopped within the call.
    EXPECT_EQ(kitchen->getSinkForm(), nullptr);
    EXPECT_FALSE(isLoopRunning("water_running")) << "no water left running behind the sink";
    ItemWidget* dishes = kitchen->getStepItems().front();
    EXPECT_FALSE(dishes->_isDone);
    EXPECT_TRUE(dishes->isEnabled());
    driver.advance(1.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(game("Img_Disk_Dirty")));
    // A timer still alive would have fired at 1.2 and 1.8 s during the wait above, so a count of
    // one shows it ended with the sink.
    EXPECT_EQ(countEffect("water_running"), 1u);
    // Tapped again, the dishes open a new sink.
    ASSERT_TRUE(driver.tap(worldOf(game("Img_Disk_Dirty"))));
    EXPECT_NE(kitchen->getSinkForm(), nullptr);
}

// Leaves through the back key and its question while the water is running. Going to the hall is no
// cancel: the callback must not be called, not even with false.
TEST_F(SinkTest, LeavingFromTheOpenSinkGoesToTheHallWithoutAReport) {
    EXPECT_TRUE(driver.tap(handle()));
    driver.advance(0.7);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(advanceUntil([&] { return driver.find("Btn_Yes") != nullptr; }, 2.0));
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Btn_Yes"));
    ASSERT_TRUE(advanceUntil([&] { return gs->getCurrentForm() == WINDOW_ID_HALL; }, 3.0));
    driver.advance(0.5);
    // Checked half a second after the hall appeared, so a late report would show as well.
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(isLoopRunning("water_running"));
}

TEST_F(SinkTest, TheWashingHintSlidesFromTheRagAndASecondEntryKeepsTheSinkAsItIs) {
    EXPECT_TRUE(driver.tap(handle()));
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getTrackHand()->isVisible()) << "a slide from the rag to the washing spot";
    EXPECT_FALSE(guide()->getIndicator()->isVisible());
    // Ten of the 50 wipes, a half-done state that a fresh start of the sink would wipe out.
    wash(1, 10);
    driver.advance(1.0);

    // The game scene leaves the screen and comes back (the mini games pushed and popped).
    RefPtr<KitchenSinkForm> keep(sink);
    // Without the extra reference held above, removing the sink from its parent would destroy it
    // before it could be added again.
    sink->removeFromParent();
    kitchen->addChild(sink, KitchenForm::kSinkZOrder);
    driver.frames(1);
    int layouts = 0;
    // Counts the children that contain a Panel_Game; a layout loaded again on the second entry
    // would make it two.
    for (engine::Node* c : sink->getChildren()) layouts += Form::getChildWidgetByName(c, "Panel_Game") != nullptr;
    EXPECT_EQ(layouts, 1) << "no second layout";
    EXPECT_EQ(sink->getStepIndex(), 1);
    // 50 less the ten wipes: the counter was not set back.
    EXPECT_EQ(dish(1)->getTag(), 40);
}
