// Sub-rooms opened over a room of the running game scene: registration as the scene's current
// sub-window, cancelling through "ENotify_Pop_CancelForm" and leaving by the back key.
#include <gtest/gtest.h>

#include "GUI/GameScene.h"
#include "GUI/WindowTable.h"
#include "GUI/room/ParlourForm.h"
#include "room_fixture.h"

using engine::Vec2;

namespace {

// The smallest room that can be finished: a single step with a single item, so one tap completes
// it. The kind passed in decides whether it registers as the scene's sub-window, which is what the
// tests compare.
class OneStepSubRoom : public RoomForm {
public:
    OneStepSubRoom(WINDOW_ID id, RoomKind kind) : RoomForm(id, kind) {}
    void createUI() override {
        // Without the layout no steps are set and none is started, since the step needs the item
        // from it.
        if (!buildLayout("ui/UI_Module_StepRoom.csb")) return;
        setSteps({[this] {
            beginStep(1);
            makeTapItem("Img_Tap_1");
            showGuide(kGuideAfterStart);
        }});
        nextStepFromStart();
    }
    void nextStepFromStart() {
        // The index goes to -1 so that the advance in nextStep() lands on step 0.
        _stepIndex = -1;
        nextStep();
    }
};

class SubRoomTest : public room_tests::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        WindowTable::install();
        gs = GameScene::scene();
        ASSERT_NE(gs, nullptr);
        engine::Director::getInstance().runWithScene(gs);
        driver.frames(2);
        gs->showWinForm(WINDOW_ID_PARLOUR);
        driver.advance(3.05);
        parlour = dynamic_cast<ParlourForm*>(gs->getCurrentWindow());
        ASSERT_NE(parlour, nullptr);
    }
    // Opens a sub-room over the parlour as an opener does: its callback removes it.
    OneStepSubRoom* openSubRoom(WINDOW_ID id, RoomForm::RoomKind kind) {
        // The new object's own reference goes to the autorelease pool; addChild() below gives the
        // parlour its own hold before the pool is emptied. The callback captures sub as a plain
        // pointer and removes it, so a test should not use sub after a report.
        auto* sub = new OneStepSubRoom(id, kind);
        sub->init();
        sub->autorelease();
        auto report = [this, sub](bool done) {
            reports.push_back(done);
            sub->removeFromParent();
        };
        // The two kinds report through different setters, and the callback is set before the
        // sub-room enters the scene.
        if (kind == RoomForm::RoomKind::RegisteredSubRoom)
            sub->setSubWindowCallback(report);
        else
            sub->setCallback(report);
        parlour->addChild(sub, RoomForm::kSubRoomZOrder);
        driver.frames(1);
        return sub;
    }
    // Answers the leave question with Yes.
    void confirmLeave() {
        // Gives the leave question time to come in before Yes is looked for. A failed assertion
        // here ends only this helper, and the calling test goes on to its own checks.
        driver.advance(0.5);
        ASSERT_TRUE(driver.tap("Btn_Yes")) << driver.lastError();
        driver.advance(1.0);
    }
    GameScene* gs = nullptr;
    ParlourForm* parlour = nullptr;
    std::vector<bool> reports;
};

}  // namespace

TEST_F(SubRoomTest, RegisteredSubRoomIsTheCurrentSubWindowForExactlyItsLifetime) {
    EXPECT_EQ(gs->getCurrentSubFormID(), 0);
    OneStepSubRoom* sub = openSubRoom(WINDOW_ID_TOILET_BATHTUB, RoomForm::RoomKind::RegisteredSubRoom);
    EXPECT_EQ(gs->getCurrentSubFormID(), WINDOW_ID_TOILET_BATHTUB);
    EXPECT_EQ(sub->getStepItems().size(), 1u);
    engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
    // The cancel is reported while the notification is being delivered, as false for not done. The
    // sub-window id is checked two frames later, once the sub-room has gone.
    EXPECT_EQ(reports, std::vector<bool>{false});
    driver.frames(2);
    EXPECT_EQ(gs->getCurrentSubFormID(), 0) << "unregistered when it goes";
    // A later cancel reaches nobody.
    engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
    // Still one entry: a sub-room that went on listening would have added a second false.
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(SubRoomTest, DoneSubRoomReportsTrueAndTheRoomStays) {
    OneStepSubRoom* sub = openSubRoom(WINDOW_ID_TOILET_SINK, RoomForm::RoomKind::RegisteredSubRoom);
    // The item is looked up from the sub-room and then its panel, so a widget of the same name in
    // the parlour below cannot be tapped by mistake.
    EXPECT_TRUE(driver.tap(driver.centreOf(Form::getChildWidgetByName(Form::getChildWidgetByName(sub, "Panel_Item"), "Img_Tap_1"))));
    EXPECT_TRUE(reports.empty());
    // The finished step is reported about a second after the tap: nothing straight away, true by
    // 1.05 s.
    driver.advance(1.05);
    EXPECT_EQ(reports, std::vector<bool>{true});
    driver.frames(1);
    EXPECT_EQ(gs->getCurrentSubFormID(), 0);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_PARLOUR);
}

TEST_F(SubRoomTest, LeavingFromARegisteredSubRoomOnlyCancelsIt) {
    openSubRoom(WINDOW_ID_TOILET_TOILET, RoomForm::RoomKind::RegisteredSubRoom);
    EXPECT_TRUE(driver.back());
    confirmLeave();
    // Yes on the leave question is turned into a cancel of the registered sub-room, with the same
    // false report as the notification gives, and the parlour stays current.
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_PARLOUR) << "the child stays in the room";
    EXPECT_EQ(gs->getCurrentSubFormID(), 0);
}

TEST_F(SubRoomTest, LeavingFromAnUnregisteredSubRoomGoesToTheHall) {
    openSubRoom(WINDOW_ID_KITCHEN_SINK, RoomForm::RoomKind::SubRoom);
    // An unregistered sub-room leaves the current sub-window id at 0, so the scene has no
    // sub-window to cancel and Yes leaves the whole room for the hall.
    EXPECT_EQ(gs->getCurrentSubFormID(), 0);
    EXPECT_TRUE(driver.back());
    confirmLeave();
    EXPECT_TRUE(reports.empty()) << "no report to the opener";
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
}
