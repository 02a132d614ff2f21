// The got-item pop-up: its bursts, the rising number, the back key and its maker.
#include "GUI/GameScene.h"
#include "GUI/WindowMakers.h"
#include "GUI/reward/BuySuccessForm.h"
#include "stand_in_rooms_fixture.h"

using namespace engine;

// Builds the got-item pop-up on a plain scene and drives it with taps, the back key and advancing
// time. A pop-up has to be put on the scene, by addChild() or its own show(), before taps can
// reach it. A tap runs the callback, if there is one, and then takes the pop-up off the scene,
// while the back key is swallowed and changes nothing. The last test gets the pop-up through the
// window maker instead of create().
class GotItemTest : public StandInRoomsTest {
protected:
    void SetUp() override {
        StandInRoomsTest::SetUp();
        scene = startScene();
    }
    Scene* scene = nullptr;
};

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
    // The sound is expected as soon as the pop-up is added, before any frame has run.
    EXPECT_EQ(played(30), 1);
    EXPECT_EQ(p->getLayer()->getBackGroundColorOpacity(), 150);
    EXPECT_EQ(find("Txt_Number"), nullptr) << "no number, no text";
    driver.advance(0.2);
    int particles = 0;
    for (Node* c : p->getLayer()->getChildren())
        if (dynamic_cast<ParticleSystem*>(c)) ++particles;
    EXPECT_EQ(particles, 2);
    EXPECT_TRUE(driver.tap(Vec2(50, 50)));
    // The callback has already run when tap() returns, and it is handed the pop-up itself; the
    // removal is checked two frames later.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(given, p);
    driver.frames(2);
    EXPECT_EQ(find("Img_Picture"), nullptr);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS), nullptr);
    EXPECT_FALSE(driver.tap(Vec2(50, 50))) << "the pop-up is gone";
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
    // The number starts half a picture height below y 480. For a picture 200 high that would be
    // 380.
    EXPECT_FLOAT_EQ(startY, 480.0f - find("Img_Picture")->getContentSize().height * 0.5f);
    driver.advance(0.75);
    EXPECT_NEAR(number->getPositionY() - startY, 100.0f, 4.0f);
    // By now 1.55 s have passed in all: the number has been removed, but the pop-up waits for its
    // tap.
    driver.advance(0.8);
    EXPECT_EQ(find("Txt_Number"), nullptr);
    EXPECT_TRUE(p->isRunning());
    // An empty callback: the tap only removes it.
    RefPtr<BuySuccessForm> keep(p);
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    driver.frames(1);
    EXPECT_FALSE(p->getParent());
}

TEST_F(GotItemTest, TheBackKeyLeavesItUpAndNothingBelowGetsIt) {
    countPosts("ENotify_Finish_GoBackMenu");
    auto* room = new StandInRoom(WINDOW_ID_KITCHEN);
    room->init();
    // The scene's reference keeps the room alive once the autorelease pool has dropped the one
    // from new.
    room->autorelease();
    scene->addChild(room, 1);
    BuySuccessForm* p = BuySuccessForm::create("imgs/common/ui_reward_2.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 0);
    p->show();
    driver.frames(1);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_EQ(p->getLocalZOrder(), 10);
    EXPECT_TRUE(driver.back());
    // back() returned true, so the key was taken, and the zero shows that it didn't go on to the
    // room underneath.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    EXPECT_TRUE(p->isRunning());
}

TEST_F(GotItemTest, TheWindowFrameworkGetsThePopupThroughItsMaker) {
    ASSERT_TRUE(WindowMakers::makeGotItemPopup);
    int taps = 0;
    // This callback takes no argument, unlike the one given to create(), yet one tap must still
    // reach it exactly once.
    Node* n = WindowMakers::makeGotItemPopup("imgs/common/ui_reward_2.png", [&] { ++taps; }, 30);
    auto* p = dynamic_cast<BuySuccessForm*>(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getNumber(), 30);
    scene->addChild(p, 10);
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    EXPECT_EQ(taps, 1);
}
