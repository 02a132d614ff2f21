// The toilet's three sub-rooms cancelled on the way, and a sub-room back on screen keeping its layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "GUI/room/ToiletBathtubForm.h"
#include "GUI/room/ToiletSinkForm.h"
#include "GUI/room/ToiletToiletForm.h"
#include "engine/render_texture.h"
#include "framework/Player.h"
#include "toilet_fixture.h"

using engine::Vec2;
using engine::ui::Widget;
using toilet_tests::ToiletSubRoomTest;

// All five cases run in one visit to the toilet, so each cancel must leave its spot live: Img_Sink
// and Img_Bathtub are both opened a second time after being cancelled.
TEST_F(ToiletSubRoomTest, CancelledInAnyStepReportsFalseAndRunsNoFurtherStep) {
    struct Case {
        const char* spot;
        int steps;  // steps to pass before the cancel
    } cases[] = {{"Img_Sink", 0}, {"Img_Sink", 3}, {"Img_Toilet", 0}, {"Img_Bathtub", 0}, {"Img_Bathtub", 2}};
    enterToilet();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spot << " after " << c.steps << " steps");
        auto* sub = open<RoomForm>(c.spot);
        ASSERT_NE(sub, nullptr);
        room = sub;
        // place() waits out each item's follow-up, so the third item has already moved the sink to
        // step 3 when the assert runs. The tap on the water then leaves a step change pending, and
        // the cancel has to stop it.
        if (std::string(c.spot) == "Img_Sink" && c.steps == 3) {
            EXPECT_TRUE(driver.tap(worldOf(game("Img_Sink_Tap_Open"))));
            EXPECT_TRUE(driver.tap(worldOf(item("Img_Sink_Cup"))));
            for (const char* t : {"Img_Sink_ToothBrush", "Img_FaceCleaner", "Img_Soap"}) place(item(t), game(t));
            ASSERT_EQ(sub->getStepIndex(), 3);
            EXPECT_TRUE(driver.tap(worldOf(game("Img_Water"))));  // step 5 would start 1 s later
        } else if (c.steps == 2) {
            EXPECT_TRUE(driver.tap(worldOf(game("Img_Huasa_Switch_Open"))));
            place(item("Img_Toy_1"), game("Img_Toy_1"));
            place(item("Img_Toy_2"), game("Img_Toy_2"));
            ASSERT_EQ(sub->getStepIndex(), 2);
        }
        {
            const int step = sub->getStepIndex();
            // The reference keeps the cancelled form alive, so its step index can still be read
            // 2.0 s later. That wait outlasts the 1 s delay after the water tap, so a step that
            // was still pending would show as 4 instead of 3.
            engine::RefPtr<RoomForm> hold(sub);
            engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
            // No frame runs between the notification and this check, so the hub must drop the
            // sub-room inside the post itself.
            EXPECT_EQ(toilet->getSubForm(), nullptr);
            EXPECT_EQ(sub->getParent(), nullptr);
            EXPECT_TRUE(hotSpot(c.spot)->isTouchEnabled()) << "cancelled, not finished";
            driver.advance(2.0);
            EXPECT_EQ(sub->getStepIndex(), step) << "no further step";
        }
        // The held reference ended with the block above, so the sub-room can be destroyed before
        // the sub-window id is read.
        driver.frames(1);
        EXPECT_EQ(gs->getCurrentSubFormID(), 0);
    }
}

// One paper is put away before the scene switch, so the test can tell kept progress from a freshly
// built step.
TEST_F(ToiletSubRoomTest, ASubRoomBackOnScreenKeepsItsLayoutAndItsPlace) {
    auto* bowl = openSub<ToiletToiletForm>("Img_Toilet");
    ASSERT_NE(bowl, nullptr);
    driver.advance(1.0);
    driver.drag(worldOf(item("Img_Wastepaper_2")), worldOf(item("Img_Tools_Trash")), 1);
    driver.advance(0.2);
    ASSERT_TRUE(bowl->getStepItems()[1]->_isDone);
    // Each child named Root adds 1, so a layout built again when the form re-enters the screen
    // would give 2.
    auto roots = [&] {
        int n = 0;
        for (engine::Node* c : bowl->getChildren()) n += c->getName() == "Root";
        return n;
    };
    ASSERT_EQ(roots(), 1);
    // Kept to compare by address: the same dirt layer must still be there after the return, not a
    // new one in its place.
    engine::RenderTexture* dust = bowl->getDirtLayer();
    // The whole game scene leaves the screen (the mini games over it) and comes back.
    engine::Director::getInstance().pushScene(engine::Scene::create());
    driver.frames(2);
    engine::Director::getInstance().popScene();
    driver.frames(2);
    EXPECT_EQ(roots(), 1) << "no second layout over the first";
    EXPECT_EQ(bowl->getStepIndex(), 0);
    EXPECT_TRUE(bowl->getStepItems()[1]->_isDone);
    EXPECT_EQ(bowl->getDirtLayer(), dust);
    EXPECT_EQ(gs->getCurrentSubFormID(), WINDOW_ID_TOILET_TOILET);
    // It still plays on: the other two papers end the step.
    for (int n : {1, 3}) {
        driver.drag(worldOf(item("Img_Wastepaper_" + std::to_string(n))), worldOf(item("Img_Tools_Trash")), 1);
        driver.advance(1.1);
    }
    // Paper 2 was done before the switch, so papers 1 and 3 complete the set. The step changes
    // only after a delay, which this extra second covers.
    driver.advance(1.0);
    EXPECT_EQ(bowl->getStepIndex(), 1);
}
