// The got-item pop-up and the celebration.
#include "GUI/GameScene.h"
#include "GUI/WindowMakers.h"
#include "GUI/reward/CelebrationForm.h"
#include "GUI/reward/GotItemPopup.h"
#include "stand_in_rooms_fixture.h"

using namespace engine;

// Each test gets a bare scene and puts the pop-up in it itself, so no menu or game scene takes
// taps or the back key. The scene is held as a plain pointer; the fixture does not own it.
class GotItemTest : public StandInRoomsTest {
protected:
    void SetUp() override {
        StandInRoomsTest::SetUp();
        scene = startScene();
    }
    Scene* scene = nullptr;
};

// The callback writes to locals captured by reference, so the pop-up has to be gone, or at least
// not tapped again, before the test returns.
TEST_F(GotItemTest, ATapDuringTheBurstsCallsBackOnceAndRemovesThePopup) {
    int taps = 0;
    Ref* given = nullptr;
    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f,
                                               [&](Ref* s) {
                                                   ++taps;
                                                   given = s;
                                               });
    ASSERT_NE(p, nullptr);
    scene->addChild(p, 10);
    // No frame has run since addChild, so the sound has to come from creating the pop-up or from
    // its entering the scene, not from a timed action.
    EXPECT_EQ(played(30), 1);
    EXPECT_EQ(p->getLayer()->getBackGroundColorOpacity(), 150);
    EXPECT_EQ(find("Txt_Number"), nullptr) << "no number, no text";
    // The bursts are counted only after 0.2 s, and among the direct children of the pop-up's
    // layer, not of the pop-up itself.
    driver.advance(0.2);
    int particles = 0;
    for (Node* c : p->getLayer()->getChildren())
        if (dynamic_cast<ParticleSystem*>(c)) ++particles;
    EXPECT_EQ(particles, 2);
    // The point is near a corner, away from the picture: a tap need not hit the picture to count.
    EXPECT_TRUE(driver.tap(Vec2(50, 50)));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(given, p);
    // Nothing here holds a reference, so p may be freed during these frames. From here on the test
    // asks by widget name and window id and never through p.
    driver.frames(2);
    EXPECT_EQ(find("Img_Picture"), nullptr);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS), nullptr);
    // A second tap at the same spot must find no pop-up left to call back; what else may take it
    // does not matter, so the result is not tested.
    driver.tap(Vec2(50, 50));
    EXPECT_EQ(taps, 1);
}

TEST_F(GotItemTest, ANumberRisesFromUnderThePictureAndGoesWhileThePopupStays) {
    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 25);
    scene->addChild(p, 10);
    auto* number = driver.find<ui::Text>("Txt_Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "+25");
    EXPECT_EQ(number->getParent(), p);
    EXPECT_EQ(number->getLocalZOrder(), 99);
    const float startY = number->getPositionY();
    // The start is worked out from the picture's own height, so another picture size keeps the
    // test right: a picture 200 high, centred at y 480, would start the number at 380.
    EXPECT_FLOAT_EQ(startY, 480.0f - find("Img_Picture")->getContentSize().height * 0.5f);
    driver.advance(0.75);
    // The margin of 4 leaves room for the rise being sampled at whole frames.
    EXPECT_NEAR(number->getPositionY() - startY, 100.0f, 4.0f);
    // This makes 1.55 s since the pop-up was added: the number is gone by then, while the pop-up
    // has no time limit and waits for a tap.
    driver.advance(0.8);
    EXPECT_EQ(find("Txt_Number"), nullptr);
    EXPECT_TRUE(p->isRunning());
    // An empty callback: the tap only removes it.
    RefPtr<BuySuccessForm> keep(p);
    // The reference in keep lets p be asked for its parent after the tap has taken it out of the
    // scene.
    driver.tap(Vec2(320, 480));
    driver.frames(1);
    EXPECT_FALSE(p->getParent());
}

// A room lies below the pop-up, because a room that gets the back key posts
// ENotify_Finish_GoBackMenu. No such post means the key stopped above it.
TEST_F(GotItemTest, TheBackKeyLeavesItUpAndNothingBelowGetsIt) {
    countPosts("ENotify_Finish_GoBackMenu");
    auto* room = new StandInRoom(WINDOW_ID_KITCHEN);
    room->init();
    room->autorelease();
    scene->addChild(room, 1);
    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_2.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 0);
    // Unlike the tests above, nothing is added by hand: show() itself must find the running scene
    // and take order 10, above the room's 1.
    p->show();
    driver.frames(1);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_EQ(p->getLocalZOrder(), 10);
    // True only says that something took the key; the missing post and the pop-up still running
    // tell that it was the pop-up, and that it did not close.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    EXPECT_TRUE(p->isRunning());
}

// The maker takes a callback without a sender and returns a plain Node, so its callers need not
// know the pop-up's type. The cast checks what was really built, and the tap checks that the
// callback was passed on.
TEST_F(GotItemTest, TheWindowFrameworkGetsThePopupThroughItsMaker) {
    ASSERT_TRUE(WindowMakers::makeGotItemPopup);
    int taps = 0;
    Node* n = WindowMakers::makeGotItemPopup("imgs/common/ui_reward_2.png", [&] { ++taps; }, 30);
    auto* p = dynamic_cast<BuySuccessForm*>(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getNumber(), 30);
    scene->addChild(p, 10);
    driver.tap(Vec2(320, 480));
    EXPECT_EQ(taps, 1);
}

// ---------------------------------------------------------------------------------------------------

class CelebrationTest : public StandInRoomsTest {
protected:
    // Starts a new game on each call, so a test that loops has to reset the Director between
    // rounds. The module is set before the window opens, as the retry button depends on it. The
    // result is null if no celebration is registered.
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
    // Taken before the game starts, so the time measured below also holds the start and the first
    // frame; the margin of 0.05 s has to cover both.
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
    driver.advance(0.45);
    EXPECT_EQ(played(502), 0);
    // The two steps close in on the half second: nothing at 0.45 s, both sounds by 0.55 s.
    driver.advance(0.1);
    ASSERT_EQ(played(502), 1);
    ASSERT_EQ(played(1201), 1);
    EXPECT_NEAR(playTimes(502)[0] - t0, 0.5, 0.05);
    driver.advance(1.0);
    EXPECT_EQ(c->getTitleAnimation()->getCurrentAnimationName(0), "jiesuan_stand");
    // The light fades in over 2 s. About 1.55 s have passed, which gives roughly 198, against 255
    // * 1.5 / 2 = 191; the margin of 12 covers the difference.
    EXPECT_NEAR(find("Img_Title_Light")->getOpacity(), 255 * 1.5 / 2.0, 12);
    // The back key leaves it on screen.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(current(), WINDOW_ID_CELEBRATE);
}

// The host has to answer yes to both questions. With either one refused, the board keeps its usual
// place (240 and 30) and the title its full size, and the host is never asked to show anything.
TEST_F(CelebrationTest, NativeAdvertisementMovesTheBoardOnlyWhenTheHostHasOne) {
    struct Case {
        bool allowed, loaded, expectAd;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.allowed << k.loaded);
        adsOn(true);
        host->setAnswer("isNativeWithPop", k.allowed);
        host->setAnswer("isNativeLoaded", k.loaded);
        // Calls of the round before must not count towards this one.
        host->clearCalls();
        CelebrateForm* c = celebrate(1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->hasNativeAd(), k.expectAd);
        EXPECT_EQ(calls("showNativeAdWithRect"), k.expectAd ? 1u : 0u);
        EXPECT_FLOAT_EQ(find("Panel_Board_Up")->getPositionY(), k.expectAd ? 620.0f : 240.0f);
        EXPECT_FLOAT_EQ(find("Panel_Board_Down")->getPositionY(), k.expectAd ? -5.0f : 30.0f);
        EXPECT_FLOAT_EQ(c->getTitleAnimation()->getScale(), k.expectAd ? 0.8f : 1.0f);
        // The next round starts its own game, so this one has to be torn down first.
        Director::getInstance().reset();
    }
}

TEST_F(CelebrationTest, CloseGoesToTheHallAtOnceAndHidesTheNativeAdvertisement) {
    celebrate(2);
    host->clearCalls();
    // No frame runs between this tap and the hall checks, so the hall must be opened within the
    // tap. The celebration itself may take one more frame to go.
    ASSERT_TRUE(driver.tap("Btn_Close"));
    EXPECT_EQ(played(11), 1);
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
        // The list would otherwise still hold the room of the round before.
        roomsMade.clear();
        celebrate(k.module);
        ASSERT_TRUE(driver.tap("Btn_Retry"));
        EXPECT_EQ(current(), k.window);
        EXPECT_TRUE(roomsMade.empty()) << "the room waits for the loading screen";
        // The current window changes with the tap, but the room is made only between 2.9 and 3.1 s
        // later, when the loading screen ends.
        driver.advance(2.9);
        EXPECT_TRUE(roomsMade.empty());
        driver.advance(0.2);
        ASSERT_EQ(roomsMade.size(), 1u);
        EXPECT_EQ(roomsMade[0], k.window);
        Director::getInstance().reset();
    }
}

// Module 0 stands for no room. The current window is the telling check: with a real module it
// changes at the tap itself, long before any room is made.
TEST_F(CelebrationTest, RetryWithoutAModuleDoesNothingButCloseStillWorks) {
    celebrate(0);
    ASSERT_TRUE(driver.tap("Btn_Retry"));
    driver.advance(0.5);
    EXPECT_EQ(current(), WINDOW_ID_CELEBRATE);
    EXPECT_TRUE(roomsMade.empty());
    ASSERT_TRUE(driver.tap("Btn_Close"));
    EXPECT_EQ(current(), WINDOW_ID_HALL);
}
