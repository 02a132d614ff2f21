// Installs the window maker of the parlour and, when none is set yet, the rooms' lottery and
// room preview hooks.
#pragma once

void installRoomWindows1();
