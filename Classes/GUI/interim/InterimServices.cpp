// INTERIM: see InterimServices.h. Delete with it once the foundation is in main.
#include "GUI/interim/InterimServices.h"

#include <ctime>

#include "Entity/ItemList.h"
#include "Entity/Resource.h"
#include "Entity/SoundList.h"
#include "framework/ConfigDataCenter.h"
#include "engine/engine.h"

using namespace engine;

namespace {
const char* const kSaveKeys[] = {"",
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
                                 "SAVE_ID_GUIDE_STEP5"};

KeyValueStore& store() { return KeyValueStore::getInstance(); }

bool method(MethodInfo& info, const char* name, const char* sig) {
    return HostBridge::getInstance().getStaticMethodInfo(info, kHostActivityClass, name, sig);
}

void callVoid(const char* name) {
    MethodInfo info;
    if (method(info, name, "()V")) HostBridge::getInstance().callStaticVoidMethod(info);
}

bool callBool(const char* name) {
    MethodInfo info;
    if (!method(info, name, "()Z")) return false;
    return HostBridge::getInstance().callStaticBooleanMethod(info);
}

bool adsOn() { return Permission::getInstance()->isEnableShowAd(); }
}  // namespace

const char* SaveMapping::getSaveKey(SAVE_ID id) {
    if (id < 0 || id > SAVE_ID_GUIDE_STEP5) return "";
    return kSaveKeys[id];
}

int SaveManage::getIntSave(SAVE_ID id, int def) { return store().getIntegerForKey(SaveMapping::getSaveKey(id), def); }
void SaveManage::setIntSave(SAVE_ID id, int value) {
    store().setIntegerForKey(SaveMapping::getSaveKey(id), value);
    store().flush();
}
bool SaveManage::getBoolSave(SAVE_ID id, bool def) { return store().getBoolForKey(SaveMapping::getSaveKey(id), def); }
void SaveManage::setBoolSave(SAVE_ID id, bool value) {
    store().setBoolForKey(SaveMapping::getSaveKey(id), value);
    store().flush();
}

Permission* Permission::getInstance() {
    static Permission* p = new Permission();
    return p;
}
bool Permission::getModulePermission(int moduleId) {
    const Module* m = ItemList::getInstance()->getModuleByID(moduleId);
    return m && store().getBoolForKey(m->Key, false);
}
void Permission::unlockModule(int moduleId) {
    const Module* m = ItemList::getInstance()->getModuleByID(moduleId);
    if (!m) return;
    store().setBoolForKey(m->Key, true);
    store().flush();
}
bool Permission::isEnableShowAd() { return store().getBoolForKey("Enum_SaveID_IsShowAd", false); }

SoundManage::SoundManage() { _soundOn = SaveManage::getInstance()->getBoolSave(SAVE_ID_IS_SOUND_ON, true); }

std::string SoundManage::fileOf(int soundId) const {
    const Sound* s = SoundList::getInstance()->getSoundByID(soundId);
    return s ? s->soundFile() : std::string();
}

void SoundManage::setSoundOn(bool on) {
    _soundOn = on;
    SaveManage::getInstance()->setBoolSave(SAVE_ID_IS_SOUND_ON, on);
    if (on)
        playMusic(_defaultScene == 0 ? 1 : 2);
    else {
        AudioEngine::getInstance().stopBackgroundMusic();
        AudioEngine::getInstance().stopAllEffects();
    }
}

void SoundManage::playMusic(int soundId) {
    if (!_soundOn) return;
    const std::string f = fileOf(soundId);
    if (!f.empty()) AudioEngine::getInstance().playBackgroundMusic(f, true);
}

unsigned SoundManage::playSound(int soundId, bool remember, bool loop) {
    if (!_soundOn) return 0;
    const std::string f = fileOf(soundId);
    if (f.empty()) return 0;
    unsigned h = AudioEngine::getInstance().playEffect(f, loop);
    if (remember) _loopHandle = h;
    return h;
}

void SoundManage::stopSound() {
    if (_soundOn && _loopHandle) {
        AudioEngine::getInstance().stopEffect(_loopHandle);
        _loopHandle = 0;
    }
    AudioEngine::getInstance().stopAllEffects();
}

void SoundManage::stopMusic() { AudioEngine::getInstance().stopBackgroundMusic(false); }

void KivSDK::showBannerAD() {
    if (adsOn()) callVoid("showBannerAD");
}
void KivSDK::hideBannerAD() { callVoid("hideBannerAD"); }
void KivSDK::comment() { callVoid("comment"); }
void KivSDK::showPopAD() {
    if (adsOn()) callVoid("showPopAD");
}
void KivSDK::exitAD() { callVoid("ExitAD"); }
bool KivSDK::canShowOptAD() { return callBool("canShowOptAD"); }
void KivSDK::showOptAD(int x, int y, int w, int h) {
    if (!adsOn()) return;
    MethodInfo info;
    if (method(info, "showOptAD", "(IIII)V")) HostBridge::getInstance().callStaticVoidMethod(info, x, y, w, h);
}
void KivSDK::hideOptAD() { callVoid("hideOptAD"); }
void KivSDK::showParentsMail() { callVoid("showParentsMail"); }
void KivSDK::playVideo() { callVoid("playRewardVideo"); }
bool KivSDK::canPlayVideo() { return callBool("canPlayVideo"); }
bool KivSDK::haveNativeAd() { return adsOn() && callBool("isNativeLoaded"); }
void KivSDK::showNativeAdForLoading() {
    if (adsOn()) callVoid("showNativeAdForLoading");
}
void KivSDK::hideNativeAd() { callVoid("hideNativeAd"); }
void KivSDK::showNativeAdWithRect(int x, int y, int w, int h, int kind) {
    if (!adsOn()) return;
    MethodInfo info;
    if (method(info, "showNativeAdWithRect", "(IIIII)V"))
        HostBridge::getInstance().callStaticVoidMethod(info, x, y, w, h, kind);
}
bool KivSDK::isNativeWithNgs() { return callBool("isNativeWithPop"); }
void KivSDK::showUmEvent(const std::string& name) {
    log("%s", name.c_str());
    MethodInfo info;
    if (method(info, "censusEventTimes", "(Ljava/lang/String;)V"))
        HostBridge::getInstance().callStaticVoidMethod(info, name);
}
void KivSDK::showOnLoadAd() { callVoid("showOnLoadAds"); }

Form* UIManager::createForm(int id, Form* form) {
    if (id < 0 || id >= kSlots) return nullptr;
    _forms[id] = form;
    return form;
}
Form* UIManager::findForm(int id) const { return id < 0 || id >= kSlots ? nullptr : _forms[id]; }
void UIManager::releaseForm(int id) {
    if (id >= 0 && id < kSlots) _forms[id] = nullptr;
}

ResourceManager* ResourceManager::getInstance() {
    static ResourceManager* r = new ResourceManager();
    return r;
}
namespace {
std::vector<std::string> sheetsOf(int scene) {
    std::vector<std::string> out;
    const JsonDocument* doc = ConfigDataCenter::getInstance()->gather();
    if (!doc || !doc->IsArray()) return out;
    for (const auto& row : doc->GetArray()) {
        if (!row.IsObject()) continue;
        Resource r(row);
        if (r.Scene == scene && !r.File.empty()) out.push_back(r.File + ".plist");
    }
    return out;
}
}  // namespace
void ResourceManager::loadResourceByScene(int scene) {
    for (const auto& s : sheetsOf(scene)) SpriteFrameCache::getInstance().addSpriteFramesWithFile(s);
}
void ResourceManager::removeResourceByScene(int scene, bool clear) {
    for (const auto& s : sheetsOf(scene)) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(s);
    if (clear) delayClearMemory();
}
void ResourceManager::delayClearMemory() {
    Scheduler::getInstance().scheduleOnce([](float) { TextureCache::getInstance().removeUnusedTextures(); }, this,
                                          0.02f, "schedule_clear");
}

Vec2 GTools::toWorldPoint(Node* node) {
    if (!node || !node->getParent()) return node ? node->getPosition() : Vec2::ZERO;
    return node->getParent()->convertToWorldSpace(node->getPosition());
}
Rect GTools::toWorldRect(Node* node) { return node ? node->getWorldBoundingBox() : Rect(); }
void GTools::layoutTop(Node* node) {
    const Size w = Director::getInstance().getWinSize();
    node->setPositionY(w.height - (960 - node->getPositionY()));
}
void GTools::layoutRight(Node* node) {
    const Size w = Director::getInstance().getWinSize();
    node->setPositionX(w.width - (640 - node->getPositionX()));
}
void GTools::layoutCenter(Node* node) {
    const Size w = Director::getInstance().getWinSize();
    node->setPosition(w.width / 2, w.height / 2);
}
void GTools::autoLayoutNode(Node* node, std::vector<int> codes) {
    if (!node) return;
    for (int c : codes) {
        if (c == 0) break;
        if (c == 1) layoutTop(node);
        else if (c == 4) layoutRight(node);
        else if (c == 5) layoutCenter(node);
    }
}
void GTools::setWidgetZOrder(Node* root, const std::string& name, int z) {
    if (!root) return;
    if (Node* n = root->findByName(name)) n->setLocalZOrder(z);
}
int GTools::findValueInList(const std::vector<int>& list, int value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<int>(i);
    return -1;
}
void GTools::showNativeAd(int type, bool) {
    const Size f = Director::getInstance().getFrameSize();
    const int W = static_cast<int>(f.width), H = static_cast<int>(f.height);
    switch (type) {
        case 0: KivSDK::showNativeAdWithRect(-1, H, -1, H, 0); break;
        case 1: KivSDK::showNativeAdWithRect(-1, 0, -1, H / 2, 0); break;
        case 2: KivSDK::showNativeAdWithRect(0, 0, W, -1, 0); break;
        case 3: KivSDK::showNativeAdWithRect(W, 0, W, -1, 0); break;
        default: break;
    }
}
void GTools::showNativeWithRect(const Rect& r, bool fullWidth) {
    const float sx = Director::getInstance().getScaleX(), sy = Director::getInstance().getScaleY();
    KivSDK::showNativeAdWithRect(fullWidth ? -1 : static_cast<int>(r.origin.x * sx), static_cast<int>(r.origin.y * sy),
                                 fullWidth ? -1 : static_cast<int>(r.size.width * sx),
                                 static_cast<int>(r.size.height * sy), 0);
}
void GTools::showOptAdWithRect(const Rect& r) {
    const float sx = Director::getInstance().getScaleX(), sy = Director::getInstance().getScaleY();
    KivSDK::showOptAD(static_cast<int>(r.origin.x * sx), static_cast<int>(r.origin.y * sy),
                      static_cast<int>(r.size.width * sx), static_cast<int>(r.size.height * sy));
}
void GTools::endRandomPopAd() {}
int GTools::currentMachineTime() {
    // Seconds since the epoch on the virtual clock, from a fixed start.
    return 1767225600 + static_cast<int>(Clock::now());
}
