// Installs the window maker of the parlour and, when none is set yet, the rooms' lottery hook.
#pragma once

void installRoomWindows1();
