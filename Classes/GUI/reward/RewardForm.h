// The earn-coins window: a mini game worth 30 coins when its target is reached and a reward video
// worth 10 coins.
#pragma once
#include <functional>

#include "GUI/Form.h"

class RewardForm : public Form {
public:
    static constexpr int kMiniGameCoins = 30;
    static constexpr int kVideoCoins = 10;

    static RewardForm* create();
    RewardForm();
    ~RewardForm() override;
    bool init() override;
    // Pays a watched video (key "Video_Reward"): 10 coins, then the got-item pop-up after 1.0 s.
    void finishVideoWatch(const std::string& rewardKey) override;
    void closeForm(engine::Ref* sender) override;
    // Goes at once, a video still playing paying through the running scene.
    void dismiss() override;
    virtual std::function<void()> getCallback() const { return _closedCallback; }
    // Runs once when the window is destroyed.
    virtual void setCallback(const std::function<void()>& callback) { _closedCallback = callback; }
    // Adds the window to the running game scene at draw order 10.
    void show();

    void onTouchMinigameCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchVideoCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // What the mini games report when they are left.
    void onMiniGameResult(int result);
    bool isClosing() const { return _isClosing; }

private:
    void createUI();
    // Press squash and sound on began; on the acting events the touch goes off for 0.5 s and the
    // action runs 0.2 s later.
    void onButton(engine::ui::Widget* button, engine::ui::Widget::TouchEventType type, bool actOnCancel,
                  std::function<void()> action);
    void videoAction();
    void miniGameAction();
    // Starts the closing animation, once. A video still playing then pays through the running
    // scene, and coins paid without their pop-up tapped are shown on the menu at once.
    void beginClose();
    // What a close settles, once: the video asked for and the coins not shown yet.
    void settle();
    // Posts the coin refresh for the coins paid so far.
    void refreshCoins();

    std::function<void()> _closedCallback;
    bool _isGamePlaying = true;
    engine::Node* _root = nullptr;
    engine::ui::Widget* _btnClose = nullptr;
    bool _isClosing = false;
    // Coins were paid and the menu has not been told yet.
    bool _isPaidUnshown = false;
};
