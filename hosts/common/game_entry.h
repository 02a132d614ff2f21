// The game as the hosts see it: launch (runs the first scene), the background and foreground
// reports, and the library's two native callbacks. This is the one place that binds them.
#pragma once
#include <functional>

namespace hosts {

struct GameEntry {
    // Runs the first scene (it is running after the next frame).
    std::function<void()> launch;
    // The window went to the background / came back: stop / start the frame loop.
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    // A reward video started with playRewardVideo has been watched. May be called from any thread.
    std::function<void()> finishWatchView;
    // An offer-wall reward of `amount` coins. May be called from any thread.
    std::function<void(int amount)> finishGift;
};

// The entry points the hosts call.
GameEntry& gameEntry();

}  // namespace hosts
