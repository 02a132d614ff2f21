// Installs the window makers of the study room.
#pragma once

void installRoomWindows5();
