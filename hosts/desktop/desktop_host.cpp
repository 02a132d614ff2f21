/*
 * Answers the calls the game makes to its phone host, on a desktop. callStaticMethod() handles the
 * reward video and the capture path itself, then falls back on the declared result type for
 * everything else, so a method without a branch of its own still gets an answer of the right kind.
 * The video overlay is shared with the host's main loop, which advances and draws it; this class
 * only starts it and asks whether it is playing.
 */
#include "desktop_host.h"

#include <filesystem>
#include <map>

#include "engine/files.h"
#include "engine/host_contract.h"
#include "engine/log.h"
#include "reward_video.h"

namespace desktop {
namespace {

// Used for log lines only. A comma precedes each argument except the first, so arguments 1 and 2
// to share read as share(1,2).
std::string callText(const engine::MethodInfo& m, const std::vector<engine::HostArg>& args) {
    std::string s = m.methodName + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + args[i].toString();
    return s + ")";
}

// What each logging-only method stands for on a phone.
const std::map<std::string, const char*>& notes() {
    static const std::map<std::string, const char*> m = {
        {"showBannerAD", "no advertisement network"},
        {"hideBannerAD", "no advertisement network"},
        {"showPopAD", "no advertisement network"},
        {"ExitAD", "no advertisement network"},
        {"showOptAD", "no advertisement network"},
        {"hideOptAD", "no advertisement network"},
        {"showNativeAdForLoading", "no advertisement network"},
        {"hideNativeAd", "no advertisement network"},
        {"showNativeAdWithRect", "no advertisement network"},
        {"showNativeAd", "no advertisement network"},
        {"showOnLoadAds", "no advertisement network"},
        {"devAdClick", "no developer advertisement"},
        {"share", "a phone would open its sharing"},
        {"comment", "a phone would open the store's rating page"},
        {"sendEmail", "a phone would compose this e-mail"},
        {"showParentsMail", "a phone would open the parents' mail page"},
        {"flushCameraEnviroment", "a phone would add this picture to its photo library"},
        {"censusEventTimes", "analytics event counted"},
    };
    return m;
}

}  // namespace

DesktopHost::DesktopHost(std::string saveDir, RewardVideo& video, std::function<void()> onWatched)
    : _saveDir(std::move(saveDir)), _video(video), _onWatched(std::move(onWatched)) {}

// Absolute, so that a save folder given relative to the working folder still names the file in it.
std::string DesktopHost::capturePath() const {
    std::error_code ec;
    // Making the path absolute can fail, for instance when the working folder cannot be read; the
    // joined path is then returned as it stands.
    const std::filesystem::path p = std::filesystem::absolute(engine::FileUtils::join(_saveDir, "capture.jpg"), ec);
    return ec ? engine::FileUtils::join(_saveDir, "capture.jpg") : p.string();
}

bool DesktopHost::hasStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature) {
    // Name and signature must both match an entry in the contract, so a known name with other
    // parameter types is reported as absent.
    if (className != engine::kHostActivityClass) return false;
    for (const engine::HostMethodSpec& m : engine::hostContractMethods())
        if (methodName == m.name && signature == m.signature) return true;
    return false;
}

// The order of the checks matters: specific names first, then the Boolean default, then the logged
// calls. A new method that returns true needs its branch above the Boolean line.
engine::HostValue DesktopHost::callStaticMethod(const engine::MethodInfo& method,
                                                const std::vector<engine::HostArg>& args) {
    const std::string& name = method.methodName;
    if (name == "playRewardVideo") {
        // start() refuses while a video is running, so repeated requests do not stack up and the
        // callback is handed over only with an accepted start.
        if (_video.start(_onWatched))
            engine::log("desktop host: %s: reward video playing for %.0f s", callText(method, args).c_str(),
                        (double)RewardVideo::kSeconds);
        else
            engine::log("desktop host: %s: a reward video is already playing", callText(method, args).c_str());
        return std::nullopt;
    }
    // Has to come before the Boolean default, which would answer false and keep the game from ever
    // offering a video.
    if (name == "canPlayVideo") return engine::HostArg(!_video.isPlaying());
    if (name == "getCaptureImgPath") return engine::HostArg(capturePath());
    // Returns without logging, so queries that the game repeats often do not fill the log.
    if (method.result == engine::HostType::Boolean) return engine::HostArg(false);
    auto it = notes().find(name);
    engine::log("desktop host: %s: %s", callText(method, args).c_str(), it != notes().end() ? it->second : "ignored");
    // An Int method still needs a value, so it gets 0; the remaining result types get an empty
    // one.
    if (method.result == engine::HostType::Int) return engine::HostArg(0);
    return std::nullopt;
}

}  // namespace desktop
