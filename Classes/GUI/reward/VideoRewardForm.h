// The video gift offer: asks the host to play a reward video and opens the gift boxes in its place.
#pragma once
#include "GUI/Form.h"

class VideoRewardForm : public Form {
public:
    static VideoRewardForm* create();
    VideoRewardForm();
    ~VideoRewardForm() override;
    bool init() override;
    void finishVideoWatch(const std::string& rewardKey) override;
    void closeForm(engine::Ref* sender) override;
    // Reports to the opener (the watched flag) and goes at once.
    void dismiss() override;
    // Adds the window to the running game scene at draw order 10.
    void show();
    bool isWatched() const { return _isWatched; }

private:
    void createUI();
    void onButton(engine::ui::Widget* button, engine::ui::Widget::TouchEventType type);
    void videoAction();

    engine::Node* _root = nullptr;
    bool _isWatched = false;
    bool _isPressed = false;
    bool _isClosing = false;
};
