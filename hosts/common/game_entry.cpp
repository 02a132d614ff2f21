#include "game_entry.h"

#include "demo_scene.h"
#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "framework/AppDelegate.h"
#include "framework/KivSDK.h"

namespace hosts {
namespace {

// Launch and the background and foreground reports go to the game's application object. Until the
// game names its first screen, the hosts run the engine demo scene as that screen. The callbacks run
// the library's exports on the game thread.
GameEntry makeEntry() {
    GameEntry e;
    e.launch = [] {
        dusterkinAppInit(nullptr);
        AppDelegate* app = getAppDelegate();
        app->initContextAttrs();
        if (!AppDelegate::hasFirstSceneFactory()) AppDelegate::setFirstSceneFactory(createDemoScene);
        app->applicationDidFinishLaunching();
    };
    e.enterBackground = [] {
        if (AppDelegate* app = getAppDelegate()) app->applicationDidEnterBackground();
    };
    e.enterForeground = [] {
        if (AppDelegate* app = getAppDelegate()) app->applicationWillEnterForeground();
    };
    e.finishWatchView = [] {
        engine::HostBridge::postNativeCallback([] {
            engine::log("host: reward video watched");
            nativeFinishWatchView(nullptr, nullptr);
        });
    };
    e.finishGift = [](int amount) {
        engine::HostBridge::postNativeCallback([amount] {
            engine::log("host: offer-wall reward of %d", amount);
            nativeFinishGift(nullptr, nullptr, amount);
        });
    };
    return e;
}

}  // namespace

GameEntry& gameEntry() {
    static GameEntry entry = makeEntry();
    return entry;
}

}  // namespace hosts
