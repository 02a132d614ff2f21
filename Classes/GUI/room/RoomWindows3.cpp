/*
 * Adds the kitchen, the laundry and the laundry outside to the chain of window makers, falling
 * back to the functions found at installation for other ids.
 */
#include "GUI/room/RoomWindows3.h"

#include "GUI/WindowMakers.h"
#include "GUI/room/KitchenForm.h"
#include "GUI/room/LaundryForm.h"
#include "GUI/room/LaundryOutsideForm.h"

namespace {
template <class T>
Form* makeWindow() {
    auto* f = new T();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}

// Keep these ids equal to the cases in the maker below, or hasForm and makeForm disagree about a
// window.
bool isOwnWindow(int id) {
    return id == WINDOW_ID_KITCHEN || id == WINDOW_ID_LAUNDRY || id == WINDOW_ID_LAUNDRY_OUTSIDE;
}
}  // namespace

void installRoomWindows3() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        switch (id) {
            case WINDOW_ID_KITCHEN: return makeWindow<KitchenForm>();
            case WINDOW_ID_LAUNDRY: return makeWindow<LaundryForm>();
            case WINDOW_ID_LAUNDRY_OUTSIDE: return makeWindow<LaundryOutsideForm>();
            // Only the earlier maker receives arg; the three rooms here ignore it.
            default: return previousMake ? previousMake(id, arg) : nullptr;
        }
    };
    // The test of previousHas comes first because calling an empty std::function throws; with none
    // set, a foreign id gives false.
    WindowMakers::hasForm = [previousHas](int id) { return isOwnWindow(id) || (previousHas && previousHas(id)); };
}
