/*
 * Builds the raw strokes that GeometricRecognizer::loadTemplates stores as templates. Size,
 * position and spacing can be arbitrary here, because addTemplate normalises each path; only the
 * order of the points and the shape they trace matter. The reversed strokes are derived from the
 * forward ones, so editing a forward stroke changes its counterpart too.
 */
#include "touch/SampleGestures.h"

#include <iterator>

namespace FingerRecognizer {

Path2D SampleGestures::getGestureUpToDownLine() {
    Path2D path;
    for (int y = 0; y <= 14; ++y) path.emplace_back(0.0, y);
    return path;
}

Path2D SampleGestures::getGestureDownToUpLine() {
    Path2D down = getGestureUpToDownLine();
    // Stopping one before rend() leaves out the forward stroke's first point, so 15 points become
    // 14. The source must not be empty.
    return Path2D(down.rbegin(), std::prev(down.rend()));
}

Path2D SampleGestures::getGestureCircle() {
    static const int kPoints[][2] = {
        {127, 141}, {124, 140}, {120, 139}, {118, 139}, {116, 139}, {111, 140}, {109, 141}, {104, 144},
        {100, 147}, {96, 152},  {93, 157},  {90, 163},  {87, 169},  {85, 175},  {83, 181},  {82, 190},
        {82, 195},  {83, 200},  {84, 205},  {88, 213},  {91, 216},  {96, 219},  {103, 222}, {108, 224},
        {111, 224}, {120, 224}, {133, 223}, {142, 222}, {152, 218}, {160, 214}, {167, 210}, {173, 204},
        {178, 198}, {179, 196}, {182, 188}, {182, 177}, {178, 167}, {170, 150}, {163, 138}, {152, 130},
        {143, 129}, {140, 131}, {129, 136}, {126, 139},
    };
    Path2D path;
    for (const auto& p : kPoints) path.emplace_back(p[0], p[1]);
    return path;
}

Path2D SampleGestures::getGestureCircleR() {
    Path2D circle = getGestureCircle();
    // Runs from (126, 139) back to (124, 140), without the forward circle's starting point.
    return Path2D(circle.rbegin(), std::prev(circle.rend()));
}

Path2D SampleGestures::getSwipeRight() {
    Path2D path;
    for (int x = 80; x <= 200; x += 10) path.emplace_back(x, 0.0);
    // Repeats the point at 200; the segment has no length, so resampling is unaffected.
    path.emplace_back(200.0, 0.0);
    for (int x = 210; x <= 280; x += 10) path.emplace_back(x, 0.0);
    // Starts at 270 so that the turning point 280 is not doubled.
    for (int x = 270; x >= 80; x -= 10) path.emplace_back(x, 0.0);
    return path;
}

}  // namespace FingerRecognizer
