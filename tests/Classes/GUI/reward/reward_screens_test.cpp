// Pictures of the reward windows at their main moments, for a person to look at (written to the
// build folder's test_outputs); each shows its window and the window's key widgets.
#include "GUI/GameScene.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/DailyTaskForm.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RewardForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/reward/VideoRewardForm.h"
#include "framework/UIManager.h"
#include "reward_window_fixture.h"
#include "stand_in_rooms_fixture.h"
#include "support/screen_check.h"

using namespace engine;
using testing_support::picturePath;

namespace {
// Writes the picture and checks it shows `window` with its key widgets.
void writePicture(engine::testing::Driver& driver, const std::string& name) {
    const std::string path = picturePath(name + ".png");
    // EXPECT rather than ASSERT, so a picture that fails is reported and the test still goes on to
    // its later pictures.
    EXPECT_TRUE(driver.screenshot(path)) << path;
    // Catches a blank picture, which would be written to disk without any error.
    EXPECT_TRUE(testing_support::screenIsNotOneColour()) << name;
}
// Takes the driver as an argument so that tests of both fixtures can call it; the member of the
// same name below only forwards here.
void shot(engine::testing::Driver& driver, const std::string& name, Node* window,
          const std::vector<std::string>& keys) {
    writePicture(driver, name);
    EXPECT_TRUE(testing_support::showsOnScreen(window, keys)) << name;
}
// The same with key nodes that have no name.
void shotOfNodes(engine::testing::Driver& driver, const std::string& name, Node* window,
                 const std::vector<Node*>& keys) {
    writePicture(driver, name);
    EXPECT_TRUE(testing_support::showsOnScreen(window, keys)) << name;
}
}  // namespace

class RewardScreensTest : public StandInRoomsTest {
protected:
    // Hides the free function of the same name inside this class, so the call has to be written
    // with `::`; without it, lookup would stop at this three-argument member.
    void shot(const std::string& name, Node* window, const std::vector<std::string>& keys) {
        ::shot(driver, name, window, keys);
    }
};

TEST_F(RewardScreensTest, LotteryFromTheGirlToThePrizes) {
    Scene* scene = startScene();
    KeyValueStore::getInstance().setBoolForKey("TOY_TEDDY_0", true);
    LotteryForm* l = LotteryForm::create(1, nullptr);
    scene->addChild(l);
    driver.advance(2.0);
    shotOfNodes(driver, "lottery_girl", l, {l->getGirl(), Form::getChildWidgetByName(l, "Txt_Role_Tip")});
    // The panel is polled for up to 4 s instead of waiting a fixed time. ASSERT ends the test here
    // if it never takes touches, since the pictures after the tap depend on it.
    ASSERT_TRUE(advanceUntil([&] { return driver.find<ui::Widget>("Panel_Click")->isTouchEnabled(); }, 4.0));
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    driver.advance(1.6);
    shot("lottery_box", l, {"Img_Box_Body", "Img_Box_Lid", "Txt_Game_Tip"});
    // The prize reads -1 until it is set, so the 3.1 s below are counted from that moment and not
    // from the tap.
    ASSERT_TRUE(advanceUntil([&] { return l->getPrize() != -1; }, 2.0));
    driver.advance(3.1);
    shot("lottery_prizes", l, {"Img_Toy_Teddy", "Txt_Game_Tip"});
}

TEST_F(RewardScreensTest, CelebrationBoardPopupLockAndUnlockWindow) {
    startGame();
    GameScene* gs = GameScene::running();
    gs->setPlayingModuleID(1);
    gs->showWinForm(WINDOW_ID_CELEBRATE);
    driver.advance(1.0);
    shot("celebration", UIManager::getInstance()->findForm(WINDOW_ID_CELEBRATE),
         {"Img_Title", "Txt_Message", "Btn_Close", "Btn_Retry"});

    // The saved progress is written before the board is created, as none of it is passed to the
    // board as an argument.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 4);
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    DailyTaskForm* board = DailyTaskForm::create(nullptr, Vec2(560, 880));
    gs->addPopLayer(board, 10);
    driver.advance(1.5);
    shot("task_board", board, {"Txt_Day", "Img_Task_Bg", "Btn_Ok"});
    // The board and later the pop-up are taken off by hand, because the same game scene is used
    // for all the pictures of this test.
    board->removeFromParent();

    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 10);
    p->show();
    driver.advance(0.5);
    shot("got_item", p, {"Img_Picture", "Img_Light"});
    p->removeFromParent();

    gs->showWinForm(WINDOW_ID_BEDROOM);
    driver.advance(4.0);
    // Asking for the bedroom brings up the room lock, so the picture is of the lock form and not
    // of the room.
    shot("room_lock", gs->getLockForm(), {"Img_Lock", "Txt_Lock", "Btn_Back"});
    // Has to follow the lock's picture: this tap on the lock is what opens the unlock window
    // looked up below.
    EXPECT_TRUE(driver.tap(Form::getChildWidgetByName(gs->getLockForm(), "Img_Lock")));
    driver.advance(1.0);
    shot("unlock_window", UIManager::getInstance()->findForm(WINDOW_ID_UNLOCK_ITEM),
         {"Txt_Title", "Img_Item", "Btn_More", "Btn_Close"});
}

namespace reward_window_tests {
namespace {

class ScreensTest : public RewardWindowTest {};

TEST_F(ScreensTest, EveryWindowDrawsOverTheHall) {
    struct Shot {
        const char* name;
        // A function and not a ready window, because each window must be made after the
        // startGame() of its own round.
        std::function<Node*()> make;
        double settle;
        std::vector<std::string> keys;
    };
    const Shot shots[] = {
        {"earn_coins", [] { return RewardForm::create(); }, 1.0,
         {"Txt_Title", "Btn_Minigame", "Btn_Video", "Btn_Close"}},
        {"video_offer", [] { return VideoRewardForm::create(); }, 1.0, {"Img_Center", "Btn_Video", "Btn_Close"}},
        {"gift_boxes", [] { return VideoGetGiftForm::create(); }, 1.0, {"Img_Title", "Block_1", "Block_4"}},
        {"gate", [] { return PayCheckForm::create(nullptr); }, 0.5, {"Img_Panel", "Txt_Num1", "Txt_Eq", "Btn_Close"}},
        {"photo",
         [] {
             // The photo window gets the hall's id before it is added to the scene, which is why
             // its maker takes more than one statement.
             PhotoForm* p = PhotoForm::create();
             p->setCapturedWindowID(WINDOW_ID_HALL);
             return p;
         },
         0.5, {"Img_Frame", "Btn_Share", "Btn_Close"}},
        {"room_preview", [] { return ScenePreviewForm::create(40, nullptr); }, 3.5, {"Img_Preview", "Img_Close"}},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        startGame();
        Node* w = s.make();
        ASSERT_NE(w, nullptr);
        GameScene::running()->addPopLayer(w, 10);
        // The wait differs by window: the room preview needs 3.5 s because its Img_Close is one of
        // the keys and still has scale 0 after 2.9 s.
        driver.advance(s.settle);
        shot(driver, s.name, w, s.keys);
    }
}

TEST_F(ScreensTest, TheGiftBoxesOpenAndTheGirlWalksIn) {
    startGame();
    auto* gift = VideoGetGiftForm::create();
    gift->show();
    driver.advance(1.0);
    EXPECT_TRUE(driver.tap(gift->getBoxes()[1]));
    // The picked box pays at 1 s, the others show their amounts by 3 s and the window goes at 5 s,
    // so 3.2 s has every box open with the window still up.
    driver.advance(3.2);
    shot(driver, "gift_boxes_open", gift, {"Img_Reward", "Img_Reward_Icon"});

    startGame();
    auto* preview = ScenePreviewForm::create(70, nullptr);
    GameScene::running()->addPopLayer(preview, 10);
    driver.advance(3.5);
    EXPECT_TRUE(driver.tap(Form::getChildWidgetByName(preview, "Img_Close")));
    // The girl arrives about 0.5 s after the close and the preview goes after about 7.6 s, so at
    // 1.5 s she is in place. She is passed as a node, not by name.
    driver.advance(1.5);
    shotOfNodes(driver, "room_preview_girl", preview, {preview->getGirl()});
}

}  // namespace
}  // namespace reward_window_tests
