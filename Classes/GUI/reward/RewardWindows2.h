// The room preview, the earn-coins window, the video gift offer, the gift boxes, the photo window
// and the grown-ups gate.
#pragma once

namespace engine {
class Node;
}

// Chains the makers of windows 17, 18, 19, 82 and 83 in front of the ones installed before.
void installRewardWindows2();

namespace reward2 {
// Adds a pop-up window to the running game scene at draw order 10 (to the running scene when it is
// not a game scene, with a log line); false when no scene runs.
bool addPopLayer(engine::Node* window);
}  // namespace reward2
