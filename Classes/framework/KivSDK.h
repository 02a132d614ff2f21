// The bridge to the host activity: each call is one static method of the host class, looked up by
// name and JNI signature every time. A missing method does nothing; a query then answers false or
// the empty text. Showing advertisements (banner, pop-up, rectangle-placed, native) and asking
// whether a native one is loaded happen only while the saved ads-on flag is set.
#pragma once
#include <string>

#include "engine/ref.h"
#include "framework/KivSingleton.h"

// Notifications the host's callbacks post.
constexpr const char* kNotifyFinishWatchVideo = "ENotify_Finish_WatchVideo";
constexpr const char* kNotifyOfferWallReward = "ENotify_OfferWall_Reward";

class KivSDK : public kiv::Singleton<KivSDK, engine::Ref> {
public:
    void showBannerAD();
    void hideBannerAD();
    // The banner has no height on this platform.
    int getBannerHeight() { return 0; }
    // The text is not passed to the host.
    void share(const std::string& text);
    void comment();
    void shareToEmail(const char* text);
    // The host's path for a captured picture; empty when the method is missing or answers null or "".
    std::string getCaptureImgPath();
    void showPopAD();
    void exitAD();
    void flushCapturePicture(const char* path);
    bool canShowOptAD();
    void showOptAD(int x, int y, int width, int height);
    void hideOptAD();
    void showParentsMail();
    void playVideo();
    // Reward videos asked of the host so far. The host plays one at a time, so a newer request
    // means an older video has ended.
    unsigned getVideoRequestCount() const;
    bool canPlayVideo();
    bool haveNativeAd();
    void showNativeAdForLoading();
    void hideNativeAd();
    // -1 leaves a value to the host; the game passes kind 0.
    void showNativeAdWithRect(int x, int y, int width, int height, int kind);
    bool haveDevAd();
    void clickDevAd();
    bool isNativeWithNgs();
    void showUmEvent(const char* eventName);
    void showOnLoadAd();
    void showNativeAd();
    bool isNetworkAvailable();
    bool isSubmitCheckEnviorment();
    bool isPhone() { return false; }
    bool isPhoneX() { return false; }
    bool isIOS() { return false; }
    // Local time as fourteen digits: year, month, day, hour, minute, second.
    std::string getCurrTime();
};

// Native callbacks of the host class (finishgift(int), finishWatchView()). Each posts its
// notification at once on the calling thread, so the host calls them on the game thread
// (engine::HostBridge::postNativeCallback). The first two arguments stand for the JNI environment
// and the host class; they are not read.
extern "C" {
// Posts "ENotify_OfferWall_Reward" with an engine::Integer of the amount.
void nativeFinishGift(void* env, void* hostClass, int amount);
// Posts "ENotify_Finish_WatchVideo" with no object.
void nativeFinishWatchView(void* env, void* hostClass);
}
