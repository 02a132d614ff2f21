// The layer over a room that has not been unlocked for coins: a pulsing lock that opens the unlock
// window, and a back button that leaves the room. It goes once the room's module is permitted and
// "ENotify_UnlockItem" arrives. It takes no back key, so the key reaches the room below.
#pragma once
#include "GUI/Form.h"

class LockModuleForm : public Form {
public:
    LockModuleForm();
    ~LockModuleForm() override;
    bool init() override;
    void onEnter() override;

    // The window of the room under the lock.
    int _lockedWindowID = WINDOW_ID_NONE;
    void setLockedWindowID(int id) { _lockedWindowID = id; }
    int getLockedWindowID() const { return _lockedWindowID; }

    void unlockItem(engine::Ref* object);

private:
    void createUI();
    void openUnlockWindow();
    void onPanelTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onBackTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onLockTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::Node* _root = nullptr;
};
