// Makers of the windows that other parts of the game provide (rooms, celebration, room lock, reward
// windows, task board, got-item pop-up). Each part sets its maker when it is linked in; while a maker
// is empty its window is not available: the opener logs the id and keeps what is on screen.
#pragma once
#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {
class Node;
}
class Form;

struct WindowMakers {
    // A new, initialised window for the id, or null. `arg` is the id a window works on (the room a
    // lock locks, the window a photo captures), -1 when none.
    static std::function<Form*(int windowId, int arg)> makeForm;
    // Whether makeForm builds windows of the id.
    static std::function<bool(int windowId)> hasForm;
    // A new daily task board popping out of the world point, calling back with "all done" on close.
    static std::function<engine::Node*(std::function<void(bool)> onClose, engine::Vec2 from)> makeDailyTaskBoard;
    // A new got-item pop-up with the picture; `number` above 0 shows "+%d"; a tap calls onTap.
    static std::function<engine::Node*(const std::string& picture, std::function<void()> onTap, int number)>
        makeGotItemPopup;

    // The window from makeForm, or null with a log line naming the id.
    static Form* make(int windowId, int arg = -1);
    static bool has(int windowId) { return hasForm && hasForm(windowId); }
};
