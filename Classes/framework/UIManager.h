// The window registry: one slot per WINDOW_ID, holding the window last registered under it.
//
// Only the window base class `Form` (Classes/GUI) uses createForm and releaseForm: its constructor
// registers the window under its id and its destructor calls releaseForm(id, this). The registry
// never owns a window and needs nothing of Form but its address, so Form is only declared here.
#pragma once
#include "engine/ref.h"
#include "framework/KivSingleton.h"
#include "framework/WindowID.h"

class Form;

class UIManager : public kiv::Singleton<UIManager, engine::Ref> {
public:
    UIManager();

    // Stores the window in its slot (replacing what it held) and returns it; null and nothing
    // stored for an id outside 0..83 (-1 included).
    Form* createForm(WINDOW_ID id, Form* form);
    // The window in the slot, or null for an empty slot or an id outside 0..83.
    Form* findForm(WINDOW_ID id) const;
    // Empties the slot whatever it holds.
    void releaseForm(WINDOW_ID id);
    // Empties the slot only while it still holds this window: a window that was replaced under its
    // id (a new game scene registers its guide and menu before the old scene goes) leaves the new
    // one registered when it is destroyed.
    void releaseForm(WINDOW_ID id, const Form* form);

private:
    static bool validSlot(WINDOW_ID id);
    Form* _forms[kWindowSlotCount];
};

// An empty factory, kept for the singleton it names; nothing creates it.
class UIFactory : public kiv::Singleton<UIFactory, engine::Ref> {};
