// INTERIM: until the mini-game frame exists, a visit is a scene that leaves at once with
// MINI_GAME_RESULT_NOT_PLAYED. Delete this file when the real loading scene lands.
#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"

using namespace engine;

namespace {
class InterimMiniGameScene : public Scene {
public:
    void onEnter() override {
        Scene::onEnter();
        runAction(CallFunc::create([] { MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_NOT_PLAYED); }));
    }
};
}  // namespace

Scene* MiniGame::loadMiniGame(bool reset) {
    if (reset) {
        KeyValueStore::getInstance().setBoolForKey("HAS_RUN_MINIGAME", false);
        KeyValueStore::getInstance().flush();
    }
    auto* s = new InterimMiniGameScene();
    s->init();
    s->autorelease();
    return s;
}
