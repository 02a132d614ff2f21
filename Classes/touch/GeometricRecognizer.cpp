/*
 * Compares a finger stroke with stored strokes by bringing both into one common form and measuring
 * how far apart the points of equal index lie. addTemplate stores strokes already put through
 * normalizePath, and recognize puts the candidate through the same steps, so the two can be
 * compared directly. Templates must be added before recognize can name a kind. Recognition changes
 * no member, and the steps that transform a path work on their own copy of it.
 */
#include "touch/GeometricRecognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "touch/SampleGestures.h"

namespace FingerRecognizer {

// The 250 in _halfDiagonal (about 176.8) must stay equal to _squareSize, or scores lose their
// scale. _goldenRatio is about 0.618 and satisfies g * g = 1 - g, which distanceAtBestAngle relies
// on.
GeometricRecognizer::GeometricRecognizer()
    : _halfDiagonal(0.5 * std::sqrt(250.0 * 250.0 + 250.0 * 250.0)),
      _angleRange(0.0),
      _anglePrecision(2.0),
      _goldenRatio(0.5 * (-1.0 + std::sqrt(5.0))),
      _numPoints(128),
      _squareSize(250),
      _ignoreRotation(false) {}

GeometricRecognizer::~GeometricRecognizer() = default;

// Only the search range changes, so templates already stored stay valid.
void GeometricRecognizer::setRotationInvariance(bool ignoreRotation) {
    _ignoreRotation = ignoreRotation;
    _angleRange = ignoreRotation ? 45.0 : 0.0;
}

// Appends to whatever is stored already. The order counts, because recognize settles ties in
// favour of the earlier template.
void GeometricRecognizer::loadTemplates() {
    addTemplate(E_INPUT_UP_TO_DOWN_LINE, SampleGestures::getGestureUpToDownLine());
    addTemplate(E_INPUT_DOWN_TO_UP_LINE, SampleGestures::getGestureDownToUpLine());
    addTemplate(E_INPUT_CIRCLE, SampleGestures::getGestureCircle());
    addTemplate(E_INPUT_CIRCLE_REVERSED, SampleGestures::getGestureCircleR());
    addTemplate(E_INPUT_SWIPE_RIGHT, SampleGestures::getSwipeRight());
}

int GeometricRecognizer::addTemplate(E_INPUT_KIND kind, Path2D points) {
    GestureTemplate added;
    added.kind = kind;
    added.points = normalizePath(std::move(points));
    _templates.push_back(std::move(added));
    return 0;
}

RecognitionResult GeometricRecognizer::recognize(Path2D points) const {
    if (_templates.empty() || points.empty()) return {E_INPUT_UNKNOWN, 0.0};
    // Points that all coincide give no direction to compare.
    if (points.size() > 1 && pathLength(points) == 0.0) return {E_INPUT_UNKNOWN, 1.0};

    const Path2D candidate = normalizePath(std::move(points));
    // A finite start value means that a template at infinite distance, such as one with no points,
    // is never chosen.
    double best = std::numeric_limits<double>::max();
    int bestIndex = -1;
    for (size_t i = 0; i < _templates.size(); ++i) {
        double distance = distanceAtBestAngle(candidate, _templates[i]);
        if (distance < best) {  // strict: ties keep the earlier template
            best = distance;
            bestIndex = static_cast<int>(i);
        }
    }
    if (bestIndex < 0) return {E_INPUT_UNKNOWN, 1.0};
    // A mean distance of 0 scores 1; one of about 35.4 scores 0.8, since 35.4 / 176.8 is 0.2.
    return {_templates[bestIndex].kind, 1.0 - best / _halfDiagonal};
}

// The order matters: even spacing comes first because the centroid averages points, turning comes
// before scaling because the box depends on the direction, and centring comes last because scaling
// moves the path.
Path2D GeometricRecognizer::normalizePath(Path2D points) const {
    return translateToOrigin(scaleToSquare(rotateToZero(resample(std::move(points)))));
}

Path2D GeometricRecognizer::resample(Path2D points) const {
    Path2D result;
    if (points.empty()) return result;
    const size_t wanted = static_cast<size_t>(_numPoints);
    result.reserve(wanted);
    result.push_back(points.front());

    // 128 points enclose 127 gaps. A line of length 14 gets a point about every 0.110.
    const double interval = pathLength(points) / (_numPoints - 1);
    // A path without length has nothing to walk (and would divide by zero).
    if (interval > 0.0) {
        // Walks the segments; a new point starts the rest of its segment, as if inserted there.
        double walked = 0.0;
        Point2D previous = points[0];
        size_t i = 1;
        while (i < points.size() && result.size() < wanted) {
            const Point2D& current = points[i];
            double d = getDistance(previous, current);
            if (walked + d >= interval) {
                // d cannot be 0 here, because walked alone is still below interval; repeated
                // points take the other branch. On unit segments with an interval of 0.1102, nine
                // points fit into the first and 0.0079 is carried over, so the next point lies at
                // t = 0.1024.
                double t = (interval - walked) / d;
                Point2D q(previous.x + t * (current.x - previous.x), previous.y + t * (current.y - previous.y));
                result.push_back(q);
                // i stays put, so a long segment can yield several points before the walk moves
                // on.
                previous = q;
                walked = 0.0;
            } else {
                walked += d;
                previous = current;
                ++i;
            }
        }
    }
    // Rounding can leave the walk just short of the last interval; the end point then completes
    // the count.
    if (result.size() == wanted - 1) result.push_back(points.back());
    return result;
}

// Turns the path about its centroid until the direction from its first point to the centroid is
// that of the positive x axis.
Path2D GeometricRecognizer::rotateToZero(Path2D points) const {
    if (points.empty()) return points;
    Point2D c = centroid(points);
    double angle = std::atan2(c.y - points[0].y, c.x - points[0].x);
    return rotateBy(std::move(points), -angle);
}

Path2D GeometricRecognizer::rotateBy(Path2D points, double radians) const {
    Point2D c = centroid(points);
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    for (Point2D& p : points) {
        double dx = p.x - c.x;
        double dy = p.y - c.y;
        p = Point2D(c.x + dx * cosine - dy * sine, c.y + dx * sine + dy * cosine);
    }
    return points;
}

// Each axis is stretched on its own, so proportions are lost: a 50 x 10 box is multiplied by 5 and
// by 25. Positions grow too, x from 100 to 150 becoming 500 to 750. An axis without extent is set
// to 0 to avoid dividing by zero.
Path2D GeometricRecognizer::scaleToSquare(Path2D points) const {
    Rectangle2D box = boundingBox(points);
    for (Point2D& p : points) {
        p.x = box.width == 0.0 ? 0.0 : p.x * _squareSize / box.width;
        p.y = box.height == 0.0 ? 0.0 : p.y * _squareSize / box.height;
    }
    return points;
}

Path2D GeometricRecognizer::translateToOrigin(Path2D points) const {
    Point2D c = centroid(points);
    for (Point2D& p : points) {
        p.x -= c.x;
        p.y -= c.y;
    }
    return points;
}

// Golden section search, which expects a single dip in the range. Each round drops the part beyond
// the worse of two inner angles and reuses the other sample, so it costs one new distance. With a
// range of 0 both angles are 0 and the loop is skipped.
double GeometricRecognizer::distanceAtBestAngle(const Path2D& points, const GestureTemplate& aTemplate) const {
    double a = -_angleRange;
    double b = _angleRange;
    const double g = _goldenRatio;
    double x1 = g * a + (1.0 - g) * b;
    double f1 = distanceAtAngle(points, aTemplate, x1);
    double x2 = (1.0 - g) * a + g * b;
    double f2 = distanceAtAngle(points, aTemplate, x2);
    while (std::fabs(b - a) > _anglePrecision) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = g * a + (1.0 - g) * b;
            f1 = distanceAtAngle(points, aTemplate, x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = (1.0 - g) * a + g * b;
            f2 = distanceAtAngle(points, aTemplate, x2);
        }
    }
    return f1 < f2 ? f1 : f2;
}

double GeometricRecognizer::distanceAtAngle(const Path2D& points, const GestureTemplate& aTemplate,
                                            double radians) const {
    // rotateBy turns a copy, so each trial angle starts from the unturned candidate.
    return pathDistance(rotateBy(points, radians), aTemplate.points);
}

// Points are paired by index, so the drawing order of a stroke counts as well as its shape.
double GeometricRecognizer::pathDistance(const Path2D& pts1, const Path2D& pts2) const {
    const size_t count = std::min(pts1.size(), pts2.size());
    if (count == 0) return std::numeric_limits<double>::infinity();
    double distance = 0.0;
    for (size_t i = 0; i < count; ++i) distance += getDistance(pts1[i], pts2[i]);
    return distance / static_cast<double>(count);
}

// Fewer than two points give 0.
double GeometricRecognizer::pathLength(const Path2D& points) const {
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i) length += getDistance(points[i - 1], points[i]);
    return length;
}

Point2D GeometricRecognizer::centroid(const Path2D& points) const {
    if (points.empty()) return Point2D();
    double x = 0.0;
    double y = 0.0;
    for (const Point2D& p : points) {
        x += p.x;
        y += p.y;
    }
    return Point2D(x / points.size(), y / points.size());
}

Rectangle2D GeometricRecognizer::boundingBox(const Path2D& points) const {
    if (points.empty()) return Rectangle2D();
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    // lowest() is the most negative double; min() would be the smallest positive one and fail for
    // paths with only negative coordinates.
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
    for (const Point2D& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    Rectangle2D box;
    box.x = minX;
    box.y = minY;
    box.width = maxX - minX;
    box.height = maxY - minY;
    return box;
}

double GeometricRecognizer::getDistance(const Point2D& p1, const Point2D& p2) const {
    double dx = p2.x - p1.x;
    double dy = p2.y - p1.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace FingerRecognizer
