// The step framework driven through a small room of six steps: a tap job, a placing job, a trash
// job, a wipe job, a pick-up job and a watering job, then the end with the lottery.
#include <gtest/gtest.h>

#include "GUI/WindowTable.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "framework/Player.h"
#include "room_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// A concrete room for driving RoomForm's step machinery. beginStep() takes numbers from 1, while
// getStepIndex() and guideHint() count from 0, so the body of step3() runs at index 2. The
// using-declarations below open the inherited panels and the trash can to the tests.
class StepRoom : public RoomForm {
public:
    // With these defaults the end of the room asks for the lottery of module 1 and the preview
    // hook is given window 20; several tests rely on both numbers.
    explicit StepRoom(RoomKind kind = RoomKind::Main, WINDOW_ID id = WINDOW_ID_PARLOUR) : RoomForm(id, kind) {}
    // The steps are registered before the first one starts, because step 1 can be finished by two
    // taps and the framework then calls the second entry of this list. If the layout fails to
    // load, no step is registered or begun.
    void createUI() override {
        if (!buildLayout("ui/UI_Module_StepRoom.csb")) return;
        setSteps({[this] { step1(); }, [this] { step2(); }, [this] { step3(); }, [this] { step4(); },
                  [this] { step5(); }, [this] { step6(); }});
        // Both branches lead to step 1. openWithPreview() reaches it when the preview reports that
        // it is over, or at once if no preview hook is installed; the other branch calls it
        // directly.
        if (withPreview)
            openWithPreview();
        else
            step1();
    }
    void step1() {
        beginStep(1);
        started.push_back(1);
        makeTapItem("Img_Tap_1", 602);
        makeTapItem("Img_Tap_2", 602);
        showGuide(kGuideAfterStart);
    }
    void step2() {
        beginStep(2);
        started.push_back(2);
        makePlacingItem("Img_Put_1");
        makePlacingItem("Img_Put_2");
        showGuide(kGuideAfterStart);
    }
    // No showGuide() here, unlike in the first two steps: the can has to come in first, and the
    // guide follows 0.5 s after its arrival.
    void step3() {
        beginStep(3);
        started.push_back(3);
        prepareTrashStep({{"Img_Junk_1", "", ""}, {"Img_Junk_2", "", ""}}, trashOptions);
    }
    // The number beside each spot is the count of strokes it needs. It becomes the widget's tag
    // and counts down to 0, and the opacity is computed from the tag and this starting number.
    void step4() {
        beginStep(4);
        started.push_back(4);
        prepareToolStep("Img_Tools_Rag", 1, {{"Img_Spot_1", 50}, {"Img_Spot_2", 3}}, ToolJob::Wipe);
    }
    void step5() {
        beginStep(5);
        started.push_back(5);
        prepareToolStep("Img_Tools_AutoCleaner", 3, {{"Img_Crumb_1", 1}, {"Img_Crumb_2", 1}}, ToolJob::PickUp);
    }
    // Uses Img_Spot_1 again, which step 4 left with tag 0 and opacity 0. Here it starts over with
    // 3 pourings and gains 85 of opacity with each, so the spot that was wiped away now fades in.
    void step6() {
        beginStep(6);
        started.push_back(6);
        prepareToolStep("Img_Tools_Watering", 11, {{"Img_Spot_1", 3}}, ToolJob::Water);
    }
    // The index counts from 0: case 0 is the tap step, cases 1 and 2 are the placing and trash
    // steps, and the three tool steps fall through to the default.
    GuideHint guideHint(int stepIndex) const override {
        switch (stepIndex) {
            case 0: return GuideHint::ClickItem;
            case 1:
            case 2: return GuideHint::SlideItem;
            default: return GuideHint::IndicatorTarget;
        }
    }
    using RoomForm::_panelGame;
    using RoomForm::_panelItem;
    using RoomForm::_panelTools;
    using RoomForm::_trashCan;
    // Has to be set before open(), since the room builds itself there and then chooses between the
    // preview and step 1.
    bool withPreview = false;
    // Handed over when step 3 begins, so a test must change it before finishing the placing step.
    TrashOptions trashOptions;
    // Shows a step that was begun twice, which getStepIndex() alone could not reveal because the
    // index would look the same.
    std::vector<int> started;  // steps in the order they began
};

// Puts one guide and one StepRoom on a running scene. The scene keeps both alive, so the raw
// pointers here are valid only while the nodes stay attached or something else holds them.
class RoomStepsTest : public room_tests::RoomTest {
protected:
    // The guide is put on the scene before any room is opened, and at order 2 it lies above the
    // rooms, which open() adds at order 1.
    void SetUp() override {
        RoomTest::SetUp();
        scene = startScene();
        guide = new UIGuideForm();
        ASSERT_TRUE(guide->init());
        guide->autorelease();
        scene->addChild(guide, 2);
    }
    // Does not set the member `room`: the caller has to assign the result, because game(), item()
    // and at() read that member. Tests that open a second room leave it pointing at the first one.
    StepRoom* open(StepRoom* r) {
        r->init();
        r->autorelease();
        scene->addChild(r, 1);
        driver.frames(1);
        return r;
    }
    StepRoom* open() { return open(new StepRoom()); }
    // The same name lives in both panels: item() gives the thing the child touches or drags,
    // game() gives its target picture. Either returns null if the child is missing or is not a
    // Widget.
    Widget* game(const std::string& name) { return dynamic_cast<Widget*>(room->_panelGame->getChildByName(name)); }
    Widget* item(const std::string& name) { return dynamic_cast<Widget*>(room->_panelItem->getChildByName(name)); }
    Vec2 at(const std::string& itemName) { return worldOf(item(itemName)); }
    bool clickShown() const { return guide->getClickHand()->isVisible(); }
    bool indicatorShown() const { return guide->getIndicator()->isVisible(); }
    bool trackShown() const { return guide->getTrackHand()->isVisible(); }
    bool anyHint() const { return clickShown() || indicatorShown() || trackShown(); }

    // Plays steps 1 and 2.
    void playTapAndPlacing() {
        // Both taps are needed: the second one starts step 2 at once, so the placing items are
        // ready for the loop without any wait.
        EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
        EXPECT_TRUE(driver.tap(at("Img_Tap_2")));
        for (const char* name : {"Img_Put_1", "Img_Put_2"}) {
            dragTo(at(name), worldOf(game(name)));
            // Covers the short flight and the 0.5 s follow-up after a landing. After the second
            // item this is enough for step 3 to begin.
            driver.advance(0.6);
        }
    }
    // Plays step 3 up to its end.
    void playTrash() {
        driver.advance(1.0);  // the can comes in
        const Vec2 can = worldOf(room->_trashCan);
        dragTo(at("Img_Junk_1"), can);
        // Outlasts the 1 s jump of the first piece into the can.
        driver.advance(1.1);
        dragTo(at("Img_Junk_2"), can);
        // The step ends about 2 s after the last piece: 1 s for the follow-up, 0.5 s of pause and
        // 0.5 s for the can to leave. The extra 0.1 s lets step 4 begin.
        driver.advance(2.1);
    }
    // The point where the rag and the cleaner are picked up once they have come in. The watering
    // step reads its tool's position from the widget instead.
    Vec2 toolRest() const { return Vec2(560, 100); }

    engine::Scene* scene = nullptr;
    UIGuideForm* guide = nullptr;
    StepRoom* room = nullptr;
};

}  // namespace

TEST_F(RoomStepsTest, LayoutPanelsGetTheirDrawOrders) {
    room = open();
    ASSERT_NE(room->_panelGame, nullptr);
    struct Row {
        const char* name;
        int z;
    } rows[] = {{"Img_Bg", 0}, {"Panel_Game", 10}, {"Panel_Item", 20}, {"Panel_Tools", 90}};
    for (const Row& r : rows) {
        engine::Node* n = driver.find(r.name);
        ASSERT_NE(n, nullptr) << r.name;
        EXPECT_EQ(n->getLocalZOrder(), r.z) << r.name;
    }
    // Index 0 with two items shows that step 1 really began, since a room still waiting for its
    // preview has no items.
    EXPECT_EQ(room->getStepIndex(), 0);
    EXPECT_EQ(room->getStepItems().size(), 2u);
}

TEST_F(RoomStepsTest, TapJobHidesThePictureShowsTheTargetAndMovesOnAtOnce) {
    room = open();
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    EXPECT_FALSE(item("Img_Tap_1")->isVisible());
    EXPECT_TRUE(game("Img_Tap_1")->isVisible());
    EXPECT_EQ(countEffect("put_straight"), 1u);
    // Asserted before the loop below, which would pass without checking anything if there were no
    // star.
    ASSERT_EQ(starsOn(room, RoomForm::kStarZOrder), 1);
    for (engine::Node* c : room->getChildren()) {
        if (c->getLocalZOrder() == RoomForm::kStarZOrder) {
            EXPECT_EQ(c->getPosition(), worldOf(game("Img_Tap_1"))) << "the star bursts at the target";
        }
    }
    // A second tap on the finished item does nothing.
    EXPECT_FALSE(driver.tap(at("Img_Tap_1"))) << "the finished item takes no tap";
    EXPECT_EQ(countEffect("put_straight"), 1u);
    EXPECT_EQ(room->getStepIndex(), 0);
    EXPECT_TRUE(driver.tap(at("Img_Tap_2")));
    EXPECT_EQ(room->getStepIndex(), 1) << "the last tap starts the next step at once";
}

// The waits are checked from both sides: nothing at 0.45 s and a hint at 0.55 s after the start,
// then nothing at 1.4 s and a hint at 1.6 s after a finished job.
TEST_F(RoomStepsTest, GuideComesHalfASecondAfterTheStepAndPointsOnlyAtWhatIsLeft) {
    room = open();
    driver.advance(0.45);
    EXPECT_FALSE(anyHint());
    driver.advance(0.1);
    EXPECT_TRUE(clickShown());
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    EXPECT_FALSE(clickShown()) << "a finished job cancels the hint";
    // The hint comes back 1.5 s later, and only on the item that is left, whatever the draw.
    for (int i = 0; i < 4; ++i) {
        driver.advance(1.4);
        EXPECT_FALSE(clickShown());
        driver.advance(0.2);
        ASSERT_TRUE(clickShown());
        EXPECT_EQ(guide->getClickHand()->getPosition(), at("Img_Tap_2"));
        // Asking again takes the visible hand away and restarts the wait, which is why the next
        // round expects no hand after 1.4 s. Several rounds are played so that one lucky choice of
        // item cannot pass the test.
        room->showGuide(1.5f);
    }
    driver.advance(5.0);
    EXPECT_TRUE(clickShown()) << "a hint stays until the next cancel";
}

TEST_F(RoomStepsTest, PlacingJobSlidesTheHintAndEndsHalfASecondAfterTheLastLanding) {
    room = open();
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    EXPECT_TRUE(driver.tap(at("Img_Tap_2")));
    ASSERT_EQ(room->getStepIndex(), 1);

    // Picked up: the slide hint goes from the item to its place.
    driver.press(at("Img_Put_1"));
    driver.frames(1);
    EXPECT_TRUE(trackShown());
    // Dropped away from its place: home again, no hint, the guide back 1.5 s later.
    driver.move(Vec2(400, 500));
    driver.frames(1);
    driver.release(Vec2(400, 500));
    driver.frames(1);
    EXPECT_FALSE(trackShown());
    driver.advance(1.0);
    EXPECT_EQ(at("Img_Put_1"), Vec2(100, 300));
    EXPECT_FALSE(trackShown());
    // Together with the 1.0 s above this crosses the 1.5 s wait that began at the release.
    driver.advance(0.6);
    EXPECT_TRUE(trackShown());

    dragTo(at("Img_Put_1"), worldOf(game("Img_Put_1")));
    driver.advance(1.0);
    EXPECT_TRUE(game("Img_Put_1")->isVisible());
    EXPECT_FALSE(item("Img_Put_1")->isVisible());
    // A placed item is disabled as well as hidden, but it stays in the step's list, so index 0 is
    // still Img_Put_1.
    EXPECT_FALSE(room->getStepItems()[0]->isEnabled());

    dragTo(at("Img_Put_2"), worldOf(game("Img_Put_2")));
    // The flight is short; the landing comes within a frame or two.
    driver.advance(0.45);
    EXPECT_EQ(room->getStepIndex(), 1);
    driver.advance(0.1);
    EXPECT_EQ(room->getStepIndex(), 2);
    EXPECT_FALSE(trackShown()) << "the slide hint goes with the step";
}

// The can starts at x = 740, outside the 640 wide window, and needs 1 s to reach (560, 100). The
// guide waits for that arrival and not for the start of the step.
TEST_F(RoomStepsTest, TrashJobThrowsEachPieceAndTheCanLeavesBeforeTheNextStep) {
    room = open();
    playTapAndPlacing();
    ASSERT_EQ(room->getStepIndex(), 2);
    Widget* can = room->_trashCan;
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->getPosition(), Vec2(740, 150)) << "the can waits at the first marker";
    driver.advance(0.5);
    EXPECT_FALSE(anyHint());
    driver.advance(0.55);
    EXPECT_EQ(can->getPosition(), Vec2(560, 100));
    driver.advance(0.5);
    EXPECT_TRUE(trackShown()) << "guide 0.5 s after the can has arrived";

    dragTo(at("Img_Junk_1"), worldOf(can));
    driver.frames(2);
    // Looked up in the can and no longer in the item panel, because the throw gives the piece a
    // new parent. Its position is therefore in the can's own coordinates, like that of Img_Dot_2
    // below.
    Widget* junk = dynamic_cast<Widget*>(can->getChildByName("Img_Junk_1"));
    ASSERT_NE(junk, nullptr) << "the piece is now inside the can";
    EXPECT_TRUE(junk->isVisible());
    driver.advance(1.05);
    EXPECT_FALSE(junk->isVisible()) << "hidden after its 1 s jump";
    EXPECT_EQ(junk->getPosition(), can->getChildByName("Img_Dot_2")->getPosition());

    dragTo(at("Img_Junk_2"), worldOf(can));
    // Timeline from the last piece: follow-up until 1.0 s, pause until 1.5 s, move until 2.0 s.
    // The checks fall at 1.0, 1.4, 1.95 and 2.05 s, so the step must change with the end of the
    // move.
    driver.advance(1.0);
    EXPECT_EQ(room->getStepIndex(), 2);
    driver.advance(0.4);
    EXPECT_EQ(can->getPosition(), Vec2(560, 100)) << "a 0.5 s pause before the can goes";
    driver.advance(0.55);
    EXPECT_EQ(room->getStepIndex(), 2);
    driver.advance(0.1);
    EXPECT_EQ(can->getPosition(), Vec2(740, 150));
    EXPECT_EQ(room->getStepIndex(), 3);
}

// Wiping shows tag/start of 255 and watering shows the rest, each cut down to a whole number by
// itself. For 49 of 50 that is 249.9, so 249, and 5.1, so 5; the two need not add up to 255. A tag
// below 0 counts as 0.
TEST_F(RoomStepsTest, OpacityRulesOfWipingAndWatering) {
    struct Case {
        int tag, start, wiped, watered;
    } cases[] = {{50, 50, 255, 0},  {49, 50, 249, 5},   {25, 50, 127, 127}, {1, 50, 5, 249}, {0, 50, 0, 255},
                 {99, 100, 252, 2}, {1, 100, 2, 252},    {3, 3, 255, 0},     {2, 3, 170, 85}, {1, 3, 85, 170},
                 {0, 3, 0, 255},    {-2, 3, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << "/" << c.start);
        EXPECT_EQ(RoomForm::wipeOpacity(c.tag, c.start), c.wiped);
        EXPECT_EQ(RoomForm::waterOpacity(c.tag, c.start), c.watered);
    }
}

TEST_F(RoomStepsTest, ToolStepsWipeCollectAndWaterToTheEnd) {
    room = open();
    playTapAndPlacing();
    playTrash();
    ASSERT_EQ(room->getStepIndex(), 3);
    Widget* spot1 = game("Img_Spot_1");
    Widget* spot2 = game("Img_Spot_2");
    EXPECT_EQ(spot1->getTag(), 50);
    EXPECT_EQ(spot2->getTag(), 3);
    driver.advance(1.05);  // the rag comes in

    // Two of three strokes: the tag goes from 3 to 1 and the opacity to 255 * 1 / 3 = 85.
    rub(toolRest(), worldOf(spot2), 2);
    EXPECT_EQ(spot2->getTag(), 1);
    EXPECT_EQ(spot2->getOpacity(), 85);
    EXPECT_FALSE(anyHint());
    driver.advance(1.4);
    EXPECT_FALSE(indicatorShown());
    driver.advance(0.2);
    EXPECT_TRUE(indicatorShown()) << "released before the end: the guide after 1.5 s";

    driver.advance(1.0);  // the rag is home again
    // One stroke would be enough here; the two extra ones show that the tag stops at 0.
    rub(toolRest(), worldOf(spot2), 3);
    EXPECT_EQ(spot2->getTag(), 0);
    EXPECT_EQ(spot2->getOpacity(), 0);
    EXPECT_TRUE(spot2->isVisible()) << "a wiped spot stays, transparent";
    driver.advance(1.0);
    // 50 - 24 leaves 26, and 255 * 26 / 50 = 132.6 is cut to 132. The other spot is already done,
    // but the job's sound has to wait for this one too.
    rub(toolRest(), worldOf(spot1), 24);
    EXPECT_EQ(spot1->getTag(), 26);
    EXPECT_EQ(spot1->getOpacity(), 132);
    EXPECT_EQ(countEffect("tool_job_done"), 0u);
    driver.advance(1.0);
    rub(toolRest(), worldOf(spot1), 26);
    EXPECT_EQ(spot1->getTag(), 0);
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    // Earlier stars may still be among the children, so the search accepts any star that sits at
    // the centre instead of checking all of them.
    bool centred = false;
    for (engine::Node* c : room->getChildren())
        centred |= c->getLocalZOrder() == RoomForm::kStarZOrder && c->getPosition() == Vec2(320, 480);
    EXPECT_TRUE(centred) << "a tool's job ends with the star at the window centre";
    driver.advance(0.95);
    EXPECT_EQ(room->getStepIndex(), 3);
    driver.advance(0.1);
    EXPECT_EQ(room->getStepIndex(), 4) << "1 s after the last wipe";
    EXPECT_FALSE(dynamic_cast<Widget*>(room->_panelTools->getChildByName("Img_Tools_Rag"))->isVisible())
        << "the done rag flew home and hid";

    Widget* crumb1 = game("Img_Crumb_1");
    driver.advance(1.05);
    rub(toolRest(), worldOf(crumb1), 1);
    EXPECT_EQ(crumb1->getTag(), 0);
    // The tag reaches 0 with the stroke itself, while the shrinking to scale 0 takes about half a
    // second more, so the crumb is checked as hidden only after this wait.
    driver.advance(0.55);
    EXPECT_FALSE(crumb1->isVisible()) << "swallowed by the cleaner";
    EXPECT_FLOAT_EQ(crumb1->getScale(), 0.0f);
    driver.advance(1.0);
    rub(toolRest(), worldOf(game("Img_Crumb_2")), 1);
    driver.advance(1.05);
    ASSERT_EQ(room->getStepIndex(), 5);

    // Watering: the spot starts invisible and shows more with each pouring.
    EXPECT_TRUE(spot1->isVisible());
    EXPECT_EQ(spot1->getOpacity(), 0);
    driver.advance(1.05);
    // Read after the tool has come in; taken earlier it would be a point on the way, and the rubs
    // below would start beside the tool.
    const Vec2 rest = worldOf(dynamic_cast<Widget*>(room->_panelTools->getChildByName("Img_Tools_Watering")));
    rub(rest, worldOf(spot1), 1);
    EXPECT_EQ(spot1->getOpacity(), 85);
    driver.advance(1.0);
    rub(rest, worldOf(spot1), 2);
    // Three pourings in all: 85 after the first, and 255 once the tag is 0.
    EXPECT_EQ(spot1->getOpacity(), 255);
    EXPECT_TRUE(lotteryModules.empty());
    driver.advance(1.05);
    EXPECT_EQ(lotteryModules, std::vector<int>{1}) << "the last step ends the room";
}

// showGameResult() is called straight from step 1, so the tap item is still unfinished and would
// react if a touch got through to it.
TEST_F(RoomStepsTest, EndLaysATouchTakingResultLayerUnderTheLottery) {
    room = open();
    room->showGameResult();
    engine::Node* layer = room->getResultLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), RoomForm::kResultZOrder);
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 960));
    ASSERT_EQ(lotteryModules, std::vector<int>{1});
    EXPECT_EQ(lastLottery->getParent(), layer);
    // Every touch lands on the result layer: the tap item under it stays as it is.
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    // The tap above returns true because the layer takes it, so its result says nothing about the
    // item. The visible picture and the silent effect show that the item was not reached.
    EXPECT_TRUE(item("Img_Tap_1")->isVisible());
    EXPECT_EQ(countEffect("put_straight"), 0u);
}

TEST_F(RoomStepsTest, EndWithoutALotteryOrModuleIsLoggedAndDoesNotStop) {
    RoomHooks::makeLottery = nullptr;
    testing_support::LogCapture logs;
    room = open();
    room->showGameResult();
    EXPECT_TRUE(logs.contains("no lottery is installed"));
    driver.advance(1.0);

    // A room whose window has no module (the toilet's sink here).
    testing_support::LogCapture logs2;
    // Records the module before returning null, so the empty list at the end proves that the hook
    // was not even called for a window without a module.
    RoomHooks::makeLottery = [this](int m, std::function<void(engine::Ref*)>) -> engine::Node* {
        lotteryModules.push_back(m);
        return nullptr;
    };
    auto* other = open(new StepRoom(RoomForm::RoomKind::Main, WINDOW_ID_TOILET_SINK));
    other->showGameResult();
    EXPECT_TRUE(logs2.contains("no module has window 31"));
    EXPECT_TRUE(lotteryModules.empty());
}

TEST_F(RoomStepsTest, EntryBuildsTheLayoutOnce) {
    room = open();
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    // Leaving the screen and coming back (the mini games pushed over it and popped).
    engine::RefPtr<StepRoom> keep(room);
    // Leaving the scene drops the scene's reference; without `keep` the room could be destroyed
    // here, before it is added again.
    room->removeFromParent();
    scene->addChild(room, 1);
    driver.frames(1);
    // A second build on re-entry would add another layout and make this four. The star is the one
    // from the tap above.
    EXPECT_EQ(room->getChildrenCount(), 2u + 1u) << "banner strip, one layout, one star";
    EXPECT_FALSE(item("Img_Tap_1")->isVisible()) << "the room keeps its state";
}

TEST_F(RoomStepsTest, PreviewHookStartsStepOneWhenItEnds) {
    // The hook stores the room's callback instead of running it, so the test decides when the
    // preview ends and can look at the room before that.
    std::function<void(engine::Ref*)> done;
    RoomHooks::makePreview = [&done](int window, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
        EXPECT_EQ(window, 20);
        done = onDone;
        return engine::Node::create();
    };
    auto* r = new StepRoom();
    r->withPreview = true;
    room = open(r);
    EXPECT_TRUE(room->getStepItems().empty()) << "no step while the preview shows";
    ASSERT_TRUE(done);
    done(nullptr);
    EXPECT_EQ(room->getStepItems().size(), 2u);

    // Without the hook step 1 starts at once.
    RoomHooks::makePreview = nullptr;
    auto* r2 = new StepRoom();
    r2->withPreview = true;
    EXPECT_EQ(open(r2)->getStepItems().size(), 2u);
}

TEST_F(RoomStepsTest, SubRoomReportsDoneOneSecondAfterItsEnd) {
    auto* r = new StepRoom(RoomForm::RoomKind::SubRoom, WINDOW_ID_KITCHEN_SINK);
    std::vector<bool> reports;
    r->setCallback([&reports](bool done) { reports.push_back(done); });
    room = open(r);
    // Cleared first, so the check at the end shows that finishing the sub-room left it alone and
    // does not depend on an earlier value.
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    room->showGameResult();
    EXPECT_EQ(countEffect("sounds/voice/"), 1u) << "a step-finished voice";
    EXPECT_FALSE(room->getResultLayer()) << "sub-rooms lay no result layer";
    driver.advance(0.95);
    EXPECT_TRUE(reports.empty());
    driver.advance(0.1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(lotteryModules.empty());
    EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished) << "only rooms that say so mark it";

    // Cancelled: false at once; with no callback nothing is called.
    room->canelOperation(nullptr);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    // No callback is set on this room. The two calls below have no checks of their own; the test
    // passes if they return normally.
    auto* lone = open(new StepRoom(RoomForm::RoomKind::SubRoom, WINDOW_ID_BALCONY_FLOWER));
    lone->canelOperation(nullptr);
    lone->finishModuleWork(true);
}

TEST_F(RoomStepsTest, JobsFinishingCloseTogetherEndTheirStepOnceAFullDelayAfterTheLast) {
    room = open();
    EXPECT_TRUE(driver.tap(at("Img_Tap_1")));
    EXPECT_TRUE(driver.tap(at("Img_Tap_2")));
    // Both things land within one follow-up delay: the first landing's follow-up finds the step
    // done but leaves it to the last landing's, so the 0.5 s count from the last landing.
    dragTo(at("Img_Put_1"), worldOf(game("Img_Put_1")));
    driver.advance(0.2);
    dragTo(at("Img_Put_2"), worldOf(game("Img_Put_2")));
    // About 0.55 s after the first landing but only 0.35 s after the second. A follow-up that
    // ended the step by itself would already show index 2 here.
    driver.advance(0.35);
    EXPECT_EQ(room->getStepIndex(), 1) << "the first landing's follow-up does not end the step";
    driver.advance(0.1);
    EXPECT_EQ(room->getStepIndex(), 1);
    driver.advance(0.1);
    EXPECT_EQ(room->getStepIndex(), 2) << "0.5 s after the last landing";
    driver.advance(1.0);
    // One entry for step 3 even after both follow-ups have run; a second ending would have begun
    // it again or skipped on to step 4.
    EXPECT_EQ(room->started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(room->getStepItems().size(), 2u);

    // Both pieces go in within one follow-up: the can leaves once, 1 s after the last piece plus
    // its own 0.5 s pause and 0.5 s move, and the rag's step stays.
    driver.advance(0.5);
    Widget* can = room->_trashCan;
    const Vec2 rest = can->getPosition();
    dragTo(at("Img_Junk_1"), worldOf(can));
    driver.advance(0.3);
    dragTo(at("Img_Junk_2"), worldOf(can));
    // 1.75 s after the first piece and 1.45 s after the second. Counted from the first piece the
    // can would already be moving, as its 1 s and 0.5 s would be over.
    driver.advance(1.45);
    EXPECT_EQ(can->getPosition(), rest) << "the can waits 1 s from the last piece, then 0.5 s";
    EXPECT_EQ(room->started, (std::vector<int>{1, 2, 3}));
    driver.advance(0.6);
    EXPECT_EQ(room->started, (std::vector<int>{1, 2, 3, 4}));
    // Long enough for a late follow-up of the first piece to show itself as a second step 4 or an
    // early step 5.
    driver.advance(3.0);
    EXPECT_EQ(room->started, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(room->getStepIndex(), 3);
    EXPECT_EQ(room->getStepTargets().size(), 2u);
}

TEST_F(RoomStepsTest, ToolStepWithoutToolOrTargetsDoesNotWaitForEver) {
    // Has two steps of its own: a tool with an empty list of targets, then a tool whose widget is
    // not in the layout. Neither can be finished by the child, so the room has to move on by
    // itself.
    struct EmptyRoom : StepRoom {
        void createUI() override {
            if (!buildLayout("ui/UI_Module_StepRoom.csb")) return;
            setSteps({[this] {
                          beginStep(1);
                          prepareToolStep("Img_Tools_Rag", 1, std::vector<std::pair<std::string, int>>{}, ToolJob::Wipe);
                      },
                      [this] {
                          beginStep(2);
                          prepareToolStep("Img_Tools_Missing", 1, {{"Img_Spot_1", 5}}, ToolJob::Wipe);
                      }});
            nextStepFrom0();
        }
        // nextStep() advances the index before running a step, so -1 makes it begin with entry 0.
        // The first step thus goes through the same path as the later ones.
        void nextStepFrom0() { _stepIndex = -1; nextStep(); }
    };
    testing_support::LogCapture logs;
    room = open(new EmptyRoom());
    EXPECT_EQ(room->getStepIndex(), 0);
    driver.advance(1.05);  // the rag comes in, finds nothing to clean
    EXPECT_TRUE(logs.contains("nothing left to clean"));
    // An empty list still ends as a finished job, with its sound and the usual 1 s before the next
    // step.
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    driver.advance(1.0);
    EXPECT_EQ(room->getStepIndex(), 1);
    EXPECT_TRUE(logs.contains("widget Img_Tools_Missing not found"));
    driver.advance(1.05);
    EXPECT_EQ(lotteryModules, std::vector<int>{1}) << "a step without its tool is skipped after 1 s";
}

TEST_F(RoomStepsTest, TrashOptionsForAQuickShrinkingThrowWithASlideHint) {
    // The options are set before the room opens, well ahead of step 3, which passes them on.
    auto* r = new StepRoom();
    r->trashOptions.jumpTime = 0.5f;
    r->trashOptions.shrink = true;
    r->trashOptions.slideHintOnTouch = true;
    room = open(r);
    playTapAndPlacing();
    driver.advance(1.05);
    Widget* can = room->_trashCan;
    driver.press(at("Img_Junk_1"));
    driver.frames(1);
    ASSERT_TRUE(trackShown()) << "pick-up shows the way to the can";
    // The hand is already moving after one frame, so the check allows 10 units around the piece's
    // place instead of asking for the exact point.
    EXPECT_LT(guide->getTrackHand()->getPosition().distance(Vec2(100, 200)), 10.0f) << "it starts at the piece";
    driver.move(worldOf(can));
    driver.frames(1);
    driver.release(worldOf(can));
    driver.frames(1);
    EXPECT_FALSE(trackShown()) << "gone once the piece is in";
    Widget* junk = dynamic_cast<Widget*>(can->getChildByName("Img_Junk_1"));
    ASSERT_NE(junk, nullptr);
    // Inside the 0.5 s jump: the piece is still seen but already smaller. The next wait brings it
    // to 0.55 s, where it is hidden at half size.
    driver.advance(0.4);
    EXPECT_TRUE(junk->isVisible());
    EXPECT_LT(junk->getScale(), 0.95f);
    driver.advance(0.15);
    EXPECT_FALSE(junk->isVisible());
    EXPECT_FLOAT_EQ(junk->getScale(), 0.5f);
}

TEST_F(RoomStepsTest, TheRoomPreviewStartsStepOneWhenItIsOver) {
    WindowTable::install();
    RoomHooks::makePreview = [](int windowId, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
        return ScenePreviewForm::create(windowId, std::move(onDone));
    };
    auto* r = new StepRoom(RoomForm::RoomKind::Main, WINDOW_ID_BEDROOM);
    r->withPreview = true;
    room = open(r);
    ScenePreviewForm* preview = nullptr;
    for (engine::Node* c : room->getChildren())
        if (auto* p = dynamic_cast<ScenePreviewForm*>(c)) preview = p;
    ASSERT_NE(preview, nullptr) << "the preview is a child of the room";
    EXPECT_EQ(preview->getRoomWindowID(), WINDOW_ID_BEDROOM);
    EXPECT_TRUE(room->started.empty());
    // The close button pops in; the child taps it once it is there.
    bool closed = false;
    // Tries every 0.25 s for at most 5 s. The tap is made only when the button is reported as on
    // screen, and the loop stops at the first tap that is taken.
    for (int i = 0; i < 20 && !closed; ++i) {
        driver.advance(0.25);
        closed = engine::testing::Driver::whyNotOnScreen(driver.find("Img_Close")).empty() && driver.tap("Img_Close");
    }
    ASSERT_TRUE(closed);
    // Waits up to 10 s for the closing to finish. Running out of time is caught by the next check,
    // which also fails if step 1 began twice.
    for (int i = 0; i < 40 && room->started.empty(); ++i) driver.advance(0.25);
    EXPECT_EQ(room->started, std::vector<int>{1});
    driver.advance(0.5);
    bool previewLeft = false;
    for (engine::Node* c : room->getChildren()) previewLeft |= dynamic_cast<ScenePreviewForm*>(c) != nullptr;
    EXPECT_FALSE(previewLeft) << "the preview removes itself";
}
