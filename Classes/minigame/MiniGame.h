// Entry of the mini games, and the list screen of the three games.
#pragma once
#include "engine/node.h"
#include "engine/ui.h"

namespace engine {
class Scene;
class EventListenerKeyboard;
}  // namespace engine

class MiniGame : public engine::Layer {
public:
    // The first scene of a visit, to push over the running scene; with `reset` the saved
    // "HAS_RUN_MINIGAME" is cleared first.
    static engine::Scene* loadMiniGame(bool reset);
    // A scene holding a new list.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(MiniGame)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onListItemClick(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onQuitMiniGameClick(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    void createUI();
    void leave();
    engine::EventListenerKeyboard* _backListener = nullptr;
    engine::RefPtr<engine::ui::Widget> _rowTemplate;
};

// The loading screen: 3.0 s of three blinking dots, then the list.
class MiniLoadingLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(MiniLoadingLayer)

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tick(float dt);
    void onFinishLoadingCallbakc();
    int getTickCount() const { return _tickCount; }

private:
    void createUI();
    int _tickCount = 0;
    std::vector<engine::RefPtr<engine::ui::Widget>> _dots;
};

// The preview of one game with its start button.
class MiniGamePreview : public engine::Layer {
public:
    static engine::Scene* createScene(int gameIndex);
    ENGINE_CREATE_FUNC(MiniGamePreview)

    bool init() override;
    void onEnter() override;
    void onExit() override;
    virtual int getGameIndex() const { return _gameIndex; }
    virtual void setGameIndex(int index) { _gameIndex = index; }
    void onStartGameClick(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    void createUI();
    int _gameIndex = 0;
    bool _built = false;
    engine::EventListenerKeyboard* _backListener = nullptr;
};
