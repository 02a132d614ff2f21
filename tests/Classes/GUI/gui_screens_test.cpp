// Pictures of the title, the hall by day and by night, the unfolded menu and a message dialog,
// written to the build folder's test_outputs for a person to look at; each shows its window.
#include "GUI/HomeForm.h"
#include "framework/UIManager.h"
#include "support/screen_check.h"
#include "window_fixture.h"

using namespace engine;
using testing_support::screenIsNotOneColour;
using testing_support::showsOnScreen;

namespace {

class ScreenshotTest : public WindowTest {
protected:
    // Writes the picture and checks it shows `window` with its key widgets.
    void shot(const char* name, Node* window, const std::vector<std::string>& keys) {
        const std::string path = outputPath(name);
        ASSERT_TRUE(driver.screenshot(path)) << path;
        EXPECT_TRUE(FileUtils::exists(path));
        EXPECT_TRUE(screenIsNotOneColour()) << name;
        EXPECT_TRUE(showsOnScreen(window, keys)) << name;
    }
};

TEST_F(ScreenshotTest, TitleHallMenuAndDialog) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(2.5);
    shot("title.png", UIManager::getInstance()->findForm(WINDOW_ID_HOME), {"Img_Title", "Btn_StartGame", "Btn_Parent"});

    startGame();
    driver.advance(1.0);
    shot("hall_day.png", hall(), {"Img_Sun", "Img_Room_0", "Img_Room_1", "Img_House"});

    ASSERT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    shot("menu_unfolded.png", menu(), {"Btn_Close", "Btn_Home", "Btn_Shop", "Btn_Capture", "Img_Gold"});

    EXPECT_FALSE(driver.tap(Vec2(320, 100))) << "the ground below the house takes no touch";
    driver.back();
    driver.advance(0.3);
    ASSERT_EQ(dialogs().size(), 1u);
    shot("message_dialog.png", dialogs()[0], {"Img_Dialog", "Btn_Yes", "Btn_No"});

    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(dialogs()[0], "Btn_No")));
    driver.advance(0.4);
    HallForm::_status = 1;
    hall()->playSceneAnimation(2);
    driver.advance(1.05);
    shot("hall_night.png", hall(), {"Img_Moon", "Img_Night", "Img_Room_0"});
}

}  // namespace
