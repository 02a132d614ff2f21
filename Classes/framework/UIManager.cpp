/*
 * Keeps a plain array of window pointers indexed by WINDOW_ID, with null for an empty slot, and
 * only stores and compares them.
 */
#include "framework/UIManager.h"

#include "engine/log.h"

UIManager::UIManager() {
    for (Form*& f : _forms) f = nullptr;
}

bool UIManager::validSlot(WINDOW_ID id) {
    const int n = static_cast<int>(id);
    if (n >= 0 && n < kWindowSlotCount) return true;
    // WINDOW_ID_NONE is refused silently; other ids out of range are logged.
    if (n != WINDOW_ID_NONE) engine::log("UIManager: window id %d has no slot (0 to %d)", n, kWindowSlotCount - 1);
    return false;
}

Form* UIManager::createForm(WINDOW_ID id, Form* form) {
    if (!validSlot(id)) return nullptr;
    _forms[id] = form;
    return form;
}

Form* UIManager::findForm(WINDOW_ID id) const {
    const int n = static_cast<int>(id);
    // The range is checked here without validSlot, so a failed lookup leaves no log line.
    if (n < 0 || n >= kWindowSlotCount) return nullptr;
    return _forms[n];
}

void UIManager::releaseForm(WINDOW_ID id) {
    if (validSlot(id)) _forms[id] = nullptr;
}

void UIManager::releaseForm(WINDOW_ID id, const Form* form) {
    if (validSlot(id) && _forms[id] == form) _forms[id] = nullptr;
}
