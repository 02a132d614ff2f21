// The services of the mini games: the hooks a launcher fills with the host's services, the result
// callback, the mini games' own sounds and a few helpers.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Node;
class SpriteFrame;
namespace ui {
class Widget;
}
}  // namespace engine

enum MINI_GAME_RESULT : int {
    MINI_GAME_RESULT_PLAYED = 0,
    MINI_GAME_RESULT_SUCCESS = 1,
    MINI_GAME_RESULT_NOT_PLAYED = 2,
};

enum EFFECT_MUSIC : int {
    EFFECT_MUSIC_CATMIAOMIAO = 0,
    EFFECT_MUSIC_COIN1,
    EFFECT_MUSIC_COIN2,
    EFFECT_MUSIC_DECREASETIME,
    EFFECT_MUSIC_INCREASETIME,
    EFFECT_MUSIC_ESCAPE,
    EFFECT_MUSIC_HIT1,
    EFFECT_MUSIC_HIT2,
    EFFECT_MUSIC_HIT3,
    EFFECT_MUSIC_HIT4,
    EFFECT_MUSIC_HITMOUSE,
    EFFECT_MUSIC_ROPE,
    EFFECT_MUSIC_BUTTON,
    EFFECT_MUSIC_321,
    EFFECT_MUSIC_GO,
    EFFECT_MUSIC_DAMAGE,
    EFFECT_MUSIC_JUNK,
    EFFECT_MUSIC_CATBG,
    EFFECT_MUSIC_FISHBG,
    EFFECT_MUSIC_MOUSEBG,
    EFFECT_MUSIC_GAMEWIN,
    EFFECT_MUSIC_GAMEOVER,
    EFFECT_MUSIC_COUNT
};

struct MiniSoundEntry {
    std::string mp3;
    std::string ogg;
    int isMusic = 0;
};

extern const MiniSoundEntry musicDatas[EFFECT_MUSIC_COUNT];

class MiniGTools {
public:
    static MiniGTools* getInstance();

    std::function<bool()> isSoundEnabledHook;
    std::function<bool()> isNativeAdLoadedHook;
    std::function<bool()> isShowAdLeaveGameHook;
    std::function<void(const engine::Rect&)> showNativeAdHook;
    std::function<void()> hideNativeAdHook;
    std::function<void()> showLoadingNativeAdHook;
    std::function<bool()> isPopAdLoadedHook;
    std::function<void()> showPop1Hook;
    std::function<void()> showPop2Hook;
    std::function<void()> confirmPop2Hook;
    std::function<void()> showNormalPopAdHook;
    std::function<void()> hidePopAdHook;
    std::function<void()> showBannerAdHook;
    std::function<void()> hideBannerAdHook;
    std::function<bool()> isRejectPopAndNativeHook;
    std::function<bool()> isShowRandomPopAvailableHook;
    std::function<void(int)> resultCallback;

    void SetResultCallback(std::function<void(int)> callback) { resultCallback = std::move(callback); }
    // Leaves the mini games with the result: sounds stop, banner rule, art unloaded, textures cleared
    // 0.02 s later, the result callback once, then the mini-game scene is popped. Asked from a node of
    // a mini-game scene that an earlier change of the frame has already left, it does nothing.
    void returnGameMainScene(int result, const engine::Node* from = nullptr);

    unsigned playEffect(int effect, bool loop);
    void stopEffect(int effectId);
    void playBgMusic(int effect, bool loop);
    void stopAllSound();
    void preloadAllEffect();

    bool isNativeAdLoaded() const { return isNativeAdLoadedHook ? isNativeAdLoadedHook() : false; }
    bool isRejectPopAndNative() const { return isRejectPopAndNativeHook ? isRejectPopAndNativeHook() : false; }
    bool isShowRandomPopAvailable() const {
        return isShowRandomPopAvailableHook ? isShowRandomPopAvailableHook() : false;
    }
    void showLoadingNativeAd() { if (showLoadingNativeAdHook) showLoadingNativeAdHook(); }
    void hideNativeAd() { if (hideNativeAdHook) hideNativeAdHook(); }
    void showBannerAd() { if (showBannerAdHook) showBannerAdHook(); }
    void hideBannerAd() { if (hideBannerAdHook) hideBannerAdHook(); }
    void showPop1() { if (showPop1Hook) showPop1Hook(); }
    void showPop2() { if (showPop2Hook) showPop2Hook(); }
    void showPop2AndConfirm() {
        if (showPop2Hook) showPop2Hook();
        if (confirmPop2Hook) confirmPop2Hook();
    }
    // The node's box in its parent's space, its origin turned to world space, to the native-ad hook.
    void showNativeAd(engine::Node* node);
    // Frames "<prefix>%02d.png" from 1 while below count, up to the first missing one, 0.1 s each,
    // played once, kept in the engine's animation cache under the name; false when none is found.
    bool addAnimation(const std::string& prefix, const std::string& name, int count);
    // "m:ss", minutes wrapping at 60.
    static std::string intToTime(int seconds);
    static engine::Vec2 toWorldPoint(engine::Node* node);
    static int getBannerHeight();
    // Disables the widget and enables it again 0.5 s later.
    static void delayEnableWidget(engine::ui::Widget* widget);
    // Frames cached by addAnimation under the name (also kept in the engine's animation cache).
    const std::vector<engine::SpriteFrame*>* getAnimationFrames(const std::string& name) const;

private:
    MiniGTools() = default;
    std::map<std::string, std::vector<engine::SpriteFrame*>> _animations;
};
