// The window that sells a locked room for coins: the room's icon, name and price, the item button
// (the coin unlock), the more-coins button and the close button.
#pragma once
#include "GUI/Form.h"

class Module;

class UnlockItemForm : public Form {
public:
    UnlockItemForm();
    ~UnlockItemForm() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void closeForm(engine::Ref* sender) override;

    // The window of the locked room; set before show().
    int _lockedWindowID = WINDOW_ID_NONE;
    void setLockedWindowID(int id) { _lockedWindowID = id; }
    int getLockedWindowID() const { return _lockedWindowID; }

    // Adds the window to the running game scene as a pop layer at draw order 10.
    void show();
    // Takes the price, permits the module, shows the got-item pop-up and closes.
    void unlockModuleWithCoins();
    bool isClosing() const { return _closing; }

private:
    void createUI();
    void onItemTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onMoreTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onCloseTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pressed(engine::Ref* sender);

    engine::Node* _root = nullptr;
    const Module* _module = nullptr;
    bool _closing = false;
};
