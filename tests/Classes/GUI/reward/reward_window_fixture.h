// The earn-coins, photo, grown-ups gate, video gift and gift box windows over the game scene: the
// game fixture with only these windows from the window table and a recorded got-item pop-up.
#pragma once
#include <vector>

#include "support/game_fixture.h"

namespace reward_window_tests {

class RewardWindowTest : public GameTest {
protected:
    void SetUp() override;

    // Message ids of the message dialogs on the running scene.
    std::vector<int> dialogs() const;
};

}  // namespace reward_window_tests
