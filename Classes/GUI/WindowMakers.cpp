/*
 * Defines the hooks, which start empty, and resolves a request by id through makeForm, so an unset
 * hook and a failed maker both end in a logged null.
 */
#include "GUI/WindowMakers.h"

#include "GUI/Form.h"

std::function<Form*(int, int)> WindowMakers::makeForm;
std::function<bool(int)> WindowMakers::hasForm;
std::function<engine::Node*(std::function<void(bool)>, engine::Vec2)> WindowMakers::makeDailyTaskBoard;
std::function<engine::Node*(const std::string&, std::function<void()>, int)> WindowMakers::makeGotItemPopup;

Form* WindowMakers::make(int windowId, int arg) {
    Form* f = makeForm ? makeForm(windowId, arg) : nullptr;
    if (!f) engine::log("window %d is not available", windowId);
    return f;
}
