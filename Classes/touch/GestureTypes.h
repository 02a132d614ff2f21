// Shared types of the touch layer and the stroke recogniser.
#pragma once
#include <vector>

namespace FingerRecognizer {

// What one touch on an item turned out to be.
enum E_INPUT_KIND : int {
    E_INPUT_CLICK = 0,
    E_INPUT_DOUBLE_CLICK = 1,
    E_INPUT_UP_TO_DOWN_LINE = 2,
    E_INPUT_DOWN_TO_UP_LINE = 3,
    E_INPUT_CIRCLE = 14,
    E_INPUT_CIRCLE_REVERSED = 15,
    E_INPUT_SWIPE_RIGHT = 33,
    E_INPUT_UNKNOWN = 34,
};

// A point in view coordinates (origin top left, y downwards).
struct Point2D {
    double x = 0.0;
    double y = 0.0;

    Point2D() = default;
    Point2D(double px, double py) : x(px), y(py) {}
};

using Path2D = std::vector<Point2D>;

// A stroke template: its kind and its normalised points.
struct GestureTemplate {
    E_INPUT_KIND kind = E_INPUT_UNKNOWN;
    Path2D points;
};

// The outcome of one recognition: 1 is a perfect match; it may fall below 0.
struct RecognitionResult {
    E_INPUT_KIND kind = E_INPUT_UNKNOWN;
    double score = 0.0;
};

// Smallest corner and extent of a path.
struct Rectangle2D {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

}  // namespace FingerRecognizer
