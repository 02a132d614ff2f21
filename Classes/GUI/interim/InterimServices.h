// INTERIM: stand-ins for the foundation services (saved values, sound, host bridge, window registry,
// sprite-sheet resources, utilities, permissions) so the windows build and run before the
// foundation lands. Delete this file and its .cpp once the real ones are in main.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/KivSingleton.h"

namespace engine {
class Node;
}
class Form;

enum SAVE_ID {
    SAVE_ID_NONE = 0,
    SAVE_ID_IS_SOUND_ON = 1,
    SAVE_ID_BOOL_IS_FIRST_INSTALL = 2,
    SAVE_ID_INT_COIN = 3,
    SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY = 4,
    SAVE_ID_MODULE_SALOON_FINISH = 5,
    SAVE_ID_MODULE_TOILET_FINISH = 6,
    SAVE_ID_MODULE_KITCHEN_FINISH = 7,
    SAVE_ID_MODULE_LIVINGROOM_FINISH = 8,
    SAVE_ID_MODULE_BATHROOM_FINISH = 9,
    SAVE_ID_MODULE_RESTROOM_FINISH = 10,
    SAVE_ID_INT_GAME_DAYS = 11,
    SAVE_ID_BOOL_IS_RATE_OK = 12,
    SAVE_ID_DAILY_TASK = 13,
    SAVE_ID_GUIDE_STEP1 = 14,
    SAVE_ID_GUIDE_STEP2 = 15,
    SAVE_ID_GUIDE_STEP3 = 16,
    SAVE_ID_GUIDE_STEP4 = 17,
    SAVE_ID_GUIDE_STEP5 = 18,
};

class SaveMapping {
public:
    static const char* getSaveKey(SAVE_ID id);
};

class SaveManage : public kiv::Singleton<SaveManage, engine::Ref> {
public:
    int getIntSave(SAVE_ID id, int def);
    void setIntSave(SAVE_ID id, int value);
    bool getBoolSave(SAVE_ID id, bool def);
    void setBoolSave(SAVE_ID id, bool value);
};

class Permission {
public:
    static Permission* getInstance();
    bool getModulePermission(int moduleId);
    void unlockModule(int moduleId);
    bool isEnableShowAd();
};

class SoundManage : public kiv::Singleton<SoundManage, engine::Ref> {
public:
    SoundManage();
    bool isSoundOn() const { return _soundOn; }
    void setSoundOn(bool on);
    void setDefaultScene(int scene) { _defaultScene = scene; }
    void playMusic(int soundId);
    unsigned playSound(int soundId, bool remember = false, bool loop = false);
    void stopSound();
    void stopMusic();

private:
    std::string fileOf(int soundId) const;
    bool _soundOn = true;
    unsigned _loopHandle = 0;
    int _defaultScene = 0;
};

class KivSDK {
public:
    static void showBannerAD();
    static void hideBannerAD();
    static int getBannerHeight() { return 0; }
    static void comment();
    static void showPopAD();
    static void exitAD();
    static bool canShowOptAD();
    static void showOptAD(int x, int y, int w, int h);
    static void hideOptAD();
    static void showParentsMail();
    static void playVideo();
    static bool canPlayVideo();
    static bool haveNativeAd();
    static void showNativeAdForLoading();
    static void hideNativeAd();
    static void showNativeAdWithRect(int x, int y, int w, int h, int kind);
    static bool isNativeWithNgs();
    static void showUmEvent(const std::string& name);
    static void showOnLoadAd();
    static bool isPhone() { return false; }
    static bool isPhoneX() { return false; }
    static bool isIOS() { return false; }
};

class UIManager : public kiv::Singleton<UIManager, engine::Ref> {
public:
    static constexpr int kSlots = 84;
    Form* createForm(int id, Form* form);
    Form* findForm(int id) const;
    void releaseForm(int id);

private:
    Form* _forms[kSlots] = {};
};

class ResourceManager {
public:
    static ResourceManager* getInstance();
    void loadResourceByScene(int scene);
    void removeResourceByScene(int scene, bool clear);
    void delayClearMemory();
};

class GTools {
public:
    static engine::Vec2 toWorldPoint(engine::Node* node);
    static engine::Rect toWorldRect(engine::Node* node);
    static void layoutTop(engine::Node* node);
    static void layoutRight(engine::Node* node);
    static void layoutCenter(engine::Node* node);
    // Op codes ended by 0: 1 top, 4 right, 5 centre.
    static void autoLayoutNode(engine::Node* node, std::vector<int> codes);
    static void setWidgetZOrder(engine::Node* root, const std::string& name, int z);
    static int findValueInList(const std::vector<int>& list, int value);
    static void showNativeAd(int type, bool flag);
    static void showNativeWithRect(const engine::Rect& rect, bool fullWidth);
    static void showOptAdWithRect(const engine::Rect& rect);
    static bool canShowRandomPopAd() { return true; }
    static void endRandomPopAd();
    static int currentMachineTime();
};
