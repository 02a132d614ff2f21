/*
 * Reads and writes saved yes/no flags straight in the key-value store, with no copy held here, so
 * a change is seen by the next query; module flags are reached through the module's row in
 * ItemList.
 */
#include "framework/Permission.h"

#include "Entity/ItemList.h"
#include "engine/store.h"
#include "framework/SaveManage.h"

Permission* Permission::getInstance() {
    static Permission* s_instance = nullptr;
    if (!s_instance) s_instance = new Permission();
    return s_instance;
}

bool Permission::getModulePermission(int moduleId) {
    const Module* m = ItemList::getInstance()->getModuleByID(moduleId);
    if (!m) return false;
    return engine::KeyValueStore::getInstance().getBoolForKey(m->Key, false);
}

void Permission::unlockModule(int moduleId) {
    const Module* m = ItemList::getInstance()->getModuleByID(moduleId);
    if (!m) return;
    auto& store = engine::KeyValueStore::getInstance();
    store.setBoolForKey(m->Key, true);
    store.flush();
}

// Ads count as off until true has been saved under this key, and this class only ever saves false
// there.
bool Permission::isEnableShowAd() { return engine::KeyValueStore::getInstance().getBoolForKey(kSaveKeyIsShowAd, false); }

void Permission::disableShowAd() {
    auto& store = engine::KeyValueStore::getInstance();
    store.setBoolForKey(kSaveKeyIsShowAd, false);
    store.flush();
}
