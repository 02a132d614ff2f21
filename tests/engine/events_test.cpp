/*
 * Feeds touch and key events straight into the EventDispatcher singleton and checks which
 * listeners are asked, and in what order. Handlers append short strings to one shared vector, so a
 * single comparison with a literal list proves both who was called and the sequence. Tests attach
 * nodes and listeners to a running scene, send events, and compare; where a test has several
 * phases it either clears the log or lets it add up. The key tests at the end build on the same
 * fixture and log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

using Code = EventTouch::EventCode;
using Key = EventKeyboard::KeyCode;

class EventsTest : public EngineTest {
protected:
    // scene is null until this has run, so nodes can be attached only from the test body on.
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }

    // A touch listener that writes "<name>:<what>" to `calls`; claims when `claim` says so.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name and claim are captured by value because the handler runs long after this function
        // has returned. The captured this ties the listener to the fixture object that owns the
        // log.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claim;
        };
        // These three log without a condition, so a "moved", "ended" or "cancelled" entry shows
        // that the dispatcher kept this listener as a claimer of the touch.
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
        return l;
    }
    // The listener gets no number of its own: its turn follows from where the node is drawn, so z
    // and the order of adding decide it. The returned pointer carries no reference for the caller;
    // a test that detaches the node and wants it back must retain it first.
    Node* nodeWithListener(Node* parent, const std::string& name, bool claim, bool swallow = false, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        dispatcher().addEventListenerWithSceneGraphPriority(touchListener(name, claim, swallow), n);
        return n;
    }
    // No node is involved, so only the number places the listener: negative ones are asked before
    // the scene's nodes, positive ones after them. Zero is refused.
    void fixedListener(const std::string& name, int priority, bool claim, bool swallow = false) {
        dispatcher().addEventListenerWithFixedPriority(touchListener(name, claim, swallow), priority);
    }
    static EventDispatcher& dispatcher() { return EventDispatcher::getInstance(); }
    // x and y are view units with y running down. Calls that leave out id all speak for finger 1,
    // so a BEGAN, MOVED and ENDED in a row form one touch.
    static void touch(Code c, float x = 10, float y = 10, int id = 1) {
        dispatcher().handleTouch(c, id, Vec2(x, y));
    }
    // A helper listener that claims logs three entries for this, one that refuses logs only its
    // "began".
    void tapOnce() {
        touch(Code::BEGAN);
        touch(Code::MOVED, 12, 12);
        touch(Code::ENDED, 12, 12);
    }

    Scene* scene = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// No listener claims here, so the touch goes on to all seven. The nodes are drawn as backBelow,
// back, backAbove, front, and they are asked in the reverse of that.
TEST_F(EventsTest, BeganVisitsNegativeFixedThenFrontToBackThenPositiveFixed) {
    fixedListener("plus3", 3, false);
    Node* back = nodeWithListener(scene, "back", false);
    nodeWithListener(back, "backBelow", false, false, -1);  // drawn before its parent
    nodeWithListener(back, "backAbove", false, false, 1);
    nodeWithListener(scene, "front", false);  // same z, added later: drawn last
    fixedListener("minus2", -2, false, true);  // swallowing, but it never claims
    fixedListener("minus5", -5, false);
    touch(Code::BEGAN);
    EXPECT_EQ(calls, (Calls{"minus5:began", "minus2:began", "front:began", "backAbove:began", "back:began",
                            "backBelow:began", "plus3:began"}));

    // A higher z-order puts a node in front whatever the order of arrival.
    touch(Code::ENDED);
    // With no claim the ENDED above logged nothing, so this only drops the seven "began" entries.
    calls.clear();
    // The whole branch moves with back. backBelow keeps its z of -1 but still comes ahead of
    // front, because a child's z counts only among its parent's children.
    back->setLocalZOrder(5);
    touch(Code::BEGAN);
    EXPECT_EQ(calls, (Calls{"minus5:began", "minus2:began", "backAbove:began", "back:began", "backBelow:began",
                            "front:began", "plus3:began"}));
}

// The dispatch order is kept between touches only while nothing in the tree moves: each change to the
// tree between two touches shows in the next one.
TEST_F(EventsTest, EveryTreeChangeBetweenTouchesShowsInTheNextOrder) {
    Node* a = nodeWithListener(scene, "a", false);
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* b = nodeWithListener(holder, "b", false);
    // Runs one whole touch and returns a copy of the log, so each comparison sees only its own
    // touch. The ENDED is needed so that the next call starts a new touch.
    auto began = [&] {
        calls.clear();
        touch(Code::BEGAN);
        touch(Code::ENDED);
        return calls;
    };
    EXPECT_EQ(began(), (Calls{"b:began", "a:began"}));
    // Nothing changed since the last touch, so a kept order has to give the same answer as a
    // freshly built one.
    EXPECT_EQ(began(), (Calls{"b:began", "a:began"}));
    a->setLocalZOrder(2);  // z-order
    EXPECT_EQ(began(), (Calls{"a:began", "b:began"}));
    // The 9 puts c ahead of b only. a has z 2 against holder's 0, so it still comes before the
    // whole branch.
    Node* c = nodeWithListener(holder, "c", false, false, 9);  // a child deeper down, in front within its parent
    EXPECT_EQ(began(), (Calls{"a:began", "c:began", "b:began"}));
    holder->setLocalZOrder(3);  // its parent's z-order moves the whole branch
    EXPECT_EQ(began(), (Calls{"c:began", "b:began", "a:began"}));
    // Removal drops the parent's reference; without this one b could be destroyed before it is
    // added again.
    b->retain();
    b->removeFromParentAndCleanup(false);  // a removal that keeps its listener
    EXPECT_EQ(began(), (Calls{"c:began", "a:began"}));
    scene->addChild(b);  // back, now last of the scene's children but below the holder
    // The scene holds b again, so the extra reference can go.
    b->release();
    EXPECT_EQ(began(), (Calls{"c:began", "a:began", "b:began"}));
    // b now hangs from the scene, so c is the only child removed here. c may no longer exist
    // afterwards and must not be dereferenced.
    holder->removeAllChildren();
    EXPECT_EQ(began(), (Calls{"a:began", "b:began"}));
    dispatcher().removeEventListenersForTarget(a);  // a listener change
    EXPECT_EQ(began(), (Calls{"b:began"}));
    (void)c;
}

// One row of the claim table: how the two nodes answer, and the full log expected from a single
// tap. name becomes part of the gtest test name, so it has to be unique and limited to letters and
// digits.
struct ClaimCase {
    const char* name;
    bool frontClaims, frontSwallows, backClaims;
    Calls expected;
};

class ClaimTest : public EventsTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, ClaimsAndSwallowingDecideWhoGetsTheTouch) {
    const ClaimCase& c = GetParam();
    // Asked first and set to swallow, yet it refuses the touch. Its "began" in each expected list,
    // followed by "front:began", shows that swallowing has no effect without a claim.
    fixedListener("guide", -2, false, true);
    nodeWithListener(scene, "back", c.backClaims, true);
    nodeWithListener(scene, "front", c.frontClaims, c.frontSwallows);
    tapOnce();
    EXPECT_EQ(calls, c.expected);
}

// In the first row back would claim but is not even asked, since front claims and swallows. In the
// second both claim, so each later phase goes to front and then back. In the last row there is no
// claimer, so the move and the end reach nobody.
INSTANTIATE_TEST_SUITE_P(
    Events, ClaimTest,
    ::testing::Values(
        ClaimCase{"FrontSwallows", true, true, true, {"guide:began", "front:began", "front:moved", "front:ended"}},
        ClaimCase{"FrontClaimsWithoutSwallowing", true, false, true,
                  {"guide:began", "front:began", "back:began", "front:moved", "back:moved", "front:ended",
                   "back:ended"}},
        ClaimCase{"FrontPassesTheTouchOn", false, true, true,
                  {"guide:began", "front:began", "back:began", "back:moved", "back:ended"}},
        ClaimCase{"NobodyClaims", false, false, false, {"guide:began", "front:began", "back:began"}}),
    [](const ::testing::TestParamInfo<ClaimCase>& i) { return std::string(i.param.name); });

TEST_F(EventsTest, StopPropagationInBeganStopsTheTouchWithoutAClaim) {
    // Would claim if asked, so a propagation stop that failed would show up as "back:began".
    nodeWithListener(scene, "back", true);
    Node* front = Node::create();
    scene->addChild(front);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event* e) {
        calls.push_back("front:began");
        e->stopPropagation();
        // Refusing the touch separates the two effects: it is the stop, not a claim, that keeps
        // back from being asked.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, front);
    tapOnce();
    EXPECT_EQ(calls, (Calls{"front:began"}));
    EXPECT_FALSE(dispatcher().wasLastTouchClaimed());
}

TEST_F(EventsTest, PausedNodeOrNodeOutsideTheSceneGetsNoTouches) {
    Node* a = nodeWithListener(scene, "a", true);
    a->pause();
    tapOnce();
    EXPECT_TRUE(calls.empty());
    a->resume();
    tapOnce();
    EXPECT_EQ(calls, (Calls{"a:began", "a:moved", "a:ended"}));

    // Leaving the scene without clean-up pauses the listener; coming back resumes it.
    calls.clear();
    a->retain();
    a->removeFromParentAndCleanup(false);
    tapOnce();
    EXPECT_TRUE(calls.empty());
    scene->addChild(a);
    a->release();
    tapOnce();
    EXPECT_EQ(calls, (Calls{"a:began", "a:moved", "a:ended"}));

    // A node never added to the running scene is not asked.
    calls.clear();
    Node* loose = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("loose", true), loose);
    // a would otherwise claim the tap and fill the log, and an empty log could no longer prove
    // that loose was skipped.
    a->pause();
    tapOnce();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, PausingTheClaimerMidTouchWithholdsItsMovesAndEnd) {
    Node* a = nodeWithListener(scene, "a", true);
    touch(Code::BEGAN);
    // The claim was made before the pause, so this checks that pausing is looked at during each
    // later phase and not only when the touch begins.
    a->pause();
    touch(Code::MOVED);
    touch(Code::ENDED);
    EXPECT_EQ(calls, (Calls{"a:began"}));
    // The claim is over: the next touch starts fresh.
    a->resume();
    tapOnce();
    // The log was not cleared: the first entry belongs to the interrupted touch, the other three
    // to the tap.
    EXPECT_EQ(calls, (Calls{"a:began", "a:began", "a:moved", "a:ended"}));
}

TEST_F(EventsTest, RemovingListenersOfATarget) {
    Node* a = nodeWithListener(scene, "a1", false);
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("a2", false), a);
    Node* child = nodeWithListener(a, "child", false);
    nodeWithListener(scene, "b", false);
    size_t before = dispatcher().getListenerCount();

    dispatcher().removeEventListenersForTarget(a);
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(a));
    EXPECT_TRUE(dispatcher().hasEventListenersForTarget(child));
    // Both listeners of a go, a1 and a2. The child keeps its own because the call without the flag
    // does not descend.
    EXPECT_EQ(dispatcher().getListenerCount(), before - 2);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    EXPECT_EQ(calls, (Calls{"b:began", "child:began"}));

    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("a3", false), a);
    dispatcher().removeEventListenersForTarget(a, true);
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(a));
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(child));
    // Adding a3 brought the count to before - 1; the call with true then removes a3 and the
    // child's listener, which makes before - 3.
    EXPECT_EQ(dispatcher().getListenerCount(), before - 3);
}

TEST_F(EventsTest, NodeCleanedUpOrDestroyedLosesItsListeners) {
    Node* a = nodeWithListener(scene, "a", true);
    Node* kid = nodeWithListener(a, "kid", false);
    a->removeFromParent();
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(a));
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(kid));

    // Destroyed without ever being cleaned up.
    auto* loose = new Node();
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("loose", true), loose);
    size_t n = dispatcher().getListenerCount();
    // The node was built with new, so this drops the only reference and destroys it at once. Its
    // listener has to leave the dispatcher with it, or a later touch would look at a dead target.
    loose->release();
    EXPECT_EQ(dispatcher().getListenerCount(), n - 1);
    frames(1);
    tapOnce();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, ClaimerRemovedMidTouchGetsNothingMoreAndOthersCarryOn) {
    Node* back = nodeWithListener(scene, "back", true, false);
    Node* front = Node::create();
    scene->addChild(front);
    auto* l = touchListener("front", true, false);
    // Replaces only the move handler. The helper's end and cancel handlers stay, so a call to
    // front after its removal would still be logged.
    l->onTouchMoved = [this, front](Touch*, Event*) {
        calls.push_back("front:moved");
        front->removeFromParent();  // removes its own listener from inside the handler
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, front);
    // Neither listener swallows, so both claim. The removal in front's move handler then happens
    // while the same move is still due to back, which must get it as well as the second move and
    // the end.
    touch(Code::BEGAN);
    touch(Code::MOVED);
    touch(Code::MOVED);
    touch(Code::ENDED);
    EXPECT_EQ(calls, (Calls{"front:began", "back:began", "front:moved", "back:moved", "back:moved", "back:ended"}));
    (void)back;
}

// The dispatch order is kept between touches, but a listener added between touches is asked in the
// next one, and no removed listener is kept: one removed between touches goes at once, one removed
// during a touch when that touch's dispatch is over. One added during a touch is asked from the next
// touch on.
TEST_F(EventsTest, ListenersComeAndGoBetweenAndDuringTouches) {
    // Serves as a probe for a listener's lifetime. The handler's copy becomes the last reference
    // once this variable is reset, so gone expires when the listener that holds the handler is
    // destroyed.
    auto handler = std::make_shared<int>(0);  // held by the listeners' handlers
    std::weak_ptr<int> gone = handler;
    auto* kept = touchListener("kept", false);
    // Not called, as kept refuses its touches; it exists only to hold the probe.
    kept->onTouchMoved = [handler](Touch*, Event*) {};
    dispatcher().addEventListenerWithFixedPriority(kept, 1);
    handler.reset();
    frames(1);  // the pool lets go of the new listener
    // Two taps let the dispatch order be built and used again before "added" arrives.
    tapOnce();
    tapOnce();
    dispatcher().addEventListenerWithFixedPriority(touchListener("added", false), 2);
    calls.clear();
    tapOnce();
    EXPECT_EQ(calls, (Calls{"kept:began", "added:began"}));
    EXPECT_FALSE(gone.expired());
    dispatcher().removeEventListener(kept);
    // Expiry straight after the removal shows that no kept dispatch order still holds the
    // listener.
    EXPECT_TRUE(gone.expired());
    dispatcher().removeAllEventListeners();

    // "front" removes "back" and adds "late" while the touch is being handed out.
    calls.clear();
    handler = std::make_shared<int>(0);
    gone = handler;
    auto* back = touchListener("back", false);
    back->onTouchMoved = [handler](Touch*, Event*) {};
    dispatcher().addEventListenerWithFixedPriority(back, 2);
    handler.reset();
    auto* front = touchListener("front", false);
    bool backAliveInside = false;
    front->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("front:began");
        // The handler runs for both touches below, but the removal and the addition must happen
        // once. back is set to null in the first run and ends the second one here.
        if (!back) return false;
        dispatcher().removeEventListener(back);
        back = nullptr;
        // The dispatch in progress may still refer to back, so the listener has to outlive its
        // removal until that dispatch is over.
        backAliveInside = !gone.expired();
        dispatcher().addEventListenerWithFixedPriority(touchListener("late", false), 3);
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(front, 1);
    // Lets the pool drop its reference to back; otherwise back would outlive the touch and gone
    // would not expire.
    frames(1);
    touch(Code::BEGAN);
    EXPECT_TRUE(backAliveInside);
    EXPECT_TRUE(gone.expired());
    touch(Code::ENDED);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    // In the first touch back is removed before its turn and late comes too late to be asked,
    // leaving front alone. The second touch asks front and then late.
    EXPECT_EQ(calls, (Calls{"front:began", "front:began", "late:began"}));
}

TEST_F(EventsTest, SecondFingerIsIgnored) {
    nodeWithListener(scene, "a", true);
    touch(Code::BEGAN, 10, 10, 1);
    // Finger 1 is still down, so everything from finger 2 is dropped, although a would claim it.
    // The ENDED of finger 2 must not end the touch of finger 1 either.
    touch(Code::BEGAN, 50, 50, 2);
    touch(Code::MOVED, 60, 60, 2);
    touch(Code::ENDED, 60, 60, 2);
    EXPECT_EQ(calls, (Calls{"a:began"}));
    EXPECT_TRUE(dispatcher().isTouchDown());
    touch(Code::ENDED, 10, 10, 1);
    EXPECT_FALSE(dispatcher().isTouchDown());
    // After the first finger is up any id starts a touch.
    touch(Code::BEGAN, 10, 10, 2);
    touch(Code::CANCELLED, 10, 10, 2);
    EXPECT_EQ(calls, (Calls{"a:began", "a:ended", "a:began", "a:cancelled"}));
}

TEST_F(EventsTest, TouchLocationsInWorldAndViewWithStartAndPrevious) {
    Node* a = Node::create();
    scene->addChild(a);
    std::vector<Touch> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        // Stores a copy, so each entry keeps the values of its own event whatever happens later to
        // the Touch behind the pointer.
        seen.push_back(*t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(*t); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(*t); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, a);
    touch(Code::BEGAN, 100, 200);
    touch(Code::MOVED, 110, 230);
    touch(Code::ENDED, 130, 260);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].getLocationInView(), Vec2(100, 200));
    // 960 - 200 = 760. On the first event the previous location equals the current one.
    EXPECT_EQ(seen[0].getLocation(), Vec2(100, 760));  // y up from the bottom of 960
    EXPECT_EQ(seen[0].getPreviousLocation(), Vec2(100, 760));
    EXPECT_EQ(seen[1].getLocation(), Vec2(110, 730));
    EXPECT_EQ(seen[1].getPreviousLocation(), Vec2(100, 760));
    // Measured in world units: 110 - 100 = 10 and 730 - 760 = -30. A finger moving down the view
    // therefore gives a negative y.
    EXPECT_EQ(seen[1].getDelta(), Vec2(10, -30));
    EXPECT_EQ(seen[2].getLocationInView(), Vec2(130, 260));
    // The previous location follows the last event, here the MOVED, while the start location stays
    // at the BEGAN.
    EXPECT_EQ(seen[2].getPreviousLocationInView(), Vec2(110, 230));
    EXPECT_EQ(seen[2].getStartLocationInView(), Vec2(100, 200));
    EXPECT_EQ(seen[2].getStartLocation(), Vec2(100, 760));
}

TEST_F(EventsTest, FramePixelsMapToDesignUnits) {
    Director::getInstance().setFrameSize(320, 1920);
    // EXACT_FIT scales each axis on its own: x by 640 / 320 = 2 and y by 960 / 1920 = 0.5, so
    // (160, 960) becomes (320, 480).
    Director::getInstance().setDesignResolutionSize(640, 960, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(EventDispatcher::frameToView(Vec2(160, 960)), Vec2(320, 480));
    EXPECT_EQ(EventDispatcher::frameToView(Vec2(320, 1920)), Vec2(640, 960));
}

TEST_F(EventsTest, DisablingTheDispatcherMidTouchDoesNotLeaveTheTouchStuck) {
    nodeWithListener(scene, "a", true);
    touch(Code::BEGAN);
    dispatcher().setEnabled(false);
    touch(Code::ENDED);  // lost while disabled
    dispatcher().setEnabled(true);
    // The ENDED did not get through, so the down state has to be dropped by the switching itself.
    EXPECT_FALSE(dispatcher().isTouchDown());
    touch(Code::MOVED, 12, 12);  // late moves of the dropped touch are ignored
    tapOnce();
    // The first "a:began" is the dropped touch, which gets no end; the rest is the tap.
    EXPECT_EQ(calls, (Calls{"a:began", "a:began", "a:moved", "a:ended"}));
}

TEST_F(EventsTest, BadRegistrationsAreRefusedWithALogLine) {
    LogCapture logs;
    auto* l = touchListener("x", true);
    // Refused, which leaves l unregistered, so the same object can be used for the valid
    // registration below.
    dispatcher().addEventListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(l->isRegistered());
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    dispatcher().addEventListenerWithFixedPriority(l, 2);
    // l counts once: the second call is refused and does not move it to priority 2.
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    auto* noBegan = EventListenerTouchOneByOne::create();
    dispatcher().addEventListenerWithFixedPriority(noBegan, 1);
    EXPECT_FALSE(noBegan->isRegistered());
    EXPECT_TRUE(logs.contains("reserved"));
    EXPECT_TRUE(logs.contains("already registered"));
    EXPECT_TRUE(logs.contains("without a touch-began handler"));
}

// ---------------- keys ----------------
class KeysTest : public EventsTest {
protected:
    // A window-like layer whose key-released answer logs and, for the back key, stops the event.
    Layer* window(const std::string& name, int z, bool stops = true) {
        Layer* w = Layer::create();
        w->setName(name);
        scene->addChild(w, z);
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name, stops](Key k, Event* e) {
            // Logs the key's number, the same text back() builds for the expected lists. Only the
            // release is handled, so a full key press gives one entry per window asked.
            calls.push_back(name + ":" + std::to_string((int)k));
            if (k == Key::KEY_BACK && stops) e->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, w);
        return w;
    }
    static void key(Key k) {
        dispatcher().handleKey(k, true);
        dispatcher().handleKey(k, false);
    }
    static std::string back() { return std::to_string((int)Key::KEY_BACK); }
};

TEST_F(KeysTest, BackKeyIsTakenByTheFrontMostWindowOnly) {
    Layer* room = window("room", 1);
    // Stands between the other two, so it shows both being cut off by dialog and passing the key
    // on to room.
    window("menu", 3, false);  // in front, but lets the key through
    Layer* dialog = window("dialog", 10);
    key(Key::KEY_BACK);
    EXPECT_EQ(calls, (Calls{"dialog:" + back()}));
    EXPECT_TRUE(dispatcher().wasLastKeyStopped());
    EXPECT_EQ(dispatcher().getLastKeyStopper(), dialog);

    calls.clear();
    dialog->removeFromParent();
    key(Key::KEY_BACK);
    EXPECT_EQ(calls, (Calls{"menu:" + back(), "room:" + back()}));
    // menu saw the key first but did not stop it, so the stopper is room.
    EXPECT_EQ(dispatcher().getLastKeyStopper(), room);

    // A key that nobody stops reaches everyone.
    calls.clear();
    // window() stops only the back key, so room passes this one on and both remaining windows log
    // it.
    key(Key::KEY_ENTER);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(dispatcher().wasLastKeyStopped());
}

TEST_F(KeysTest, DesktopKeysArriveAsTheBackKey) {
    struct Case {
        Key host, game;
    };
    for (Case c : {Case{Key::KEY_ESCAPE, Key::KEY_BACK}, Case{Key::KEY_BACKSPACE, Key::KEY_BACK},
                   Case{Key::KEY_BACK, Key::KEY_BACK}, Case{Key::KEY_ENTER, Key::KEY_ENTER},
                   Case{Key::KEY_MENU, Key::KEY_MENU}}) {
        EXPECT_EQ(EventKeyboard::mapHostKey(c.host), c.game);
    }
    window("w", 1);
    // Checks that handleKey applies the mapping itself: the listener sees the back key's number,
    // not that of the key pressed.
    key(Key::KEY_ESCAPE);
    key(Key::KEY_BACKSPACE);
    EXPECT_EQ(calls, (Calls{"w:" + back(), "w:" + back()}));
}

TEST_F(KeysTest, WindowThatLeftTheSceneNoLongerSeesKeys) {
    Layer* front = window("front", 5);
    window("behind", 1);
    front->retain();
    front->removeFromParentAndCleanup(false);  // paused, still registered
    key(Key::KEY_BACK);
    scene->addChild(front, 5);
    front->release();
    key(Key::KEY_BACK);
    front->removeFromParent();  // cleaned up: listener removed
    EXPECT_FALSE(dispatcher().hasEventListenersForTarget(front));
    key(Key::KEY_BACK);
    // One entry for each of the three presses: front is paused for the first, takes and stops the
    // second, and is gone for the third.
    EXPECT_EQ(calls, (Calls{"behind:" + back(), "front:" + back(), "behind:" + back()}));
}

}  // namespace
