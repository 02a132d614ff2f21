// Installs the window makers of the bedroom and the balcony.
#pragma once

void installRoomWindows2();
