// The base of every mini-game layer: score, play state, the pause and game-over panels, the back key
// and the rule by which quitting leaves with success or goes back to the list.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ui.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class FiniteTimeAction;
class Touch;
}

class MiniBaseLayer : public engine::Layer {
public:
    enum { STATE_PLAYING = 0, STATE_PAUSED = 1, STATE_OVER = 2 };
    static constexpr int GAME_STEP_OVER = 6;

    // Sets up the layer, then builds the game with createUI().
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
    // A touch on the game while the layer is in the scene (see listenForTouches).
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return false; }

protected:
    // A scene holding a new game layer of kind T.
    template <class T>
    static engine::Scene* sceneWith() {
        engine::Scene* scene = engine::Scene::create();
        if (auto* layer = T::create()) scene->addChild(layer);
        return scene;
    }
    // The game's own layout and layer contents; false stops init().
    virtual bool createUI() { return true; }
    // Adds the game's layout at the bottom with the banner strip, and lays out the shared top bar: the
    // top panel at the window's top, its background (found under barScope) across the width and the
    // pause button at the right edge, opening the pause panel.
    void addGameLayout(engine::Node* root, engine::Node* barScope);
    // Touches begun on the window go to onTouchBegan.
    void listenForTouches();
    // A won star from `from` flying to `target` (both in the layer's space); with a delay it shows only
    // then, and onShow (when set) runs as it shows. arrival runs when it lands.
    void flyStar(const engine::Vec2& from, const engine::Vec2& target, float delay, std::function<void()> onShow,
                 std::function<void()> arrival);
    // A time badge (the clock picture with the sprite frame `frame` beside it) from `at` flying to the
    // clock label `clock`; shown after `delay` when there is one. arrival runs when it lands.
    void flyTimeBadge(const engine::Vec2& at, const std::string& frame, const engine::Vec2& anchor, float delay,
                      engine::Node* clock, std::function<void()> arrival);
    // A star has landed: one more point, unless the game is already over.
    void starArrived();
    // One second off a game clock; at zero the two schedules stop and the game-over panel opens.
    void clockTick(int& secondsLeft, const std::string& firstSchedule, const std::string& secondSchedule);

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
