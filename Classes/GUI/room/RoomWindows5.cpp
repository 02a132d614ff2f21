/*
 * Chains the study room into WindowMakers: the two replaced functions answer for its id and hand
 * other ids to the earlier ones.
 */
#include "GUI/room/RoomWindows5.h"

#include "GUI/WindowMakers.h"
#include "GUI/room/StudyRoomForm.h"

namespace {
Form* makeStudyRoom() {
    auto* f = new StudyRoomForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}
}  // namespace

void installRoomWindows5() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The earlier functions are copied out before the assignment below; without the copies the
    // windows installed earlier could no longer be made. Either may be empty, so each is tested
    // before the call.
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        if (id == WINDOW_ID_STUDY_ROOM) return makeStudyRoom();
        return previousMake ? previousMake(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [previousHas](int id) {
        if (id == WINDOW_ID_STUDY_ROOM) return true;
        return previousHas ? previousHas(id) : false;
    };
}
