// The hooks through which windows are made: by id (rooms, celebration, room lock, reward windows), and
// the task board and got-item pop-up. Launch fills them from the window table (WindowTable.h); a
// test may stand in for one. While a hook is empty its window is not available: the opener logs the id
// and keeps what is on screen.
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
