// Checks that a screenshot shows a working screen: the picture is not blank or of one colour, and
// the window's key widgets are on screen and show in it (nothing covers them).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace testing_support {

// The running scene as drawn now has more than one colour: no colour covers 95 % of the screen.
::testing::AssertionResult screenIsNotOneColour();

// Each name (found depth first under `window`) is on screen and shows: hiding it changes the
// picture inside its bounds. A window that is not in the running scene fails.
::testing::AssertionResult showsOnScreen(engine::Node* window, const std::vector<std::string>& keys);
// The same for nodes that have no name (skeletons and the like).
::testing::AssertionResult showsOnScreen(engine::Node* window, const std::vector<engine::Node*>& keys);

}  // namespace testing_support
