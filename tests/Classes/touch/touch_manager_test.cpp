/*
 * Feeds scripted touches to a CTouchManager layer and checks which gestures it reports, when, and
 * through which of its two handlers. SetUp hangs the layer on an owner box, and both handlers
 * append to `reports` with the game time. `send` pushes a raw event through the dispatcher and
 * `wait` moves the game clock; `tap` and `stroke` are built from these two. A tap released before
 * 0.2 s is held back for another 0.2 s in case a second follows, so a test has to call `wait`
 * before it can expect that report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "touch/CTouchManager.h"

using namespace FingerRecognizer;
using engine::EventTouch;
using engine::Vec2;

namespace {

struct Report {
    // Tells the two handlers apart: the click handler also passes a point, while the other passes
    // the kind alone, so `endPoint` is a default Vec2 when this is false.
    bool click;  // through the click handler
    int kind;
    Vec2 endPoint;
    double at;  // seconds of game time
};

// An owner box of 200 by 200 at (100, 100) in the world, i.e. view x 100-300, view y 660-860.
class TouchManagerTest : public testing_support::EngineTest {
protected:
    // The layer is created with its owner, then added to it, and starts to listen last. Both
    // handlers capture `this` and write to `reports`, so they depend on the fixture. A failed
    // ASSERT here ends SetUp, and gtest then skips the test body, so the tests can use `layer`
    // without a null check.
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        owner = engine::Node::create();
        owner->setPosition(100, 100);
        owner->setContentSize(engine::Size(200, 200));
        scene->addChild(owner);
        layer = CTouchManager::create(
            owner,
            [this](E_INPUT_KIND kind, const Vec2& at) {
                reports.push_back({true, kind, at, engine::Clock::now()});
            },
            [this](E_INPUT_KIND kind) { reports.push_back({false, kind, Vec2(), engine::Clock::now()}); });
        ASSERT_NE(layer, nullptr);
        owner->addChild(layer);
        layer->addTouchCallback();
    }

    // The touch id is 0 throughout, so these helpers can play one finger at a time. `view` has y
    // running down from the top: view y 760 is world y 200 on the 960 high view.
    void send(EventTouch::EventCode code, const Vec2& view) {
        engine::EventDispatcher::getInstance().handleTouch(code, 0, view);
    }
    // Advances the clock by the whole span in one tick, not in frames of 1/60 s. A test that needs
    // to see the moment of a report has to call it in small steps.
    void wait(double seconds) { engine::Director::getInstance().tick(seconds); }
    // A touch held `millis` without moving, ending where it began.
    void tap(const Vec2& view, int millis) {
        send(EventTouch::EventCode::BEGAN, view);
        wait(millis / 1000.0);
        send(EventTouch::EventCode::ENDED, view);
    }
    // A touch along the points, `millis` in all.
    void stroke(const std::vector<Vec2>& points, int millis) {
        // `points` must not be empty, because front() and back() are read unchecked. The time is
        // shared between the gaps and not the points: 41 points in 400 ms make 40 gaps of 10 ms.
        send(EventTouch::EventCode::BEGAN, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            wait(millis / 1000.0 / (points.size() - 1));
            send(EventTouch::EventCode::MOVED, points[i]);
        }
        send(EventTouch::EventCode::ENDED, points.back());
    }
    // 41 points on a radius of 100 around view (320, 400), the last closing on the first. It
    // starts at the top, (320, 300). As view y runs down, the minus sign on x sends the finger to
    // the left first: k = 10 gives (220, 400), which is counter-clockwise as seen on the screen.
    static std::vector<Vec2> circle(bool counterClockwise) {
        std::vector<Vec2> points;
        for (int k = 0; k <= 40; ++k) {
            double a = 2.0 * M_PI * k / 40.0;
            points.emplace_back(float(320 + (counterClockwise ? -1 : 1) * 100 * std::sin(a)),
                                float(400 - 100 * std::cos(a)));
        }
        return points;
    }

    engine::Scene* scene = nullptr;
    engine::Node* owner = nullptr;
    CTouchManager* layer = nullptr;
    std::vector<Report> reports;
    // In view coordinates. `inside` is world (200, 200), the centre of the owner box; `outside` is
    // world (500, 760), beyond it on both axes.
    const Vec2 inside{200, 760};
    const Vec2 outside{500, 200};
};

}  // namespace

TEST_F(TouchManagerTest, SingleTapIsReportedAfterTheDoubleTapWait) {
    tap(inside, 150);
    const double released = engine::Clock::now();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(layer->isClickPending());
    // 11 frames are 0.183 s, still short of the wait; the twelfth reaches 0.2 s and must bring the
    // report. The long wait at the end shows that the tap isn't reported a second time.
    for (int i = 0; i < 11; ++i) wait(1.0 / 60);
    EXPECT_TRUE(reports.empty()) << "not before 0.2 s";
    wait(1.0 / 60);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].click);
    EXPECT_EQ(reports[0].kind, E_INPUT_CLICK);
    EXPECT_FLOAT_EQ(reports[0].endPoint.x, inside.x);
    EXPECT_FLOAT_EQ(reports[0].endPoint.y, inside.y);
    EXPECT_NEAR(reports[0].at - released, 0.2, 1e-6);
    wait(1.0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TouchManagerTest, SecondTapWithinTheWaitIsOneDoubleTap) {
    tap(inside, 50);
    wait(0.1);
    // Released 0.15 s after the first release, so within the 0.2 s. The double tap is reported at
    // this release without a further wait, and it carries the point of the second tap, not the
    // first.
    tap(Vec2(210, 700), 50);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].click);
    EXPECT_EQ(reports[0].kind, E_INPUT_DOUBLE_CLICK);
    EXPECT_FLOAT_EQ(reports[0].endPoint.x, 210);
    EXPECT_FLOAT_EQ(reports[0].endPoint.y, 700);
    wait(1.0);
    EXPECT_EQ(reports.size(), 1u) << "no single tap after the double tap";

    // A third tap starts over and is reported 0.2 s after its own release.
    tap(inside, 50);
    const double released = engine::Clock::now();
    frames(30);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].kind, E_INPUT_CLICK);
    EXPECT_NEAR(reports[1].at - released, 0.2, 1e-6);
}

TEST_F(TouchManagerTest, HeldTimeDecidesTapOrStroke) {
    struct Case {
        int millis;
        bool reportedAtOnce;
    };
    // 199 ms is still a tap (waits for a second one); from 200 ms a still finger is a click at once.
    for (const Case c : {Case{150, false}, Case{199, false}, Case{200, true}, Case{300, true}}) {
        SCOPED_TRACE(c.millis);
        reports.clear();
        tap(inside, c.millis);
        if (c.reportedAtOnce) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_TRUE(reports[0].click);
            EXPECT_EQ(reports[0].kind, E_INPUT_CLICK);
        } else {
            EXPECT_TRUE(reports.empty());
        }
        // Lets a waiting tap come out before the next case, which would otherwise turn into a
        // double tap with it. It also shows that a click reported at once isn't reported again
        // after the wait.
        wait(0.5);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(TouchManagerTest, StrokesAreJudgedByTheRecogniserAnywhereOnTheScreen) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        int kind;
    };
    std::vector<Vec2> spiral;  // opening outwards: no template comes above 0.5
    for (int i = 0; i < 60; ++i) {
        double t = i * 0.3;
        spiral.emplace_back(float(300 + t * 10 * std::cos(t)), float(400 + t * 10 * std::sin(t)));
    }
    // Runs right from x 100 to 390 and back to 100 along y 200. The way back starts at 380, so the
    // turning point isn't recorded twice, which gives 59 points in all.
    std::vector<Vec2> swipe;
    for (int i = 0; i < 30; ++i) swipe.emplace_back(100.f + 10.f * i, 200.f);
    for (int i = 1; i < 30; ++i) swipe.emplace_back(390.f - 10.f * i, 200.f);
    const Case cases[] = {
        {"circle counter-clockwise", circle(true), E_INPUT_CIRCLE},
        {"circle clockwise", circle(false), E_INPUT_CIRCLE_REVERSED},
        {"swipe right and back", swipe, E_INPUT_SWIPE_RIGHT},
        {"spiral", spiral, E_INPUT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // 400 ms is past the 200 ms limit for a tap, so the shape decides. The report is due at
        // the release itself, through the handler without a point, and the path must be empty
        // again by then.
        stroke(c.points, 400);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].click);
        EXPECT_EQ(reports[0].kind, c.kind);
        EXPECT_TRUE(layer->getTouchPath().empty());
    }
}

TEST_F(TouchManagerTest, PathHoldsTheMovesInViewCoordinates) {
    send(EventTouch::EventCode::BEGAN, Vec2(10, 20));
    send(EventTouch::EventCode::MOVED, Vec2(30, 40));
    // View y 900 lies below the owner box, yet the point is expected in the path unchanged:
    // recorded moves are neither clipped to the box nor turned into world coordinates.
    send(EventTouch::EventCode::MOVED, Vec2(50, 900));
    const Path2D& path = layer->getTouchPath();
    ASSERT_EQ(path.size(), 2u) << "the began point is not recorded";
    EXPECT_EQ(path[0].x, 30.0);
    EXPECT_EQ(path[0].y, 40.0);
    EXPECT_EQ(path[1].x, 50.0);
    EXPECT_EQ(path[1].y, 900.0);
    send(EventTouch::EventCode::ENDED, Vec2(50, 900));
    EXPECT_TRUE(layer->getTouchPath().empty());
}

TEST_F(TouchManagerTest, ShortTouchOutsideTheOwnerReportsNothing) {
    // After a stroke and after a double tap the kind reported last must not come back.
    stroke(circle(true), 400);
    ASSERT_EQ(reports.size(), 1u);
    // 100 ms is a short touch, so the recogniser isn't asked, and outside the box it isn't a tap
    // either. With no kind of its own it must stay silent rather than repeat the circle.
    tap(outside, 100);
    wait(0.5);
    EXPECT_EQ(reports.size(), 1u);

    tap(inside, 50);
    tap(inside, 50);
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_EQ(reports[1].kind, E_INPUT_DOUBLE_CLICK);
    // The same check with a move in it and no time passing: the path gets a point, which has to be
    // cleared although nothing is reported.
    send(EventTouch::EventCode::BEGAN, outside);
    send(EventTouch::EventCode::MOVED, Vec2(510, 210));
    send(EventTouch::EventCode::ENDED, Vec2(510, 210));
    wait(0.5);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(layer->getTouchPath().empty());
}

// The outside touch ends 50 ms after the inside tap, well within its 0.2 s wait. It must neither
// complete a double tap nor cancel the waiting tap, which still comes out as one click.
TEST_F(TouchManagerTest, ShortTouchOutsideKeepsAPendingTap) {
    tap(inside, 50);
    tap(outside, 50);
    wait(0.5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, E_INPUT_CLICK);
}

TEST_F(TouchManagerTest, CancelledTouchReportsNothingAndDropsAPendingTap) {
    tap(inside, 50);
    ASSERT_TRUE(layer->isClickPending());
    send(EventTouch::EventCode::BEGAN, inside);
    send(EventTouch::EventCode::MOVED, Vec2(220, 700));
    // Cancelling clears both the current path and the tap left waiting by the earlier touch, so
    // the later wait has nothing to report.
    send(EventTouch::EventCode::CANCELLED, Vec2(220, 700));
    EXPECT_FALSE(layer->isClickPending());
    EXPECT_TRUE(layer->getTouchPath().empty());
    wait(0.5);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TouchManagerTest, DeafLayerReportsNothingAndCanListenAgain) {
    layer->removeTouchCallback();
    // A second removal has to be harmless. While the layer is deaf, the held tap and the circle
    // below, which would each give a report at release, leave no trace.
    layer->removeTouchCallback();
    EXPECT_FALSE(layer->isListening());
    tap(inside, 300);
    stroke(circle(true), 400);
    wait(0.5);
    EXPECT_TRUE(reports.empty());

    layer->addTouchCallback();
    layer->addTouchCallback();  // a second call adds no second listener
    tap(inside, 300);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TouchManagerTest, NeverSwallowsTouches) {
    // A front-most widget-like listener that claims and swallows still leaves the layer its touch,
    // and the layer leaves the listeners behind it theirs.
    int behind = 0;
    auto* back = engine::EventListenerTouchOneByOne::create();
    back->setSwallowTouches(true);
    // Claims and swallows the touch, and counts it. If either listener kept the touch from the
    // other, one of the two counts below would stay at 0. The 300 ms hold makes the layer report
    // at release, so no wait is needed.
    back->onTouchBegan = [&behind](engine::Touch*, engine::Event*) {
        ++behind;
        return true;
    };
    engine::EventDispatcher::getInstance().addEventListenerWithFixedPriority(back, 1);
    tap(inside, 300);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TouchManagerTest, EffectContainerFollowsTheFingerAndStaysHidden) {
    engine::Node* effect = layer->getEffectNode();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), layer);
    EXPECT_EQ(effect->getLocalZOrder(), 10);
    send(EventTouch::EventCode::BEGAN, Vec2(400, 560));
    send(EventTouch::EventCode::MOVED, Vec2(420, 560));
    // View y 560 is world y 400 on the 960 high view. The effect's position is relative to the
    // layer, so it's converted before comparing. The finger is outside the owner box here, and the
    // effect follows it all the same.
    EXPECT_EQ(layer->convertToWorldSpace(effect->getPosition()), Vec2(420, 400));
    EXPECT_FALSE(effect->isVisible());
    send(EventTouch::EventCode::ENDED, Vec2(420, 560));
    EXPECT_FALSE(effect->isVisible());
}

TEST_F(TouchManagerTest, ListensAgainAfterLeavingTheSceneGraph) {
    // Keeps the layer alive between leaving its parent and being added again; the reference is
    // given back once the owner holds the layer. After that the test asks for the listener
    // explicitly.
    layer->retain();
    layer->removeFromParent();
    EXPECT_FALSE(layer->isListening()) << "leaving the scene graph drops the listener";
    owner->addChild(layer);
    layer->release();
    layer->addTouchCallback();
    EXPECT_TRUE(layer->isListening());
    tap(inside, 300);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TouchManagerTest, GoingDeafDropsAPendingTap) {
    tap(inside, 50);
    ASSERT_TRUE(layer->isClickPending());
    // The waiting tap must be forgotten here, not just kept quiet. If it survived, it could come
    // out later or pair up with the tap made after listening starts again.
    layer->removeTouchCallback();
    EXPECT_FALSE(layer->isClickPending());
    wait(0.5);
    EXPECT_TRUE(reports.empty());

    // Listening again, taps are reported as before.
    layer->addTouchCallback();
    tap(inside, 50);
    wait(0.5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, E_INPUT_CLICK);
}
