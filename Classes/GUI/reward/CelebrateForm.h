// The window after a finished room: a board with an animated title, a light and confetti, a cheer,
// and two buttons: back to the hall, or the same room again.
#pragma once
#include "GUI/Form.h"

class CelebrateForm : public Form {
public:
    CelebrateForm();
    ~CelebrateForm() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Whether the board made room for a native advertisement.
    bool hasNativeAd() const { return _nativeAd; }
    engine::SkeletonAnimation* getTitleAnimation() const { return _titleAnimation; }

private:
    void createUI();
    void onCloseTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onRetryTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::Node* _root = nullptr;
    engine::SkeletonAnimation* _titleAnimation = nullptr;
    bool _nativeAd = false;
};
