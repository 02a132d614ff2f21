// The title screen: the logo, the girl, the pulsing start button, the sound switch, the parents
// button and the mini-game entry.
#pragma once
#include "GUI/Form.h"

class HomeForm : public Form {
public:
    static engine::Scene* scene();
    static HomeForm* createInst();
    HomeForm();
    ~HomeForm() override;
    bool init() override;
    void onEnter() override;
    void createUI();

    void onClickSoundOnCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onClickSoundOffCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onClickToParenetsCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Sound 11 and the press animation on touch, back to scale 1 on lift, onEnded when lifted inside.
    void pressButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type, const std::function<void()>& onEnded);

    engine::Node* getRoot() const { return _root; }
    static constexpr float kStartDelay = 1.0f;

private:
    void refreshSoundButtons();
    void onStartButton(engine::ui::Widget::TouchEventType type);
    void onMiniGameButton(engine::ui::Widget::TouchEventType type);
    void showLogo();

    engine::Node* _root = nullptr;
    engine::ui::Widget* _soundOn = nullptr;
    engine::ui::Widget* _soundOff = nullptr;
    engine::ui::Widget* _moreGame = nullptr;
    engine::ui::Widget* _parent = nullptr;
    engine::ui::Widget* _start = nullptr;
    engine::ui::Widget* _miniGame = nullptr;
    // START or the mini-game entry has asked to leave the title: the first press wins, until the title
    // is shown again.
    bool _leaving = false;
};
