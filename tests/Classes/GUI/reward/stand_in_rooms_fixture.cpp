#include "stand_in_rooms_fixture.h"

#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"

namespace {
bool isRoom(int id) { return id % 10 == 0 && id >= 20 && id <= 80; }
}  // namespace

void StandInRoomsTest::SetUp() {
    GameTest::SetUp();
    // Stand-ins for the rooms; the celebration and the room lock come from the window table.
    useWindowTable();
    WindowMakers::hasForm = [](int id) { return isRoom(id) || id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_LOCK_MODULE; };
    WindowMakers::makeForm = [this](int id, int arg) -> Form* {
        if (id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_LOCK_MODULE) return WindowTable::make(id, arg);
        if (!isRoom(id)) return nullptr;
        roomsMade.push_back(id);
        auto* f = new StandInRoom(static_cast<WINDOW_ID>(id));
        f->init();
        f->autorelease();
        return f;
    };
}
