#include "game_entry.h"

#include "demo_scene.h"
#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"

namespace hosts {
namespace {

// Until the game library offers its start-up, the hosts run the engine demo scene. When it does,
// launch calls the game's start function here and the callbacks go to the library's exports.
GameEntry makeEntry() {
    GameEntry e;
    e.launch = [] { engine::Director::getInstance().runWithScene(createDemoScene()); };
    e.enterBackground = [] { engine::Director::getInstance().stopAnimation(); };
    e.enterForeground = [] { engine::Director::getInstance().startAnimation(); };
    e.finishWatchView = [] {
        engine::HostBridge::postNativeCallback([] { engine::log("host: reward video watched"); });
    };
    e.finishGift = [](int amount) {
        engine::HostBridge::postNativeCallback([amount] { engine::log("host: offer-wall reward of %d", amount); });
    };
    return e;
}

}  // namespace

GameEntry& gameEntry() {
    static GameEntry entry = makeEntry();
    return entry;
}

}  // namespace hosts
