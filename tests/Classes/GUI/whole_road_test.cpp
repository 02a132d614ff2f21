// The road a child takes with every real window installed: loading, title, hall, task board, menu,
// leave questions, a room's story and the room, back to the hall and out to the title.
#include <tuple>

#include "GUI/WindowTable.h"
#include "GUI/LoadingForm.h"
#include "GUI/UIDialogForm.h"
#include "GUI/WindowMakers.h"
#include "window_fixture.h"

using namespace engine;

namespace {

class WholeRoadTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The real windows from the table over the fixture's stand-ins; its tear-down empties the makers.
        WindowTable::restoreDefaults();
    }
    int current() const { return gameScene() ? gameScene()->getCurrentForm() : -1; }
    AlertDialog* onlyDialog() {
        const auto ds = dialogs();
        return ds.size() == 1 ? ds[0] : nullptr;
    }
    // Answers the only message dialog with the button and lets its closing animation pass.
    void answer(const char* button) {
        AlertDialog* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        driver.advance(0.3);
        ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(d, button))) << button;
        driver.advance(0.4);
    }
};

TEST_F(WholeRoadTest, FromStartUpThroughTheHallAndARoomBackToTheTitle) {
    ASSERT_TRUE(WindowMakers::has(WINDOW_ID_PARLOUR));
    ASSERT_TRUE(WindowMakers::makeDailyTaskBoard);
    Director::getInstance().runWithScene(LoadingForm::scene());
    driver.advance(2.05);
    ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr);
    driver.advance(2.2);
    ASSERT_TRUE(driver.tap("Btn_StartGame"));
    driver.advance(1.05);
    ASSERT_NE(gameScene(), nullptr);
    EXPECT_EQ(current(), WINDOW_ID_HALL);

    // The first day's board, closed with its task left.
    driver.advance(1.5);
    ASSERT_NE(menu()->getPopLayer(), nullptr) << "the board is up";
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Btn_Ok"));
    driver.advance(1.0);
    EXPECT_EQ(menu()->getPopLayer(), nullptr);
    EXPECT_EQ(HallForm::_status, 1) << "still day";

    // The hall menu unfolds and folds.
    ASSERT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.05);
    EXPECT_TRUE(visible("Btn_Home"));
    ASSERT_TRUE(driver.tap("Btn_Close"));
    driver.advance(1.05);
    EXPECT_FALSE(visible("Btn_Home"));

    // Leaving the hall is asked first; No keeps it.
    ASSERT_TRUE(driver.back());
    ASSERT_NE(onlyDialog(), nullptr);
    EXPECT_EQ(onlyDialog()->getMsgID(), 10);
    answer("Btn_No");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(current(), WINDOW_ID_HALL);

    // The living room: its story one line per tap, then the room after the loading screen.
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    driver.advance(0.65);
    ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG), nullptr);
    for (int i = 0; i < 10 && UIManager::getInstance()->findForm(WINDOW_ID_DIALOG); ++i) {
        ASSERT_TRUE(driver.tap("Panel_Dialog"));
        driver.advance(0.55);
    }
    EXPECT_EQ(current(), WINDOW_ID_PARLOUR);
    driver.advance(3.05);
    ASSERT_NE(gameScene()->getCurrentWindow(), nullptr);
    EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), WINDOW_ID_PARLOUR);
    EXPECT_TRUE(visible("Btn_Back"));

    // Leaving the room: asked, and Yes brings the hall back.
    driver.advance(1.0);
    ASSERT_TRUE(driver.back());
    ASSERT_NE(onlyDialog(), nullptr);
    EXPECT_EQ(onlyDialog()->getMsgID(), 1);
    answer("Btn_Yes");
    EXPECT_EQ(current(), WINDOW_ID_HALL);
    ASSERT_NE(hall(), nullptr);

    // And out of the hall to the title.
    driver.advance(1.0);
    ASSERT_TRUE(driver.back());
    answer("Btn_Yes");
    driver.frames(2);
    EXPECT_EQ(gameScene(), nullptr);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr);
}

}  // namespace
