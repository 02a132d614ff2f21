// Pictures of the reward windows at their main moments, for a person to look at (written to the
// build folder's test_outputs), and a check that each one draws.
#include <cstdlib>

#include "GUI/GameScene.h"
#include "GUI/reward/DailyTaskBoard.h"
#include "GUI/reward/GotItemPopup.h"
#include "GUI/reward/LotteryForm.h"
#include "rewards/rewards1_fixture.h"

using namespace engine;

namespace {
std::string outputPath(const std::string& name) {
    const char* dir = std::getenv("DUSTERKIN_BUILD_DIR");
    std::string base = std::string(dir ? dir : ".") + "/test_outputs";
    FileUtils::makeDirectories(base);
    return base + "/" + name;
}
}  // namespace

// The check is only that the screenshot call succeeds; the picture's content is not compared with
// anything.
class RewardScreensTest : public Rewards1Test {
protected:
    void shot(const std::string& name) {
        const std::string path = outputPath("rewards1_" + name + ".png");
        EXPECT_TRUE(driver.screenshot(path)) << path;
    }
};

TEST_F(RewardScreensTest, LotteryFromTheGirlToThePrizes) {
    Scene* scene = startScene();
    KeyValueStore::getInstance().setBoolForKey("TOY_TEDDY_0", true);
    LotteryForm* l = LotteryForm::create(1, nullptr);
    scene->addChild(l);
    driver.advance(2.0);
    shot("lottery_girl");
    // The girl's picture is taken at a fixed time, but the tap waits until Panel_Click accepts
    // touches, and the test stops here if that takes too long.
    ASSERT_TRUE(advanceUntil([&] { return driver.find<ui::Widget>("Panel_Click")->isTouchEnabled(); }, 4.0));
    driver.tap(Vec2(320, 480));
    driver.advance(1.6);
    shot("lottery_box");
    // getPrize stays at -1 until a prize is set, so the picture of the prizes is timed from that
    // moment rather than from the tap.
    ASSERT_TRUE(advanceUntil([&] { return l->getPrize() != -1; }, 2.0));
    driver.advance(3.1);
    shot("lottery_prizes");
}

TEST_F(RewardScreensTest, CelebrationBoardPopupLockAndUnlockWindow) {
    startGame();
    GameScene* gs = GameScene::running();
    gs->setPlayingModuleID(1);
    gs->showWinForm(WINDOW_ID_CELEBRATE);
    driver.advance(1.0);
    shot("celebration");

    // The saved day count and finished module are written before the board is created, so it can
    // read them from the start.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 4);
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    DailyTaskForm* board = DailyTaskForm::create(nullptr, Vec2(560, 880));
    gs->addPopLayer(board, 10);
    driver.advance(1.5);
    shot("task_board");
    // The board is taken off so that it does not appear in the following pictures.
    board->removeFromParent();

    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 10);
    p->show();
    driver.advance(0.5);
    shot("got_item");
    p->removeFromParent();

    gs->showWinForm(WINDOW_ID_BEDROOM);
    driver.advance(4.0);
    shot("room_lock");
    // The tap needs the lock form that showing the bedroom brought up, so this step depends on the
    // one before.
    driver.tap(Form::getChildWidgetByName(gs->getLockForm(), "Img_Lock"));
    driver.advance(1.0);
    shot("unlock_window");
}
