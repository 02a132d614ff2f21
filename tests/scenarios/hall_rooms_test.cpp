// Tapping the hall's rooms: the story dialog, the switch to the room, locked rooms and the rate offer.
#include "Entity/ItemList.h"
#include "GUI/UIDialogForm.h"
#include "engine/particle.h"
#include "scenarios/window_fixture.h"

using namespace engine;

namespace {

// Each test starts on day 1 with the board flag already set. Both saves are written after the base
// set-up, because that opens a fresh store for the test. A test that needs another day overwrites
// them before startGame().
class HallRoomsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    }
    UIDialogForm* story() const { return dynamic_cast<UIDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG)); }
    void tapThroughStory() {
        driver.advance(0.2);
        // Looks the dialog up again before each tap, so the loop ends as soon as the story has
        // closed. The limit of 20 taps, at most 0.2 + 20 * 0.55 = 11.2 s of game time, keeps a
        // story that does not close from hanging the run; the checks after the call then fail
        // instead.
        for (int i = 0; i < 20 && story(); ++i) {
            driver.tap("Panel_Dialog");
            driver.advance(0.55);
        }
    }
    bool panelTouchable(int k) {
        auto* p = driver.find<ui::Widget>("Panel_Module_" + std::to_string(k));
        // A panel that is not found counts as untouchable, so EXPECT_FALSE on this also passes
        // once the hall has gone.
        return p && p->isTouchEnabled();
    }
};

TEST_F(HallRoomsTest, UnlockedRoomByDayTellsItsStoryThenOpens) {
    provideWindows({WINDOW_ID_PARLOUR});
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    // Every panel is untouchable until the room replaces the hall.
    for (int k = 0; k <= 6; ++k) EXPECT_FALSE(panelTouchable(k)) << k;
    EXPECT_EQ(story(), nullptr);
    driver.advance(0.5);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(story()->getSceneID(), 1);
    EXPECT_EQ(gameScene()->getPlayingModuleID(), 1);
    driver.advance(0.1);
    // Only the tapped panel takes touches again, 0.5 s after the tap.
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(panelTouchable(k), k == 1) << k;
    tapThroughStory();
    EXPECT_EQ(HallForm::_taskCount, 1);
    // The current form id changes to the parlour as soon as the story is over, but the window
    // itself is checked only after the loading time of about 3 s.
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_PARLOUR);
    driver.advance(3.05);
    EXPECT_EQ(gameScene()->getCurrentWindow()->getWindowID(), WINDOW_ID_PARLOUR);
}

// No window is provided for the parlour here. After the story the hall must stay the current form,
// with all seven panels (0 to 6) touchable again instead of only the tapped one.
TEST_F(HallRoomsTest, RoomWithoutAWindowYetLeavesTheHallUsable) {
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Panel_Module_1"));
    driver.advance(0.5);
    tapThroughStory();
    EXPECT_NE(hall(), nullptr);
    EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_HALL);
    for (int k = 0; k <= 6; ++k) EXPECT_TRUE(panelTouchable(k)) << k;
}

TEST_F(HallRoomsTest, LockedRoomShowsMessageTwelveAndStudyRoomOnlySounds) {
    startGame();
    driver.advance(0.6);
    // Day 1 opens only the parlour; the kitchen (module 2) is lockable and still locked.
    ASSERT_TRUE(visible("Img_Room_2/Img_Lock"));
    EXPECT_FALSE(visible("Img_Room_1/Img_Lock"));
    ASSERT_TRUE(driver.tap("Panel_Module_2"));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 12);
    EXPECT_FALSE(dialogs()[0]->getIsConfirmButton());
    // An unlocked room shows its story 0.5 s after the tap, so finding none after 0.6 s means that
    // none was started.
    driver.advance(0.6);
    EXPECT_EQ(story(), nullptr);
    // The message is taken away by hand, so that the empty dialog list below shows that the tap on
    // panel 0 opened no message of its own.
    dialogs()[0]->removeFromParent();
    ASSERT_TRUE(driver.tap("Panel_Module_0"));
    driver.advance(0.6);
    EXPECT_EQ(story(), nullptr);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(gameScene()->getPlayingModuleID(), 0);
}

TEST_F(HallRoomsTest, DayUnlockShowsTheRoomOpenWithItsNewTaskMark) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    startGame();
    driver.frames(1);
    EXPECT_FALSE(visible("Img_Room_2/Img_Lock")) << "day 2 opens the kitchen";
    EXPECT_TRUE(visible("Img_NewTask_2"));
    EXPECT_FALSE(visible("Img_NewTask_1"));
    // This save id drives the mark of module 2, whatever room its name suggests: once it is 1,
    // refreshLock() must hide Img_NewTask_2.
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_TOILET_FINISH, 1);
    hall()->refreshLock(nullptr);
    EXPECT_FALSE(visible("Img_NewTask_2")) << "finished today";
}

TEST_F(HallRoomsTest, RateOfferFromDayThreeOnEveryFifthEntry) {
    struct Case {
        int day, taskCount;
        bool rated, offered;
    } cases[] = {{3, 1, false, true}, {2, 1, false, false}, {3, 2, false, false},
                 {5, 6, false, true}, {3, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.taskCount));
        // Drops the scene of the previous case, so dialogs() sees only what this case opens.
        Director::getInstance().reset();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, c.day);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_RATE_OK, c.rated);
        // These two are class-wide and outlive a scene, so each case sets them again before its
        // hall is built.
        HallForm::_status = 1;
        HallForm::_taskCount = c.taskCount;
        startGame();
        driver.advance(0.55);
        const auto ds = dialogs();
        EXPECT_EQ(ds.size(), c.offered ? 1u : 0u);
        // EXPECT_EQ does not end the test, so this guard keeps ds[0] from being read when an
        // expected offer is absent.
        if (!ds.empty()) {
            EXPECT_EQ(ds[0]->getMsgID(), 9);
        }
    }
}

TEST_F(HallRoomsTest, TapsDuringADayChangeDoNothing) {
    startGame();
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_SALOON_FINISH, 1);
    hall()->finishDailyTask(nullptr);
    driver.advance(0.55);
    ASSERT_TRUE(hall()->isTransitionRunning());
    // Forgets the sounds played up to here; only effects caused by the two taps below can make the
    // count differ from 0.
    AudioEngine::getInstance().recording()->clearCalls();
    driver.tap("Panel_Module_1");
    driver.tap("Panel_Module_2");
    EXPECT_EQ(AudioEngine::getInstance().recording()->countOf("playEffect"), 0u);
    EXPECT_TRUE(dialogs().empty());
}

}  // namespace

TEST_F(HallRoomsTest, TheRoomTapSparkleShowsAtTheMiddleOfTheCard) {
    provideWindows({WINDOW_ID_PARLOUR});
    startGame();
    driver.advance(0.6);
    auto* panel = driver.find<ui::Widget>("Panel_Module_1");
    ASSERT_NE(panel, nullptr);
    const Size& size = panel->getContentSize();
    // Taken in the panel's own space and then turned into a world point, since the tap and the
    // final comparison both use world coordinates. A panel of 200 by 300 gives the local point
    // (100, 150).
    const Vec2 middle = panel->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    ASSERT_TRUE(driver.tap(middle));
    ParticleSystem* sparkle = nullptr;
    // The sparkle is recognised by its type and its draw order of 100 among the hall's direct
    // children; if several match, the last one counts.
    for (Node* c : hall()->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c); p && c->getLocalZOrder() == 100) sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    // The sparkle's position is relative to the hall, so the hall converts it before it is
    // compared with the tapped point.
    const Vec2 at = hall()->convertToWorldSpace(sparkle->getPosition());
    EXPECT_NEAR(at.x, middle.x, 1.0f);
    EXPECT_NEAR(at.y, middle.y, 1.0f);
}
