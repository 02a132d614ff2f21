// The lottery that ends a room: the girl walks in and talks, the gift box opens, and at the box's
// "OnHit" the module's coin prize and the next part of its toy are paid and shown flying out; every
// tap on the prize screen after that goes to the callback. Building it marks the module finished
// today. It never removes itself.
#pragma once
#include <functional>

#include "GUI/Form.h"

class Toy;

class LotteryForm : public Form {
public:
    using Callback = std::function<void(engine::Ref*)>;

    // A new lottery for the module with its screen built, or null when the window cannot be
    // initialised. The callback may be empty.
    static LotteryForm* create(int moduleId, Callback callback);
    LotteryForm();
    ~LotteryForm() override;

    void createUI();
    void showRoleAnimation();
    void showLotteryAnimation();

    int getModuleID() const { return _moduleID; }
    // The coin prize shown at "OnHit" (-1 before).
    int getPrize() const { return _prize; }
    // The toy part won at "OnHit" (index from 0), -1 when none.
    int getWonPart() const { return _wonPart; }
    engine::SkeletonAnimation* getGirl() const { return _girl; }

    static constexpr int kPrizeWithoutModule = 10;

private:
    void onRoleEvent(const std::string& name);
    // Falls back to the dialogue's end when its end event never comes.
    void awaitDialogueEnd();
    void onClickPanelTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onGamePanelTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The girl's answer to the first tap: she waves, runs off, and the box opens.
    void girlLeaves();
    void onHit();
    // The first part of the toy not won yet, -1 when none.
    static int firstMissingPart(const Toy* toy);
    engine::FiniteTimeAction* prizeJump(const engine::Vec2& target);
    void makeGamePanelTouchable();

    engine::Node* _root = nullptr;
    Callback _callback;
    int _moduleID = 0;
    engine::Node* _giftBox = nullptr;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::SkeletonAnimation* _girl = nullptr;
    int _prize = -1;
    int _wonPart = -1;
    bool _clickTaken = false;
    bool _dialogueEnded = false;
    bool _prizesPaid = false;
};
