// Installs the window makers of the parlour.
#pragma once

void installRoomWindows1();
