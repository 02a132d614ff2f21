// Installs the window maker of the toilet (window 30), which opens its own three sub-rooms.
#pragma once

void installRoomWindows4();
