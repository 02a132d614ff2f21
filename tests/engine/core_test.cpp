/*
 * Checks the engine's core by running real frames on a simulated clock and looking at the outcome:
 * timers, node lifetime and transforms, scene changes, notifications, the key-value store, file
 * lookup and random draws. Much of it is about when things happen. Scene changes are queued and
 * run at the next frame, timers come after actions and queued functions within a frame, and
 * autoreleased objects die at its end, so the number of frames a test runs is part of what it
 * checks. Director, Scheduler, KeyValueStore and FileUtils are process-wide, so tests that change
 * their settings put them back.
 */
#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Counts its own destruction, to check lifetimes.
struct Probe : Node {
    // Shared by all probes; a test sets it to 0 after its scene has started and before it makes
    // its own.
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    std::function<void()> onEnterHook;
    void onEnter() override {
        // The base class goes first, so the hook sees a node that has already entered.
        Node::onEnter();
        // Calling an empty std::function throws, and most probes have no hook.
        if (onEnterHook) onEnterHook();
    }
};
int Probe::alive = 0;

// An action that never ends.
struct Idle : Action {
    // Keeps the action in the node's running count until something removes it, so a count that
    // drops points to a removal.
    bool isDone() const override { return false; }
    Idle* clone() const override { return new Idle(); }
};

// The result has no owner yet: add it to a parent or retain it before the frame ends, or the pool
// frees it.
Probe* makeProbe() {
    auto* p = new Probe();
    p->autorelease();
    return p;
}

class CoreTest : public EngineTest {};

// At 60 frames a second, 2.0 s is 120 frames. After 119 the timer must still wait, and the next
// one must fire it with no rounding error that costs a frame.
TEST_F(CoreTest, OneShotTimerFiresExactlyOnItsFrame) {
    Scene* s = startScene();
    double start = Clock::now();
    // A negative time marks "not fired", which no clock reading can be mistaken for.
    double firedAt = -1;
    s->scheduleOnce([&](float) { firedAt = Clock::now(); }, 2.0f, "once");
    frames(119);
    EXPECT_LT(firedAt, 0);
    frames(1);
    EXPECT_NEAR(firedAt - start, 2.0, 1e-9);
}

// Fifty seconds at 0.5 s must give exactly 100 calls. Each call is compared with its ideal time
// from the start, not with the call before, so a small error per period would add up and show.
TEST_F(CoreTest, RepeatingTimerDoesNotDriftAndHonoursRepeatCount) {
    Scene* s = startScene();
    double start = Clock::now();
    std::vector<double> at;
    s->schedule([&](float) { at.push_back(Clock::now() - start); }, 0.5f, "tick");
    int limited = 0;
    s->schedule([&](float) { ++limited; }, 0.1f, 2, 0, "limited");  // first call and 2 repeats
    Director::getInstance().advance(50.0);
    ASSERT_EQ(at.size(), 100u);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.5 * (i + 1), 1e-6) << i;
    // The count gives repeats after the first call, so 2 means three calls, after which the key is
    // gone.
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(s->isScheduled("limited"));
}

// While a job with the same key and target is pending, a second request is ignored: the first
// function runs, and the newer one does not replace it.
TEST_F(CoreTest, KeyedJobIsNotDuplicatedWhilePending) {
    Scene* s = startScene();
    int a = 0, b = 0;
    Scheduler::getInstance().scheduleOnce([&](float) { ++a; }, s, 0.02f, "SCHEDULE_CLEAR");
    Scheduler::getInstance().scheduleOnce([&](float) { ++b; }, s, 0.02f, "SCHEDULE_CLEAR");
    // Three frames are 0.05 s, enough for the 0.02 s delay.
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Once it has run, the key is free again.
    Scheduler::getInstance().scheduleOnce([&](float) { ++b; }, s, 0.02f, "SCHEDULE_CLEAR");
    frames(3);
    EXPECT_EQ(b, 1);
}

TEST_F(CoreTest, TimersRunInScheduleOrderAndNewOnesWaitForTheNextFrame) {
    Scene* s = startScene();
    std::vector<std::string> order;
    Node* n1 = Node::create();
    Node* n2 = Node::create();
    s->addChild(n1);
    s->addChild(n2);
    // n2 is scheduled first although n1 is the earlier child, which tells schedule order from tree
    // order.
    n2->scheduleOnce([&](float) { order.push_back("n2"); }, 0.0f, "k");
    n1->scheduleOnce([&](float) {
        order.push_back("n1");
        // Even with a delay of 0, a timer made during the timer pass is left for the next frame;
        // otherwise one that reschedules itself could keep a frame from ending.
        n1->scheduleOnce([&](float) { order.push_back("n1-again"); }, 0.0f, "k2");
    }, 0.0f, "k");
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"n2", "n1"}));
    frames(1);
    EXPECT_EQ(order.back(), "n1-again");
}

TEST_F(CoreTest, ATimerScheduledByAnActionOrAQueuedFunctionStartsCountingInTheNextFrame) {
    // Both run in frame N before the timers do; the timer's first counted frame is N + 1.
    const float step = static_cast<float>(Director::getInstance().getAnimationInterval());
    struct Case {
        bool fromAction;
        int delayFrames;
        uint64_t firesAfter;
    };
    for (const Case c : {Case{true, 0, 1}, Case{true, 3, 3}, Case{false, 0, 1}, Case{false, 3, 3}}) {
        SCOPED_TRACE(std::string(c.fromAction ? "action" : "queued") + ", delay of " +
                     std::to_string(c.delayFrames) + " frames");
        // A new scene for each case, so no timer or action of the last case is left to run.
        Scene* s = startScene();
        uint64_t scheduledIn = 0, firedIn = 0;
        // The inner timer writes to firedIn by reference, which holds because all frames of a case
        // run before its locals go away.
        auto scheduleTimer = [&, s] {
            scheduledIn = Director::getInstance().getTotalFrames();
            s->scheduleOnce([&](float) { firedIn = Director::getInstance().getTotalFrames(); },
                            c.delayFrames * step, "timer");
        };
        if (c.fromAction)
            s->runAction(CallFunc::create(scheduleTimer));
        else
            Scheduler::getInstance().performInGameThread(scheduleTimer);
        // Runs the action or the queued function, which records its frame number N and sets the
        // timer.
        frames(1);
        ASSERT_NE(scheduledIn, 0u);
        // More than the longest delay of 3. A delay of 0 fires in N + 1, and so does a delay of 1
        // frame's worth of counting; 3 frames fire in N + 3.
        frames(6);
        ASSERT_NE(firedIn, 0u);
        EXPECT_EQ(firedIn - scheduledIn, c.firesAfter);
    }
}

// A covered scene's timers stop counting but keep what they have counted. Of the 60 frames this
// one needs, 30 pass before the push.
TEST_F(CoreTest, TimersOfAPushedSceneWaitAndResumeWithTheirRemainingTime) {
    Scene* a = startScene();
    int fired = 0;
    a->scheduleOnce([&](float) { ++fired; }, 1.0f, "k");
    frames(30);  // 0.5 s
    Director::getInstance().pushScene(Scene::create());
    frames(1);
    EXPECT_FALSE(a->isRunning());
    // Five seconds, far more than the timer had left, must not reach it while its scene is
    // covered.
    Director::getInstance().advance(5.0);
    EXPECT_EQ(fired, 0);
    Director::getInstance().popScene();
    frames(1);  // the pop takes effect
    EXPECT_TRUE(a->isRunning());
    // 30 + 28 is short of 60 even if the frame of the pop counts too; the two frames after that
    // complete it in either case.
    frames(28);
    EXPECT_EQ(fired, 0);
    frames(2);
    EXPECT_EQ(fired, 1);
}

TEST_F(CoreTest, NodeRemovedAndReleasedInsideItsOwnTimerStaysAliveUntilFrameEnd) {
    Scene* s = startScene();
    Probe::alive = 0;
    Probe* p = makeProbe();
    s->addChild(p);
    bool sawAlive = false;
    p->scheduleOnce([&](float) {
        // Gives up the parent's reference while the node's own callback is still running.
        // Something must hold the node until the frame ends, or the next lines would touch freed
        // memory.
        p->removeFromParent();
        sawAlive = Probe::alive == 1 && p->getParent() == nullptr;
        p->setTag(5);  // still safe to touch
    }, 0.1f, "self");
    Director::getInstance().advance(0.2);
    EXPECT_TRUE(sawAlive);
    // The delay in its death is only to the end of the frame: after the advance nothing may still
    // hold it.
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(CoreTest, CleanupStopsTimersOfTheSubtreeButUnscheduleAllKeepsActions) {
    Scene* s = startScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    s->addChild(parent);
    int fired = 0;
    child->schedule([&](float) { ++fired; }, 0.1f, "c");
    // Holds the parent while it has none of its own, independent of when the pool is drained.
    parent->retain();
    // Cleanup goes down the tree: it is called on the parent, but the timer it must stop is the
    // child's.
    parent->removeFromParentAndCleanup(true);
    s->addChild(parent);
    parent->release();
    Director::getInstance().advance(1.0);
    // Adding the subtree back does not revive the timer; after a cleanup it has to be scheduled
    // again.
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(child->isScheduled("c"));

    auto* idle = new Idle();
    idle->autorelease();
    child->runAction(idle);
    child->schedule([&](float) { ++fired; }, 0.1f, "c");
    child->unscheduleAllCallbacks();
    // Timers and actions are kept apart, so clearing the timers leaves the idle action running.
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
}

// The tags are the insertion order. Sorted by z this gives 3 for -1, then 0, 2, 5 for 0, then 1, 4
// for 1.
TEST_F(CoreTest, EqualZOrderKeepsInsertionOrderAndReorderMovesToTheBackOfItsGroup) {
    Node* root = Node::create();
    std::vector<Node*> kids;
    int zs[] = {0, 1, 0, -1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        n->setTag(i);
        root->addChild(n, zs[i]);
        kids.push_back(n);
    }
    auto tags = [&] {
        root->sortAllChildren();
        std::vector<int> t;
        for (Node* n : root->getChildren()) t.push_back(n->getTag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{3, 0, 2, 5, 1, 4}));
    // Going to 1 and back to 0 counts as a new arrival, so tag 0 now stands behind 2 and 5 in its
    // group.
    kids[0]->setLocalZOrder(1);
    kids[0]->setLocalZOrder(0);
    EXPECT_EQ(tags(), (std::vector<int>{3, 2, 5, 0, 1, 4}));
}

// Worked through: (10, 0) scaled by 2 is (20, 0), turned 90 degrees clockwise it is (0, -20), and
// the parent's position makes it (100, 80). The child's origin lies on the same point.
TEST_F(CoreTest, ConversionsThroughRotatedAndScaledParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);  // clockwise
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    EXPECT_TRUE(parent->convertToWorldSpace(Vec2(10, 0)).fuzzyEquals(Vec2(100, 80), 1e-4f));
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(100, 80), 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpace(Vec2(100, 80)).fuzzyEquals(Vec2(0, 0), 1e-4f));

    // Anchor in the middle of a sized node; AR conversions measure from the anchor.
    Node* box = Node::create();
    box->setContentSize(Size(40, 20));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(50, 50);
    // Mirrors about the anchor. The corner (0, 0) is (-20, -10) from the anchor, becomes (20,
    // -10), and lands on (70, 40).
    box->setScaleX(-1);
    EXPECT_TRUE(box->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(70, 40), 1e-4f));
    EXPECT_TRUE(box->convertToWorldSpaceAR(Vec2(0, 0)).fuzzyEquals(Vec2(50, 50), 1e-4f));
    Rect bb = box->getBoundingBox();
    // The box spans x 30..70 and y 40..60; a negative scale must not swap its minimum and maximum.
    EXPECT_FLOAT_EQ(bb.getMinX(), 30);
    EXPECT_FLOAT_EQ(bb.getMaxY(), 60);

    // A node without a parent converts with its own transform only.
    Node* lone = Node::create();
    lone->setPosition(5, 6);
    EXPECT_EQ(lone->convertToWorldSpace(Vec2(1, 1)), Vec2(6, 7));
}

// World transforms are kept between conversions; every change to the node, an ancestor or the
// parent in between shows in the next one.
TEST_F(CoreTest, ConversionsFollowEveryChangeBetweenCalls) {
    struct Tree {
        // Strong references, so a node that a case takes out of the tree can still be converted
        // afterwards.
        RefPtr<Node> grand, parent, node, other, loose;
    };
    struct Case {
        const char* what;
        std::function<Node*(Tree&)> change;  // returns the node to look at
        Vec2 world;                           // where its local (1, 1) lands after the change
    };
    // The starting point is (1, 1) + (10, 10) in the parent, + (0, 50) in the grandparent, + (100,
    // 0) in the world = (111, 61). Each entry changes one thing: turning the grandparent by 180
    // degrees, for example, takes (11, 61) to (-11, -61) and then to (89, -61).
    const std::vector<Case> cases = {
        {"nothing", [](Tree& t) { return t.node.get(); }, Vec2(111, 61)},
        {"moved", [](Tree& t) { t.node->setPosition(20, 10); return t.node.get(); }, Vec2(121, 61)},
        {"scaled", [](Tree& t) { t.node->setScale(2); return t.node.get(); }, Vec2(112, 62)},
        {"scaled on x", [](Tree& t) { t.node->setScaleX(3); return t.node.get(); }, Vec2(113, 61)},
        {"rotated", [](Tree& t) { t.node->setRotation(90); return t.node.get(); }, Vec2(111, 59)},
        {"skewed", [](Tree& t) { t.node->setSkewX(45); return t.node.get(); }, Vec2(112, 61)},
        {"anchor moved", [](Tree& t) { t.node->setAnchorPoint(Vec2(0.5f, 0.5f)); return t.node.get(); },
         Vec2(106, 56)},
        {"resized about its anchor",
         [](Tree& t) {
             t.node->setAnchorPoint(Vec2(0.5f, 0.5f));
             // Converting between the two changes has the transform computed and kept, so the
             // second change must discard it by itself. The anchor offset goes from 5 to 10 and
             // the result from (106, 56) to (101, 51).
             t.node->convertToWorldSpace(Vec2(1, 1));
             t.node->setContentSize(Size(20, 20));
             return t.node.get();
         },
         Vec2(101, 51)},
        {"anchor ignored",
         [](Tree& t) {
             t.node->setAnchorPoint(Vec2(0.5f, 0.5f));
             t.node->convertToWorldSpace(Vec2(1, 1));
             t.node->setIgnoreAnchorPointForPosition(true);
             return t.node.get();
         },
         Vec2(111, 61)},
        {"parent moved", [](Tree& t) { t.parent->setPosition(0, 80); return t.node.get(); }, Vec2(111, 91)},
        {"grandparent rotated", [](Tree& t) { t.grand->setRotation(180); return t.node.get(); }, Vec2(89, -61)},
        {"grandparent scaled", [](Tree& t) { t.grand->setScale(2); return t.node.get(); }, Vec2(122, 122)},
        {"moved to another parent",
         [](Tree& t) {
             // No cleanup, since the node is only changing parents.
             t.node->removeFromParentAndCleanup(false);
             t.other->addChild(t.node.get());
             return t.node.get();
         },
         Vec2(1011, 1011)},
        {"taken out of its parent", [](Tree& t) { t.node->removeFromParent(); return t.node.get(); }, Vec2(11, 11)},
        {"parent emptied", [](Tree& t) { t.parent->removeAllChildren(); return t.node.get(); }, Vec2(11, 11)},
        {"added to a parent", [](Tree& t) { t.parent->addChild(t.loose.get()); return t.loose.get(); },
         Vec2(106, 56)},
        {"parent destroyed",
         [](Tree& t) {
             t.parent->removeFromParent();
             t.node->convertToWorldSpace(Vec2(1, 1));  // (11, 61) through the parent alone
             const size_t before = Node::liveCount();
             // Drops the last strong reference to the parent. The node outlives it and must not go
             // on using the parent's position.
             t.parent.reset();
             AutoreleasePool::instance().drain();
             // Exactly one node is gone; the child is still held by the tree's own reference.
             EXPECT_EQ(Node::liveCount(), before - 1);
             return t.node.get();
         },
         Vec2(11, 11)},
    };
    for (const Case& c : cases) {
        Tree t{Node::create(), Node::create(), Node::create(), Node::create(), Node::create()};
        t.grand->setPosition(100, 0);
        t.parent->setPosition(0, 50);
        t.node->setPosition(10, 10);
        t.node->setContentSize(Size(10, 10));
        t.other->setPosition(1000, 1000);
        t.loose->setPosition(5, 5);
        t.grand->addChild(t.parent.get());
        t.parent->addChild(t.node.get());
        AutoreleasePool::instance().drain();  // the tree holds itself now
        for (Node* n : {t.node.get(), t.loose.get()}) {  // the transforms as they are, kept
            // Both directions are computed up front, so a case fails if its change leaves either
            // of them stale.
            n->convertToWorldSpace(Vec2(1, 1));
            n->convertToNodeSpace(Vec2(0, 0));
        }
        Node* n = c.change(t);
        EXPECT_TRUE(n->convertToWorldSpace(Vec2(1, 1)).fuzzyEquals(c.world, 1e-4f))
            << c.what << ": " << n->convertToWorldSpace(Vec2(1, 1)).x << ", " << n->convertToWorldSpace(Vec2(1, 1)).y;
        // The way back must undo the way out, which checks the inverse transform after the same
        // change.
        EXPECT_TRUE(n->convertToNodeSpace(c.world).fuzzyEquals(Vec2(1, 1), 1e-4f)) << c.what;
    }
}

TEST_F(CoreTest, OpacityCascadesOnlyWhereEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    // Cascading is off at first, so the parent's 128 does not reach the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    // Turning the flag on updates the children at once, with no new setOpacity call.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 x 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(CoreTest, FindByNameIsDepthFirstAndIncludesTheRoot) {
    Node* root = Node::create();
    root->setName("Root");
    Node* a = Node::create();
    a->setName("A");
    Node* deep = Node::create();
    deep->setName("Target");
    a->addChild(deep);
    Node* b = Node::create();
    b->setName("Target");
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(root->findByName("Root"), root);
    // The one under A is found first although the other is nearer to the root, because A's subtree
    // is searched before the next sibling.
    EXPECT_EQ(root->findByName("Target"), deep);
    // Looks at direct children only, so the deeper one is not a candidate.
    EXPECT_EQ(root->getChildByName("Target"), b);
    EXPECT_EQ(root->findByName("none"), nullptr);
}

TEST_F(CoreTest, RunningSceneIsTheNewOneWhenEnterHooksRunAndOldSceneIsCleanedUp) {
    Scene* first = startScene();
    int oldTimer = 0;
    first->schedule([&](float) { ++oldTimer; }, 0.1f, "t");
    Scene* second = Scene::create();
    Probe* p = makeProbe();
    Scene* seen = nullptr;
    // Read from inside onEnter, where game code would look up the running scene while it sets
    // itself up.
    p->onEnterHook = [&] { seen = Director::getInstance().getRunningScene(); };
    second->addChild(p);
    Director::getInstance().replaceScene(second);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first);  // takes effect next frame
    frames(1);
    EXPECT_EQ(seen, second);
    Director::getInstance().advance(1.0);
    // Its 0.1 s timer would have fired about ten times had the replaced scene not been cleaned up.
    EXPECT_EQ(oldTimer, 0);
}

TEST_F(CoreTest, StoppedLoopAdvancesNothing) {
    Scene* s = startScene();
    int fired = 0;
    s->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    double t = Clock::now();
    // While stopped, advance() must leave the clock alone too; otherwise the timer would be
    // overdue at the restart.
    Director::getInstance().stopAnimation();
    Director::getInstance().advance(1.0);
    EXPECT_EQ(Clock::now(), t);
    EXPECT_EQ(fired, 0);
    Director::getInstance().startAnimation();
    // Exactly the full delay, so the timer neither lost nor gained time during the stop.
    Director::getInstance().advance(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(CoreTest, AutoreleasedObjectsDieAtFrameEndUnlessOwned) {
    startScene();
    Probe::alive = 0;
    makeProbe();
    Probe* kept = makeProbe();
    // One reference beyond the pool's, so the drain at the frame's end leaves this probe alive.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    frames(1);
    EXPECT_EQ(Probe::alive, 1);
    kept->release();
    // The last release destroys the object immediately; no further frame is needed.
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(CoreTest, NotificationObserversMayChangeDuringAPost) {
    auto& nc = NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0, late = 0, nested = 0;
    // Only their addresses are used, as four distinct observer identities; the values are not
    // read.
    int ta, tb, tc, tl;
    nc.addObserver(&ta, "N", [&](Ref*) {
        ++a;
        nc.removeObserver(&ta, "N");  // itself
        nc.removeObserver(&tb, "N");  // one still to come
        nc.addObserver(&tl, "N", [&](Ref*) { ++late; });
    });
    nc.addObserver(&tb, "N", [&](Ref*) { ++b; });
    nc.addObserver(&tc, "N", [&](Ref* payload) {
        ++c;
        // Posts from within a post, on the first round only. The inner post must not disturb the
        // outer one that is still going through its list.
        if (c == 1) nc.postNotification("M");
        auto* boxed = dynamic_cast<Integer*>(payload);
        EXPECT_TRUE(boxed && boxed->getValue() == 7);
    });
    nc.addObserver(&tc, "M", [&](Ref* payload) {
        ++nested;
        EXPECT_EQ(payload, nullptr);
    });
    // In this round a runs and removes itself and b, so b is skipped though it was registered when
    // the post began; c still runs, and the newcomer waits.
    nc.postNotification("N", Integer::create(7));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(late, 0);  // added during the post
    EXPECT_EQ(nested, 1);
    nc.postNotification("N", Integer::create(7));
    EXPECT_EQ(a, 1);
    // The second post reaches the observer that was added during the first.
    EXPECT_EQ(late, 1);
    nc.removeAllObservers(&tc);
    // Removing by observer alone clears its entries under all names, "M" included.
    EXPECT_EQ(nc.observerCount("M"), 0u);
}

TEST_F(CoreTest, StoreWritesAtomicallyAndReadsBackTypedValues) {
    std::string path = _tmp + "/save.json";
    auto& st = KeyValueStore::getInstance();
    st.open(path);
    st.setIntegerForKey("SAVE_ID_INT_COIN", 42);
    st.setBoolForKey("flag", true);
    st.setFloatForKey("f", 0.25f);
    st.setStringForKey("SAVE_ID_DAILY_TASK", "{1,2,3}");
    ASSERT_TRUE(st.flush());
    // The data is written beside the target under this name first; a finished flush leaves no such
    // file behind.
    EXPECT_FALSE(FileUtils::exists(path + ".tmp"));
    // Opening again makes the values below come from the file and not from memory.
    st.open(path);
    EXPECT_EQ(st.getIntegerForKey("SAVE_ID_INT_COIN", 0), 42);
    EXPECT_TRUE(st.getBoolForKey("flag", false));
    EXPECT_FLOAT_EQ(st.getFloatForKey("f", 0), 0.25f);
    EXPECT_EQ(st.getStringForKey("SAVE_ID_DAILY_TASK", ""), "{1,2,3}");
    EXPECT_EQ(st.getIntegerForKey("missing", -3), -3);
}

// A flush with nothing new leaves the file alone (no rewrite: its inode stays); one that finds the file
// changed or gone behind its back writes it again.
TEST_F(CoreTest, StoreFlushRewritesOnlyWhatChanged) {
    namespace fs = std::filesystem;
    std::string path = _tmp + "/save.json";
    auto& st = KeyValueStore::getInstance();
    st.open(path);
    st.setIntegerForKey("SAVE_ID_INT_COIN", 42);
    ASSERT_TRUE(st.flush());
    // A rewrite puts a new file in place of the old one, so a changed inode shows that a write
    // happened even if the content is the same.
    auto inode = [&] {
        struct stat sb {};
        ::stat(path.c_str(), &sb);
        return sb.st_ino;
    };
    const auto first = inode();
    ASSERT_TRUE(st.flush());
    EXPECT_EQ(inode(), first);

    // Only the value changes, from 42 to 43, and that alone must be enough to cause a write.
    st.setIntegerForKey("SAVE_ID_INT_COIN", 43);
    ASSERT_TRUE(st.flush());
    EXPECT_NE(inode(), first);

    // Changes the file without the store's knowledge. No value is new in memory, yet the flush
    // must notice and put 43 back.
    std::ofstream(path, std::ios::trunc) << "{}";
    ASSERT_TRUE(st.flush());
    std::string text;
    FileUtils::readFile(path, text);
    EXPECT_NE(text.find("43"), std::string::npos);
    fs::remove(path);
    ASSERT_TRUE(st.flush());
    EXPECT_TRUE(FileUtils::exists(path));
    st.open(path);
    EXPECT_EQ(st.getIntegerForKey("SAVE_ID_INT_COIN", 0), 43);
}

// Unsynced (a save folder thrown away at the end), a flush still writes the file whole.
TEST_F(CoreTest, UnsyncedStoreStillWritesItsFileWhole) {
    std::string path = _tmp + "/save.json";
    auto& st = KeyValueStore::getInstance();
    // The store is shared by all tests, so the last line has to turn syncing on again.
    st.setSynced(false);
    st.open(path);
    st.setIntegerForKey("SAVE_ID_INT_COIN", 9);
    EXPECT_TRUE(st.flush());
    EXPECT_FALSE(FileUtils::exists(path + ".tmp"));
    // The first flush creates the file; this second one has to replace an existing one, which is
    // the other path.
    st.setIntegerForKey("SAVE_ID_INT_COIN", 10);
    EXPECT_TRUE(st.flush());
    st.open(path);
    EXPECT_EQ(st.getIntegerForKey("SAVE_ID_INT_COIN", 0), 10);
    st.setSynced(true);
}

TEST_F(CoreTest, TruncatedStoreIsKeptAsideAndTheGameStartsFromDefaults) {
    std::string path = _tmp + "/save.json";
    auto& st = KeyValueStore::getInstance();
    st.open(path);
    st.setIntegerForKey("SAVE_ID_INT_COIN", 42);
    st.flush();
    std::string text;
    FileUtils::readFile(path, text);
    // Half of the text is no longer valid JSON, as after a write that was cut short.
    std::ofstream(path, std::ios::trunc) << text.substr(0, text.size() / 2);
    LogCapture logs;
    st.open(path);
    // The caller's default, not the 42 saved before: nothing is salvaged from a broken file.
    EXPECT_EQ(st.getIntegerForKey("SAVE_ID_INT_COIN", 7), 7);
    EXPECT_TRUE(logs.contains("unreadable"));
    EXPECT_FALSE(FileUtils::exists(path));  // moved aside, not overwritten
    st.setIntegerForKey("SAVE_ID_INT_COIN", 1);
    // With the broken file moved away its name is free, and saving works again.
    EXPECT_TRUE(st.flush());
}

TEST_F(CoreTest, SearchPathsResolveFrontFirstAndMissingFilesReadEmpty) {
    std::string root = _tmp + "/root";
    FileUtils::makeDirectories(root + "/res/config");
    FileUtils::makeDirectories(root + "/other/config");
    // The same relative name with different content in each folder, so the text read back tells
    // which folder won.
    std::ofstream(root + "/res/config/a.json") << "res";
    std::ofstream(root + "/other/config/a.json") << "other";
    auto& fu = FileUtils::getInstance();
    // Both settings are restored at the end, as FileUtils is shared with the other tests.
    std::string oldRoot = fu.getResourceRoot();
    auto oldPaths = fu.getSearchPaths();
    fu.setResourceRoot(root);
    fu.setSearchPaths({"other"});
    // "res" is not a search path yet, so its copy is out of reach until it is added at the front.
    EXPECT_EQ(fu.getStringFromFile("config/a.json"), "other");
    fu.addSearchPath("res", true);
    EXPECT_EQ(fu.getStringFromFile("config/a.json"), "res");
    EXPECT_EQ(fu.getStringFromFile("config/none.json"), "");
    EXPECT_EQ(fu.fullPathForFilename(""), "");
    fu.setResourceRoot(oldRoot);
    fu.setSearchPaths(oldPaths);
}

TEST_F(CoreTest, RandomDrawsRepeatForASeed) {
    seedRandom(99);
    std::vector<int> a;
    for (int i = 0; i < 5; ++i) a.push_back(randomInt());
    seedRandom(99);
    // The same seed must give the same draws in the same order, which replays depend on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(randomInt(), a[i]);
    for (int i = 0; i < 1000; ++i) {
        float f = random01();
        ASSERT_GE(f, 0.0f);
        // 1 itself is excluded, so scaling a draw by a list's size stays below that size.
        ASSERT_LT(f, 1.0f);
    }
}

// Scene changes asked for in one frame all run, in the order they were asked.
TEST_F(CoreTest, SceneChangesOfOneFrameAllRunInOrder) {
    Director& d = Director::getInstance();
    startScene();
    std::vector<std::string> entered;
    auto named = [&](const char* name) {
        Scene* s = Scene::create();
        Probe* p = makeProbe();
        // name is captured by value because the parameter is gone by the time the hook runs, while
        // entered outlives every scene made here.
        p->onEnterHook = [&entered, name] { entered.push_back(name); };
        s->addChild(p);
        return s;
    };
    // A replace then a push: the pushed scene runs over the replacement.
    Scene* b = named("b");
    Scene* c = named("c");
    // The replacement takes the place of the starting scene and c goes on top, so the stack is b,
    // c and its size is 2.
    d.replaceScene(b);
    d.pushScene(c);
    EXPECT_TRUE(d.hasPendingScene());
    frames(1);
    EXPECT_FALSE(d.hasPendingScene());
    EXPECT_EQ(entered, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(d.getRunningScene(), c);
    ASSERT_EQ(d.sceneStackSize(), 2u);
    d.popScene();
    frames(1);
    EXPECT_EQ(d.getRunningScene(), b);

    // A push then a replace: the replacement takes the pushed scene's place.
    entered.clear();
    Scene* e = named("e");
    Scene* f = named("f");
    // The stack goes from b to b, e and then b, f. e still enters before it is replaced: requests
    // are carried out one by one and not merged.
    d.pushScene(e);
    d.replaceScene(f);
    frames(1);
    EXPECT_EQ(entered, (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(d.getRunningScene(), f);
    EXPECT_EQ(d.sceneStackSize(), 2u);

    // A push and its pop in one frame; a pop past the last scene is refused with a log line.
    testing_support::LogCapture log;
    // Pops are judged against the stack as the waiting requests will leave it: b, f, g, then b, f,
    // then b. A third pop would leave no scene, so it is refused at the call, before any frame
    // runs.
    d.pushScene(named("g"));
    d.popScene();
    d.popScene();
    EXPECT_FALSE(log.contains("no scene below"));
    d.popScene();
    EXPECT_TRUE(log.contains("no scene below the running one"));
    frames(1);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(d.sceneStackSize(), 1u);
    // Uncovering b makes it enter again.
    EXPECT_EQ(entered.back(), "b");
}

// A request that names the scene asking for it acts on that scene only: once an earlier request of the
// frame has taken that scene off the top, it is dropped with a log line and its new scene freed.
TEST_F(CoreTest, SceneRequestsActOnTheSceneThatAskedForThem) {
    Director& d = Director::getInstance();
    struct Step {
        char kind;          // 'r' replace, 'p' push, 'o' pop
        const char* from;   // the asking scene; "" for none, "child" for a layer of the list, "loose" for a node in no scene
        const char* scene;  // the new scene of a replace or push
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // What each request returns at the time of the call, before any frame has run it.
        std::vector<bool> taken;
        std::vector<std::string> stack;  // bottom first, after the frame
    };
    const Case cases[] = {
        {"a pop, then a replace by the popped scene",
         {{'o', "list", ""}, {'r', "list", "preview"}}, {true, false}, {"game"}},
        {"a replace, then a pop by the replaced scene",
         {{'r', "list", "preview"}, {'o', "list", ""}}, {true, false}, {"game", "preview"}},
        {"two pops by the same scene", {{'o', "list", ""}, {'o', "list", ""}}, {true, false}, {"game"}},
        {"a replace, then a replace by the scene it brings",
         {{'r', "list", "preview"}, {'r', "preview", "play"}}, {true, true}, {"game", "play"}},
        {"a push by the covered scene", {{'p', "game", "other"}}, {false}, {"game", "list"}},
        {"a push, then a pop by the pushed scene", {{'p', "list", "other"}, {'o', "other", ""}}, {true, true},
         {"game", "list"}},
        {"a layer asks for its scene", {{'r', "child", "preview"}}, {true}, {"game", "preview"}},
        {"a node in no scene", {{'r', "loose", "preview"}, {'o', "loose", ""}}, {false, false}, {"game", "list"}},
        {"requests without a scene act on the top", {{'o', "", ""}, {'r', "", "preview"}}, {true, true},
         {"preview"}},
    };
    // Each case begins with list over game, plays its steps within a single frame, and then
    // compares return values, log lines, the final stack and the number of scenes freed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.reset();
        Probe::alive = 0;
        std::map<std::string, Scene*> scenes;
        std::map<const Scene*, std::string> names;
        // Each scene carries a probe, so the count of living probes is the count of living scenes.
        auto make = [&](const std::string& name) {
            Scene* s = Scene::create();
            s->addChild(makeProbe());
            scenes[name] = s;
            names[s] = name;
            return s;
        };
        // One frame for each change, so both scenes are in place before the steps start.
        d.runWithScene(make("game"));
        frames(1);
        d.pushScene(make("list"));
        frames(1);
        Node* child = Node::create();
        scenes["list"]->addChild(child);
        // Without a parent the node would be freed at the end of a frame; the reference keeps it
        // usable as an asker.
        RefPtr<Node> loose(Node::create());
        LogCapture log;
        std::vector<bool> taken;
        for (const Step& st : c.steps) {
            const std::string from = st.from;
            // at() also finds scenes made by an earlier step of the same case, such as "preview",
            // which has not run yet when it asks.
            const Node* asker = from.empty()       ? nullptr
                                : from == "child"  ? child
                                : from == "loose"  ? loose.get()
                                                   : scenes.at(from);
            if (st.kind == 'o') taken.push_back(d.popScene(asker));
            else if (st.kind == 'p') taken.push_back(d.pushScene(make(st.scene), asker));
            else taken.push_back(d.replaceScene(make(st.scene), asker));
        }
        frames(1);
        EXPECT_EQ(taken, c.taken);
        const size_t dropped = std::count(c.taken.begin(), c.taken.end(), false);
        size_t lines = 0;
        for (const std::string& l : log.lines())
            if (l.find("asked by a scene that is no longer running; dropped") != std::string::npos) ++lines;
        // One line for each refused request, and none for those that were accepted.
        EXPECT_EQ(lines, dropped);
        std::vector<std::string> stack;  // read top first by popping
        // The director shows only its top scene, so the stack is read by popping and each name is
        // put in front of those above it.
        while (true) {
            stack.insert(stack.begin(), names[d.getRunningScene()]);
            // The last scene cannot be popped, so the loop must stop here.
            if (d.sceneStackSize() <= 1) break;
            d.popScene();
            frames(1);
        }
        EXPECT_EQ(stack, c.stack);
        loose = nullptr;
        d.reset();
        EXPECT_EQ(Probe::alive, 0) << "dropped and finished scenes are freed";
    }
}

// A scene that asks for a change while it is being left (its exit hook) has gone when the change
// would run: the change is dropped in the next frame.
TEST_F(CoreTest, ASceneChangeAskedByASceneOnItsWayOutIsDropped) {
    Director& d = Director::getInstance();
    Scene* first = startScene();
    Probe::alive = 0;
    struct Leaving : Node {
        std::function<void()> onExitHook;
        void onExit() override {
            // The base class goes first, so the node has already left when the hook asks for its
            // change.
            Node::onExit();
            if (onExitHook) onExitHook();
        }
    };
    auto* hook = new Leaving();
    hook->autorelease();
    first->addChild(hook);
    Scene* late = Scene::create();
    late->addChild(makeProbe());
    // Keeps the scene valid however late the hook uses it, and whatever becomes of the request.
    RefPtr<Scene> keep(late);
    // The asker is a node of the scene being left, so the request is tied to that scene.
    hook->onExitHook = [&] { d.replaceScene(late, hook); };
    Scene* second = Scene::create();
    // Running this change makes first exit, which fires the hook in the middle of the change.
    d.replaceScene(second, first);
    frames(1);
    ASSERT_EQ(d.getRunningScene(), second);
    // Started after the first frame, so the message has to come from the frame in which the late
    // request is handled.
    LogCapture log;
    frames(1);
    EXPECT_EQ(d.getRunningScene(), second);
    EXPECT_TRUE(log.contains("no longer running; dropped"));
    EXPECT_FALSE(d.hasPendingScene());
}

// Requests still waiting when the director is reset are dropped without a leak or a late run.
TEST_F(CoreTest, ResetDropsWaitingSceneChanges) {
    startScene();
    Probe::alive = 0;
    Scene* s = Scene::create();
    s->addChild(makeProbe());
    // No frame runs between these requests and the reset, so both are still waiting when it comes.
    Director::getInstance().pushScene(s);
    Director::getInstance().replaceScene(Scene::create());
    Director::getInstance().reset();
    // The pushed scene was held only by its request and the pool; the reset must let go of both
    // without waiting for a frame.
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_FALSE(Director::getInstance().hasPendingScene());
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
}

}  // namespace
