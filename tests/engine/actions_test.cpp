/*
 * Checks the engine's actions by running them on nodes in a live scene and comparing position,
 * rotation, scale and the like with values worked out by hand. SetUp starts the scene and adds one
 * node; a test gives actions to nodes, lets simulated time pass with `frames` (1/60 s each) or
 * with `tick` for odd frame lengths, and then reads the node. Expected frame counts follow from
 * durations, so 0.5 s is 30 frames. Besides timing, the tests cover easing curves, callbacks that
 * remove their own node, pausing, copies, reverses and bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Counts its own destruction, to check lifetimes.
struct Probe : Node {
    // Shared by all probes and not reset by the constructor, so a test sets it to 0 itself before
    // it counts.
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

// The probe comes back autoreleased: a caller that needs it beyond the current frame has to retain
// it or add it to a parent.
Probe* makeProbe() {
    auto* p = new Probe();
    p->autorelease();
    return p;
}

class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        node = Node::create();
        scene->addChild(node);
    }
    Director& director() { return Director::getInstance(); }
    uint64_t frame() const { return Director::getInstance().getTotalFrames(); }
    // Runs frames until `done` holds (at most `limit`); returns how many ran.
    int framesUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is tested before a frame is run, so the result is 0 if it already holds.
        // If it never holds, the result is `limit`, which then fails the caller's comparison with
        // the expected count.
        int n = 0;
        while (!done() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

// ---------- timing ----------

TEST_F(ActionsTest, SequenceCallbackLandsExactlyWhenItsTimeHasPassed) {
    // The delay and the move add up to 1.5 s, or 90 frames. After 60 frames the move has run for
    // 0.5 s of its 1 s, hence x 50. The callback must see the final position, so the move has to
    // be completed before the next step is called.
    const double start = Clock::now();
    double calledAt = -1;
    Vec2 posAtCall;
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(1.0f, Vec2(100, 40)),
                                     CallFunc::create([&] {
                                         calledAt = Clock::now();
                                         posAtCall = node->getPosition();
                                     })));
    frames(60);
    EXPECT_EQ(calledAt, -1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);  // halfway through the move
    int n = framesUntil([&] { return calledAt >= 0; });
    EXPECT_EQ(60 + n, 90);
    EXPECT_NEAR(calledAt, start + 1.5, 1e-9);
    EXPECT_NEAR(calledAt, Clock::now(), 1e-12);
    EXPECT_EQ(posAtCall, Vec2(100, 40));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantStepsRunInOrderAtTheFrameTheirTimeIsPassed) {
    std::vector<std::pair<std::string, uint64_t>> calls;
    // Frames are counted from here. "a" runs in the first frame; 0.1 s is 6 frames, so "b" falls
    // in frame 6, and the zero delay costs no frame, so "c" shares it. Another 0.5 s is 30 frames,
    // which puts "d" and "e" in frame 36.
    const uint64_t f0 = frame();
    auto mark = [&](const char* name) {
        return CallFunc::create([&calls, name, this] { calls.emplace_back(name, frame()); });
    };
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b"), DelayTime::create(0),
                                     mark("c"), DelayTime::create(0.5f), mark("d"), mark("e")));
    frames(40);
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"a", f0 + 1}, {"b", f0 + 6}, {"c", f0 + 6}, {"d", f0 + 36}, {"e", f0 + 36}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ActionsTest, LeftoverTimeFlowsIntoTheNextStepWithinOneFrame) {
    // 0.07 s frames do not divide the 0.1 s steps: the second move must get the remainder.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(60, 0)), MoveBy::create(0.1f, Vec2(0, 60))));
    // After 0.07 s the first move is at 60 * 0.7 = 42. After 0.14 s it's done and the second has
    // had 0.04 s, so y is 60 * 0.4 = 24; dropping the remainder would leave y at 0. After 0.21 s
    // both are past their 0.2 s.
    director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 42, 1e-3);
    EXPECT_EQ(node->getPositionY(), 0);
    director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 24, 1e-3);
    director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverDoesNotDrift) {
    // Triangle wave 0 -> 100 -> 0 each second, rotation 360 degrees a second.
    struct Case {
        double dt;
        int frames;
    };
    // The frame lengths run from one that divides the 0.5 s steps evenly to ones that don't, for
    // 10, 10.5 and 12 s. If the time left over at a restart were lost, the error would grow with
    // the rounds and go past the limit.
    for (const Case& c : {Case{kStep, 600}, Case{0.07, 150}, Case{0.3, 40}}) {
        SCOPED_TRACE(c.dt);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(-100, 0)))));
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        double worst = 0;
        for (int i = 1; i <= c.frames; ++i) {
            director().tick(c.dt);
            // The position within the current one second round. With 0.3 s frames, frame 2 is at
            // 0.6 s, giving 200 * 0.4 = 80 on the way back, and frame 4 is at 1.2 s, giving phase
            // 0.2 and x 40.
            double phase = std::fmod(i * c.dt, 1.0);
            double expected = phase < 0.5 ? 200 * phase : 200 * (1 - phase);
            worst = std::max(worst, std::fabs(n->getPositionX() - expected));
        }
        EXPECT_LT(worst, 2e-3);
        // The angle is expected to keep growing instead of wrapping at 360: 600 frames are 10 s
        // and give 3600 degrees.
        EXPECT_NEAR(n->getRotation(), 360.0 * c.frames * c.dt, 0.05);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, RepeatForeverRestartsAsOftenAsAFrameCovers) {
    int calls = 0;
    // A frame of 0.0167 s covers more than two rounds of 0.007 s, so the body has to restart
    // several times within one frame. One restart a frame would give about 60 calls.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0.007f))));
    frames(60);
    // Runs begin at 0, 0.007, ... up to 0.994: all of them within the first second.
    EXPECT_EQ(calls, 143);
}

TEST_F(ActionsTest, RepeatRunsItsCountWithLeftoverCarried) {
    struct Case {
        unsigned times;
        float innerDuration;
        int expectedCalls;
        int framesToFinish;
    };
    const Case cases[] = {
        {0, 0.1f, 0, 1},   // nothing to do: over in the first frame
        {1, 0.1f, 1, 6},
        {3, 0.1f, 3, 18},
        {3, 0.0f, 3, 1},   // instant body: all runs in one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        SCOPED_TRACE(c.innerDuration);
        Node* n = Node::create();
        scene->addChild(n);
        int calls = 0;
        n->runAction(Repeat::create(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(c.innerDuration)),
                                    c.times));
        // Counts the frames until the action has left the node. Three runs of 0.1 s take 18 frames
        // in all, so no extra frame may be spent between runs.
        int ran = framesUntil([&] { return n->getNumberOfRunningActions() == 0; });
        EXPECT_EQ(ran, c.framesToFinish);
        EXPECT_EQ(calls, c.expectedCalls);
        n->removeFromParent();
    }

    // The remainder of a frame flows into the next run of the body.
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    for (int i = 0; i < 3; ++i) director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 21, 1e-3);
    director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 28, 1e-3);
    director().tick(0.07);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestChild) {
    uint64_t doneFrame = 0;
    const uint64_t f0 = frame();
    int instantCalls = 0;
    // The move ends at frame 30 and must hold its end value while the rotation goes on to frame
    // 60. The step after the spawn waits for that longer child, and the instant child is called
    // once, not again in later frames.
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.5f, Vec2(50, 0)), RotateBy::create(1.0f, 90),
                      CallFunc::create([&] { ++instantCalls; })),
        CallFunc::create([&] { doneFrame = frame(); })));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    frames(29);
    EXPECT_EQ(doneFrame, 0u);
    frames(1);
    EXPECT_EQ(doneFrame, f0 + 60);
    EXPECT_NEAR(node->getRotation(), 90, 1e-4);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    EXPECT_EQ(instantCalls, 1);
}

TEST_F(ActionsTest, SpeedScalesTheInnerTime) {
    // At double speed the 1 s move is over in 0.5 s: 15 frames reach the middle and 30 the end.
    node->runAction(Speed::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// ---------- start values ----------

TEST_F(ActionsTest, StartValuesAreCapturedWhenTheActionStarts) {
    struct Case {
        const char* name;
        // Changes the node after the action has been made but before it runs, so an action that
        // read its start value on creation would miss `mid` and `end`. The actions last 1 s, and
        // `mid` is read after 30 frames.
        std::function<void(Node*)> before;
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        float mid, end;
    };
    auto posX = [](Node* n) { return n->getPositionX(); };
    auto posY = [](Node* n) { return n->getPositionY(); };
    // Folds an angle into 0 to 360, so that -10 and 350 count as the same direction. Adding 720
    // first keeps angles down to -720 from giving a negative remainder.
    auto rot360 = [](Node* n) { return std::fmod(n->getRotation() + 720.0f, 360.0f); };
    // JumpBy peaks halfway, so y is 10 + 50 = 60, while JumpTo with two jumps is between them then
    // and shows just the straight line from 20 to 40. ScaleBy multiplies the scale it finds: 3
    // becomes 6. RotateTo from 10 to 330 goes down by 40 and passes 350. TintTo packs two channels
    // in one number: red 100 and green 150 read as 150100.
    const Case cases[] = {
        {"MoveBy", [](Node* n) { n->setPosition(50, 20); }, [] { return MoveBy::create(1, Vec2(100, 0)); }, posX, 100, 150},
        {"MoveTo", [](Node* n) { n->setPosition(20, 0); }, [] { return MoveTo::create(1, Vec2(100, 0)); }, posX, 60, 100},
        {"JumpBy x", [](Node* n) { n->setPosition(10, 10); }, [] { return JumpBy::create(1, Vec2(100, 0), 50, 1); }, posX, 60, 110},
        {"JumpBy y", [](Node* n) { n->setPosition(10, 10); }, [] { return JumpBy::create(1, Vec2(100, 0), 50, 1); }, posY, 60, 10},
        {"JumpTo y", [](Node* n) { n->setPosition(0, 20); }, [] { return JumpTo::create(1, Vec2(0, 40), 10, 2); }, posY, 30, 40},
        {"ScaleTo", [](Node* n) { n->setScale(2); }, [] { return ScaleTo::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 2.5f, 3},
        {"ScaleBy", [](Node* n) { n->setScale(3, 1); }, [] { return ScaleBy::create(1, 2); }, [](Node* n) { return n->getScaleX(); }, 4.5f, 6},
        {"ScaleBy y", [](Node* n) { n->setScale(3, 1); }, [] { return ScaleBy::create(1, 2); }, [](Node* n) { return n->getScaleY(); }, 1.5f, 2},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 90); }, [](Node* n) { return n->getRotation(); }, 75, 120},
        {"RotateTo the short way down", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 330); }, rot360, 350, 330},
        {"RotateTo the short way up", [](Node* n) { n->setRotation(330); }, [] { return RotateTo::create(1, 10); }, rot360, 350, 10},
        {"RotateTo from a wound angle", [](Node* n) { n->setRotation(725); }, [] { return RotateTo::create(1, 0); }, rot360, 2.5f, 0},
        {"FadeTo", [](Node* n) { n->setOpacity(200); }, [] { return FadeTo::create(1, 0); }, [](Node* n) { return (float)n->getOpacity(); }, 100, 0},
        {"FadeIn", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1); }, [](Node* n) { return (float)n->getOpacity(); }, 155, 255},
        {"FadeOut", [](Node* n) { n->setOpacity(100); }, [] { return FadeOut::create(1); }, [](Node* n) { return (float)n->getOpacity(); }, 50, 0},
        {"TintTo", [](Node* n) { n->setColor(Color3B(200, 100, 50)); }, [] { return TintTo::create(1, 0, 200, 50); },
         [](Node* n) { return n->getColor().r + 1000.0f * n->getColor().g; }, 100 + 150000.0f, 200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        // Held here because three frames pass before a node takes the action over.
        RefPtr<Action> a(c.make());  // made before the node changes
        frames(3);
        c.before(n);
        n->runAction(a.get());
        frames(30);
        EXPECT_NEAR(c.read(n), c.mid, 1e-3);
        frames(30);
        EXPECT_NEAR(c.read(n), c.end, 1e-4);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, LaterStepsOfASequenceStartFromWhereTheNodeIsThen) {
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.5f, 2)));
    frames(15);
    // Still within the delay, so neither the move nor the scaling has begun. The move must start
    // from (100, 100) half a second in, and the scaling from 4 after a full second.
    node->setPosition(100, 100);
    node->setScale(4);
    frames(45);
    EXPECT_EQ(node->getPosition(), Vec2(110, 100));
    EXPECT_NEAR(node->getScale(), 4, 1e-4);
    frames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
}

TEST_F(ActionsTest, MovesAddUpWithOtherMovesOfTheSameNode) {
    // Two moves at once, and a drag in the middle of a move: each shift is kept.
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 50))));
    Node* dragged = Node::create();
    scene->addChild(dragged);
    dragged->runAction(MoveBy::create(1, Vec2(100, 0)));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 25, 1e-3);
    // Comes halfway through the move. The rest of the move has to add to the position it finds; a
    // move that wrote its start plus its own progress would put y back to 0.
    dragged->setPosition(dragged->getPosition() + Vec2(0, 30));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4);
    EXPECT_NEAR(dragged->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(dragged->getPositionY(), 30, 1e-4);
}

TEST_F(ActionsTest, JumpsPeakHalfwayThroughEachJump) {
    struct Case {
        int jumps;
        int frame;
        float y;
    };
    // The 60 frames are split evenly between the jumps. Two jumps of 30 frames peak at frames 15
    // and 45 and touch the ground at frame 30; zero jumps leave a flat move. With 60 units in 60
    // frames, x equals the frame number.
    for (const Case& c : {Case{1, 30, 40}, Case{2, 15, 40}, Case{2, 30, 0}, Case{2, 45, 40}, Case{0, 30, 0}}) {
        SCOPED_TRACE(c.jumps);
        SCOPED_TRACE(c.frame);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(JumpBy::create(1, Vec2(60, 0), 40, c.jumps));
        frames(c.frame);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-3);
        EXPECT_NEAR(n->getPositionX(), c.frame, 1e-3);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, ActionFloatHandsOverEveryValueAndEndsExactly) {
    std::vector<float> values;
    node->runAction(ActionFloat::create(0.1f, 3, 7.3f, [&](float v) { values.push_back(v); }));
    frames(10);
    // 0.1 s is 6 frames, so the four further frames must add no values. The third value is
    // halfway, 3 + 4.3 / 2 = 5.15, and the last is compared exactly, so it can't be a rounded sum.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_NEAR(values[2], 3 + 4.3f * 0.5f, 1e-4);
    EXPECT_EQ(values.back(), 7.3f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

// ---------- easing ----------

struct EaseCase {
    const char* name;
    EaseKind kind;
    // What easeValue needs to give the same curve as the action from `make`. Where `make` leaves
    // the rate or period out, this spells out the default, 2 for InOut and 0.3 for the elastic
    // curves; it's 0 for curves that take none.
    float param;
    std::function<ActionEase*(ActionInterval*)> make;
};

// One table for two tests: the end point test takes the kinds from it, and the action test also
// builds the actions. A new ease kind added here is covered by both.
const std::vector<EaseCase>& easeCases() {
    static const std::vector<EaseCase> cases = {
        {"In", EaseKind::In, 3, [](ActionInterval* a) { return EaseIn::create(a, 3); }},
        {"Out", EaseKind::Out, 3, [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"InOut", EaseKind::InOut, 2, [](ActionInterval* a) { return EaseInOut::create(a); }},
        {"SineIn", EaseKind::SineIn, 0, [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"SineOut", EaseKind::SineOut, 0, [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"SineInOut", EaseKind::SineInOut, 0, [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"ExpoIn", EaseKind::ExpoIn, 0, [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"ExpoOut", EaseKind::ExpoOut, 0, [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"ExpoInOut", EaseKind::ExpoInOut, 0, [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"BackIn", EaseKind::BackIn, 0, [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"BackOut", EaseKind::BackOut, 0, [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"BackInOut", EaseKind::BackInOut, 0, [](ActionInterval* a) { return EaseBackInOut::create(a); }},
        {"ElasticIn", EaseKind::ElasticIn, 0.3f, [](ActionInterval* a) { return EaseElasticIn::create(a); }},
        {"ElasticOut", EaseKind::ElasticOut, 0.45f, [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); }},
        {"ElasticInOut", EaseKind::ElasticInOut, 0.3f, [](ActionInterval* a) { return EaseElasticInOut::create(a); }},
        {"BounceIn", EaseKind::BounceIn, 0, [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"BounceOut", EaseKind::BounceOut, 0, [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"BounceInOut", EaseKind::BounceInOut, 0, [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
    };
    return cases;
}

TEST(Easing, EndPointsAreExactAndCurvesMeetThem) {
    // Linear is put in by hand because the table lists ease actions and has none for it.
    std::vector<EaseKind> kinds = {EaseKind::Linear};
    for (const EaseCase& c : easeCases()) kinds.push_back(c.kind);
    for (EaseKind k : kinds) {
        SCOPED_TRACE((int)k);
        // The values are tried on all kinds, whether the curve uses a parameter or not, so the end
        // points can't depend on it.
        for (float p : {0.0f, 2.0f, 0.3f}) {
            EXPECT_EQ(easeValue(k, 0, p), 0.0f);
            EXPECT_EQ(easeValue(k, 1, p), 1.0f);
            EXPECT_EQ(easeValue(k, -0.5f, p), 0.0f);
            EXPECT_EQ(easeValue(k, 1.5f, p), 1.0f);
            // Comparisons with NaN are false, so a clamp that tests just for below 0 and above 1
            // would let it through. The expected result is the start of the curve.
            EXPECT_EQ(easeValue(k, NAN, p), 0.0f);
        }
        // No jump at either end (the exponential curves start 2^-10 off).
        EXPECT_NEAR(easeValue(k, 1e-6f, 0), 0, 2e-3);
        EXPECT_NEAR(easeValue(k, 1 - 1e-6f, 0), 1, 2e-3);
    }
}

TEST(Easing, KnownMidValues) {
    struct Case {
        EaseKind kind;
        float t, param, expected;
    };
    // Out with rate 2 is the square root: 0.25 gives 0.5. InOut at 0.25 is half of (2 * 0.25)
    // squared, 0.125, and 0.75 mirrors it to 1 - 0.125 = 0.875. ExpoOut at 0.1 is 1 - 2^-1 = 0.5.
    // BounceOut at 0.5 is in its second arc, 0.75 + 0.015625, and BounceIn is 1 minus that.
    const Case cases[] = {
        {EaseKind::Linear, 0.3f, 0, 0.3f},
        {EaseKind::In, 0.5f, 2, 0.25f},
        {EaseKind::In, 0.5f, 0, 0.25f},  // default rate 2
        {EaseKind::Out, 0.25f, 2, 0.5f},
        {EaseKind::InOut, 0.25f, 2, 0.125f},
        {EaseKind::InOut, 0.75f, 2, 0.875f},
        {EaseKind::SineOut, 0.5f, 0, 0.70710678f},
        {EaseKind::SineIn, 0.5f, 0, 0.29289322f},
        {EaseKind::ExpoOut, 0.1f, 0, 0.5f},
        {EaseKind::ExpoIn, 0.9f, 0, 0.5f},
        {EaseKind::BackIn, 0.2f, 0, -0.0464508f},  // dips below zero first
        {EaseKind::BackOut, 0.8f, 0, 1.0464508f},  // overshoots
        {EaseKind::BounceOut, 0.5f, 0, 0.765625f},
        {EaseKind::BounceIn, 0.5f, 0, 0.234375f},
        {EaseKind::ElasticOut, 0.075f, 0.3f, 1.0f},  // first zero of the sine: exactly 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.kind);
        EXPECT_NEAR(easeValue(c.kind, c.t, c.param), c.expected, 1e-5);
    }
    // Every in-out curve passes the middle at one half.
    for (EaseKind k : {EaseKind::InOut, EaseKind::SineInOut, EaseKind::ExpoInOut, EaseKind::BackInOut,
                       EaseKind::ElasticInOut, EaseKind::BounceInOut}) {
        SCOPED_TRACE((int)k);
        EXPECT_NEAR(easeValue(k, 0.5f, 0), 0.5f, 1e-6);
    }
}

TEST_F(ActionsTest, EaseActionsFollowTheirCurveAndLandExactly) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        // Used for its curve alone and not run on a node; the delay is just something to wrap. The
        // results must equal easeValue exactly, so action and function can't drift apart.
        ActionEase* probe = c.make(DelayTime::create(1));
        for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) EXPECT_EQ(probe->ease(t), easeValue(c.kind, t, c.param));

        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(7, 3);
        n->runAction(c.make(MoveTo::create(0.5f, Vec2(107, 3))));
        // 12 of the move's 30 frames are t = 0.4. For In with rate 3 that is 0.064, so x is 7 +
        // 6.4 = 13.4. The landing is compared exactly, also for the curves that overshoot on the
        // way.
        frames(12);
        EXPECT_NEAR(n->getPositionX(), 7 + 100 * easeValue(c.kind, 12 / 30.0f, c.param), 1e-3);
        frames(18);
        EXPECT_EQ(n->getPosition(), Vec2(107, 3));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, BadEaseParametersFallBackToTheDefaults) {
    LogCapture logs;
    // Rates of 0 or below are replaced by 2, giving 0.5 squared = 0.25 and the root of 0.25 = 0.5,
    // and an elastic period of 0 by 0.3. A replacement logs one line, three in all.
    EXPECT_EQ(EaseIn::create(DelayTime::create(1), 0)->ease(0.5f), 0.25f);
    EXPECT_EQ(EaseOut::create(DelayTime::create(1), -3)->ease(0.25f), 0.5f);
    EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1), 0)->ease(0.4f), easeValue(EaseKind::ElasticOut, 0.4f, 0.3f));
    EXPECT_EQ(logs.lines().size(), 3u);
}

// ---------- callbacks that tear things down ----------

TEST_F(ActionsTest, CallbackMayRemoveItsOwnNodeAndDropTheLastReference) {
    struct Case {
        const char* name;
        // Builds the action for node `p` (held once by the test, once by its parent).
        std::function<Action*(Probe* p, bool* after)> make;
        // Whether the step after the removal still runs. It's expected just where the node leaves
        // without clean-up, because its actions are then kept; elsewhere the rest of the sequence
        // must be dropped in the same frame.
        bool afterRuns;
    };
    auto flag = [](bool* after) { return CallFunc::create([after] { *after = true; }); };
    // The test's reference keeps the node alive through the removal, so it's released last. From
    // then on `p` may dangle, while the engine is still inside the callback of an action that
    // belonged to that node.
    auto dropAndRemove = [](Probe* p, bool cleanup) {
        return CallFunc::create([p, cleanup] {
            p->removeFromParentAndCleanup(cleanup);
            p->release();  // the test's reference
        });
    };
    const Case cases[] = {
        {"remove with cleanup", [&](Probe* p, bool* a) { return Sequence::create(dropAndRemove(p, true), flag(a)); }, false},
        {"remove without cleanup", [&](Probe* p, bool* a) { return Sequence::create(dropAndRemove(p, false), flag(a)); }, true},
        {"RemoveSelf",
         [&](Probe* p, bool* a) {
             return Sequence::create(DelayTime::create(0.1f), CallFunc::create([p] { p->release(); }), RemoveSelf::create(), flag(a));
         },
         false},
        {"parent removed",
         [&](Probe* p, bool* a) {
             return Sequence::create(CallFunc::create([p] {
                                         Node* parent = p->getParent();
                                         parent->removeFromParent();
                                         p->release();
                                     }),
                                     flag(a));
         },
         false},
        {"siblings cleared",
         [&](Probe* p, bool* a) {
             return Sequence::create(CallFunc::create([p] {
                                         p->getParent()->removeAllChildren();
                                         p->release();
                                     }),
                                     flag(a));
         },
         false},
        {"inside repeat forever",
         [&](Probe* p, bool* a) {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.05f), dropAndRemove(p, true), flag(a)));
         },
         false},
        {"inside spawn and repeat",
         [&](Probe* p, bool* a) {
             return Repeat::create(Spawn::create(MoveBy::create(0.2f, Vec2(5, 5)), Sequence::create(dropAndRemove(p, true), flag(a))), 3);
         },
         false},
        {"eased and sped up",
         [&](Probe* p, bool* a) {
             return Speed::create(EaseSineIn::create(Sequence::create(DelayTime::create(0.1f), dropAndRemove(p, true), flag(a))), 2);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::alive = 0;
        // Keeps the parent alive for the checks below, since the "parent removed" case takes it
        // out of the scene during the callback.
        RefPtr<Node> holder(Node::create());
        scene->addChild(holder.get());
        Probe* p = makeProbe();
        // This is the reference that the callbacks release; addChild adds the parent's. Once both
        // are gone, nothing in the test keeps the node alive.
        p->retain();
        holder->addChild(p);
        bool after = false;
        p->runAction(c.make(p, &after));
        p->runAction(RotateBy::create(1, 90));  // a sibling action listed after it
        // A third of a second, longer than the latest callback, which comes at 0.1 s.
        frames(20);
        EXPECT_EQ(after, c.afterRuns);
        holder->removeFromParent();
        holder.reset();
        // The count is taken a frame later, so a reference that's given up only at the end of a
        // frame doesn't look like a leak.
        frames(1);
        EXPECT_EQ(Probe::alive, 0);
    }
}

TEST_F(ActionsTest, CallbackMayStopTheActionsOfItsNode) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action* self)> stop;
        bool otherKeepsRunning;
    };
    const Case cases[] = {
        {"stop all", [](Node* n, Action*) { n->stopAllActions(); }, false},
        {"stop itself", [](Node* n, Action* self) { n->stopAction(self); }, true},
        {"stop by tag", [](Node* n, Action*) { n->stopActionByTag(7); }, true},
        {"cleanup", [](Node* n, Action*) { n->cleanup(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        bool after = false;
        // The callback captures this by reference and reads it 0.25 s later, when runAction has
        // long filled it in. It has to be declared before the lambda for that.
        Action* self = nullptr;
        n->runAction(MoveBy::create(1, Vec2(60, 0)));
        self = n->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { c.stop(n, self); }),
                                             CallFunc::create([&] { after = true; }), ScaleTo::create(1, 5)));
        self->setTag(7);
        frames(30);
        // The step after the stop is instant and due in the same frame, so the sequence has to
        // notice in mid-frame that it was stopped. The unchanged scale shows that the step after
        // it hasn't begun either.
        EXPECT_FALSE(after);
        EXPECT_EQ(n->getScale(), 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), c.otherKeepsRunning ? 1u : 0u);
        // Tells whether the 1 s move, which is halfway at this point, is still running: stopping
        // one action must leave the other one alone.
        const float x = n->getPositionX();
        frames(30);
        EXPECT_EQ(n->getPositionX() != x, c.otherKeepsRunning);
        n->removeFromParent();
    }

    // A callback that stops everything and starts something new: the new action runs from the next frame.
    bool after = false;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                     }),
                                     CallFunc::create([&] { after = true; })));
    // The callback runs in this frame, and the new move mustn't advance in it, so x is still 0.
    // The 30 frames after it are then exactly the length of the move.
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0);
    frames(30);
    EXPECT_FALSE(after);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
}

// ---------- blink ----------

TEST_F(ActionsTest, BlinkTogglesAndRestoresTheVisibilityItFound) {
    struct Case {
        bool visible;
        int stopAfter;  // frames, or 0 to let it run out
    };
    for (const Case& c : {Case{true, 3}, Case{true, 9}, Case{false, 3}, Case{false, 9}, Case{true, 0}, Case{false, 0}}) {
        SCOPED_TRACE(c.visible);
        SCOPED_TRACE(c.stopAfter);
        Node* n = Node::create();
        scene->addChild(n);
        n->setVisible(c.visible);
        Action* blink = n->runAction(Blink::create(1, 5));  // 0.2 s per blink: hidden, then shown
        if (c.stopAfter) {
            frames(c.stopAfter);
            // A blink of 0.2 s is 12 frames: hidden for the first 6, shown for the next 6. So
            // frame 3 is hidden and frame 9 shown, whatever the node was before. Stopping must
            // then put back the visibility found at the start, also for a node that began hidden.
            EXPECT_EQ(n->isVisible(), c.stopAfter == 9);
            n->stopAction(blink);
        } else {
            frames(60);
            EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        }
        EXPECT_EQ(n->isVisible(), c.visible);
        n->removeFromParent();
    }

    // Stopped from outside while inside a sequence.
    node->runAction(Sequence::create(DelayTime::create(0.1f), Blink::create(1, 2)));
    // The delay takes 6 frames, and the blink is then 4 frames into its first hidden phase of 0.25
    // s. The stop goes to the sequence, which has to pass it on to the blink inside, or the node
    // would stay hidden.
    frames(10);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

// ---------- pausing ----------

TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsNotInTheRunningScene) {
    // Never added anywhere.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    // In a scene that is not running.
    RefPtr<Scene> other(Scene::create());
    Node* waiting = Node::create();
    other->addChild(waiting);
    waiting->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    // Taken out of the running scene without clean-up.
    Node* out = Node::create();
    scene->addChild(out);
    out->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frames(15);
    // Removing the node drops the parent's reference, so this one keeps it alive until it's added
    // again.
    RefPtr<Node> keep(out);
    out->removeFromParentAndCleanup(false);

    // Twice the length of the moves, so any that ran on would show. `out` had done 15 of its 30
    // frames and must stay at 5, then cover the rest in 15 frames once it's back.
    frames(60);
    EXPECT_EQ(loose->getPositionX(), 0);
    EXPECT_EQ(waiting->getPositionX(), 0);
    EXPECT_NEAR(out->getPositionX(), 5, 1e-4);

    scene->addChild(out);
    frames(15);
    EXPECT_NEAR(out->getPositionX(), 10, 1e-4);
}

TEST_F(ActionsTest, SceneUnderAPushedSceneWaitsAndResumesWhereItStopped) {
    double calledAt = 0;
    node->runAction(Sequence::create(MoveBy::create(1, Vec2(60, 0)), CallFunc::create([&] { calledAt = Clock::now(); })));
    frames(30);
    director().pushScene(Scene::create());
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    // Half of the 1 s move is left at this point, so the callback must come 0.5 s from here. The
    // 60 frames under the pushed scene mustn't count towards it.
    const double resumedAt = Clock::now();
    director().popScene();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4);
    EXPECT_NEAR(calledAt, resumedAt + 0.5, 1e-9);
}

TEST_F(ActionsTest, NodeAddedToAWaitingSceneStartsWhenThatSceneRuns) {
    Scene* next = Scene::create();
    Node* n = Node::create();
    next->addChild(n);
    n->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    director().replaceScene(next);
    // Just as long as the move itself, so changing the scene must not cost the action a frame.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
}

// ---------- copies, reverses and bad input ----------

TEST_F(ActionsTest, CloneIsADeepFreshCopy) {
    int calls = 0;
    Sequence* seq = Sequence::create(MoveBy::create(0.5f, Vec2(20, 0)), CallFunc::create([&] { ++calls; }),
                                     EaseOut::create(RotateBy::create(0.5f, 90), 3));
    // The sequence is cloned and run a second time further down, so it has to outlive its first
    // run on the node.
    RefPtr<Sequence> original(seq);
    node->runAction(seq);
    frames(40);
    Node* other = Node::create();
    scene->addChild(other);
    // Cloned while the original is 40 frames in and already rotating. The copy must begin at its
    // first step: after 20 frames it has moved 20 * 20 / 30 = 13.3 and not rotated. It calls the
    // same callback, so `calls` goes to 2.
    other->runAction(seq->clone());
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
    EXPECT_NEAR(node->getRotation(), 90, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 20 * 20 / 30.0f, 1e-3);
    EXPECT_EQ(other->getRotation(), 0);
    frames(40);
    EXPECT_NEAR(other->getRotation(), 90, 1e-4);
    EXPECT_EQ(calls, 2);

    // A finished action object can be run again.
    node->runAction(seq);
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-4);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, ReverseUndoesRelativeStepsInReverseOrder) {
    node->setPosition(10, 10);
    auto* there = Sequence::create(MoveBy::create(0.25f, Vec2(40, 0)), CallFunc::create([] {}), RotateBy::create(0.25f, 30),
                                   ScaleBy::create(0.25f, 2), DelayTime::create(0.1f));
    // The reversed copy runs the delay first, then scales by 1/2, turns by -30 and moves by -40.
    // Both ways take 0.85 s, 1.7 s together, which fits in the 120 frames.
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());
    node->runAction(Sequence::create(there, back));
    frames(120);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4);
    EXPECT_NEAR(node->getScale(), 1, 1e-5);

    LogCapture logs;
    // An action with an absolute target can't be reversed, as it doesn't say where it came from,
    // and one such step makes the whole sequence return null. ScaleBy 0 has no inverse factor. A
    // refusal logs exactly one line.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), ScaleTo::create(1, 2))->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(ActionsTest, BadInputIsLoggedAndHarmless) {
    LogCapture logs;
    // The null entry is skipped and its neighbours are kept, so the duration is that of the two
    // moves.
    Sequence* seq = Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), nullptr, MoveBy::create(0.1f, Vec2(0, 10))});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.2f);
    node->runAction(seq);
    node->runAction(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}));
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Repeat::create(nullptr, 3));
    node->runAction(RepeatForever::create(nullptr));
    node->runAction(Speed::create(nullptr, 2));
    node->runAction(EaseBounceOut::create(nullptr));
    node->runAction(MoveBy::create(-1, Vec2(0, 5)));   // negative: instant
    node->runAction(MoveBy::create(NAN, Vec2(0, 5)));  // not a number: instant
    node->runAction(Blink::create(0.1f, -2));
    node->runAction(JumpBy::create(0.1f, Vec2(0, 0), 10, -1));
    node->runAction(CallFunc::create(nullptr));
    node->runAction(ActionFloat::create(0.1f, 0, 1, nullptr));
    frames(12);
    // x 10 comes from the sequence. y is 10 from the sequence plus 5 from each of the two moves
    // with a bad duration, which still apply their full shift. The 12 frames are 0.2 s, just
    // enough for the sequence.
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_TRUE(node->isVisible());
    // Only the no-op repeat-forever is left.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_GE(logs.lines().size(), 9u);
}

}  // namespace
