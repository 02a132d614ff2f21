// The desktop's host: answers as a phone with no advertisement network would.
// - Advertisements are only logged (nothing is drawn); every "is it loaded / can it show" query
//   answers false.
// - A reward video can be played whenever none is playing: the RewardVideo overlay, after which
//   the watched-video callback runs.
// - Share, rate, e-mail, the parents' mail and the photo library open nothing; they log what a
//   phone would do.
// - The capture path is "capture.jpg" in the save folder (the photo is written there as JPEG).
#pragma once
#include <functional>
#include <string>

#include "engine/host_bridge.h"

namespace desktop {

class RewardVideo;

class DesktopHost : public engine::HostBackend {
public:
    // `onWatched` is the library's watched-video callback.
    DesktopHost(std::string saveDir, RewardVideo& video, std::function<void()> onWatched);

    std::string capturePath() const;

    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) override;
    engine::HostValue callStaticMethod(const engine::MethodInfo& method,
                                       const std::vector<engine::HostArg>& args) override;

private:
    std::string _saveDir;
    RewardVideo& _video;
    std::function<void()> _onWatched;
};

}  // namespace desktop
