// Every window the game opens by id, in one table (WindowTable.cpp): the id, the class, how it is
// made. "Which windows exist", "what makes window 31" and "where do I add a room" are answered there.
//
// Callers reach the makers through WindowMakers (WindowMakers.h), whose hooks start as the table's
// makers; a test may replace a hook with a stand-in and put the table back with restoreDefaults().
#pragma once

#include "framework/WindowID.h"

class Form;

namespace WindowTable {

enum class Kind {
    Screen,   // a window of play switched by GameScene::showWinForm
    Room,     // a room window switched by GameScene::showWinForm
    Overlay,  // laid over the current window (the room lock)
    PopUp,    // a pop-up window over the game scene
    SubRoom,  // a child window of its room, made by the room itself (listed so the id has its class)
};

struct Entry {
    WINDOW_ID id;
    const char* className;
    Kind kind;
    // A new, initialised window; `arg` is the id it works on (-1 when none). Null for sub-rooms,
    // which their room makes.
    Form* (*make)(int arg);
};

// Every row, in id order.
const Entry* begin();
const Entry* end();
// The row of the id, or null.
const Entry* find(int windowId);
// The window made by the id's row, or null (no row, no maker, or init failed).
Form* make(int windowId, int arg = -1);
// Whether the row of the id has a maker.
bool has(int windowId);

// Puts every WindowMakers hook (and the rooms' lottery and preview hooks) back to the table's makers.
void restoreDefaults();

// Launch: fills every empty hook from the table (hooks a test stood in for stay) and answers the
// hosts' "window" question (the id of the window on top).
void install();

}  // namespace WindowTable
