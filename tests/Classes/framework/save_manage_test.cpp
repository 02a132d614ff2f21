// Saved values by id, module permissions, the ads flag and the coin purse.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/store.h"
#include "framework/Permission.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Runs against the engine's key-value store and the shipped tables; the module keys used by the
// permission test come from those tables. Values pass between the tests' steps through the store,
// and reopen() replaces the values in memory with what reached the file.
class SaveState : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game_tests::useShippedResources();
    }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
    static SaveManage* save() { return SaveManage::getInstance(); }
    // A new process: the store read back from its file.
    void reopen() { store().open(_tmp + "/UserDefault.json"); }
};

TEST_F(SaveState, EveryIdHasItsFixedKey) {
    // Players' saved values are found by these exact strings, so changing one would make the value
    // stored under it unreachable. IS_SOUND_ON is the one key here without the SAVE_ID_ prefix.
    const struct {
        SAVE_ID id;
        const char* key;
    } cases[] = {
        {SAVE_ID_IS_SOUND_ON, "IS_SOUND_ON"},
        {SAVE_ID_BOOL_IS_FIRST_INSTALL, "SAVE_ID_BOOL_IS_FIRST_INSTALL"},
        {SAVE_ID_INT_COIN, "SAVE_ID_INT_COIN"},
        {SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, "SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY"},
        {SAVE_ID_MODULE_SALOON_FINISH, "SAVE_ID_MODULE_SALOON_FINISH"},
        {SAVE_ID_MODULE_TOILET_FINISH, "SAVE_ID_MODULE_TOILET_FINISH"},
        {SAVE_ID_MODULE_KITCHEN_FINISH, "SAVE_ID_MODULE_KITCHEN_FINISH"},
        {SAVE_ID_MODULE_LIVINGROOM_FINISH, "SAVE_ID_MODULE_LIVINGROOM_FINISH"},
        {SAVE_ID_MODULE_BATHROOM_FINISH, "SAVE_ID_MODULE_BATHROOM_FINISH"},
        {SAVE_ID_MODULE_RESTROOM_FINISH, "SAVE_ID_MODULE_RESTROOM_FINISH"},
        {SAVE_ID_INT_GAME_DAYS, "SAVE_ID_INT_GAME_DAYS"},
        {SAVE_ID_BOOL_IS_RATE_OK, "SAVE_ID_BOOL_IS_RATE_OK"},
        {SAVE_ID_DAILY_TASK, "SAVE_ID_DAILY_TASK"},
        {SAVE_ID_GUIDE_STEP1, "SAVE_ID_GUIDE_STEP1"},
        {SAVE_ID_GUIDE_STEP2, "SAVE_ID_GUIDE_STEP2"},
        {SAVE_ID_GUIDE_STEP3, "SAVE_ID_GUIDE_STEP3"},
        {SAVE_ID_GUIDE_STEP4, "SAVE_ID_GUIDE_STEP4"},
        {SAVE_ID_GUIDE_STEP5, "SAVE_ID_GUIDE_STEP5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(SaveMapping::getSaveKey(c.id), c.key);
    }
    // Module m's finished-today flag is m + 4.
    EXPECT_STREQ(SaveMapping::getSaveKey(SAVE_ID(1 + 4)), "SAVE_ID_MODULE_SALOON_FINISH");
    // Module 6 lands on id 10, the last of the six module flags. Inserting an id before or between
    // them would shift this sum onto another key.
    EXPECT_STREQ(SaveMapping::getSaveKey(SAVE_ID(6 + 4)), "SAVE_ID_MODULE_RESTROOM_FINISH");
}

TEST_F(SaveState, FreshStoreGivesTheCallersDefaults) {
    EXPECT_EQ(save()->getIntSave(SAVE_ID_INT_COIN, 0), 0);
    // The default of 7 differs from the 0 above, which shows that the caller's value is handed
    // back and not a fixed zero.
    EXPECT_EQ(save()->getIntSave(SAVE_ID_INT_GAME_DAYS, 7), 7);
    EXPECT_TRUE(save()->getBoolSave(SAVE_ID_IS_SOUND_ON, true));
    EXPECT_FALSE(save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, false));
    EXPECT_FLOAT_EQ(save()->getFloatSave(SAVE_ID_GUIDE_STEP4, 2.5f), 2.5f);
    EXPECT_FALSE(Permission::getInstance()->isEnableShowAd());
}

TEST_F(SaveState, EveryWriteIsFlushedAtOnce) {
    save()->setIntSave(SAVE_ID_INT_GAME_DAYS, 5);
    save()->setBoolSave(SAVE_ID_BOOL_IS_RATE_OK, true);
    save()->setFloatSave(SAVE_ID_GUIDE_STEP5, 0.25f);
    // No explicit flush comes before this, so a setter that changed only the memory would lose its
    // value here.
    reopen();
    EXPECT_EQ(store().getIntegerForKey("SAVE_ID_INT_GAME_DAYS", 0), 5);
    EXPECT_TRUE(store().getBoolForKey("SAVE_ID_BOOL_IS_RATE_OK", false));
    EXPECT_FLOAT_EQ(save()->getFloatSave(SAVE_ID_GUIDE_STEP5, 0), 0.25f);
}

TEST_F(SaveState, AnIdOutsideTheTableIsLoggedAndIgnored) {
    // A known balance is stored first, so that a stray write from the bad ids below would show as
    // a changed value.
    save()->setIntSave(SAVE_ID_INT_COIN, 12);
    for (int bad : {-1, 19, 100, INT_MIN}) {
        SCOPED_TRACE(bad);
        // Declared inside the loop, so every bad id has to produce its own message.
        LogCapture log;
        // The key is a null pointer for such ids, so the getters and setters have to test it
        // before they touch the store.
        EXPECT_EQ(SaveMapping::getSaveKey(SAVE_ID(bad)), nullptr);
        EXPECT_EQ(save()->getIntSave(SAVE_ID(bad), 42), 42);
        EXPECT_TRUE(save()->getBoolSave(SAVE_ID(bad), true));
        EXPECT_FLOAT_EQ(save()->getFloatSave(SAVE_ID(bad), 1.5f), 1.5f);
        save()->setIntSave(SAVE_ID(bad), 99);
        save()->setBoolSave(SAVE_ID(bad), true);
        save()->setFloatSave(SAVE_ID(bad), 3.0f);
        EXPECT_TRUE(log.contains("outside the key table"));
    }
    reopen();
    // Nothing else was written and the coins are untouched.
    EXPECT_EQ(save()->getIntSave(SAVE_ID_INT_COIN, 0), 12);
    // A null key turned into text could end up as an entry named "(null)".
    EXPECT_FALSE(store().hasKey("(null)"));
}

TEST_F(SaveState, ModulePermissionFollowsTheModulesKey) {
    Permission* p = Permission::getInstance();
    EXPECT_FALSE(p->getModulePermission(2));
    p->unlockModule(2);
    // Reopening between the unlock and the checks proves that the permission was written to the
    // file.
    reopen();
    EXPECT_TRUE(store().getBoolForKey("MODULE_KEY_KITCHEN", false));
    EXPECT_TRUE(p->getModulePermission(2));
    // Unlocking module 2 must not open its neighbour.
    EXPECT_FALSE(p->getModulePermission(3));

    // An id that no module has: no permission whatever the store holds, and nothing unlocked.
    store().setBoolForKey("", true);
    // 0 and 7 lie just outside the module ids 1 to 6. The unlock call comes before the check, so
    // it must have no effect either.
    for (int id : {0, 7, -1, 99}) {
        SCOPED_TRACE(id);
        p->unlockModule(id);
        EXPECT_FALSE(p->getModulePermission(id));
    }
}

TEST_F(SaveState, AdsFlagIsReadAndClearedByItsOwnKey) {
    Permission* p = Permission::getInstance();
    // This flag is kept under a plain string key and not under a SAVE_ID, so the test sets it
    // through the store.
    store().setBoolForKey("Enum_SaveID_IsShowAd", true);
    EXPECT_TRUE(p->isEnableShowAd());
    p->disableShowAd();
    reopen();
    // The default is true, so only a stored false can pass; a flag that was merely deleted would
    // read as true.
    EXPECT_FALSE(store().getBoolForKey("Enum_SaveID_IsShowAd", true));
    EXPECT_FALSE(p->isEnableShowAd());
}

TEST_F(SaveState, CoinSumsSaturateWithinZeroAndTheLargestInt) {
    // The balance is lifted to at least 0 before the sum, and the result is held between 0 and
    // INT_MAX. With -20 and 5 that gives 0 + 5 = 5, whereas a plain sum of -15 would end at 0.
    // With 5 and INT_MIN the sum is far below zero and ends at 0.
    const struct {
        int stored;
        int delta;
        int expected;
    } cases[] = {
        {0, 30, 30},
        {10, -4, 6},
        {10, -40, 0},             // a price above the balance leaves 0, not a debt
        {INT_MAX - 5, 30, INT_MAX},  // a reward never wraps to a negative balance
        {INT_MAX, INT_MAX, INT_MAX},
        {5, INT_MIN, 0},
        {-20, 5, 5},  // a negative saved balance counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.delta));
        // setIntSave stores the number as given, even -20, so the correction is left to addCoins.
        save()->setIntSave(SAVE_ID_INT_COIN, c.stored);
        EXPECT_EQ(Player::getInstance()->addCoins(c.delta), c.expected);
        // The default of -1 keeps a missing entry from passing as an expected 0.
        EXPECT_EQ(save()->getIntSave(SAVE_ID_INT_COIN, -1), c.expected);
    }
    EXPECT_EQ(Player::clampCoins(-1), 0);
    // The cast comes before the addition; INT_MAX + 1 computed in int would overflow, which is
    // undefined behaviour.
    EXPECT_EQ(Player::clampCoins((long long)INT_MAX + 1), INT_MAX);
}

TEST_F(SaveState, PlayerKeepsSubModulesAndTheFirstParameter) {
    Player* player = Player::getInstance();
    // The player is one shared object, so anything an earlier test left in it has to be cleared
    // first.
    player->reset();
    player->startFixSubModule(31);
    player->_isCurrentSubModuleFinished = true;
    player->finishSubMoudle();
    // Finishing moves the current sub module into the finished ones and leaves 0 as current. It
    // also resets the finished flag, so the next sub module starts clean.
    EXPECT_EQ(player->_currentSubModule, 0);
    EXPECT_FALSE(player->_isCurrentSubModuleFinished);
    player->startFixSubModule(32);
    player->finishSubMoudle();
    EXPECT_TRUE(player->isFixedSubModule(31));
    EXPECT_FALSE(player->isFixedSubModule(33));
    // Two finished sub modules, 31 and 32, are not enough; the third one below completes the
    // module.
    EXPECT_FALSE(player->isFinishModule());
    player->startFixSubModule(33);
    player->finishSubMoudle();
    EXPECT_TRUE(player->isFinishModule());
    EXPECT_EQ(player->finishFixedWindowsCount(), 3);

    player->addParameter("a", "first");
    // A name that is already present keeps its value; to replace it, the parameters have to be
    // cleared, as reset() does below.
    player->addParameter("a", "second");
    EXPECT_EQ(player->getParameter("a"), "first");
    EXPECT_EQ(player->getParameter("b"), "");
    player->reset();
    EXPECT_EQ(player->finishFixedWindowsCount(), 0);
    EXPECT_EQ(player->getParameter("a"), "");
}

}  // namespace
