// The raw points of the built-in stroke templates, in view coordinates.
#pragma once
#include "touch/GestureTypes.h"

namespace FingerRecognizer {

class SampleGestures {
public:
    // (0, 0) down to (0, 14).
    static Path2D getGestureUpToDownLine();
    // (0, 14) up to (0, 1).
    static Path2D getGestureDownToUpLine();
    // Starts at the top and runs left, down, right and up again.
    static Path2D getGestureCircle();
    // The circle the other way round.
    static Path2D getGestureCircleR();
    // A horizontal stroke to the right and back.
    static Path2D getSwipeRight();
};

}  // namespace FingerRecognizer
