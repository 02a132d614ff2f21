// The game fixture with a launcher scene and the mini games pushed over it, the services' hooks recorded, and helpers to
// find the running mini-game layer.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/driver.h"
#include "minigame/MiniBaseLayer.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"
#include "support/game_fixture.h"

namespace minigame_tests {

class MiniGameTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fills every hook with a recorder; the bool hooks answer from `answers` (default false, sound true).
    void fillHooks();
    // Pushes the first scene of a visit over the launcher and sets the result handler.
    void enter(bool reset = true);
    // Enter, wait out the loading screen: the list is running.
    void enterList();
    // From the list, the preview of a game, then its start button: the game is running.
    void startGame(int gameIndex);

    template <class T>
    T* running() const {
        engine::Scene* s = engine::Director::getInstance().getRunningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    int count(const std::string& hook) const {
        auto it = hookCalls.find(hook);
        return it == hookCalls.end() ? 0 : it->second;
    }
    engine::RecordingAudioBackend& audio() const { return *engine::AudioEngine::getInstance().recording(); }
    size_t effectCount(const std::string& file) const;

    engine::Scene* launcher = nullptr;
    std::vector<int> results;
    std::map<std::string, int> hookCalls;
    std::map<std::string, bool> answers;
    std::vector<engine::Rect> nativeRects;
};

// A game layer of the base class alone, whose score a test sets.
class ProbeGame : public MiniBaseLayer {
public:
    ENGINE_CREATE_FUNC(ProbeGame)
    void setScore(int s) { _score = s; }
    void setGameIndex(int i) { _gameIndex = i; }
    void setPauseButtonPoint(const engine::Vec2& p) { _pauseButtonPoint = p; }
    void addPaused(engine::Node* n) { addToPauseList(n); }
    int refreshes = 0;
    void refresh() override { ++refreshes; }
    void star(const engine::Vec2& from, const engine::Vec2& target) { flyStar(from, target, 0, nullptr, [] {}); }
    void badge(const engine::Vec2& at, engine::Node* clock) {
        flyTimeBadge(at, "", engine::Vec2(0.5f, 0.5f), 0, clock, [] {});
    }
    int restarts = 0;
    void restartGame() override {
        MiniBaseLayer::restartGame();
        ++restarts;
    }
};

}  // namespace minigame_tests
