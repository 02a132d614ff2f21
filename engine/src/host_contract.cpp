/*
 * Holds the shared table of host method names and signatures from which TestHost declares its
 * methods. Signatures use the form that parseHostSignature reads: "(IIII)V" takes four ints and
 * returns nothing.
 */
#include "engine/host_contract.h"

namespace engine {

const std::vector<HostMethodSpec>& hostContractMethods() {
    // Names are matched as exact text, so spellings such as canGoolge must stay equal to those on
    // the host's side. The table is built once, on the first call.
    static const std::vector<HostMethodSpec> methods = {
        {"showBannerAD", "()V"},
        {"hideBannerAD", "()V"},
        {"share", "()V"},
        {"comment", "()V"},
        {"sendEmail", "(Ljava/lang/String;)V"},
        {"getCaptureImgPath", "()Ljava/lang/String;"},
        {"showPopAD", "()V"},
        {"ExitAD", "()V"},
        {"flushCameraEnviroment", "(Ljava/lang/String;)V"},
        {"canShowOptAD", "()Z"},
        {"showOptAD", "(IIII)V"},
        {"hideOptAD", "()V"},
        {"showParentsMail", "()V"},
        {"playRewardVideo", "()V"},
        {"canPlayVideo", "()Z"},
        {"isNativeLoaded", "()Z"},
        {"showNativeAdForLoading", "()V"},
        {"hideNativeAd", "()V"},
        {"showNativeAdWithRect", "(IIIII)V"},
        {"isDevAdSwitch", "()Z"},
        {"devAdClick", "()V"},
        {"isNativeWithPop", "()Z"},
        {"censusEventTimes", "(Ljava/lang/String;)V"},
        {"showOnLoadAds", "()V"},
        {"showNativeAd", "()V"},
        {"isNetworkAvailable", "()Z"},
        {"canGoolge", "()Z"},
    };
    return methods;
}

}  // namespace engine
