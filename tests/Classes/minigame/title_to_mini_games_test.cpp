// From the title screen into the mini games and back, with the coins of a won game.
#include "GUI/WindowTable.h"
#include "GUI/HomeForm.h"
#include "framework/SaveManage.h"
#include "minigame/MiniFindCatScene.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

class MiniLaunch : public MiniGameTest {};

TEST_F(MiniLaunch, AGameWonFromTheTitleScreenPaysThirtyCoinsOnce) {
    WindowTable::install();
    // The title takes the launcher's place at the bottom, so the stack holds two scenes once the
    // mini games are pushed over it.
    Director::getInstance().runWithScene(HomeForm::scene());
    driver.advance(0.5);
    Scene* title = Director::getInstance().getRunningScene();
    // A known start of 5 makes the 35 expected below mean 5 + 30.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 5);
    ASSERT_TRUE(driver.tap("Img_MiniGame"));
    driver.advance(0.3);
    ASSERT_EQ(Director::getInstance().sceneStackSize(), 2u);
    driver.advance(3.1);
    ASSERT_TRUE(driver.tap("Item_2"));
    driver.frames(1);
    ASSERT_TRUE(driver.tap("Button_Start"));
    driver.frames(1);
    auto* game = running<MiniFindCatScene>();
    ASSERT_NE(game, nullptr);
    while (game->getScore() < 20) {
        // The wait for step 2 is limited to 1800 frames, so a game that stops advancing fails the
        // test at the cat lookup or the tap instead of hanging in this loop.
        for (int f = 0; f < 60 * 30 && game->getGameStep() != 2; ++f) driver.frames(1);
        Box* cat = nullptr;
        // The cast is unchecked and relies on the pause list holding only boxes during this step.
        for (const auto& n : game->getPauseList())
            if (static_cast<Box*>(n.get())->getState() == BOXSTATE_CAT) cat = static_cast<Box*>(n.get());
        ASSERT_NE(cat, nullptr);
        ASSERT_TRUE(driver.tap(cat));
        driver.advance(2.05);
    }
    driver.back();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    driver.advance(0.5);
    EXPECT_EQ(Director::getInstance().getRunningScene(), title);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 35);
    // Time runs on after the return, so a payment repeated by a later update would show.
    driver.advance(2.0);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 35) << "paid once";
    EXPECT_EQ(AudioEngine::getInstance().recording()->currentMusic(), "sounds/music/bgm_home.ogg")
        << "the title's music again";
}

}  // namespace
