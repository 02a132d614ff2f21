// Windows and scenes are freed when they leave: no closure kept by a window or its children owns
// the window or a parent of it.
#include "GUI/GameScene.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "GUI/reward/DailyTaskForm.h"
#include "GUI/reward/RewardForm.h"
#include "minigame/MiniGTools.h"
#include "support/game_fixture.h"

using namespace engine;

namespace {

class WindowLifetimeTest : public GameTest {
protected:
    // Nodes alive once every scene has gone and the frame's autoreleased objects are freed.
    static size_t nodesAfterTheScenesGo() {
        Director::getInstance().reset();
        AutoreleasePool::instance().drain();
        return Node::liveCount();
    }
    template <class T>
    static T* onScene() {
        std::vector<Node*> todo{Director::getInstance().getRunningScene()};
        while (!todo.empty()) {
            Node* n = todo.back();
            todo.pop_back();
            if (!n) continue;
            if (auto* t = dynamic_cast<T*>(n)) return t;
            for (Node* c : n->getChildren()) todo.push_back(c);
        }
        return nullptr;
    }
};

TEST_F(WindowLifetimeTest, AGameSceneWithItsTaskBoardOpenIsFreedWhenTheTitleReplacesIt) {
    WindowTable::restoreDefaults();
    const size_t before = nodesAfterTheScenesGo();
    startGame();
    driver.advance(2.0);
    ASSERT_NE(onScene<DailyTaskForm>(), nullptr) << "the task board opens over the hall";
    Director::getInstance().replaceScene(Scene::create());
    driver.frames(2);
    EXPECT_EQ(nodesAfterTheScenesGo(), before) << "the game scene, its menu and the board are still alive";
}

TEST_F(WindowLifetimeTest, WindowsThatLeftWhileTheMiniGamesRanAreFreedWhenTheResultComes) {
    WindowTable::restoreDefaults();
    const size_t before = nodesAfterTheScenesGo();
    startGame();
    driver.advance(0.6);
    // The earn-coins window, closed while its mini-game result is on its way.
    Form* earn = WindowMakers::make(WINDOW_ID_REWARD);
    ASSERT_NE(earn, nullptr);
    gameScene()->addPopLayer(earn, 10);
    driver.advance(0.2);
    RefPtr<RewardForm> keep(dynamic_cast<RewardForm*>(earn));
    ASSERT_NE(keep.get(), nullptr);
    earn->removeFromParent();
    keep->onMiniGameResult(MINI_GAME_RESULT_SUCCESS);
    keep = nullptr;
    // A window that launched the mini games itself and left before they ended.
    auto* launcher = StandInForm::create(WINDOW_ID_HOME, -1);
    gameScene()->addChild(launcher);
    launcher->playMiniGame(false, nullptr);
    launcher->removeFromParent();
    driver.frames(2);
    MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
    driver.advance(2.0);
    EXPECT_EQ(saved(SAVE_ID_INT_COIN), 60) << "both results are paid";
    EXPECT_EQ(nodesAfterTheScenesGo(), before) << "a window that left is still alive";
}

}  // namespace
