// The guide overlay: a click hand, an indicator and a track hand over the current window; it never
// takes a touch or the back key.
#pragma once
#include <vector>

#include "GUI/Form.h"

class UIGuideForm : public Form {
public:
    UIGuideForm();
    ~UIGuideForm() override;
    bool init() override;
    void onExit() override;
    void createUI();

    void showClick(const engine::Vec2& p);
    void showIndicator(const engine::Vec2& p);
    void showSlideGuide(const engine::Vec2& a, const engine::Vec2& b);
    void startTrack(std::vector<engine::Vec2> points);
    void showSwipeGuide(const engine::Vec2& p);
    void hideClick();
    void hideIndicator();
    void hideTrack();
    void hideGuide();
    void autoHideGuide();
    bool onTouchBegan(engine::Touch*, engine::Event*) { return false; }

    bool isShowing() const { return _isShowing; }
    engine::Node* getTrackHand() const { return _trackHand; }
    engine::Node* getClickHand() const { return _clickHand; }
    engine::Node* getIndicator() const { return _indicator; }

    static constexpr int kMoveTag = 1000;

private:
    engine::Node* makeHint(int aniId);

    engine::Node* _rootNode = nullptr;
    bool _isShowing = false;
    engine::Node* _trackHand = nullptr;
    engine::Node* _clickHand = nullptr;
    engine::Node* _indicator = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
};
