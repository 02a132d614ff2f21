// Each room's own scene: a new engine scene holding one new, initialised room window that builds
// itself and starts its first step when the scene runs.
#include <gtest/gtest.h>

#include <functional>

#include "GUI/room/BalconyFlowerForm.h"
#include "GUI/room/BalconyForm.h"
#include "GUI/room/BedroomForm.h"
#include "GUI/room/KitchenForm.h"
#include "GUI/room/KitchenSinkForm.h"
#include "GUI/room/LaundryForm.h"
#include "kitchen_fixture.h"

namespace {

using RoomSceneTest = kitchen_tests::KitchenRoomsTest;

// One row of the table. The flag opensWithPreview picks the branch taken after the scene runs: a
// row with true must record its preview and wait, a row with false must record none and go
// straight to step 1.
struct SceneCase {
    const char* room;
    std::function<engine::Scene*()> make;
    int windowId;
    bool opensWithPreview;
};

}  // namespace

TEST_F(RoomSceneTest, EachRoomsSceneHoldsOneRoomThatStartsItsFirstStepWhenRun) {
    const SceneCase cases[] = {
        {"kitchen", [] { return KitchenForm::scene(); }, WINDOW_ID_KITCHEN, true},
        {"kitchen sink", [] { return KitchenSinkForm::scene(); }, WINDOW_ID_KITCHEN_SINK, false},
        {"bedroom", [] { return BedroomForm::scene(); }, WINDOW_ID_BEDROOM, true},
        {"balcony", [] { return BalconyForm::scene(); }, WINDOW_ID_BALCONY, true},
        {"flower pot", [] { return BalconyFlowerForm::scene(); }, WINDOW_ID_BALCONY_FLOWER, false},
        {"laundry", [] { return LaundryForm::scene(); }, WINDOW_ID_LAUNDRY, true},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.room);
        // The record of previews outlives a row. Without this reset the kitchen's preview would
        // still be listed when the kitchen sink's row expects an empty list.
        previewWindows.clear();
        previewDone = nullptr;
        engine::Scene* scene = c.make();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildren().size(), 1u);
        auto* room = dynamic_cast<RoomForm*>(scene->getChildren().front());
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getWindowID(), c.windowId);
        EXPECT_TRUE(room->getStepItems().empty()) << "nothing is built before the scene runs";
        EXPECT_EQ(room->getCurrentTool(), nullptr);

        engine::Director::getInstance().runWithScene(scene);
        // The room builds itself once its scene runs, so frames must pass before the preview
        // record can be read.
        driver.frames(2);
        if (c.opensWithPreview) {
            ASSERT_EQ(previewWindows.size(), 1u);
            EXPECT_EQ(previewWindows.front(), c.windowId);
            EXPECT_TRUE(room->getStepItems().empty()) << "step 1 waits for the preview";
            // Ends the recorded preview by hand; the step checks below then hold for rooms with
            // and without one.
            closePreview();
        } else {
            EXPECT_TRUE(previewWindows.empty());
        }
        EXPECT_EQ(room->getStepIndex(), 0);
        // A first step may give the child items or put a tool in hand, so either one counts as
        // started.
        EXPECT_TRUE(!room->getStepItems().empty() || room->getCurrentTool()) << "step 1 has its things";
    }
}
