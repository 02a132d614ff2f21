/*
 * Stores ints, bools and floats in the key-value store under key texts chosen by SAVE_ID. Each
 * getter and setter first asks SaveMapping::getSaveKey for the text. A null answer sends the
 * getter back with the caller's default and makes the setter leave before it writes or flushes.
 */
#include "framework/SaveManage.h"

#include "engine/log.h"
#include "engine/store.h"

// Position is the enum value, so SAVE_ID_INT_COIN (3) picks the fourth text. Moving an entry or
// changing its text would leave values already saved under the old key out of reach.
const char* const em_save_mapping[SAVE_ID_COUNT] = {
    "SAVE_ID_NONE",
    "IS_SOUND_ON",
    "SAVE_ID_BOOL_IS_FIRST_INSTALL",
    "SAVE_ID_INT_COIN",
    "SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY",
    "SAVE_ID_MODULE_SALOON_FINISH",
    "SAVE_ID_MODULE_TOILET_FINISH",
    "SAVE_ID_MODULE_KITCHEN_FINISH",
    "SAVE_ID_MODULE_LIVINGROOM_FINISH",
    "SAVE_ID_MODULE_BATHROOM_FINISH",
    "SAVE_ID_MODULE_RESTROOM_FINISH",
    "SAVE_ID_INT_GAME_DAYS",
    "SAVE_ID_BOOL_IS_RATE_OK",
    "SAVE_ID_DAILY_TASK",
    "SAVE_ID_GUIDE_STEP1",
    "SAVE_ID_GUIDE_STEP2",
    "SAVE_ID_GUIDE_STEP3",
    "SAVE_ID_GUIDE_STEP4",
    "SAVE_ID_GUIDE_STEP5",
};

const char* SaveMapping::getSaveKey(SAVE_ID id) {
    const int n = static_cast<int>(id);
    // SAVE_ID_COUNT itself, 19, is refused, as the last entry is 18; SAVE_ID_NONE passes, since
    // entry 0 exists.
    if (n < 0 || n >= SAVE_ID_COUNT) {
        engine::log("SaveManage: save id %d is outside the key table (0 to %d); ignored", n, SAVE_ID_COUNT - 1);
        return nullptr;
    }
    return em_save_mapping[n];
}

namespace {
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
}  // namespace

int SaveManage::getIntSave(SAVE_ID id, int def) {
    const char* key = SaveMapping::getSaveKey(id);
    return key ? store().getIntegerForKey(key, def) : def;
}

void SaveManage::setIntSave(SAVE_ID id, int value) {
    const char* key = SaveMapping::getSaveKey(id);
    if (!key) return;
    store().setIntegerForKey(key, value);
    store().flush();
}

bool SaveManage::getBoolSave(SAVE_ID id, bool def) {
    const char* key = SaveMapping::getSaveKey(id);
    return key ? store().getBoolForKey(key, def) : def;
}

void SaveManage::setBoolSave(SAVE_ID id, bool value) {
    const char* key = SaveMapping::getSaveKey(id);
    if (!key) return;
    store().setBoolForKey(key, value);
    store().flush();
}

float SaveManage::getFloatSave(SAVE_ID id, float def) {
    const char* key = SaveMapping::getSaveKey(id);
    return key ? store().getFloatForKey(key, def) : def;
}

void SaveManage::setFloatSave(SAVE_ID id, float value) {
    const char* key = SaveMapping::getSaveKey(id);
    if (!key) return;
    store().setFloatForKey(key, value);
    store().flush();
}
