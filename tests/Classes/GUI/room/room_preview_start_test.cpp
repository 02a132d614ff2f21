// The bedroom and the balcony behind the real room preview: nothing moves until the child has
// closed the picture and the girl has had her say; then step 1 begins.
#include <gtest/gtest.h>

#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/room/RoomForm.h"
#include "game_room_fixture.h"

namespace {

class RoomPreviewTest : public game_room_tests::GameRoomTest {};

TEST_F(RoomPreviewTest, StepOneBeginsOnlyWhenTheRealPreviewIsOver) {
    RoomHooks::makePreview = [](int windowId, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
        return ScenePreviewForm::create(windowId, onDone);
    };
    const int rooms[] = {WINDOW_ID_BEDROOM, WINDOW_ID_BALCONY};
    for (int id : rooms) {
        SCOPED_TRACE(id);
        auto* form = dynamic_cast<RoomForm*>(openRoom(id));
        ASSERT_NE(form, nullptr);
        driver.advance(3.5);
        EXPECT_TRUE(form->getStepItems().empty());
        engine::Node* close = driver.find("Img_Close");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(driver.tap(close));
        const double waited = waitUntil([&] { return !form->getStepItems().empty(); }, 10.0);
        EXPECT_NEAR(waited, ScenePreviewForm::kWalkTime + ScenePreviewForm::kActTime, 0.1);
        EXPECT_EQ(form->getStepIndex(), 0);
        driver.advance(0.2);
        EXPECT_EQ(driver.find("Img_Close"), nullptr) << "the preview has gone";
    }
}

}  // namespace
