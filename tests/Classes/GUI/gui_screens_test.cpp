// Pictures of the title, the hall by day and by night, the unfolded menu and a message dialog,
// written to the build folder's test_outputs for a person to look at.
#include "GUI/HomeForm.h"
#include "window_fixture.h"

using namespace engine;

namespace {

class ScreenshotTest : public WindowTest {
protected:
    void shot(const char* name) {
        const std::string path = outputPath(name);
        ASSERT_TRUE(driver.screenshot(path)) << path;
        EXPECT_TRUE(FileUtils::exists(path));
    }
};

TEST_F(ScreenshotTest, TitleHallMenuAndDialog) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(2.5);
    shot("title.png");

    startGame();
    driver.advance(1.0);
    shot("hall_day.png");

    driver.tap("Btn_Open");
    driver.advance(1.1);
    shot("menu_unfolded.png");

    driver.tap(Vec2(320, 100));
    driver.back();
    driver.advance(0.3);
    shot("message_dialog.png");

    ASSERT_EQ(dialogs().size(), 1u);
    driver.tap(Form::getChildWidgetByName(dialogs()[0], "Btn_No"));
    driver.advance(0.4);
    HallForm::_status = 1;
    hall()->playSceneAnimation(2);
    driver.advance(1.05);
    shot("hall_night.png");
}

}  // namespace
