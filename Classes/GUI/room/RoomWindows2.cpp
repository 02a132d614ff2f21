/*
 * Chains the bedroom and the balcony in front of the makers already set, passing other ids on to
 * those.
 */
#include "GUI/room/RoomWindows2.h"

#include "GUI/WindowMakers.h"
#include "GUI/room/BalconyForm.h"
#include "GUI/room/BedroomForm.h"

namespace {
template <class T>
Form* makeWindow() {
    auto* f = new T();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    // The pool now owns the reference from new, so a caller that keeps the window must retain it
    // or add it to a parent.
    f->autorelease();
    return f;
}

bool isOwnWindow(int id) { return id == WINDOW_ID_BEDROOM || id == WINDOW_ID_BALCONY; }
}  // namespace

void installRoomWindows2() {
    static bool installed = false;
    // A repeated call would wrap these lambdas in another pair, lengthening the chain.
    if (installed) return;
    installed = true;
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        if (id == WINDOW_ID_BEDROOM) return makeWindow<BedroomForm>();
        if (id == WINDOW_ID_BALCONY) return makeWindow<BalconyForm>();
        return previousMake ? previousMake(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [previousHas](int id) { return isOwnWindow(id) || (previousHas && previousHas(id)); };
}
