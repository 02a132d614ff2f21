// The toilet's hub: its three hot spots open the wash-basin, the toilet bowl and the bathtub one at a
// time, a finished one stays clean and untouchable, and the third ends in module 3's lottery.
#include <gtest/gtest.h>

#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/room/ToiletBathtubForm.h"
#include "GUI/room/ToiletSinkForm.h"
#include "GUI/room/ToiletToiletForm.h"
#include "engine/particle.h"
#include "framework/SaveManage.h"
#include "toilet_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Looks at direct children only and needs the exact z order, so particles nested deeper, such as
// the one under Img_Dirty, are not counted.
int particlesOn(engine::Node* node, int z) {
    int n = 0;
    for (engine::Node* c : node->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(c) && c->getLocalZOrder() == z) ++n;
    return n;
}

struct Spot {
    const char* name;
    int windowId;
};
// The order matters: one test compares entry i with the hub's hot spot i, and another picks its
// playing order by index.
const Spot kSpots[] = {{"Img_Sink", WINDOW_ID_TOILET_SINK},
                       {"Img_Toilet", WINDOW_ID_TOILET_TOILET},
                       {"Img_Bathtub", WINDOW_ID_TOILET_BATHTUB}};

// Base for the real-lottery and real-preview fixtures below as well, so a change to these helpers
// reaches their tests too.
class ToiletHubTest : public toilet_tests::ToiletTest {
protected:
    void cancelOpenSubRoom() {
        engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
        driver.frames(1);
    }
    // Opens the hot spot's sub-room and lets it report done (its own end, without playing it).
    void finishSubRoom(const char* spot) {
        // Calling showGameResult() skips the play but keeps the timing: 1 s until the report, then
        // 1 s of finishing pause, after which the next spot can be opened. A failed ASSERT here
        // leaves only this helper, and the calling test carries on.
        auto* sub = open<RoomForm>(spot);
        ASSERT_NE(sub, nullptr) << spot;
        sub->showGameResult();
        driver.advance(1.0);
        driver.frames(1);
        ASSERT_EQ(toilet->getSubForm(), nullptr) << spot << " reported and went";
        driver.advance(1.0);  // the hub's finishing pause
    }
    // Compares positions only and does not ask whether the hand is visible, so callers assert
    // clickShown() first.
    bool clickAtLiveSpot() {
        for (Widget* s : toilet->getHotSpots())
            if (s->isTouchEnabled() && guide()->getClickHand()->getPosition() == worldOf(s)) return true;
        return false;
    }
};

}  // namespace

TEST_F(ToiletHubTest, BuildsTheBathroomAndPointsAtAHotSpotAfterThePreview) {
    // With false the recorded preview stays open until the test calls previewDone, which gives
    // time to check the hub beneath it.
    enterToilet(false);
    EXPECT_EQ(previewWindows, std::vector<int>{WINDOW_ID_TOILET});
    ASSERT_EQ(toilet->getHotSpots().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSpots[i].name);
        Widget* spot = toilet->getHotSpots()[i];
        EXPECT_EQ(spot->getName(), kSpots[i].name);
        EXPECT_EQ(spot->getTag(), kSpots[i].windowId);
        EXPECT_TRUE(spot->isTouchEnabled()) << "live from the start, also under the preview";
    }
    Widget* light = hotSpot("Img_Light");
    ASSERT_NE(light, nullptr);
    // The limits of 10 and 245 leave room for frame timing: after 2 s the opacity is near 0, after
    // 4 s near 255.
    driver.advance(2.0);
    EXPECT_LT(light->getOpacity(), 10) << "the light fades out in 2 s";
    driver.advance(2.0);
    EXPECT_GT(light->getOpacity(), 245) << "and back in";
    EXPECT_FALSE(clickShown()) << "no hint while the preview shows";

    previewDone(nullptr);
    // Checks at 1.45 s and 1.55 s bracket the hint's 1.5 s delay, so a hint that comes too early
    // fails as well as one that comes too late.
    driver.advance(1.45);
    EXPECT_FALSE(clickShown());
    driver.advance(0.1);
    ASSERT_TRUE(clickShown());
    EXPECT_TRUE(clickAtLiveSpot());
}

TEST_F(ToiletHubTest, EachHotSpotOpensItsOwnRegisteredSubRoomAndOnlyOnTouchEnded) {
    enterToilet();
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.name);
        // A touch that is cancelled opens nothing.
        driver.press(worldOf(hotSpot(s.name)));
        driver.frames(1);
        driver.cancel();
        driver.frames(1);
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_FALSE(toilet->isSubFormOpen());

        // Held here: the cancel below lets the game free the sub-room before the checks read it.
        engine::RefPtr<RoomForm> sub(open<RoomForm>(s.name));
        ASSERT_NE(sub.get(), nullptr);
        EXPECT_EQ(sub->getWindowID(), s.windowId);
        EXPECT_EQ(sub->getParent(), toilet);
        EXPECT_EQ(sub->getLocalZOrder(), RoomForm::kSubRoomZOrder);
        EXPECT_EQ(gs->getCurrentSubFormID(), s.windowId);
        EXPECT_EQ(sub->getStepIndex(), 0) << "the sub-room starts its first step";
        EXPECT_TRUE(toilet->isSubFormOpen());
        // Taps on every hot spot under the open sub-room are ignored.
        for (const Spot& other : kSpots) EXPECT_TRUE(driver.tap(worldOf(hotSpot(other.name))));
        // The taps above return true because the spots still take touches while a sub-room is
        // open. It is the hub that has to refuse a second one, so the same form must still be in
        // place.
        EXPECT_EQ(toilet->getSubForm(), sub.get());
        cancelOpenSubRoom();
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_EQ(sub->getParent(), nullptr);
        sub.reset();  // the game keeps nothing of it: letting go destroys it, which clears the sub-window
        EXPECT_EQ(gs->getCurrentSubFormID(), 0);
        EXPECT_TRUE(hotSpot(s.name)->isTouchEnabled());
    }
}

TEST_F(ToiletHubTest, CancelledSubRoomLeavesItsSpotDirtyAndLiveAndReopensFromStepOne) {
    enterToilet();
    auto* bath = open<ToiletBathtubForm>("Img_Bathtub");
    ASSERT_NE(bath, nullptr);
    // Moves the bathtub on to step 1, so that a reopened form at step 0 is clearly a new start and
    // not the old one resumed.
    EXPECT_TRUE(driver.tap(worldOf(under(bath, "Panel_Game", "Img_Huasa_Switch_Open"))));
    ASSERT_EQ(bath->getStepIndex(), 1);
    // Leaving through the menu only cancels the sub-room.
    EXPECT_TRUE(driver.back());
    driver.advance(0.5);
    ASSERT_TRUE(driver.tap("Btn_Yes")) << driver.lastError();
    // Waits at most 120 frames for the sub-room to go and stops on the frame it does, so the 1.5 s
    // hint delay below is measured from the cancel. If it never goes, the checks that follow fail.
    for (int i = 0; i < 120 && toilet->getSubForm(); ++i) driver.frames(1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_TOILET);
    EXPECT_EQ(toilet->getSubForm(), nullptr);
    EXPECT_FALSE(toilet->isSubFormOpen());
    Widget* spot = hotSpot("Img_Bathtub");
    EXPECT_TRUE(spot->isTouchEnabled());
    // Only a finished sub-room fades this picture and hides its particle, so after a cancel both
    // must be untouched.
    Widget* dirt = Form::getChildWidgetByName(spot, "Img_Dirty");
    ASSERT_NE(dirt, nullptr);
    EXPECT_EQ(dirt->getOpacity(), 255);
    EXPECT_TRUE(dirt->getChildByName("Particle_1")->isVisible());
    driver.advance(1.45);
    EXPECT_FALSE(clickShown());
    driver.advance(0.1);
    EXPECT_TRUE(clickShown()) << "the click hand is back 1.5 s after the cancel";

    auto* again = open<ToiletBathtubForm>("Img_Bathtub");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getStepIndex(), 0);
    EXPECT_TRUE(under(again, "Panel_Game", "Img_Huasa_Switch_Open")->isVisible());
    EXPECT_FALSE(clickShown()) << "opening cancels the hub's hint";
}

TEST_F(ToiletHubTest, SubRoomsDoneInAnyOrderEndInTheLotteryOfTheToiletModule) {
    enterToilet();
    // Bathtub, sink, toilet: neither the layout order nor its reverse, so an ending tied to one
    // particular spot being last in the layout would still be noticed.
    const Spot order[] = {kSpots[2], kSpots[0], kSpots[1]};
    for (size_t i = 0; i < 3; ++i) {
        const Spot& s = order[i];
        SCOPED_TRACE(s.name);
        Widget* spot = hotSpot(s.name);
        Widget* dirt = Form::getChildWidgetByName(spot, "Img_Dirty");
        ASSERT_NE(dirt, nullptr);
        auto* sub = open<RoomForm>(s.name);
        ASSERT_NE(sub, nullptr);
        // Effects add up over the three rounds, so the count is taken before each finish and must
        // grow by exactly one.
        const size_t doneSounds = countEffect("job_complete");
        sub->showGameResult();
        driver.advance(0.95);
        EXPECT_EQ(toilet->getSubForm(), sub) << "the sub-room reports 1 s after its end";
        driver.advance(0.1);
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_FALSE(spot->isTouchEnabled());
        EXPECT_EQ(countEffect("job_complete"), doneSounds + 1);
        EXPECT_EQ(particlesOn(spot, 10), 1);
        if (s.windowId == WINDOW_ID_TOILET_BATHTUB) {
            EXPECT_FALSE(dirt->getChildByName("Particle_1")->isVisible());
        }
        // The report came 1.0 s after showGameResult() and 1.05 s have passed, so after this wait
        // the fade has run about 0.45 s of its 1 s. That leaves roughly 255 * 0.55 = 140, within
        // the limits of 90 and 170.
        driver.advance(0.4);
        EXPECT_GT(dirt->getOpacity(), 90) << "the dirt fades out in 1 s";
        EXPECT_LT(dirt->getOpacity(), 170);
        // Nothing opens during the finishing pause.
        for (const Spot& other : kSpots) {
            Widget* w = hotSpot(other.name);
            // In the first round the bathtub refuses the tap, while the sink and the toilet take
            // it and still open nothing, because the pause counts as an open sub-form.
            EXPECT_EQ(driver.tap(worldOf(w)), w->isTouchEnabled()) << "only a spot not yet finished takes the tap";
        }
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_TRUE(toilet->isSubFormOpen());
        // Completes 1.0 s since the report (0.05 + 0.4 + 0.55), the moment when both the fade and
        // the pause are over.
        driver.advance(0.55);
        EXPECT_EQ(dirt->getOpacity(), 0);
        EXPECT_FALSE(toilet->isSubFormOpen());
        // After the third spot no live one is left to point at, so the hint checks apply to the
        // first two rounds only.
        if (i < 2) {
            EXPECT_EQ(toilet->getResultLayer(), nullptr);
            driver.advance(1.5);
            ASSERT_TRUE(clickShown());
            EXPECT_TRUE(clickAtLiveSpot()) << "the hint never points at a finished spot";
            // A finished spot can never be opened again.
            EXPECT_FALSE(driver.tap(worldOf(spot))) << "a finished spot takes no tap";
            EXPECT_EQ(toilet->getSubForm(), nullptr);
        }
    }
    ASSERT_NE(toilet->getResultLayer(), nullptr);
    EXPECT_EQ(toilet->getResultLayer()->getLocalZOrder(), RoomForm::kResultZOrder);
    // Comparing the whole vector also proves that the lottery was asked for only once.
    EXPECT_EQ(lotteryModules, std::vector<int>{3});
    // Longer than the 1.5 s hint delay, so a hint still armed behind the lottery would have
    // appeared.
    driver.advance(2.0);
    EXPECT_FALSE(clickShown());
    closeLottery(nullptr);
    // Closing the lottery does not switch windows at once: the toilet is still current at 0.45 s
    // and gone by 0.55 s.
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_TOILET);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
}

TEST_F(ToiletHubTest, ASpotWhoseSubRoomCannotBeBuiltStaysLive) {
    enterToilet();
    Widget* sink = hotSpot("Img_Sink");
    // The tag holds the window id the spot opens, so changing it to 99 makes the opening fail
    // while the spot itself stays as it was.
    sink->setTag(99);
    EXPECT_TRUE(driver.tap(worldOf(sink)));
    EXPECT_EQ(toilet->getSubForm(), nullptr);
    // A failed opening must not leave the hub marked as busy, or the tap on Img_Toilet below would
    // be ignored.
    EXPECT_FALSE(toilet->isSubFormOpen());
    EXPECT_TRUE(sink->isTouchEnabled());
    driver.advance(1.55);
    EXPECT_TRUE(clickShown());
    // The other spots still open.
    EXPECT_NE(open<ToiletToiletForm>("Img_Toilet"), nullptr);
}

TEST_F(ToiletHubTest, AVisitIsNotSavedAndANewToiletStartsWithThreeLiveSpots) {
    enterToilet();
    // Read before any sub-room is finished, so the later comparison covers whatever two finishes
    // might add.
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    finishSubRoom("Img_Sink");
    finishSubRoom("Img_Toilet");
    EXPECT_FALSE(hotSpot("Img_Sink")->isTouchEnabled());
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins);
    // Slot 3 + 4 = 7 is the one the real-lottery test expects to become 1 after the third
    // sub-room. With two done it must still be 0.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(3 + 4), 0), 0);

    gs->showWinForm(WINDOW_ID_HALL);
    driver.advance(0.5);
    enterToilet();
    ASSERT_EQ(toilet->getHotSpots().size(), 3u);
    for (Widget* s : toilet->getHotSpots()) EXPECT_TRUE(s->isTouchEnabled()) << s->getName();
    EXPECT_EQ(Form::getChildWidgetByName(hotSpot("Img_Sink"), "Img_Dirty")->getOpacity(), 255);
}

namespace {
class ToiletRealLotteryTest : public ToiletHubTest {
protected:
    void SetUp() override {
        // The game's own lottery, as the rooms install it.
        keepRealLottery = true;
        RoomHooks::makeLottery = [](int moduleId, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
            return LotteryForm::create(moduleId, std::move(onClose));
        };
        ToiletHubTest::SetUp();
    }
};
}  // namespace

TEST_F(ToiletRealLotteryTest, TheThirdSubRoomMarksTheToiletModuleFinishedToday) {
    enterToilet();
    finishSubRoom("Img_Bathtub");
    finishSubRoom("Img_Toilet");
    // Read after two of the three, so the 1 at the end can only come from the last sub-room.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(3 + 4), 0), 0);
    finishSubRoom("Img_Sink");
    ASSERT_NE(toilet->getResultLayer(), nullptr);
    ASSERT_EQ(toilet->getResultLayer()->getChildrenCount(), 1u);
    auto* lottery = dynamic_cast<LotteryForm*>(toilet->getResultLayer()->getChildren().front());
    ASSERT_NE(lottery, nullptr);
    // The lottery has not been closed at this point, so the module is marked when the lottery
    // appears and does not wait for the player to leave it.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(3 + 4), 0), 1) << "finished today";
}

TEST_F(ToiletHubTest, ALateReportOfASubRoomThatHasGoneChangesNothing) {
    enterToilet();
    // The reference keeps the sub-room alive after the hub has let go of it. Without it there
    // would be no form left to hear the cancel and report late.
    engine::RefPtr<RoomForm> sink(open<RoomForm>("Img_Sink"));
    ASSERT_TRUE(sink);
    sink->showGameResult();
    // Stops 0.05 s after the report, so nearly the whole 1 s pause is still ahead when the late
    // cancel arrives.
    driver.advance(1.05);
    ASSERT_EQ(toilet->getSubForm(), nullptr);
    ASSERT_TRUE(toilet->isSubFormOpen()) << "the finishing pause runs";
    // The gone sub-room, still alive here, hears a cancel and reports once more.
    engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
    // If the hub took the late report for a current one, it would end the pause early or make the
    // finished sink live again. This check and the ones below cover both.
    EXPECT_TRUE(toilet->isSubFormOpen()) << "the pause goes on";
    EXPECT_TRUE(driver.tap(worldOf(hotSpot("Img_Toilet"))));
    EXPECT_EQ(toilet->getSubForm(), nullptr) << "nothing opens during the pause";
    EXPECT_FALSE(hotSpot("Img_Sink")->isTouchEnabled());
    // Brings the time since the first report to 1.05 s, just past the pause, so the next spot must
    // open normally.
    driver.advance(1.0);
    EXPECT_NE(open<ToiletToiletForm>("Img_Toilet"), nullptr);
}

namespace {
class ToiletRealPreviewTest : public ToiletHubTest {
protected:
    void SetUp() override {
        // The base SetUp() installs the recording preview, so the real one has to be set after it,
        // the other way round from the lottery fixture.
        ToiletHubTest::SetUp();
        // The game's own room preview, as the rooms install it.
        RoomHooks::makePreview = [](int windowId, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
            return ScenePreviewForm::create(windowId, std::move(onDone));
        };
    }
};
}  // namespace

TEST_F(ToiletRealPreviewTest, TheToiletOpensWithItsRoomPreviewAboveTheLayout) {
    enterToilet(false);
    ScenePreviewForm* preview = nullptr;
    int layoutIndex = -1, previewIndex = -1, i = 0;
    // Walks the children in order and notes the positions of the layout and the preview, since the
    // later child is drawn over the earlier one.
    for (engine::Node* c : toilet->getChildren()) {
        if (c->getName() == "Root") layoutIndex = i;
        if (auto* p = dynamic_cast<ScenePreviewForm*>(c)) {
            preview = p;
            previewIndex = i;
        }
        ++i;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getRoomWindowID(), WINDOW_ID_TOILET);
    EXPECT_LT(layoutIndex, previewIndex) << "drawn above the layout";
    for (Widget* s : toilet->getHotSpots()) EXPECT_TRUE(s->isTouchEnabled());
    EXPECT_FALSE(clickShown());
}
