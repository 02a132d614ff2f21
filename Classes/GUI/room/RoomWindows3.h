// Installs the window makers of the kitchen, the laundry and the laundry outside.
#pragma once

void installRoomWindows3();
