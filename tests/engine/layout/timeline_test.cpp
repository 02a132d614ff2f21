/*
 * Checks timeline playback: which frame shows after a given time, when events and the last-frame
 * callback fire, and how nodes follow their keyframes. A test writes a small node file, loads it
 * through the fixture, picks an animation with play and runs the timeline as an action on a node,
 * which binds the tracks to nodes by name. It then steps the director and compares ticks, frames,
 * positions and logged lines with worked values. Callbacks and play may be set before or after the
 * timeline is run, and the tests use both orders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/image.h"
#include "engine/layout.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui.h"
#include "layout_files.h"

using namespace engine;
using layout_testing::LayoutFilesTest;
using testing_support::LogCapture;

namespace {

// A node file with one moving hand and a timeline of three animations.
const char* kHandFile = R"J({
  "root": {"name": "HandRoot", "children": [
    {"name": "Img_Hand", "type": "Sprite", "pos": [0, 0]},
    {"name": "Img_Shadow", "pos": [5, 5]}
  ]},
  "timeline": {
    "fps": 60, "duration": 60,
    "animations": [{"name": "aniTouch", "start": 0, "end": 10},
                   {"name": "aniDraging", "start": 11, "end": 20},
                   {"name": "aniHit", "start": 21, "end": 51}],
    "tracks": {
      "Img_Hand": {"position": [{"f": 0, "v": [0, 0]}, {"f": 10, "v": [100, 50]},
                                {"f": 11, "v": [0, 0]}, {"f": 20, "v": [90, 0]},
                                {"f": 21, "v": [0, 0]}, {"f": 51, "v": [30, 60]}]}
    },
    "events": [{"f": 33, "name": "OnHit", "node": "Img_Hand"}, {"f": 51, "name": "OnEnd"}]
  }
})J";

// Holds the scene, the current timeline, the tick counter and the recorded events that the tests
// share. The timeline advances only once a test runs it on a node, so a test can choose its
// animation and callbacks first.
class TimelineTest : public LayoutFilesTest {
protected:
    void SetUp() override {
        LayoutFilesTest::SetUp();
        scene = startScene();
    }
    // Loads the layout, adds its root to the scene and makes the timeline of `timelineFile`
    // (the layout itself when empty), not yet run.
    Node* load(const std::string& layout, const std::string& timelineFile = "") {
        Node* root = LayoutReader::createNode(layout);
        scene->addChild(root);
        // A second load replaces the fixture's timeline and drops this reference to the earlier
        // one. Callbacks belong to a timeline, so they must be set again after loading.
        timeline = Timeline::createFromFile(timelineFile.empty() ? layout : timelineFile);
        return root;
    }
    // One frame; returns the number of frames since the test's first tick.
    int tick() {
        frames(1);
        // The counter rises after the frame has run, so a callback inside the frame still sees the
        // old value and has to add one to name its own tick.
        return ++ticks;
    }
    // Sets the event callback on the current timeline, so it must come after load. An event fired
    // during the first tick is stored as tick 1, because ticks is still 0 at that moment.
    void recordEvents() {
        timeline->setFrameEventCallFunc([this](const std::string& name, Node* node) {
            events.push_back({ticks + 1, name, node});
        });
    }
    // One event as the callback received it: the tick it came in, its name and the node it was
    // sent to. The node pointer is not owned.
    struct Fired {
        int tick;
        std::string name;
        Node* node;
    };

    Scene* scene = nullptr;
    RefPtr<Timeline> timeline;
    std::vector<Fired> events;
    int ticks = 0;
};

// Joins the names into one string, so a single comparison checks order, number and names together:
// A then B gives "A;B;".
std::string eventLine(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + ";";
    return s;
}

TEST_F(TimelineTest, NestedNodeFileTimelineFiresItsEventAtItsExactFrame) {
    write("ani/Hand.csb", kHandFile);
    write("ui/UI_Item.csb", R"J({"root": {"name": "Root", "children": [
      {"type": "ProjectNode", "name": "Node_Hand", "file": "ani/Hand.csb", "pos": [200, 300]}]}})J");
    // The layout and the timeline come from different files here. The timeline is then run on the
    // nested root, where Img_Hand can be found.
    Node* root = load("ui/UI_Item.csb", "ani/Hand.csb");
    Node* handRoot = root->getChildByName("Node_Hand");
    Node* hand = root->findByName("Img_Hand");
    ASSERT_NE(handRoot, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(timeline->getDuration(), 60);
    EXPECT_TRUE(timeline->isAnimationInfoExists("aniHit"));
    EXPECT_FALSE(timeline->isAnimationInfoExists("aniStand"));

    timeline->gotoFrameAndPause(0);
    ASSERT_TRUE(timeline->play("aniHit", false));
    handRoot->runAction(timeline.get());
    recordEvents();  // set after play, as a gesture does
    int lastFrameAt = -1;
    timeline->setLastFrameCallFunc([&] { lastFrameAt = ticks + 1; });
    EXPECT_EQ(timeline->getCurrentFrame(), 21);
    EXPECT_EQ(hand->getPosition(), Vec2(0, 0));

    std::vector<bool> playing;
    // The animation needs 30 ticks from frame 21 to frame 51. The other ten would show an event or
    // a last-frame call that came twice.
    for (int i = 0; i < 40; ++i) {
        int t = tick();
        playing.push_back(timeline->isPlaying());
        if (t == 15) {
            // Fifteen ticks after frame 21 is frame 36, halfway through the 30 frames to 51, so
            // the hand is halfway from (0, 0) to (30, 60).
            EXPECT_EQ(timeline->getCurrentFrame(), 36);
            EXPECT_EQ(hand->getPosition(), Vec2(15, 30));
        }
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].tick, 12);  // frame 33 = 12 frames after frame 21
    EXPECT_EQ(events[0].name, "OnHit");
    EXPECT_EQ(events[0].node, hand);
    EXPECT_EQ(events[1].tick, 30);
    EXPECT_EQ(events[1].name, "OnEnd");
    EXPECT_EQ(events[1].node, handRoot);  // names no node: the timeline's own node
    EXPECT_EQ(lastFrameAt, 30);
    // The list is filled after each tick, so index 28 holds the state after tick 29.
    EXPECT_TRUE(playing[28]);   // tick 29
    EXPECT_FALSE(playing[29]);  // tick 30: the once animation has ended
    EXPECT_EQ(timeline->getCurrentFrame(), 51);
    EXPECT_EQ(hand->getPosition(), Vec2(30, 60));
}

TEST_F(TimelineTest, DirectorAdvanceReachesTheEventExactlyAtItsTime) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    timeline->play("aniHit", false);
    root->runAction(timeline.get());
    int hits = 0;
    // The comparison adds one for "OnHit" and zero for "OnEnd", which the same run also passes.
    timeline->setFrameEventCallFunc([&](const std::string& name, Node*) { hits += name == "OnHit"; });
    Director& d = Director::getInstance();
    // Eleven steps of 1/60 s take frame 21 to 32, one short of the event.
    d.advance(11.0 / 60.0);  // frame 32
    EXPECT_EQ(timeline->getCurrentFrame(), 32);
    EXPECT_EQ(hits, 0);
    d.advance(1.0 / 60.0);  // frame 33: "OnHit"
    EXPECT_EQ(hits, 1);
    // Another 18 steps take frame 33 to 51, the last frame of aniHit, where playback stops.
    d.advance(0.3);  // past the end: nothing fires twice
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(timeline->isPlaying());
    // A step three times as long still lands on the event's frame and fires it once.
    d.setAnimationInterval(3.0 / 60.0);
    timeline->play("aniHit", false);
    // With the longer interval this is four steps of three frames each, 21 to 33, so the last step
    // ends right on the event.
    d.advance(12.0 / 60.0);
    EXPECT_EQ(timeline->getCurrentFrame(), 33);
    EXPECT_EQ(hits, 2);
}

// The expected tick is the event's distance from the start in seconds, times 60, rounded up, and
// at least 1. Frame 1 at 50 frames per second is 0.02 s or 1.2 steps, so tick 2. Frame 7 at 120 is
// 3.5 steps, so tick 4, the same tick as frame 8.
TEST_F(TimelineTest, EventsLandOnTheFirstFrameStepAtOrAfterTheirTime) {
    struct Case {
        float fps;
        int start, eventFrame;
        int expectedTick;  // director steps of 1/60 s after play
    };
    const std::vector<Case> cases = {
        {60, 0, 0, 1},     // the first frame's events: first step after play
        {60, 0, 12, 12},   {60, 10, 22, 12},  {30, 0, 5, 10},   {24, 0, 3, 8},  // 0.125 s = 7.5 steps
        {25, 0, 5, 12},    // 0.2 s, exactly 12 steps in float step lengths
        {50, 0, 1, 2},     {120, 0, 7, 4},    {120, 0, 8, 4},   // several frames per step
        {24, 0, 240, 600}, // 10 s in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << " event frame " << c.eventFrame);
        // The same file name is written again for each case, so the new text has to be what the
        // next load reads.
        std::string file = "ani/Rate.csb";
        write(file, formatString(R"J({"root": {"name": "R"}, "timeline": {"fps": %g,
            "animations": [{"name": "a", "start": %d, "end": 2000}],
            "events": [{"f": %d, "name": "E"}]}})J", c.fps, c.start, c.eventFrame));
        Node* root = load(file);
        timeline->play("a", false);
        root->runAction(timeline.get());
        // Events and ticks start over for each case, so that tick 1 is the first step after this
        // case's play.
        events.clear();
        ticks = 0;
        recordEvents();
        while (ticks < c.expectedTick + 5) tick();
        // The loop runs five ticks beyond the expected one, so a late second firing would show up
        // in the count.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].tick, c.expectedTick);
        // The old root leaves the scene before the next case loads, so its timeline no longer adds
        // to the shared list.
        root->removeFromParent();
    }
}

TEST_F(TimelineTest, LongLoopsKeepExactFrameTimes) {
    // One-second loops at 24 frames per second: each pass starts exactly on a whole second.
    write("ani/Loop.csb", R"J({"root": {"name": "R"}, "timeline": {"fps": 24,
        "animations": [{"name": "aniStand", "start": 0, "end": 23}],
        "events": [{"f": 0, "name": "Start"}]}})J");
    Node* root = load("ani/Loop.csb");
    timeline->play("aniStand", true);
    root->runAction(timeline.get());
    recordEvents();
    std::vector<int> ends;
    timeline->setLastFrameCallFunc([&] { ends.push_back(ticks + 1); });
    while (ticks < 6000) tick();
    // 6000 steps are 100 seconds, or 100 passes of 24 frames. The start event fires once on the
    // first tick and then at each whole second up to step 6000, which makes 101.
    ASSERT_EQ(events.size(), 101u);
    EXPECT_EQ(events[0].tick, 1);
    // The first event is left out of the pattern because frame 0 is delivered on the first step
    // after play, at tick 1 and not tick 0.
    for (size_t i = 1; i < events.size(); ++i) ASSERT_EQ(events[i].tick, (int)i * 60) << i;
    // The last pass that ends within the run does so at step 99 * 60 + 58 = 5998.
    ASSERT_EQ(ends.size(), 100u);
    // Frame 23 is reached 23/24 s into each pass: 57.5 steps, so step 58.
    for (size_t i = 0; i < ends.size(); ++i) ASSERT_EQ(ends[i], (int)i * 60 + 58) << i;
}

TEST_F(TimelineTest, LongStepsFireEverySkippedEventOnceInOrder) {
    // The events are listed out of frame order, and B and C share frame 7, so the file tests both
    // the sorting by frame and the order within one frame.
    write("ani/Skip.csb", R"J({"root": {"name": "R"}, "timeline": {"fps": 60,
        "animations": [{"name": "once", "start": 0, "end": 40}, {"name": "loop", "start": 50, "end": 59}],
        "events": [{"f": 29, "name": "D"}, {"f": 7, "name": "B"}, {"f": 3, "name": "A"}, {"f": 7, "name": "C"},
                   {"f": 40, "name": "Last"}, {"f": 55, "name": "L"}]}})J");
    Node* root = load("ani/Skip.csb");
    timeline->play("once", false);
    root->runAction(timeline.get());
    std::vector<std::string> seen;
    timeline->setFrameEventCallFunc([&](const std::string& n, Node*) { seen.push_back(n); });
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] {
        // Writing the current frame into the list shows that the callback sees the end frame 40,
        // even when the step was long enough to go far beyond it.
        seen.push_back("end@" + std::to_string(timeline->getCurrentFrame()));
        ++lastFrames;
    });
    Director::getInstance().tick(0.5);  // 30 frames in one step
    // D stands first in the file but has frame 29, so it comes last. B and C keep their order in
    // the file.
    EXPECT_EQ(eventLine(seen), "A;B;C;D;");
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    Director::getInstance().tick(5.0);  // far past the end
    EXPECT_EQ(eventLine(seen), "A;B;C;D;Last;end@40;");
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 40);

    seen.clear();
    lastFrames = 0;
    // The timeline is still attached to the root after its once animation ended, so play alone
    // starts it again without another runAction.
    timeline->play("loop", true);
    // One second is 60 frames, and the loop from 50 to 59 counts both ends, so it has ten. Six
    // full passes bring it back to frame 50, with the event at 55 met once in each.
    Director::getInstance().tick(1.0);  // six passes of ten frames
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "L"), 6);
    EXPECT_EQ(lastFrames, 6);
    EXPECT_EQ(timeline->getCurrentFrame(), 50);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, LastFrameCallbackOfAOnceAnimationStartsAnother) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    Node* hand = root->findByName("Img_Hand");
    timeline->play("aniTouch", false);
    root->runAction(timeline.get());
    std::vector<std::string> calls;
    timeline->setLastFrameCallFunc([&] {
        // The text is built before the new play call, so it records that the once animation
        // already counts as stopped when its last-frame callback runs.
        calls.push_back(formatString("touch end tick %d frame %d playing %d", ticks + 1, timeline->getCurrentFrame(),
                                     timeline->isPlaying()));
        timeline->play("aniDraging", true);
        // The callback clears itself while it is running and still uses its captures on the next
        // line, so the timeline must keep the function alive until it returns.
        timeline->clearLastFrameCallFunc();
        calls.push_back(formatString("then frame %d playing %d", timeline->getCurrentFrame(), timeline->isPlaying()));
    });
    std::vector<int> frames;
    while (ticks < 31) {
        tick();
        frames.push_back(timeline->getCurrentFrame());
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "touch end tick 10 frame 10 playing 0");
    EXPECT_EQ(calls[1], "then frame 11 playing 1");
    // Tick 10 ends aniTouch and shows aniDraging's first frame; it then loops 11..20.
    const std::vector<int> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17,
                                       18, 19, 20, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 11, 12};
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(hand->getPosition(), Vec2(10, 0));  // frame 12 of 11 -> 20 over 0 -> 90
}

TEST_F(TimelineTest, LoopedAnimationWrapsAndCallsItsLastFrameEachPass) {
    // No frame rate is given, and the expected frames show one frame per tick. The rotation covers
    // 90 degrees in three frames, so it grows by 30 each tick.
    write("ani/Wrap.csb", R"J({"root": {"name": "R", "children": [{"name": "Dot"}]}, "timeline": {
        "animations": [{"name": "aniStand", "start": 2, "end": 5}],
        "tracks": {"Dot": {"rotation": [{"f": 2, "v": 0}, {"f": 5, "v": 90}]}},
        "events": [{"f": 2, "name": "First"}, {"f": 5, "name": "Last"}]}})J");
    Node* root = load("ani/Wrap.csb");
    Node* dot = root->getChildByName("Dot");
    timeline->play("aniStand", true);
    root->runAction(timeline.get());
    std::vector<std::string> seen;
    timeline->setFrameEventCallFunc([&](const std::string& n, Node*) { seen.push_back(n); });
    timeline->setLastFrameCallFunc([&] { seen.push_back("end"); });
    std::vector<int> frames;
    std::vector<float> angles;
    for (int i = 0; i < 9; ++i) {
        tick();
        frames.push_back(timeline->getCurrentFrame());
        angles.push_back(dot->getRotation());
    }
    // Play stands on frame 2, so the first tick already shows 3. After 5 the loop goes straight
    // back to 2, which makes a pass four ticks long.
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5, 2, 3, 4, 5, 2, 3}));
    const std::vector<float> expectedAngles = {30, 60, 90, 0, 30, 60, 90, 0, 30};
    for (size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], expectedAngles[i], 1e-4) << i;
    // The event of start frame 2 is delivered with the first tick, although frame 3 is showing by
    // then. At frame 5 the event comes before the last-frame call.
    EXPECT_EQ(eventLine(seen), "First;Last;end;First;Last;end;First;");
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, CallbacksCanBeReplacedAndClearedFromInside) {
    write("ani/Cb.csb", R"J({"root": {"name": "R"}, "timeline": {
        "animations": [{"name": "a", "start": 0, "end": 3}],
        "events": [{"f": 1, "name": "x"}, {"f": 1, "name": "y"}, {"f": 2, "name": "z"}, {"f": 3, "name": "w"}]}})J");
    Node* root = load("ani/Cb.csb");
    std::vector<std::string> seen;
    // The first callback hands over to a second one, which clears itself at "z".
    timeline->setFrameEventCallFunc([&](const std::string& n, Node*) {
        // Events x and y share frame 1, so a callback replaced during x must already be in force
        // for y within the same tick.
        seen.push_back("A:" + n);
        timeline->setFrameEventCallFunc([&](const std::string& n2, Node*) {
            seen.push_back("B:" + n2);
            if (n2 == "z") timeline->clearFrameEventCallFunc();
        });
    });
    int lastCalls = 0;
    timeline->setLastFrameCallFunc([&] {
        ++lastCalls;
        timeline->clearLastFrameCallFunc();
    });
    timeline->play("a", true);
    root->runAction(timeline.get());
    // Twelve ticks are three passes of the four frames. Without the two clear calls, later passes
    // would add more names and more last-frame calls.
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(eventLine(seen), "A:x;B:y;B:z;");
    EXPECT_EQ(lastCalls, 1);

    // The gesture pattern: at the last frame its event comes first, then the last-frame callback
    // clears both callbacks and plays on.
    seen.clear();
    timeline->setFrameEventCallFunc([&](const std::string& n, Node*) { seen.push_back(n); });
    timeline->setLastFrameCallFunc([&] {
        seen.push_back("end");
        timeline->clearFrameEventCallFunc();
        timeline->clearLastFrameCallFunc();
        timeline->play("a", false);
    });
    timeline->play("a", false);
    // The first run ends after three ticks and the callback starts a second one, which ends three
    // ticks later. That second run adds nothing to the list, since both callbacks are gone.
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(eventLine(seen), "x;y;z;w;end;");
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, StoppingTheNodesActionsStopsPlayback) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    Node* hand = root->findByName("Img_Hand");
    timeline->play("aniHit", true);
    root->runAction(timeline.get());
    recordEvents();
    for (int i = 0; i < 5; ++i) tick();
    // Five ticks after frame 21 the timeline stands at 26, and it keeps that frame after being
    // stopped.
    root->stopAllActions();
    EXPECT_FALSE(timeline->isPlaying());
    const Vec2 still = hand->getPosition();
    // Forty more ticks would have passed the event at frame 33, so an empty list shows that
    // playback really stopped.
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hand->getPosition(), still);
    EXPECT_EQ(timeline->getCurrentFrame(), 26);

    // Run again, it binds again and plays from where it is told.
    timeline->play("aniHit", false);
    // The earlier stop let go of the node, so the timeline has to be run again. Ticks stand at 45
    // here and frame 33 is 12 ticks after frame 21, which gives the event at 57.
    root->runAction(timeline.get());
    while (ticks < 45 + 12) tick();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tick, 45 + 12);
    EXPECT_EQ(events[0].node, hand);

    // Stopped from inside its own event callback: the rest of the frame is dropped, nothing breaks.
    write("ani/Stop.csb", R"J({"root": {"name": "S"}, "timeline": {
        "animations": [{"name": "a", "start": 0, "end": 5}],
        "events": [{"f": 2, "name": "stop"}, {"f": 2, "name": "after"}]}})J");
    Node* other = load("ani/Stop.csb");
    std::vector<std::string> seen;
    // The event names no node, so the callback receives the root the timeline runs on. It stops
    // and removes that root in the middle of a frame that still has the event "after" to deliver.
    timeline->setFrameEventCallFunc([&](const std::string& n, Node* node) {
        seen.push_back(n);
        node->stopAllActions();
        node->removeFromParent();
    });
    timeline->play("a", false);
    other->runAction(timeline.get());
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(eventLine(seen), "stop;");
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, ARemovedTrackNodeStaysValidWhileTheTimelinePlays) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    Node* hand = root->findByName("Img_Hand");
    // This reference keeps the node valid for the checks below, and it is the one left over when
    // the count is down to 1.
    RefPtr<Node> watch(hand);
    timeline->play("aniTouch", true);
    root->runAction(timeline.get());
    tick();
    hand->removeFromParent();
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_GT(watch->getReferenceCount(), 1u);  // the timeline still holds it
    // Six ticks in total show frame 6 of 10, so the position is six tenths of (100, 50). The
    // removed node is still being moved.
    EXPECT_EQ(watch->getPosition(), Vec2(60, 30));
    root->stopAllActions();
    // Stopping the action gives up the timeline's references to its track nodes, so only the
    // test's own remains.
    EXPECT_EQ(watch->getReferenceCount(), 1u);
}

TEST_F(TimelineTest, ATimelineOutlivingItsNodeTouchesNothing) {
    write("ani/Root.csb", R"J({"root": {"name": "R", "children": [{"name": "Kid"}]}, "timeline": {
        "animations": [{"name": "a", "start": 0, "end": 9}],
        "tracks": {"R": {"position": [{"f": 0, "v": [0, 0]}, {"f": 9, "v": [9, 9]}]},
                   "Kid": {"rotation": [{"f": 0, "v": 0}, {"f": 9, "v": 90}]}},
        "events": [{"f": 1, "name": "E"}]}})J");
    RefPtr<Timeline> t(Timeline::createFromFile("ani/Root.csb"));
    RefPtr<Node> kid;
    {
        Node* root = LayoutReader::createNode("ani/Root.csb");  // never added anywhere
        // The child is held separately so that it outlives its root and can show whether the
        // timeline still writes to it.
        kid = root->getChildByName("Kid");
        t->play("a", true);
        root->runAction(t.get());
        tick();  // the pool lets the root go without a clean-up
    }
    int calls = 0;
    t->setFrameEventCallFunc([&](const std::string&, Node*) { ++calls; });
    // If the child were still bound, frame 5 of 9 would turn it to 50 degrees, so a rotation of 0
    // below shows that the binding is gone.
    t->gotoFrameAndPause(5);
    t->play("a", true);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kid->getRotation(), 0);
    // Run again on a live node, it plays there.
    Node* other = LayoutReader::createNode("ani/Root.csb");
    scene->addChild(other);
    other->runAction(t.get());
    for (int i = 0; i < 5; ++i) tick();
    // The loop has ten frames, so five ticks pass the event at frame 1 once.
    EXPECT_EQ(calls, 1);
    EXPECT_GT(other->getChildByName("Kid")->getRotation(), 0);
}

TEST_F(TimelineTest, FramesBetweenKeyframesFollowTheEarlierKeyframesEase) {
    struct Case {
        const char* ease;
        float atMiddle;  // x at frame 7, halfway from frame 2 (0) to frame 12 (100)
    };
    // Halfway through, quadIn gives 0.5 squared, 25 of 100, and cubicIn gives 0.5 cubed, 12.5. A
    // name the timeline doesn't know is logged and plays as linear, hence 50 for the last case.
    const std::vector<Case> cases = {{"linear", 50},   {"step", 0},       {"quadIn", 25},    {"quadOut", 75},
                                     {"quadInOut", 50}, {"cubicIn", 12.5}, {"sineInOut", 50}, {"wobbly", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        write("ani/Ease.csb", formatString(R"J({"root": {"name": "R", "children": [{"name": "P"}]}, "timeline": {
            "duration": 20,
            "tracks": {"P": {"position": [{"f": 2, "v": [0, 10], "ease": "%s"}, {"f": 12, "v": [100, 10]}],
                             "visible": [{"f": 0, "v": true, "ease": "linear"}, {"f": 10, "v": false}]}}}})J",
                                           c.ease));
        // The capture starts before the load, so it also holds what is logged while the keyframes
        // are being read.
        LogCapture log;
        Node* root = load("ani/Ease.csb");
        Node* p = root->getChildByName("P");
        root->runAction(timeline.get());
        EXPECT_EQ(p->getPositionX(), 0);  // frame 0, before the first keyframe: its value
        // The file has no animations, and play is not needed here: gotoFrameAndPause applies the
        // frame to the bound nodes at once.
        timeline->gotoFrameAndPause(7);
        EXPECT_NEAR(p->getPositionX(), c.atMiddle, 1e-3);
        EXPECT_TRUE(p->isVisible());  // visible always steps
        timeline->gotoFrameAndPause(10);
        // The switch to hidden comes exactly at its keyframe. At frame 7 the node was still
        // visible, although its keyframe asks for a linear ease.
        EXPECT_FALSE(p->isVisible());
        timeline->gotoFrameAndPause(12);
        EXPECT_EQ(p->getPositionX(), 100);
        timeline->gotoFrameAndPause(99);  // clamped to the duration, after the last keyframe
        EXPECT_EQ(timeline->getCurrentFrame(), 20);
        EXPECT_EQ(p->getPositionX(), 100);
        EXPECT_FALSE(timeline->isPlaying());
        // The two sides must agree, so the warning has to appear for "wobbly" and must be absent
        // for the known names.
        EXPECT_EQ(log.contains("unknown ease"), std::string(c.ease) == "wobbly");
        root->removeFromParent();
    }
}

TEST_F(TimelineTest, PausedAtFrameZeroItPlaysNothingUntilToldTo) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    Node* hand = root->findByName("Img_Hand");
    // The hand is moved away first, because otherwise it would already stand at (0, 0) and the
    // check after runAction would prove nothing.
    hand->setPosition(500, 500);
    timeline->gotoFrameAndPause(0);
    recordEvents();
    root->runAction(timeline.get());
    EXPECT_EQ(hand->getPosition(), Vec2(0, 0));  // frame 0 shown when run
    // Seventy ticks are more than the 60 frames of the whole timeline, so both events would have
    // fired if it had been moving.
    for (int i = 0; i < 70; ++i) tick();
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_TRUE(events.empty());

    LogCapture log;
    // An unknown animation name makes play return false and log the name, and the timeline stays
    // paused.
    EXPECT_FALSE(timeline->play("aniStand", true));
    EXPECT_TRUE(log.contains("aniStand"));
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, PictureKeyframesSwapTheSpritesPicture) {
    // The two pictures differ in size, so the content size tells which one a node is showing.
    for (auto [name, w, h] : {std::tuple<const char*, int, int>{"pic/a.png", 10, 10}, {"pic/b.png", 20, 30}}) {
        std::vector<uint8_t> px((size_t)w * h * 4, 255);
        Image img;
        ASSERT_TRUE(img.initWithRawData(px.data(), w, h));
        std::string p = path(name);
        FileUtils::makeDirectories(p.substr(0, p.rfind('/')));
        ASSERT_TRUE(img.saveToPNG(p));
    }
    write("ani/Pic.csb", R"J({"root": {"name": "R", "children": [{"name": "Img_Face", "type": "Sprite"},
                                                                 {"name": "Img_Mouth", "type": "ImageView"},
                                                                 {"name": "Plain"}]},
        "timeline": {"duration": 10, "tracks": {
          "Img_Face": {"picture": [{"f": 0, "v": "pic/a.png"}, {"f": 5, "v": "pic/b.png"}]},
          "Img_Mouth": {"picture": [{"f": 0, "v": "pic/b.png"}, {"f": 3, "v": "pic/a.png"}]},
          "Plain": {"picture": [{"f": 0, "v": "pic/a.png"}]}}}})J");
    Node* root = load("ani/Pic.csb");
    auto* face = dynamic_cast<Sprite*>(root->getChildByName("Img_Face"));
    auto* mouth = dynamic_cast<ui::ImageView*>(root->getChildByName("Img_Mouth"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(mouth, nullptr);
    {
        LogCapture log;
        // Running the timeline applies frame 0 at once, which sets both first pictures. The plain
        // node can't show one, so its track brings a log line and the others still work.
        root->runAction(timeline.get());
        EXPECT_TRUE(log.contains("\"Plain\" (Node) shows no picture"));
    }
    EXPECT_EQ(face->getContentSize().width, 10);
    EXPECT_EQ(mouth->getFile(), "pic/b.png");
    EXPECT_EQ(mouth->getContentSize().width, 20);
    timeline->gotoFrameAndPause(4);
    // Pictures change at their keyframe with nothing in between: frame 4 still shows the first
    // one, and frame 5 the second.
    EXPECT_EQ(face->getContentSize().width, 10);
    timeline->gotoFrameAndPause(5);
    EXPECT_EQ(face->getContentSize().width, 20);
    EXPECT_EQ(face->getContentSize().height, 30);
    // This node's keyframe is at frame 3, and the jump from 4 to 5 keeps showing the latest
    // keyframe passed.
    EXPECT_EQ(mouth->getFile(), "pic/a.png");
    EXPECT_EQ(mouth->getContentSize().width, 10);
}

TEST_F(TimelineTest, BadTimelineFilesGiveAnEmptyTimeline) {
    struct Case {
        const char* file;
        const char* text;  // null: missing
        const char* why;
    };
    const std::vector<Case> cases = {
        {"ani/None.csb", nullptr, "not found"},
        {"ani/Broken.csb", R"({"timeline": {"fps": )", "not valid JSON"},
        {"ani/NoTimeline.csb", R"({"root": {"name": "R"}})", "no \"timeline\""},
        {"ani/TimelineList.csb", R"({"root": {}, "timeline": []})", "no \"timeline\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A null text means the file isn't written, so this case loads a name that does not exist.
        if (c.text) write(c.file, c.text);
        LogCapture log;
        RefPtr<Timeline> t(Timeline::createFromFile(c.file));
        // A failed load still gives a timeline object, so callers can run it and call its methods
        // without a null check.
        ASSERT_TRUE(t);
        EXPECT_TRUE(log.contains(c.file) && log.contains(c.why));
        EXPECT_EQ(t->getDuration(), 0);
        EXPECT_FALSE(t->isAnimationInfoExists("aniLoading"));
        EXPECT_FALSE(t->play("aniLoading", true));
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(t.get());
        // With a duration of 0 the requested frame 3 is clamped to 0, and the tick after it
        // changes nothing.
        t->gotoFrameAndPause(3);
        tick();
        EXPECT_FALSE(t->isPlaying());
        EXPECT_EQ(t->getCurrentFrame(), 0);
    }
}

TEST_F(TimelineTest, WrongTypedTimelineValuesAreLeftOut) {
    write("ani/Odd.csb", R"J({"root": {"name": "R", "children": [{"name": "A"}]}, "timeline": {
        "fps": "fast", "duration": "long",
        "animations": [{"name": "back", "start": 9, "end": 3}, {"name": 4, "start": 0, "end": 1},
                       {"name": "ok", "start": 0, "end": 4}, {"name": "ok", "start": 5, "end": 9},
                       {"name": "neg", "start": -2, "end": 4}],
        "tracks": {"A": {"position": [{"f": 0, "v": [0, 0]}, {"f": 2, "v": "far"}, {"f": "4", "v": [9, 9]},
                                      {"f": 4, "v": [40, 0]}],
                         "opacity": {"f": 0, "v": 0}},
                   "Nobody": {"rotation": [{"f": 0, "v": 10}]},
                   "B": 5},
        "events": [{"f": 1, "name": ""}, {"f": 2}, {"f": 3, "name": "E", "node": 7}, {"f": "4", "name": "F"}]}})J");
    LogCapture log;
    Node* root = load("ani/Odd.csb");
    EXPECT_FLOAT_EQ(timeline->getFrameRate(), 60);
    // The unusable duration is replaced by the highest frame among the entries that were kept. The
    // ranges reaching to 9 are both dropped, one for running backwards and one for its repeated
    // name, so 4 is left.
    EXPECT_EQ(timeline->getDuration(), 4);  // the last frame anything uses
    // The starting values of -1 would show if getAnimationRange returned true without filling them
    // in.
    int s = -1, e = -1;
    ASSERT_TRUE(timeline->getAnimationRange("ok", s, e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);  // the first of two with one name
    for (const char* gone : {"back", "neg"}) EXPECT_FALSE(timeline->isAnimationInfoExists(gone)) << gone;
    EXPECT_TRUE(log.contains("\"fps\""));
    EXPECT_TRUE(log.contains("appears twice"));

    Node* a = root->getChildByName("A");
    // An opacity of 77 is set so that a change made by the malformed opacity track could be
    // noticed later.
    a->setOpacity(77);
    timeline->play("ok", false);
    std::vector<std::string> seen;
    timeline->setFrameEventCallFunc([&](const std::string& n, Node* node) { seen.push_back(n + "@" + node->getName()); });
    {
        LogCapture bindLog;
        // Track names are looked up when the timeline is run, not when it is loaded, so the
        // missing node is logged here.
        root->runAction(timeline.get());
        EXPECT_TRUE(bindLog.contains("\"Nobody\""));
    }
    tick();
    tick();
    // Two ticks show frame 2, halfway between the good keyframes at 0 and 4, so x is half of 40.
    EXPECT_EQ(a->getPositionX(), 20);  // the keyframe with a bad value is left out
    EXPECT_EQ(a->getOpacity(), 77);    // a track that is not a list changes nothing
    for (int i = 0; i < 5; ++i) tick();
    // Events with an empty or missing name or a frame given as text are dropped. E stays, and
    // since its node value is not a name, it goes to the root.
    EXPECT_EQ(eventLine(seen), "E@R;");
}

TEST_F(TimelineTest, CloneSharesTheDataButNotTheCallbacks) {
    write("ani/Hand.csb", kHandFile);
    Node* root = load("ani/Hand.csb");
    timeline->play("aniHit", false);
    int calls = 0;
    timeline->setFrameEventCallFunc([&](const std::string&, Node*) { ++calls; });
    // The copy is made in the middle of playback and takes over the chosen animation and its
    // frame, but starts without the event callback set just before.
    RefPtr<Timeline> copy(timeline->clone());
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_EQ(copy->getCurrentFrame(), 21);
    EXPECT_EQ(copy->getDuration(), 60);
    root->runAction(copy.get());
    // The copy passes frame 33 at tick 12 and ends at tick 30, so a shared callback would have
    // been counted. The original is not run on a node here.
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(copy->getCurrentFrame(), 51);
    EXPECT_EQ(root->findByName("Img_Hand")->getPosition(), Vec2(30, 60));
}

}  // namespace
