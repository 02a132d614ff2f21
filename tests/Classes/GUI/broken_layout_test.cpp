// Windows whose layout files are missing or lack the widgets they look up: each logs what it misses
// and goes on without it.
#include <algorithm>
#include <fstream>

#include "GUI/HomeForm.h"
#include "GUI/LoadingForm.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Each test writes substitute layout files into a temporary folder, puts that folder ahead of the
// normal search path and then drives the real windows against it. The captured log shows which
// widgets were missed, and the later steps show that the flow still reaches its end. Only the
// fixture's own folder is taken off the path again afterwards.
class BrokenLayoutTest : public WindowTest {
protected:
    // Puts a folder first on the search path whose ui/ holds the given texts under the given names.
    void overrideLayouts(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string dir = testing_support::makeTempDir("dk-broken");
        FileUtils::makeDirectories(dir + "/ui");
        // The unnamed stream is closed at the end of the statement, so each file is complete
        // before the folder joins the search path.
        for (const auto& [name, text] : files) std::ofstream(dir + "/ui/" + name) << text;
        FileUtils::getInstance().addSearchPath(dir, true);
        // Only the latest folder is remembered for removal, so call this once between a set-up and
        // its tear-down.
        _override = dir;
    }
    void TearDown() override {
        if (!_override.empty()) {
            // This is a copy of the list, so the shortened version has to be set back.
            auto paths = FileUtils::getInstance().getSearchPaths();
            paths.erase(std::remove(paths.begin(), paths.end(), _override), paths.end());
            FileUtils::getInstance().setSearchPaths(paths);
        }
        WindowTest::TearDown();
    }
    std::string _override;
};

TEST_F(BrokenLayoutTest, EveryWindowRunsOnEmptyOrBrokenLayouts) {
    // The last text parses but its root has no children, so it gets past the reader and fails only
    // at the widget lookups.
    const char* broken[] = {"", "not json", "{\"version\": 1, \"root\": {\"type\": \"Node\", \"name\": \"Root\"}}"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Director::getInstance().reset();
        // The status is static and outlives the windows. Without this the 2 left by one round
        // would satisfy the check at the end of the next.
        HallForm::_status = 0;
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
        overrideLayouts({{"UI_Loading.csb", text}, {"UI_Home.csb", text}, {"UI_Hall.csb", text},
                         {"UI_NavMenu.csb", text}, {"UI_Guide.csb", text}, {"UI_Dialog.csb", text},
                         {"UI_MessageBox.csb", text}});
        // A new capture in each round keeps messages of an earlier text from satisfying the
        // checks.
        testing_support::LogCapture log;
        Director::getInstance().runWithScene(LoadingForm::scene());
        driver.advance(2.1);
        ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr);
        driver.advance(2.5);
        startGame();
        driver.advance(2.0);
        ASSERT_NE(hall(), nullptr);
        EXPECT_TRUE(log.contains("window 6: widget Panel_Game not found"));
        EXPECT_TRUE(log.contains("window 3: widget Btn_Open not found"));
        EXPECT_TRUE(log.contains("window 6: widget Img_House not found"));
        EXPECT_TRUE(log.contains("window 1: widget Panel_Touch not found"));
        // Menu, dialogs and the day cycle go on without their widgets.
        NotificationCenter::getInstance().postNotification("ENotify_Refresh");
        driver.back();
        driver.advance(0.1);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_TRUE(log.contains("window 2: widget Img_Dialog not found"));
        // There is no button to tap in these layouts, so the handler is called directly.
        dialogs()[0]->closeForm(nullptr);
        driver.advance(0.4);
        EXPECT_TRUE(dialogs().empty()) << "a dialog without its picture still closes";
        hall()->finishDailyTask(nullptr);
        driver.advance(2.5);
        EXPECT_EQ(HallForm::_status, 2);
        // The fixture is cycled by hand to give the next text a fresh start. The order matters:
        // TearDown needs the folder name to take it off the path, and the last SetUp pairs with
        // the TearDown that the test framework runs itself.
        TearDown();
        _override.clear();
        SetUp();
    }
}

TEST_F(BrokenLayoutTest, MessageDialogWithoutItsTextStillReportsItsButton) {
    // The picture, its panel and the button are present and only Label_Content is left out. The
    // button's tag is what the callback is expected to receive.
    overrideLayouts({{"UI_MessageBox.csb", R"({"version": 1, "root": {"type": "Node", "name": "Root", "size": [640, 960],
        "children": [{"type": "Panel", "name": "Panel_Game", "size": [640, 960], "touch": true, "children": [
          {"type": "ImageView", "name": "Img_Dialog", "pos": [320, 480], "file": "imgs/msgbox/dialog_bg.png",
           "children": [{"type": "Panel", "name": "Panel_Dialog", "size": [520, 360], "children": [
             {"type": "Button", "name": "Btn_OK", "pos": [260, 70], "file": "imgs/msgbox/btn_ok.png", "tag": 2}]}]}]}]}})"}});
    startScene();
    testing_support::LogCapture log;
    int result = -1;
    AlertDialog* d = AlertDialog::createDialog(12, false, [&result](AlertDialogButtonEnum b) { result = b; });
    ASSERT_NE(d, nullptr);
    d->show();
    driver.advance(0.3);
    EXPECT_TRUE(log.contains("window 2: widget Label_Content not found"));
    ASSERT_TRUE(driver.tap("Btn_OK"));
    driver.advance(0.4);
    EXPECT_EQ(result, ALERT_BUTTON_OK);
    EXPECT_TRUE(dialogs().empty());
}

}  // namespace
