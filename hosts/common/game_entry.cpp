#include "game_entry.h"

#include "demo_scene.h"
#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "framework/KivSDK.h"

namespace hosts {
namespace {

// Until the game library offers its start-up, the hosts run the engine demo scene; when it does,
// launch calls the game's start function here. The library's native callbacks post their
// notifications at once, so they are queued for the game thread's next frame.
GameEntry makeEntry() {
    GameEntry e;
    e.launch = [] { engine::Director::getInstance().runWithScene(createDemoScene()); };
    e.enterBackground = [] { engine::Director::getInstance().stopAnimation(); };
    e.enterForeground = [] { engine::Director::getInstance().startAnimation(); };
    e.finishWatchView = [] {
        engine::HostBridge::postNativeCallback([] { nativeFinishWatchView(nullptr, nullptr); });
    };
    e.finishGift = [](int amount) {
        engine::HostBridge::postNativeCallback([amount] { nativeFinishGift(nullptr, nullptr, amount); });
    };
    return e;
}

}  // namespace

GameEntry& gameEntry() {
    static GameEntry entry = makeEntry();
    return entry;
}

}  // namespace hosts
