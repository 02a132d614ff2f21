// Saved values by SAVE_ID: each id maps to a fixed key of the key-value store.
#pragma once
#include "engine/ref.h"
#include "framework/KivSingleton.h"

enum SAVE_ID : int {
    SAVE_ID_NONE = 0,  // entry 0 of the key table, never used
    SAVE_ID_IS_SOUND_ON = 1,
    SAVE_ID_BOOL_IS_FIRST_INSTALL = 2,
    SAVE_ID_INT_COIN = 3,  // change it with Player::addCoins, which saturates within 0..INT_MAX
    SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY = 4,
    // Finished-today flags of modules 1 to 6: module m is at m + 4.
    SAVE_ID_MODULE_SALOON_FINISH = 5,
    SAVE_ID_MODULE_TOILET_FINISH = 6,
    SAVE_ID_MODULE_KITCHEN_FINISH = 7,
    SAVE_ID_MODULE_LIVINGROOM_FINISH = 8,
    SAVE_ID_MODULE_BATHROOM_FINISH = 9,
    SAVE_ID_MODULE_RESTROOM_FINISH = 10,
    SAVE_ID_INT_GAME_DAYS = 11,
    SAVE_ID_BOOL_IS_RATE_OK = 12,
    SAVE_ID_DAILY_TASK = 13,  // its key text is used directly as a text key
    SAVE_ID_GUIDE_STEP1 = 14,
    SAVE_ID_GUIDE_STEP2 = 15,
    SAVE_ID_GUIDE_STEP3 = 16,
    SAVE_ID_GUIDE_STEP4 = 17,
    SAVE_ID_GUIDE_STEP5 = 18,
    SAVE_ID_COUNT = 19,
};

// Key texts indexed by SAVE_ID.
extern const char* const em_save_mapping[SAVE_ID_COUNT];

// Key-value store key of the advertisements-on flag (not a SAVE_ID).
constexpr const char* kSaveKeyIsShowAd = "Enum_SaveID_IsShowAd";

class SaveMapping {
public:
    // The key text of the id, or null (with a log line) for an id outside the table.
    static const char* getSaveKey(SAVE_ID id);
};

// Reads ask the store each time; every write is flushed at once, or, inside a game step that holds
// its flushes in a KeyValueStore::Batch, once at the end of the step. An id outside the table is
// logged and ignored: reads give the default, writes store nothing.
class SaveManage : public kiv::Singleton<SaveManage, engine::Ref> {
public:
    int getIntSave(SAVE_ID id, int def);
    void setIntSave(SAVE_ID id, int value);
    bool getBoolSave(SAVE_ID id, bool def);
    void setBoolSave(SAVE_ID id, bool value);
    float getFloatSave(SAVE_ID id, float def);
    void setFloatSave(SAVE_ID id, float value);
};
