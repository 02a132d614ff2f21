/*
 * Runs the base set-up before choosing the windows and recording pop-ups, and turns the scene's
 * dialogs into message ids that tests can compare directly.
 */
#include "reward_window_fixture.h"

namespace reward_window_tests {

void RewardWindowTest::SetUp() {
    GameTest::SetUp();
    provideTableWindows({WINDOW_ID_REWARD, WINDOW_ID_PHOTO, WINDOW_ID_PAY_CHECK, WINDOW_ID_VIDEO_REWARD,
                         WINDOW_ID_VIDEO_GET_GIFT});
    recordGotItemPopups();
}

std::vector<int> RewardWindowTest::dialogs() const {
    std::vector<int> out;
    // The call is qualified because this method hides the base one of the same name.
    for (AlertDialog* d : GameTest::dialogs()) out.push_back(d->getMsgID());
    return out;
}

}  // namespace reward_window_tests
