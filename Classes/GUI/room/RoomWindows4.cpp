/*
 * Adds one link to the chain behind WindowMakers: the toilet id is answered here, and other ids
 * pass to the functions that were installed before.
 */
#include "GUI/room/RoomWindows4.h"

#include "GUI/WindowMakers.h"
#include "GUI/room/ToiletForm.h"

void installRoomWindows4() {
    // The flag keeps a second call from wrapping the chain in another, redundant link.
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        if (id == WINDOW_ID_TOILET) {
            auto* f = new ToiletForm();
            if (!f->init()) {
                // A form that failed init is not yet autoreleased, so its creation reference is
                // dropped by hand.
                f->release();
                return nullptr;
            }
            f->autorelease();
            return f;
        }
        return previousMake ? previousMake(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [previousHas](int id) {
        return id == WINDOW_ID_TOILET || (previousHas && previousHas(id));
    };
}
