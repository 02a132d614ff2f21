/*
 * Forwards game requests to static methods of the host activity, found by name and signature at
 * each call. When the host lacks a method, the request does nothing or gives false or an empty
 * string. Most requests to show an advertisement first ask Permission, while the hide calls go
 * through regardless. In the other direction, two C functions take the host's reports and post
 * them as notifications.
 */
#include "framework/KivSDK.h"

#include "engine/host_bridge.h"
#include "engine/host_contract.h"
#include "engine/log.h"
#include "engine/notification.h"
#include "framework/KivUtils.h"
#include "framework/Permission.h"

namespace {

engine::HostBridge& bridge() { return engine::HostBridge::getInstance(); }

// Name and signature must match the host's method exactly, including unusual spellings such as
// "flushCameraEnviroment" and "canGoolge".
bool lookUp(engine::MethodInfo& info, const char* name, const char* signature) {
    return bridge().getStaticMethodInfo(info, engine::kHostActivityClass, name, signature);
}

// The arguments must agree with the signature in number, type and order: "(IIII)V" needs four
// ints.
template <class... A>
void callVoid(const char* name, const char* signature, const A&... args) {
    engine::MethodInfo info;
    if (lookUp(info, name, signature)) bridge().callStaticVoidMethod(info, args...);
}

// False means either that the host answered false or that it has no such method.
bool callBool(const char* name) {
    engine::MethodInfo info;
    return lookUp(info, name, "()Z") && bridge().callStaticBooleanMethod(info);
}

// A query that also logs whether the host has the method.
bool callBoolLogged(const char* name) {
    engine::MethodInfo info;
    const bool found = lookUp(info, name, "()Z");
    engine::log("%s isHaved = %s", name, found ? "true" : "false");
    return found && bridge().callStaticBooleanMethod(info);
}

bool adsOn() { return Permission::getInstance()->isEnableShowAd(); }

// Kept at file level, so the count does not belong to a particular KivSDK object.
unsigned videoRequests = 0;

}  // namespace

void KivSDK::showBannerAD() {
    if (adsOn()) callVoid("showBannerAD", "()V");
}

// Not tied to adsOn, so a banner already on screen can still be hidden after advertisements are
// switched off.
void KivSDK::hideBannerAD() { callVoid("hideBannerAD", "()V"); }

void KivSDK::share(const std::string&) { callVoid("share", "()V"); }

void KivSDK::comment() { callVoid("comment", "()V"); }

void KivSDK::shareToEmail(const char* text) { callVoid("sendEmail", "(Ljava/lang/String;)V", text ? text : ""); }

std::string KivSDK::getCaptureImgPath() {
    engine::MethodInfo info;
    if (!lookUp(info, "getCaptureImgPath", "()Ljava/lang/String;")) return {};
    return bridge().callStaticStringMethod(info);
}

void KivSDK::showPopAD() {
    if (adsOn()) callVoid("showPopAD", "()V");
}

void KivSDK::exitAD() { callVoid("ExitAD", "()V"); }

void KivSDK::flushCapturePicture(const char* path) {
    callVoid("flushCameraEnviroment", "(Ljava/lang/String;)V", path ? path : "");
}

bool KivSDK::canShowOptAD() { return callBool("canShowOptAD"); }

void KivSDK::showOptAD(int x, int y, int width, int height) {
    if (adsOn()) callVoid("showOptAD", "(IIII)V", x, y, width, height);
}

void KivSDK::hideOptAD() { callVoid("hideOptAD", "()V"); }

void KivSDK::showParentsMail() { callVoid("showParentsMail", "()V"); }

void KivSDK::playVideo() {
    engine::MethodInfo info;
    const bool found = lookUp(info, "playRewardVideo", "()V");
    engine::log("playRewardVideo isHaved = %s", found ? "true" : "false");
    if (!found) return;
    // Counts only requests whose host method was found, and does so before the call, so the new
    // number is already visible while the host runs.
    ++videoRequests;
    bridge().callStaticVoidMethod(info);
}

unsigned KivSDK::getVideoRequestCount() const { return videoRequests; }

bool KivSDK::canPlayVideo() { return callBoolLogged("canPlayVideo"); }

// With advertisements off the host is not asked at all.
bool KivSDK::haveNativeAd() { return adsOn() && callBool("isNativeLoaded"); }

void KivSDK::showNativeAdForLoading() {
    if (adsOn()) callVoid("showNativeAdForLoading", "()V");
}

void KivSDK::hideNativeAd() { callVoid("hideNativeAd", "()V"); }

// Values pass through unchanged, including the -1 that GTools sends for some sides.
void KivSDK::showNativeAdWithRect(int x, int y, int width, int height, int kind) {
    if (adsOn()) callVoid("showNativeAdWithRect", "(IIIII)V", x, y, width, height, kind);
}

bool KivSDK::haveDevAd() { return callBool("isDevAdSwitch"); }

void KivSDK::clickDevAd() { callVoid("devAdClick", "()V"); }

bool KivSDK::isNativeWithNgs() { return callBool("isNativeWithPop"); }

void KivSDK::showUmEvent(const char* eventName) {
    const char* name = eventName ? eventName : "";
    // The name goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    engine::log("%s", name);
    callVoid("censusEventTimes", "(Ljava/lang/String;)V", name);
}

void KivSDK::showOnLoadAd() { callVoid("showOnLoadAds", "()V"); }

void KivSDK::showNativeAd() {
    if (adsOn()) callVoid("showNativeAd", "()V");
}

bool KivSDK::isNetworkAvailable() { return callBoolLogged("isNetworkAvailable"); }

bool KivSDK::isSubmitCheckEnviorment() { return callBool("canGoolge"); }

std::string KivSDK::getCurrTime() { return kiv::KivUtils::getcurrTime(); }

// C linkage keeps the plain function name for the host to bind to. The amount is wrapped in an
// Integer to travel with the notification.
extern "C" void nativeFinishGift(void*, void*, int amount) {
    engine::NotificationCenter::getInstance().postNotification(kNotifyOfferWallReward, engine::Integer::create(amount));
    engine::log("*******finishgift******");
}

// Carries no payload: observers learn that a video finished, not which request it belonged to.
extern "C" void nativeFinishWatchView(void*, void*) {
    engine::NotificationCenter::getInstance().postNotification(kNotifyFinishWatchVideo);
    engine::log("*******finishWatchView******");
}
