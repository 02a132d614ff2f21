/*
 * Tests how drawn strokes are turned into a gesture kind and a score. A path is normalised, which
 * includes resampling to 128 evenly spaced points and scaling to a square of side 250, and is then
 * measured against each template; the nearest one gives the kind, and the score is 1 minus the
 * distance over half the square's diagonal. Tests on the RecognizerTest fixture start with the
 * five standard templates loaded, while the others use a bare recognizer to add their own
 * templates or to run a single step. Templates have to be added before recognize is called, or the
 * answer is unknown with score 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "touch/GeometricRecognizer.h"
#include "touch/SampleGestures.h"

using namespace FingerRecognizer;

namespace {

// 41 points on a circle, the first and last at the top; counter-clockwise on the screen (y down)
// runs left first.
Path2D circle41(bool counterClockwise, double cx = 300.0, double cy = 400.0, double radius = 100.0) {
    Path2D path;
    for (int k = 0; k <= 40; ++k) {
        // Forty steps of 9 degrees; k = 40 comes back to the starting point, apart from rounding.
        double angle = 2.0 * M_PI * k / 40.0;
        double side = counterClockwise ? -1.0 : 1.0;
        // With the default centre and radius, k = 0 gives (300, 300), the top because y grows
        // downwards. A quarter turn later, at k = 10, the counter-clockwise path is at (200, 400)
        // and the clockwise one at (400, 400).
        path.emplace_back(cx + side * radius * std::sin(angle), cy - radius * std::cos(angle));
    }
    return path;
}

// 59 points from x = 100 to 400 and back, on one row.
Path2D swipeRightAndBack(double y = 300.0) {
    Path2D path;
    // Dividing by 29 puts the 30 points on both ends, 100 and 400.
    for (int i = 0; i < 30; ++i) path.emplace_back(100.0 + 300.0 * i / 29.0, y);
    // Starts at 1 so that the turning point at 400 is not added twice, which gives 30 + 29 points.
    for (int i = 1; i < 30; ++i) path.emplace_back(400.0 - 300.0 * i / 29.0, y);
    return path;
}

// Fails on NaN and on infinities. An empty path passes, so callers that need points check for them
// separately.
bool allFinite(const Path2D& path) {
    for (const Point2D& p : path)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// GoogleTest builds a new fixture object for each test, so templates and state are not shared
// between tests.
class RecognizerTest : public ::testing::Test {
protected:
    void SetUp() override { recognizer.loadTemplates(); }
    GeometricRecognizer recognizer;
};

}  // namespace

// The order is part of the contract, because a tie between two templates goes to the earlier one.
TEST_F(RecognizerTest, LoadsFiveTemplatesInOrderAt128Points) {
    const std::vector<E_INPUT_KIND> kinds = {E_INPUT_UP_TO_DOWN_LINE, E_INPUT_DOWN_TO_UP_LINE, E_INPUT_CIRCLE,
                                             E_INPUT_CIRCLE_REVERSED, E_INPUT_SWIPE_RIGHT};
    const auto& templates = recognizer.getTemplates();
    ASSERT_EQ(templates.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(templates[i].kind, kinds[i]);
        EXPECT_EQ(templates[i].points.size(), 128u);
        EXPECT_TRUE(allFinite(templates[i].points));
    }
    // Half the diagonal of a square of side 250: 250 * sqrt(2) / 2.
    EXPECT_NEAR(recognizer.getHalfDiagonal(), 176.7766952966369, 1e-12);
}

// A template's own raw points go through the same steps again, so the distance is 0 and the score
// 1. The two line templates are equal but for rounding, so the down-to-up case passes only because
// that tiny difference keeps the earlier template from tying with it.
TEST_F(RecognizerTest, EachTemplateRecognisesItsOwnPoints) {
    struct Case {
        const char* name;
        Path2D raw;
        E_INPUT_KIND kind;
    };
    const Case cases[] = {
        {"up to down line", SampleGestures::getGestureUpToDownLine(), E_INPUT_UP_TO_DOWN_LINE},
        {"down to up line", SampleGestures::getGestureDownToUpLine(), E_INPUT_DOWN_TO_UP_LINE},
        {"circle", SampleGestures::getGestureCircle(), E_INPUT_CIRCLE},
        {"reversed circle", SampleGestures::getGestureCircleR(), E_INPUT_CIRCLE_REVERSED},
        {"swipe right", SampleGestures::getSwipeRight(), E_INPUT_SWIPE_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecognitionResult result = recognizer.recognize(c.raw);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_NEAR(result.score, 1.0, 1e-9);
    }
}

TEST_F(RecognizerTest, RecognisesDrawnStrokes) {
    struct Case {
        const char* name;
        Path2D path;
        E_INPUT_KIND kind;
        // Checked to within 0.01. A score of 0.93 stands for a mean distance of about 0.07 *
        // 176.78 = 12.4 units in the scaled square.
        double score;
    };
    const Case cases[] = {
        {"swipe right and back", swipeRightAndBack(), E_INPUT_SWIPE_RIGHT, 1.0},
        {"swipe right and back, lower on the screen", swipeRightAndBack(820.0), E_INPUT_SWIPE_RIGHT, 1.0},
        {"circle counter-clockwise", circle41(true), E_INPUT_CIRCLE, 0.93},
        {"circle clockwise", circle41(false), E_INPUT_CIRCLE_REVERSED, 0.92},
        // Position and size do not matter.
        {"small circle counter-clockwise", circle41(true, 60.0, 900.0, 25.0), E_INPUT_CIRCLE, 0.93},
        {"large circle clockwise", circle41(false, 320.0, 480.0, 300.0), E_INPUT_CIRCLE_REVERSED, 0.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecognitionResult result = recognizer.recognize(c.path);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_NEAR(result.score, c.score, 0.01);
    }
}

// One shape stored under two kinds gives equal distances by construction. Running both orders
// shows that the position in the list decides, not the kind.
TEST(RecognizerTies, EqualDistancesKeepTheEarlierTemplate) {
    const Path2D shape = SampleGestures::getGestureCircle();
    GeometricRecognizer circleFirst;
    circleFirst.addTemplate(E_INPUT_CIRCLE, shape);
    circleFirst.addTemplate(E_INPUT_SWIPE_RIGHT, shape);
    GeometricRecognizer swipeFirst;
    swipeFirst.addTemplate(E_INPUT_SWIPE_RIGHT, shape);
    swipeFirst.addTemplate(E_INPUT_CIRCLE, shape);

    const Path2D drawn = circle41(true);
    RecognitionResult a = circleFirst.recognize(drawn);
    RecognitionResult b = swipeFirst.recognize(drawn);
    EXPECT_EQ(a.kind, E_INPUT_CIRCLE);
    EXPECT_EQ(b.kind, E_INPUT_SWIPE_RIGHT);
    EXPECT_DOUBLE_EQ(a.score, b.score);
}

TEST(RecognizerUnloaded, AnswersUnknownWithScoreZero) {
    GeometricRecognizer empty;
    // An ordinary stroke, an empty path and five equal points: without templates the content of
    // the path must make no difference.
    for (const Path2D& path : {circle41(true), Path2D{}, Path2D(5, Point2D(3, 3))}) {
        RecognitionResult result = empty.recognize(path);
        EXPECT_EQ(result.kind, E_INPUT_UNKNOWN);
        EXPECT_EQ(result.score, 0.0);
    }
}

TEST_F(RecognizerTest, DegeneratePathsGetSafeAnswers) {
    // Nothing to compare.
    RecognitionResult none = recognizer.recognize({});
    EXPECT_EQ(none.kind, E_INPUT_UNKNOWN);
    EXPECT_EQ(none.score, 0.0);

    // A finger held still: every point the same, no length to divide.
    const Path2D still(20, Point2D(120.0, 80.0));
    RecognitionResult held = recognizer.recognize(still);
    EXPECT_EQ(held.kind, E_INPUT_UNKNOWN);
    // The full score comes with an unknown kind, so a score alone does not prove a match; the kind
    // has to be read as well.
    EXPECT_EQ(held.score, 1.0);
    Path2D normalised = recognizer.normalizePath(still);
    // Needed beside the next check, which an empty path would pass.
    EXPECT_FALSE(normalised.empty());
    EXPECT_TRUE(allFinite(normalised));

    EXPECT_TRUE(recognizer.normalizePath({}).empty());
}

TEST_F(RecognizerTest, OnePointIsComparedWithTheFirstPointOfEachTemplate) {
    // Normalised, a single point sits at the origin.
    double nearest = std::numeric_limits<double>::max();
    E_INPUT_KIND nearestKind = E_INPUT_UNKNOWN;
    // Repeats the recogniser's search by hand: the distance from the origin to each template's
    // first point, with a strict comparison so that the earlier template keeps a tie.
    for (const GestureTemplate& t : recognizer.getTemplates()) {
        double d = std::hypot(t.points[0].x, t.points[0].y);
        if (d < nearest) {
            nearest = d;
            nearestKind = t.kind;
        }
    }
    RecognitionResult result = recognizer.recognize({Point2D(200.0, 300.0)});
    EXPECT_EQ(result.kind, nearestKind);
    // Only one pair of points is compared, so its distance is already the mean.
    EXPECT_NEAR(result.score, 1.0 - nearest / recognizer.getHalfDiagonal(), 1e-12);
    EXPECT_LE(result.score, 0.5);  // below what the touch layer accepts
}

TEST(RecognizerShortTemplates, DistanceStopsAtTheShorterPath) {
    GeometricRecognizer r;
    struct Case {
        const char* name;
        Path2D a, b;
        double distance;
    };
    // The distance is the mean over the pairs that exist in both paths. In the first case one
    // pair, (0,0) to (3,4), gives 5 / 1 and not 5 / 3; with equal lengths the pairs give 5 and 1,
    // so (5 + 1) / 2 = 3. With no pair at all the result is infinity, which cannot be mistaken for
    // a perfect match of 0.
    const Case cases[] = {
        {"second shorter", {{0, 0}, {0, 0}, {0, 0}}, {{3, 4}}, 5.0},
        {"first shorter", {{0, 0}}, {{3, 4}, {100, 100}}, 5.0},
        {"same length", {{0, 0}, {1, 1}}, {{3, 4}, {1, 2}}, 3.0},
        {"first empty", {}, {{3, 4}}, std::numeric_limits<double>::infinity()},
        {"second empty", {{3, 4}}, {}, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.pathDistance(c.a, c.b), c.distance);
    }
}

TEST(RecognizerShortTemplates, ShortOrEmptyTemplatesAreComparedSafely) {
    // A one-point template normalises to the origin: only the candidate's first point counts.
    GeometricRecognizer onePoint;
    onePoint.addTemplate(E_INPUT_CIRCLE, {Point2D(3.0, 4.0)});
    const Path2D drawn = circle41(true);
    // The same normalising that recognize applies, done here to get the first point from which the
    // expected score is worked out.
    Path2D candidate = onePoint.normalizePath(drawn);
    RecognitionResult result = onePoint.recognize(drawn);
    EXPECT_EQ(result.kind, E_INPUT_CIRCLE);
    EXPECT_NEAR(result.score, 1.0 - std::hypot(candidate[0].x, candidate[0].y) / onePoint.getHalfDiagonal(),
                1e-12);

    // No template gives a finite distance.
    GeometricRecognizer emptyTemplate;
    emptyTemplate.addTemplate(E_INPUT_CIRCLE, {});
    RecognitionResult unknown = emptyTemplate.recognize(drawn);
    EXPECT_EQ(unknown.kind, E_INPUT_UNKNOWN);
    // Differs from a recogniser with no templates at all, which answers unknown with score 0.
    EXPECT_EQ(unknown.score, 1.0);
}

TEST(RecognizerSteps, ResamplesToEvenlySpacedPoints) {
    GeometricRecognizer r;
    struct Case {
        const char* name;
        Path2D path;
    };
    // Each path is 127 units long, so 128 points lie exactly 1 apart. The corner at 100 units
    // falls on a sample, so no straight distance cuts across it. The last case has segments
    // shorter than one step and one of length zero, which must neither add nor lose a point.
    const Case cases[] = {
        {"two points, length 127", {{10, 20}, {137, 20}}},
        {"corner after 100 units", {{0, 0}, {100, 0}, {100, 27}}},
        {"short segments", {{0, 0}, {0.4, 0}, {0.9, 0}, {50, 0}, {50, 0}, {127, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path2D out = r.resample(c.path);
        ASSERT_EQ(out.size(), 128u);
        // The first point is copied and must match exactly; the last is reached by adding up
        // steps, so it gets a tolerance.
        EXPECT_EQ(out.front().x, c.path.front().x);
        EXPECT_EQ(out.front().y, c.path.front().y);
        EXPECT_NEAR(out.back().x, c.path.back().x, 1e-9);
        EXPECT_NEAR(out.back().y, c.path.back().y, 1e-9);
        for (size_t i = 1; i < out.size(); ++i) ASSERT_NEAR(r.getDistance(out[i - 1], out[i]), 1.0, 1e-9) << i;
    }
}

TEST(RecognizerSteps, ResampleEndsWhenSegmentsCannotBeSplit) {
    // At this magnitude a step of 16/127 rounds back onto the same point.
    GeometricRecognizer r;
    // Doubles near 1e17 are 16 apart, so a step of about 0.126 is lost in the addition and the
    // remaining segment never gets shorter. The test passes only if the loop ends all the same and
    // keeps to the limit of 128.
    Path2D out = r.resample({{1e17, 0.0}, {1e17 + 16.0, 0.0}});
    EXPECT_LE(out.size(), 128u);
}

TEST(RecognizerSteps, ScaleToSquareKeepsAFlatAxisAtZero) {
    GeometricRecognizer r;
    Path2D vertical = r.scaleToSquare(SampleGestures::getGestureUpToDownLine());
    ASSERT_EQ(vertical.size(), 15u);
    for (size_t i = 0; i < vertical.size(); ++i) {
        // All x values are equal, so the width is 0 and there is nothing to divide by; the axis
        // becomes 0 instead of NaN.
        EXPECT_EQ(vertical[i].x, 0.0);
        // Fifteen points make 14 equal gaps over 250 units, so point 7 lies at 125 and point 14 at
        // 250.
        EXPECT_NEAR(vertical[i].y, i * 250.0 / 14.0, 1e-9);
    }
    // Scaling does not move the path to the origin. The width is 60 - 10 = 50, the factor 250 / 50
    // = 5, and so x runs from 50 to 300, while the flat y goes from 7 to 0.
    Path2D horizontal = r.scaleToSquare({{10, 7}, {20, 7}, {60, 7}});
    EXPECT_EQ(horizontal[0].x, 50.0);
    EXPECT_EQ(horizontal[2].x, 300.0);
    for (const Point2D& p : horizontal) EXPECT_EQ(p.y, 0.0);
}

TEST_F(RecognizerTest, StraightStrokesMatchBothLinesAlike) {
    // Turning a line so that its first point lies at angle zero removes its direction: the two line
    // templates end up on the same points.
    const auto& templates = recognizer.getTemplates();
    ASSERT_GE(templates.size(), 2u);
    for (size_t i = 0; i < 128; ++i) {
        ASSERT_NEAR(templates[0].points[i].x, templates[1].points[i].x, 1e-9) << i;
        ASSERT_NEAR(templates[0].points[i].y, templates[1].points[i].y, 1e-9) << i;
    }
    struct Case {
        const char* name;
        Point2D from, to;
        int points;
    };
    const Case cases[] = {
        {"downward", {200, 100}, {200, 700}, 31},
        {"upward", {200, 700}, {200, 100}, 31},
        {"rightward", {100, 300}, {500, 300}, 31},
        {"downward, long and dense", {320, 50}, {320, 900}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path2D path;
        for (int i = 0; i < c.points; ++i) {
            // Dividing by one less than the count puts the last point exactly on the end; the 31
            // points of the downward stroke lie 20 units apart.
            const double f = double(i) / (c.points - 1);
            path.emplace_back(c.from.x + (c.to.x - c.from.x) * f, c.from.y + (c.to.y - c.from.y) * f);
        }
        RecognitionResult result = recognizer.recognize(path);
        // Either line kind is accepted, because rounding alone decides which of the two equal
        // templates is nearer. This holds for the rightward stroke too, since turning removes its
        // direction as well.
        EXPECT_TRUE(result.kind == E_INPUT_UP_TO_DOWN_LINE || result.kind == E_INPUT_DOWN_TO_UP_LINE) << result.kind;
        // Allows a mean distance of less than about 0.18 units, 0.001 of the half diagonal.
        EXPECT_GT(result.score, 0.999);
    }
}
