// Pictures of the reward windows at their main moments, for a person to look at (written to the
// build folder's test_outputs), and a check that each one draws.
#include "GUI/GameScene.h"
#include "GUI/reward/DailyTaskBoard.h"
#include "GUI/reward/EarnCoinsForm.h"
#include "GUI/reward/GiftBoxForm.h"
#include "GUI/reward/GotItemPopup.h"
#include "GUI/reward/GrownUpsGate.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RoomPreviewForm.h"
#include "GUI/reward/VideoGiftForm.h"
#include "reward_window_fixture.h"
#include "stand_in_rooms_fixture.h"

using namespace engine;
using testing_support::picturePath;

class RewardScreensTest : public StandInRoomsTest {
protected:
    void shot(const std::string& name) {
        const std::string path = picturePath(name + ".png");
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
    ASSERT_TRUE(advanceUntil([&] { return driver.find<ui::Widget>("Panel_Click")->isTouchEnabled(); }, 4.0));
    driver.tap(Vec2(320, 480));
    driver.advance(1.6);
    shot("lottery_box");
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

    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 4);
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    DailyTaskForm* board = DailyTaskForm::create(nullptr, Vec2(560, 880));
    gs->addPopLayer(board, 10);
    driver.advance(1.5);
    shot("task_board");
    board->removeFromParent();

    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 10);
    p->show();
    driver.advance(0.5);
    shot("got_item");
    p->removeFromParent();

    gs->showWinForm(WINDOW_ID_BEDROOM);
    driver.advance(4.0);
    shot("room_lock");
    driver.tap(Form::getChildWidgetByName(gs->getLockForm(), "Img_Lock"));
    driver.advance(1.0);
    shot("unlock_window");
}

namespace reward_window_tests {
namespace {

class ScreensTest : public RewardWindowTest {};

TEST_F(ScreensTest, EveryWindowDrawsOverTheHall) {
    struct Shot {
        const char* name;
        std::function<Node*()> make;
        double settle;
    };
    const Shot shots[] = {
        {"earn_coins", [] { return RewardForm::create(); }, 1.0},
        {"video_offer", [] { return VideoRewardForm::create(); }, 1.0},
        {"gift_boxes", [] { return VideoGetGiftForm::create(); }, 1.0},
        {"gate", [] { return PayCheckForm::create(nullptr); }, 0.5},
        {"photo",
         [] {
             PhotoForm* p = PhotoForm::create();
             p->setCapturedWindowID(WINDOW_ID_HALL);
             return p;
         },
         0.5},
        {"room_preview", [] { return ScenePreviewForm::create(40, nullptr); }, 3.5},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        startGame();
        Node* w = s.make();
        ASSERT_NE(w, nullptr);
        GameScene::running()->addPopLayer(w, 10);
        driver.advance(s.settle);
        EXPECT_TRUE(driver.screenshot(picturePath(std::string(s.name) + ".png")));
    }
}

TEST_F(ScreensTest, TheGiftBoxesOpenAndTheGirlWalksIn) {
    startGame();
    auto* gift = VideoGetGiftForm::create();
    gift->show();
    driver.advance(1.0);
    driver.tap(gift->getBoxes()[1]);
    driver.advance(3.2);
    EXPECT_TRUE(driver.screenshot(picturePath("gift_boxes_open.png")));

    startGame();
    auto* preview = ScenePreviewForm::create(70, nullptr);
    GameScene::running()->addPopLayer(preview, 10);
    driver.advance(3.5);
    driver.tap(Form::getChildWidgetByName(preview, "Img_Close"));
    driver.advance(1.5);
    EXPECT_TRUE(driver.screenshot(picturePath("room_preview_girl.png")));
}

}  // namespace
}  // namespace reward_window_tests
