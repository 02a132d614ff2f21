// The celebration at a room's end: the cheer, the native advertisement, close and retry.
#include "GUI/GameScene.h"
#include "GUI/reward/CelebrateForm.h"
#include "stand_in_rooms_fixture.h"

using namespace engine;

// Opens the celebration through the game scene, as the end of a room does, and checks its timing,
// its layout and where its two buttons lead. The playing module id set on the scene decides which
// room the retry button opens. Close switches to the hall at once, while retry switches the
// current window id first and makes the room about three seconds later. Tests that loop over cases
// reset the Director after each one, because celebrate() starts a whole new game.
class CelebrationTest : public StandInRoomsTest {
protected:
    CelebrateForm* celebrate(int playingModule) {
        startGame();
        GameScene::running()->setPlayingModuleID(playingModule);
        GameScene::running()->showWinForm(WINDOW_ID_CELEBRATE);
        driver.frames(1);
        return dynamic_cast<CelebrateForm*>(UIManager::getInstance()->findForm(WINDOW_ID_CELEBRATE));
    }
    int current() const { return GameScene::running()->getCurrentForm(); }
};

TEST_F(CelebrationTest, BuiltAtOnceWithTheCheerHalfASecondLater) {
    // Taken before the game starts, so the 0.05 s tolerance on the cheer's time also has to cover
    // the frame run inside celebrate().
    const double t0 = Clock::now();
    CelebrateForm* c = celebrate(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GameScene::running()->getCurrentWindow(), c);
    EXPECT_TRUE(widget("Img_Bg")->isTouchEnabled());
    EXPECT_EQ(find("Img_Title")->getOpacity(), 0);
    ASSERT_NE(c->getTitleAnimation(), nullptr);
    EXPECT_EQ(c->getTitleAnimation()->getParent(), find("Img_Title"));
    EXPECT_EQ(c->getTitleAnimation()->getCurrentAnimationName(0), "jiesuan_chuxian");
    EXPECT_EQ(find("Img_Title_Light")->getLocalZOrder(), -1);
    // The two steps bracket the half second: silence at 0.45 s, both sounds by 0.55 s.
    driver.advance(0.45);
    EXPECT_EQ(played(502), 0);
    driver.advance(0.1);
    ASSERT_EQ(played(502), 1);
    ASSERT_EQ(played(1201), 1);
    EXPECT_NEAR(playTimes(502)[0] - t0, 0.5, 0.05);
    driver.advance(1.0);
    EXPECT_EQ(c->getTitleAnimation()->getCurrentAnimationName(0), "jiesuan_stand");
    // The light is still fading in: 255 * 1.5 / 2.0 is 191.25, so about 179 to 203 passes.
    EXPECT_NEAR(find("Img_Title_Light")->getOpacity(), 255 * 1.5 / 2.0, 12);
    // The back key leaves it on screen.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(current(), WINDOW_ID_CELEBRATE);
}

TEST_F(CelebrationTest, NativeAdvertisementMovesTheBoardOnlyWhenTheHostHasOne) {
    struct Case {
        bool allowed, loaded, expectAd;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.allowed << k.loaded);
        // The host's answers must be in place before the window is built, since the layout is read
        // straight afterwards. The advertisement needs both answers to be true.
        adsOn(true);
        host->setAnswer("isNativeWithPop", k.allowed);
        host->setAnswer("isNativeLoaded", k.loaded);
        host->clearCalls();
        CelebrateForm* c = celebrate(1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->hasNativeAd(), k.expectAd);
        EXPECT_EQ(calls("showNativeAdWithRect"), k.expectAd ? 1u : 0u);
        EXPECT_FLOAT_EQ(find("Panel_Board_Up")->getPositionY(), k.expectAd ? 620.0f : 240.0f);
        EXPECT_FLOAT_EQ(find("Panel_Board_Down")->getPositionY(), k.expectAd ? -5.0f : 30.0f);
        EXPECT_FLOAT_EQ(c->getTitleAnimation()->getScale(), k.expectAd ? 0.8f : 1.0f);
        Director::getInstance().reset();
    }
}

TEST_F(CelebrationTest, CloseGoesToTheHallAtOnceAndHidesTheNativeAdvertisement) {
    celebrate(2);
    // Clearing after the window is open leaves only the calls made by closing to be counted.
    host->clearCalls();
    ASSERT_TRUE(driver.tap("Btn_Close"));
    EXPECT_EQ(played(11), 1);
    // The current id changes within the tap; the old window is checked for only after another
    // frame.
    EXPECT_EQ(current(), WINDOW_ID_HALL);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HALL), nullptr);
    driver.frames(1);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_CELEBRATE), nullptr);
    EXPECT_GE(calls("hideNativeAd"), 1u);
}

TEST_F(CelebrationTest, RetryOpensThePlayingModulesRoomThroughTheLoadingScreen) {
    struct Case {
        int module, window;
    } cases[] = {{4, WINDOW_ID_LAUNDRY}, {1, WINDOW_ID_PARLOUR}, {6, WINDOW_ID_BEDROOM}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.module);
        // The list of made rooms grows across cases, so it is emptied before each game.
        roomsMade.clear();
        celebrate(k.module);
        ASSERT_TRUE(driver.tap("Btn_Retry"));
        EXPECT_EQ(current(), k.window);
        EXPECT_TRUE(roomsMade.empty()) << "the room waits for the loading screen";
        // Nothing is made by 2.9 s and exactly one room by 3.1 s, which places the making at about
        // three seconds after the tap.
        driver.advance(2.9);
        EXPECT_TRUE(roomsMade.empty());
        driver.advance(0.2);
        ASSERT_EQ(roomsMade.size(), 1u);
        EXPECT_EQ(roomsMade[0], k.window);
        Director::getInstance().reset();
    }
}

// With module id 0 there is no room to go back to. The retry tap is still taken, but it must
// neither change the window nor use up the close button.
TEST_F(CelebrationTest, RetryWithoutAModuleDoesNothingButCloseStillWorks) {
    celebrate(0);
    ASSERT_TRUE(driver.tap("Btn_Retry"));
    driver.advance(0.5);
    EXPECT_EQ(current(), WINDOW_ID_CELEBRATE);
    EXPECT_TRUE(roomsMade.empty());
    ASSERT_TRUE(driver.tap("Btn_Close"));
    EXPECT_EQ(current(), WINDOW_ID_HALL);
}
