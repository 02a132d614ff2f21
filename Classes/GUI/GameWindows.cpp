#include "GUI/GameWindows.h"

#include "GUI/room/RoomWindows1.h"

void installGameWindows() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Each part chains its makers in front of the ones installed before it.
    installRoomWindows1();
}
