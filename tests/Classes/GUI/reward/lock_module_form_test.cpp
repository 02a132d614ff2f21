// The room lock over a locked room and the unlock window with its coin unlock, in the game scene.
#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/LockModuleForm.h"
#include "GUI/reward/UnlockItemForm.h"
#include "stand_in_rooms_fixture.h"
#include "support/file_writes.h"

using namespace engine;

// The helpers look up the lock through the game scene and the windows by their id on each call, so
// they give null once a window is gone and never a stale pointer. Room 2 is followed through the
// whole chain: lock, unlock window, pop-up, and the lock's removal.
class LockTest : public StandInRoomsTest {
protected:
    // Opens the kitchen (module 2, price 20), which is locked until bought.
    void openKitchen() {
        startGame();
        // The counters are set up before the room opens, so no early post is missed.
        countPosts("ENotify_UnlockItem");
        countPosts("ENotify_Refresh");
        countPosts("ENotify_ShowShopForm");
        countPosts("ENotify_Finish_GoBackMenu");
        GameScene::running()->showWinForm(WINDOW_ID_KITCHEN);
        // The loading screen takes about 3 s; only after it are the room and its lock in place.
        driver.advance(3.1);
    }
    LockModuleForm* lock() const { return dynamic_cast<LockModuleForm*>(GameScene::running()->getLockForm()); }
    // The registry holds one window per id. When two unlock windows are open, this gives the one
    // registered last.
    UnlockItemForm* unlockWindow() const {
        return dynamic_cast<UnlockItemForm*>(UIManager::getInstance()->findForm(WINDOW_ID_UNLOCK_ITEM));
    }
    BuySuccessForm* popup() const {
        return dynamic_cast<BuySuccessForm*>(UIManager::getInstance()->findForm(WINDOW_ID_BUY_SUCCESS));
    }
    // Taps the lock and waits for the unlock window's buttons.
    UnlockItemForm* openUnlock() {
        // EXPECT and not ASSERT, since ASSERT can only leave a function that returns void. If the
        // tap fails the result is null, which the callers check.
        EXPECT_TRUE(driver.tap(inLock("Img_Lock"))) << driver.lastError();
        // Long enough for the window's opening to finish, so its buttons take taps.
        driver.advance(0.7);
        return unlockWindow();
    }
    // A widget of the unlock window or of the lock (the menu has widgets of the same names).
    ui::Widget* inUnlock(const std::string& name) const { return Form::getChildWidgetByName(unlockWindow(), name); }
    ui::Widget* inLock(const std::string& name) const { return Form::getChildWidgetByName(lock(), name); }
    bool kitchenPermitted() const { return Permission::getInstance()->getModulePermission(2); }
};

TEST_F(LockTest, ALockedRoomOpensUnderTheLockWhichLeadsToTheUnlockWindow) {
    openKitchen();
    ASSERT_NE(lock(), nullptr);
    EXPECT_EQ(lock()->getLockedWindowID(), WINDOW_ID_KITCHEN);
    // Below the unlock window's 10, so that window opens above the lock.
    EXPECT_EQ(lock()->getLocalZOrder(), 4);
    EXPECT_EQ(find("Img_Lock")->getPosition(), Vec2(320, 480));
    UnlockItemForm* u = openUnlock();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(played(11), 1);
    EXPECT_EQ(u->getParent(), GameScene::running());
    EXPECT_EQ(u->getLocalZOrder(), 10);
    EXPECT_EQ(u->getLockedWindowID(), WINDOW_ID_KITCHEN);
    EXPECT_EQ(driver.find<ui::Text>("Txt_Name")->getString(), "Kitchen");
    EXPECT_EQ(driver.find<ui::Text>("Img_Item/Txt_Gold")->getString(), "20");
    EXPECT_EQ(driver.find<ui::ImageView>("Img_Item_Icon")->getFile(), "imgs/module/icon_kitchen.png");
    EXPECT_EQ(played(33), 1) << "the dialog opens with its sound";
    EXPECT_FALSE(inLock("Img_Lock")->isTouchEnabled()) << "the tapped lock rests for 1.0 s";
    // With the 0.7 s spent in openUnlock() this makes 1.05 s, just past the lock's rest.
    driver.advance(0.35);
    EXPECT_TRUE(inLock("Img_Lock")->isTouchEnabled());
}

TEST_F(LockTest, CoinUnlockAtTheExactPriceAndThePopupTapRemovesTheLock) {
    // Exactly the price: 20 coins must be enough and leave 0.
    setCoins(20);
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    ASSERT_TRUE(driver.tap(inUnlock("Img_Item"))) << driver.lastError();
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(kitchenPermitted());
    // Coins, permission and this post are all checked with no frame run since the tap, so the
    // purchase is complete before any animation starts.
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getParent(), GameScene::running());
    driver.advance(0.35);
    EXPECT_EQ(unlockWindow(), nullptr) << "the window closed with its animation";
    EXPECT_NE(lock(), nullptr) << "the lock stays until the pop-up is tapped";
    EXPECT_EQ(posts("ENotify_UnlockItem"), 0);
    // Only this tap posts ENotify_UnlockItem, and that post is what takes the lock away. The
    // purchase was already done before it.
    EXPECT_TRUE(driver.tap(Vec2(320, 200)));
    ASSERT_EQ(posts("ENotify_UnlockItem"), 1);
    // The post carries the window's id, not the module's number 2.
    EXPECT_EQ(postValues["ENotify_UnlockItem"][0], WINDOW_ID_KITCHEN);
    EXPECT_EQ(lock(), nullptr);
    driver.frames(1);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_LOCK_MODULE), nullptr);
    EXPECT_EQ(GameScene::running()->getCurrentForm(), WINDOW_ID_KITCHEN);
    // Tapping the pop-up must not charge a second time.
    EXPECT_EQ(coins(), 0);
}

// The room and its price reach the save file together, in one write.
TEST_F(LockTest, ACoinUnlockReachesTheSaveFileInOneWrite) {
    setCoins(25);
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    // Counting starts after the game and the window are open, so saves made on the way do not
    // count.
    testing_support::FileWrites writes(KeyValueStore::getInstance().path());
    ASSERT_TRUE(driver.tap(inUnlock("Img_Item"))) << driver.lastError();
    EXPECT_EQ(writes.count(), 1);
    // A second store reads the file itself, as the shared one would answer from memory. 25 coins
    // less the price of 20 leaves 5; the defaults -1 and false would show an entry that was never
    // written.
    KeyValueStore disk;
    disk.open(KeyValueStore::getInstance().path());
    EXPECT_EQ(disk.getIntegerForKey("SAVE_ID_INT_COIN", -1), 5);
    EXPECT_TRUE(disk.getBoolForKey(ItemList::getInstance()->getModuleByID(2)->Key, false));
}

TEST_F(LockTest, OneCoinShortShowsMessageThreeAndOnlyOkCloses) {
    // One below the price of 20, the closest case that has to be refused.
    setCoins(19);
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    ASSERT_TRUE(driver.tap(inUnlock("Img_Item")));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 3);
    EXPECT_FALSE(dialogs()[0]->getIsConfirmButton());
    EXPECT_EQ(coins(), 19);
    EXPECT_FALSE(kitchenPermitted());
    EXPECT_EQ(posts("ENotify_Refresh"), 0);
    // The dialog closed without OK keeps the window; OK closes it.
    dialogs()[0]->closeForm(nullptr);
    // Closing the dialog by itself must not pass for an OK, so the window has to outlast the
    // dialog's closing.
    driver.advance(0.5);
    EXPECT_NE(unlockWindow(), nullptr);
    driver.advance(0.2);
    ASSERT_TRUE(driver.tap(inUnlock("Img_Item")));
    ASSERT_EQ(dialogs().size(), 1u);
    // The dialog needs its opening time before its button can be tapped.
    driver.advance(0.3);
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(dialogs()[0], "Btn_OK"))) << driver.lastError();
    driver.advance(0.7);
    EXPECT_EQ(unlockWindow(), nullptr);
    EXPECT_NE(lock(), nullptr);
    EXPECT_EQ(coins(), 19);
}

TEST_F(LockTest, MoreCoinsClosesTheWindowAndAsksForTheShopTheLockStays) {
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    ASSERT_TRUE(driver.tap(inUnlock("Btn_More")));
    driver.advance(0.15);
    EXPECT_EQ(posts("ENotify_ShowShopForm"), 0);
    // The shop is asked for about 0.2 s after the tap, between the checks at 0.15 and 0.25 s,
    // together with the closing sound and not with the tap.
    driver.advance(0.1);
    EXPECT_EQ(posts("ENotify_ShowShopForm"), 1);
    EXPECT_EQ(played(34), 1);
    driver.advance(0.35);
    EXPECT_EQ(unlockWindow(), nullptr);
    EXPECT_NE(lock(), nullptr);
}

// The button starts closing after a short delay of about 0.2 s, while the back key starts it at
// once, which is why isClosing() can be checked right after the key.
TEST_F(LockTest, CloseButtonAndBackKeyCloseWithTheAnimation) {
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    ASSERT_TRUE(driver.tap(inUnlock("Btn_Close")));
    driver.advance(0.15);
    EXPECT_EQ(played(34), 0);
    driver.advance(0.1);
    EXPECT_EQ(played(34), 1);
    driver.advance(0.35);
    EXPECT_EQ(unlockWindow(), nullptr);

    UnlockItemForm* u = openUnlock();
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(driver.back());
    EXPECT_TRUE(u->isClosing());
    EXPECT_TRUE(driver.back()) << "a second back key while closing changes nothing";
    // One sound for the button and one for the back key; the second key press adds none.
    EXPECT_EQ(played(34), 2);
    driver.advance(0.35);
    EXPECT_EQ(unlockWindow(), nullptr);
    // The window took both keys, so the room below never asked to leave.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
}

// The lock is for module 2. Any purchase is announced to it, so it has to check its own module's
// permission and not just trust that something was unlocked.
TEST_F(LockTest, TheLockKeepsForAnotherRoomAndItsBackButtonLeaves) {
    openKitchen();
    // Another room bought: this lock checks its own module.
    Permission::getInstance()->unlockModule(3);
    // Posted by hand, in the form a tap on the pop-up would give it, with the other room's window
    // id.
    NotificationCenter::getInstance().postNotification("ENotify_UnlockItem", Integer::create(WINDOW_ID_TOILET));
    EXPECT_NE(lock(), nullptr);
    ASSERT_TRUE(driver.tap(inLock("Btn_Back")));
    EXPECT_EQ(played(11), 1);
    driver.advance(0.45);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    // The leave request comes half a second after the tap: none at 0.45 s, one at 0.55 s.
    driver.advance(0.1);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
    // The menu's leave question is not under test here.
    for (AlertDialog* d : dialogs()) d->removeFromParent();
    driver.frames(1);
    // The back key goes to the room under the lock.
    EXPECT_TRUE(driver.back());
    // The lock does not take the key, so the room posts a second request, this time without the
    // button's delay.
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 2);
    EXPECT_NE(lock(), nullptr);
}

TEST_F(LockTest, TheShadeOpensTheUnlockWindowTooAndRestsAWholeSecond) {
    openKitchen();
    // Well below the lock picture at y 480, so the tap lands on the shade.
    ASSERT_TRUE(driver.tap(Vec2(320, 150)));
    ASSERT_NE(unlockWindow(), nullptr);
    ui::Widget* shade = inLock("Panel_Game");
    EXPECT_FALSE(shade->isTouchEnabled());
    // The window is closed so that it does not cover the shade when that is tapped again.
    unlockWindow()->closeForm(nullptr);
    driver.advance(0.8);
    EXPECT_FALSE(shade->isTouchEnabled()) << "the 0.5 s rest of the touch's start does not end the 1.0 s one";
    // This completes the full second since the first tap.
    driver.advance(0.2);
    EXPECT_TRUE(shade->isTouchEnabled());
    ASSERT_TRUE(driver.tap(Vec2(320, 150)));
    EXPECT_NE(unlockWindow(), nullptr);
}

// Two windows for the same room are open at once, and both try to buy. With 50 coins there is
// enough for two payments, so a second charge would show as 10 instead of 30.
TEST_F(LockTest, ARoomBoughtInASecondWindowIsNotPaidTwice) {
    setCoins(50);
    openKitchen();
    ASSERT_NE(openUnlock(), nullptr);
    auto* second = new UnlockItemForm();
    ASSERT_TRUE(second->init());
    second->autorelease();
    second->setLockedWindowID(WINDOW_ID_KITCHEN);
    second->show();
    driver.advance(0.7);
    unlockWindow()->unlockModuleWithCoins();  // the second window is the registered one
    EXPECT_EQ(coins(), 30);
    driver.frames(1);
    // The window that paid is closing and is passed over, so the purchase is tried from the other
    // one, which the registry no longer gives.
    for (Node* c : GameScene::running()->getChildren())
        if (auto* u = dynamic_cast<UnlockItemForm*>(c); u && !u->isClosing()) u->unlockModuleWithCoins();
    EXPECT_EQ(coins(), 30) << "the price is taken once";
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_TRUE(kitchenPermitted());
}

TEST_F(LockTest, ALockTappedWhileItPopsInTurnsTouchableAgain) {
    startGame();
    GameScene::running()->showWinForm(WINDOW_ID_BALCONY);
    // The lock is laid when the loading screen ends; its pop-in lasts 0.7 s, then it pulses.
    ASSERT_TRUE(advanceUntil([&] { return lock() != nullptr; }, 3.5));
    driver.advance(0.1);
    ASSERT_TRUE(driver.tap(inLock("Img_Lock")));
    ASSERT_NE(unlockWindow(), nullptr);
    unlockWindow()->closeForm(nullptr);
    // About 0.9 s after the lock appeared: the pop-in has given way to the pulse, and that change
    // must not end the rest early.
    driver.advance(0.8);
    EXPECT_FALSE(inLock("Img_Lock")->isTouchEnabled());
    EXPECT_GT(inLock("Img_Lock")->getNumberOfRunningActions(), 0) << "the pulse has started";
    driver.advance(0.2);
    EXPECT_TRUE(inLock("Img_Lock")->isTouchEnabled());
    ASSERT_TRUE(driver.tap(inLock("Img_Lock")));
    EXPECT_NE(unlockWindow(), nullptr);
}

TEST_F(LockTest, AnUnlockWindowForAWindowWithoutAModuleSellsNothing) {
    setCoins(100);
    startGame();
    // Capturing starts before the window is told its id, so the message is caught whichever step
    // logs it.
    testing_support::LogCapture log;
    auto* u = new UnlockItemForm();
    ASSERT_TRUE(u->init());
    u->autorelease();
    u->setLockedWindowID(99);
    u->show();
    driver.advance(0.7);
    EXPECT_TRUE(log.contains("no module for window 99"));
    // A price of 0 is one that 100 coins could always pay, so the sale has to be stopped by the
    // missing module and not by the price.
    EXPECT_EQ(driver.find<ui::Text>("Img_Item/Txt_Gold")->getString(), "0");
    ASSERT_TRUE(driver.tap(inUnlock("Img_Item")));
    // Called directly as well, so the refusal is shown to lie in the purchase itself and not just
    // in the button.
    u->unlockModuleWithCoins();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(dialogs().empty());
}
