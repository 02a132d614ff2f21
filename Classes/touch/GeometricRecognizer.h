// Unistroke recogniser: matches a finger path against the built-in stroke templates.
//
// Every path is resampled to 128 points, turned so that its first point lies at angle zero from
// its centroid, scaled to a 250 square and centred on the origin; the best template is the one with
// the smallest average point distance, scored 1 - distance / half diagonal.
#pragma once
#include <vector>

#include "touch/GestureTypes.h"

namespace FingerRecognizer {

class GeometricRecognizer {
public:
    GeometricRecognizer();
    ~GeometricRecognizer();

    // Searches rotations of +-45 (radians) when on; off by default.
    void setRotationInvariance(bool ignoreRotation);

    // Adds the five built-in templates.
    void loadTemplates();
    // Normalises the path and appends it as a template of that kind. Returns 0.
    int addTemplate(E_INPUT_KIND kind, Path2D points);
    const std::vector<GestureTemplate>& getTemplates() const { return _templates; }

    // Best template for the path. No templates or an empty path: (E_INPUT_UNKNOWN, 0.0);
    // a path without length (all points the same): (E_INPUT_UNKNOWN, 1.0).
    RecognitionResult recognize(Path2D points) const;

    Path2D normalizePath(Path2D points) const;
    Path2D resample(Path2D points) const;
    Path2D rotateToZero(Path2D points) const;
    Path2D rotateBy(Path2D points, double radians) const;
    Path2D scaleToSquare(Path2D points) const;
    Path2D translateToOrigin(Path2D points) const;

    double distanceAtBestAngle(const Path2D& points, const GestureTemplate& aTemplate) const;
    double distanceAtAngle(const Path2D& points, const GestureTemplate& aTemplate, double radians) const;
    // Mean distance of corresponding points over the shorter of the two paths;
    // infinity when either is empty.
    double pathDistance(const Path2D& pts1, const Path2D& pts2) const;
    double pathLength(const Path2D& points) const;
    Point2D centroid(const Path2D& points) const;
    Rectangle2D boundingBox(const Path2D& points) const;
    double getDistance(const Point2D& p1, const Point2D& p2) const;

    double getHalfDiagonal() const { return _halfDiagonal; }
    int getNumPoints() const { return _numPoints; }
    int getSquareSize() const { return _squareSize; }

private:
    double _halfDiagonal;
    double _angleRange;
    double _anglePrecision;
    double _goldenRatio;
    int _numPoints;
    int _squareSize;
    bool _ignoreRotation;
    std::vector<GestureTemplate> _templates;
};

}  // namespace FingerRecognizer
