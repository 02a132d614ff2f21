// From the hall into the bedroom and the balcony: the room's panel, its story, the loading screen
// and the room's first step.
#include <gtest/gtest.h>

#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "GUI/HallForm.h"
#include "GUI/UIDialogForm.h"
#include "framework/Permission.h"
#include "engine/store.h"
#include "framework/SaveManage.h"
#include "game_room_fixture.h"

namespace {

// Walks the real path into a paid room twice, once for each module. The hall's progress sits in
// static members that outlive a test, so this fixture resets them on both sides of every run.
class RoomRoadTest : public game_room_tests::GameRoomTest {
protected:
    void SetUp() override {
        // Zeroed before the base set-up, so nothing built there can start from values an earlier
        // test left.
        HallForm::_status = 0;
        HallForm::_taskCount = 0;
        GameRoomTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    }
    void TearDown() override {
        HallForm::_status = 0;
        HallForm::_taskCount = 0;
        GameRoomTest::TearDown();
    }
    // Null once no dialogue is open, which is what ends the tapping loop below.
    UIDialogForm* story() const { return dynamic_cast<UIDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG)); }
};

TEST_F(RoomRoadTest, HallPanelStoryAndLoadingLeadToTheRoomsFirstStep) {
    struct Road {
        int module, window;
    };
    const Road roads[] = {{6, WINDOW_ID_BEDROOM}, {5, WINDOW_ID_BALCONY}};
    for (const Road& r : roads) {
        SCOPED_TRACE(r.window);
        const Module* module = ItemList::getInstance()->getModuleByID(r.module);
        ASSERT_NE(module, nullptr);
        ASSERT_EQ(module->WindowID, r.window);
        // Opened by its day and paid for.
        engine::KeyValueStore::getInstance().setBoolForKey(module->UnlockKey, true);
        Permission::getInstance()->unlockModule(r.module);
        // Emptied for each road, so the later comparison sees only this room's preview and not the
        // one from the round before.
        previewWindows.clear();

        gs->showWinForm(WINDOW_ID_HALL);
        driver.advance(1.0);
        ASSERT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
        ASSERT_TRUE(driver.tap("Panel_Module_" + std::to_string(r.module)));
        driver.advance(0.7);
        // At most 20 taps, 0.55 s apart: a story that never closes fails the assertion below after
        // 11 s instead of hanging the test.
        for (int i = 0; i < 20 && story(); ++i) {
            EXPECT_TRUE(driver.tap("Panel_Dialog"));
            driver.advance(0.55);
        }
        ASSERT_EQ(story(), nullptr);
        // The room is already the current form while the loading screen runs; its window is asked
        // for only after 3.05 s, just past the 3 s wait.
        EXPECT_EQ(gs->getCurrentForm(), r.window);
        driver.advance(3.05);
        Form* window = gs->getCurrentWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->getWindowID(), r.window);
        EXPECT_EQ(driver.find("Img_Lock"), nullptr) << "no room lock over a paid room";
        EXPECT_EQ(previewWindows, std::vector<int>{r.window});
        // The first step starts when the preview ends, so the step index and items are read only
        // after this.
        endPreview();
        EXPECT_EQ(dynamic_cast<RoomForm*>(window)->getStepIndex(), 0);
        EXPECT_FALSE(dynamic_cast<RoomForm*>(window)->getStepItems().empty());
    }
}

}  // namespace
