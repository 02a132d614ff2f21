#include "GUI/GameWindows.h"

#include "GUI/reward/RewardWindows2.h"

void installGameWindows() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Each part chains its makers in front of the ones installed before it.
    installRewardWindows2();
}
