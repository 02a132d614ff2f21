#include "GUI/GameWindows.h"

#include <string>

#include "GUI/Form.h"
#include "GUI/reward/RewardWindows1.h"
#include "GUI/reward/RewardWindows2.h"
#include "GUI/room/RoomWindows1.h"
#include "GUI/room/RoomWindows2.h"
#include "GUI/room/RoomWindows3.h"
#include "GUI/room/RoomWindows4.h"
#include "GUI/room/RoomWindows5.h"
#include "GUI/GameScene.h"
#include "engine/app_probe.h"
#include "engine/director.h"
#include "engine/node.h"

namespace {

// The id of the window on top: the game scene's current window, else the front-most window of the
// running scene (the loading and title screens), else -1.
std::string windowOnTop() {
    if (GameScene* game = GameScene::running()) return std::to_string(game->getCurrentForm());
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return "-1";
    const auto& kids = scene->getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto* form = dynamic_cast<Form*>(*it)) return std::to_string((int)form->getWindowID());
    }
    return "-1";
}

}  // namespace

void installGameWindows() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::AppProbe::set("window", windowOnTop);
    // Each part chains its makers in front of the ones installed before it.
    installRewardWindows1();
    installRewardWindows2();
    installRoomWindows1();
    installRoomWindows2();
    installRoomWindows3();
    installRoomWindows4();
    installRoomWindows5();
}
