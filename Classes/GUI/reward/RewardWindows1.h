// Installs the makers of the celebration, the room lock, the daily task board and the got-item
// pop-up into WindowMakers, in front of the makers installed before. Calling it again chains the same
// makers once more, which changes nothing.
#pragma once

void installRewardWindows1();
