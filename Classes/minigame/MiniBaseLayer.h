// The base of every mini-game layer: score, play state, the pause and game-over panels, the back key
// and the rule by which quitting leaves with success or goes back to the list.
#pragma once
#include <functional>
#include <vector>

#include "engine/node.h"
#include "engine/ui.h"

namespace engine {
class EventListenerKeyboard;
class FiniteTimeAction;
}

class MiniBaseLayer : public engine::Layer {
public:
    enum { STATE_PLAYING = 0, STATE_PAUSED = 1, STATE_OVER = 2 };
    static constexpr int GAME_STEP_OVER = 6;

    bool init() override;
    ~MiniBaseLayer() override;
    void onEnter() override;
    void onExit() override;

    virtual void showPausePanel();
    virtual void showGameOverPanel();
    virtual void resumeGame();
    virtual void restartGame();
    virtual void quitGame();
    virtual void refresh() {}
    virtual void pauseMiniGame();
    virtual void resumeMiniGame();

    int getScore() const { return _score; }
    int getState() const { return _state; }
    int getGameIndex() const { return _gameIndex; }
    int getGameStep() const { return _gameStep; }
    bool areVolumesSaved() const { return _volumesSaved; }
    engine::ui::Widget* getPausePanel() const { return _pausePanel; }
    engine::ui::Widget* getGameOverPanel() const { return _gameOverPanel; }
    const std::vector<engine::RefPtr<engine::Node>>& getPauseList() const { return _pauseList; }
    int getCountdownStep() const { return _countdownStep; }

protected:
    void onBackKey();
    // Four steps 0.6 s apart showing "3", "2", "1", "go"; step 0 starts `music` looped; `afterGo`
    // runs when the "go" step has shown for 0.6 s.
    void runCountdown(int music, std::function<void()> afterGo);
    // The flight of a won star or time badge: a jump, a wait, then to `target` while shrinking.
    static std::vector<engine::FiniteTimeAction*> flight(const engine::Vec2& jump, float height,
                                                         const engine::Vec2& target);
    void addToPauseList(engine::Node* n);
    void removeFromPauseList(engine::Node* n);
    // Lays out the shared panel frame: centre image, opacity cascade off on the board, the top and
    // bottom halves moved apart when a native advertisement takes the board's place.
    engine::Node* loadPanel(const char* file, bool showNative);

    float _savedMusicVolume = 1.0f;
    float _savedEffectsVolume = 1.0f;
    int _score = 0;
    int _state = STATE_PLAYING;
    bool _volumesSaved = false;
    int _gameIndex = 0;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::ui::Widget* _pausePanel = nullptr;
    engine::ui::Widget* _gameOverPanel = nullptr;
    std::vector<engine::RefPtr<engine::Node>> _pauseList;
    engine::Vec2 _pauseButtonPoint;
    int _gameStep = 0;
    int _countdownStep = 0;
    engine::EventListenerKeyboard* _backListener = nullptr;
};
