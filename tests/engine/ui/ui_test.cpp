/*
 * Sends simulated touches through the engine's event dispatcher to widgets in a running scene and
 * compares the callbacks that come back, in order, with an expected list. The fixture starts the
 * scene, its helpers build panels whose listeners append to one shared list, and a test clears
 * that list whenever it starts a new step. Later tests turn from touches to results: pixels read
 * back from a rendered scene, content sizes, cloned trees, list positions and log lines. Pictures
 * are made in memory and put in the texture cache first, so that widgets can then be created from
 * their keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using namespace engine::ui;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

using T = Widget::TouchEventType;
using Code = EventTouch::EventCode;

// The words returned here are what the expected lists are written in, so changing one breaks
// comparisons all over the tests.
const char* name(T t) {
    // Without a default label a compiler can warn when the enum gains a value that has no word
    // yet.
    switch (t) {
        case T::BEGAN: return "began";
        case T::MOVED: return "moved";
        case T::ENDED: return "ended";
        case T::CANCELED: return "canceled";
    }
    // Reached only by a value outside the four cases; it also gives every path a return value.
    return "?";
}

// A solid picture held in the texture cache under `key`.
std::string picture(const std::string& key, int w, int h, Color4B c = Color4B(200, 40, 40, 255)) {
    // Four bytes a pixel, in the order red, green, blue, alpha: 100 x 20 needs 8000 bytes. The
    // cast comes first so that the product is worked out in size_t and not in int.
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    Image img;
    img.initWithRawData(px.data(), w, h);
    // Once the image is held under the key, creating a widget from that same key finds it, so the
    // tests need no picture files.
    TextureCache::getInstance().addImage(img, key);
    return key;
}

class UiTest : public EngineTest {
protected:
    // The base set-up runs before the scene starts, and each test gets a fixture object of its
    // own, so calls begins empty every time.
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }
    // Touches at world points.
    static void touch(Code c, const Vec2& world) {
        // World y grows upwards while the dispatcher's y grows downwards on a screen 960 high:
        // world (200, 200) is sent as (200, 760). The id is 1 for every phase, so a begin, its
        // moves and its end belong to one touch.
        EventDispatcher::getInstance().handleTouch(c, 1, Vec2(world.x, 960 - world.y));
    }
    static void tap(const Vec2& p) {
        touch(Code::BEGAN, p);
        touch(Code::ENDED, p);
    }
    // A touch-enabled 100 x 100 panel centred at `centre`, recording "<name>:<event>".
    Layout* panel(Node* parent, const std::string& n, const Vec2& centre, int z = 0) {
        // With the anchor set to the middle, a panel centred at (200, 200) covers 150 to 250 on
        // both axes; the points tapped in the tests rely on this.
        Layout* p = Layout::create(Size(100, 100));
        p->setName(n);
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        p->setPosition(centre);
        p->setTouchEnabled(true);
        // Must come after setName, because record takes the name as it is at that moment.
        record(p);
        parent->addChild(p, z);
        return p;
    }
    // Takes the place of any listener the widget had. The name is copied into the lambda, so a
    // later rename does not change what is recorded.
    void record(Widget* w) {
        std::string n = w->getName();
        w->addTouchEventListener([this, n](Ref*, T t) { calls.push_back(n + ":" + name(t)); });
    }

    Scene* scene = nullptr;
    // One log for all recording listeners, so the order of entries shows which widget was told
    // first. Several cases in one test share it and have to clear it between them.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// The same world point is tested while one property at a time is spoiled, on the widget itself or
// on its parent; either must be enough to make the hit fail.
TEST_F(UiTest, HitTestFollowsTransformsAndNeedsVisibilityAndScale) {
    Node* holder = Node::create();
    holder->setPosition(300, 300);
    holder->setRotation(90);  // clockwise: local +x points down the screen
    holder->setScale(2);
    scene->addChild(holder);
    Layout* w = Layout::create(Size(50, 20));  // anchor at its lower-left corner
    holder->addChild(w);
    // Local (40, 10) -> scaled (80, 20) -> rotated clockwise by 90 degrees -> (20, -80) from the holder.
    EXPECT_TRUE(w->hitTest(Vec2(320, 220)));
    // Unrotated, the scaled offset (80, 20) would simply be added to the holder's (300, 300).
    EXPECT_FALSE(w->hitTest(Vec2(380, 320)));  // where it would be without the rotation
    // Rotated and doubled, the 50 x 20 widget covers x 300 to 340 and y 200 to 300, so x = 345 is
    // 5 units past it.
    EXPECT_FALSE(w->hitTest(Vec2(345, 300)));  // beside its short side

    struct Case {
        const char* what;
        std::function<void()> change;
        bool hit;
    };
    const Vec2 inside(320, 220);
    std::vector<Case> cases = {
        {"visible", [] {}, true},
        {"hidden", [&] { w->setVisible(false); }, false},
        {"ancestor hidden", [&] { holder->setVisible(false); }, false},
        {"scale 0", [&] { w->setScale(0); }, false},
        {"x scale 0", [&] { w->setScaleX(0); }, false},
        {"ancestor scale 0", [&] { holder->setScaleY(0); }, false},
        {"no size", [&] { w->setContentSize(Size(0, 20)); }, false},
    };
    // Each case changes one thing, and everything any case may have touched is put back
    // afterwards, so the order of the cases does not matter. setScale sets both axes and so also
    // undoes the changes made to x or y alone.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(w->hitTest(inside), c.hit) << c.what;
        w->setVisible(true);
        holder->setVisible(true);
        w->setScale(1);
        holder->setScale(2);
        w->setContentSize(Size(50, 20));
    }
}

// Both panels have the same place and z order; the one added later is in front and is asked first.
TEST_F(UiTest, HiddenWidgetInFrontIsNotHitAndTheOneBehindGetsTheTap) {
    Layout* back = panel(scene, "back", Vec2(200, 200));
    Layout* front = panel(scene, "front", Vec2(200, 200));
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));  // the front one swallows

    calls.clear();
    front->setVisible(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));

    calls.clear();
    front->setVisible(true);
    // The log is not cleared between the next two taps. The first finds the front panel without
    // any area and goes to the back one; the second, with swallowing off, reaches both, front
    // before back in each phase, which makes six entries.
    front->setScale(0);
    tap(Vec2(200, 200));
    front->setScale(1);
    front->setSwallowTouches(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended", "front:began", "back:began", "front:ended", "back:ended"}));
    (void)back;
}

// Hit tests keep world transforms from tap to tap; whatever moved in between, the next tap goes to
// the widget that is under the finger now.
TEST_F(UiTest, TapAfterWidgetsOrTheirParentsChangedGoesToTheWidgetNowUnderIt) {
    // The stage holds the room and the shelf, and the room holds both panels. Changes can thus be
    // made to a panel, its parent or its grandparent, and a panel can move to a parent that stands
    // elsewhere.
    struct Room {
        Node* stage;
        Node* room;
        Node* shelf;
        Layout* left;   // 100 x 100 about (100, 100)
        Layout* right;  // 100 x 100 about (300, 100), in front
    };
    struct Case {
        const char* what;
        // Gets the room as an argument because its nodes are built anew for every case, after this
        // table exists.
        std::function<void(Room&)> change;
        Vec2 at;
        const char* taker;  // null: nobody
    };
    // The tapped points are chosen to tell old geometry from new. Scaled by 3 about its centre,
    // the left panel spans -50 to 250, so 220 hits where its old edge was 150. Turned by 45
    // degrees its corner reaches 100 + 50 x 1.414, about 170.7, so 160 hits. With the anchor at
    // its corner it spans 100 to 200, so 180 hits.
    const std::vector<Case> cases = {
        {"nothing", [](Room&) {}, Vec2(100, 100), "left"},
        {"moved away", [](Room& r) { r.left->setPosition(Vec2(600, 600)); }, Vec2(100, 100), nullptr},
        {"moved over the other", [](Room& r) { r.right->setPosition(Vec2(100, 100)); }, Vec2(100, 100), "right"},
        {"moved here", [](Room& r) { r.left->setPosition(Vec2(600, 600)); }, Vec2(600, 600), "left"},
        {"scaled", [](Room& r) { r.left->setScale(3); }, Vec2(220, 100), "left"},
        {"grandparent scaled to nothing", [](Room& r) { r.stage->setScaleY(0); }, Vec2(100, 100), nullptr},
        {"rotated", [](Room& r) { r.left->setRotation(45); }, Vec2(160, 100), "left"},
        {"anchor moved", [](Room& r) { r.left->setAnchorPoint(Vec2(0, 0)); }, Vec2(180, 100), "left"},
        {"resized", [](Room& r) { r.left->setContentSize(Size(200, 100)); }, Vec2(190, 100), "left"},
        {"parent moved", [](Room& r) { r.room->setPosition(0, 200); }, Vec2(100, 300), "left"},
        {"grandparent scaled", [](Room& r) { r.stage->setScale(2); }, Vec2(200, 200), "left"},
        {"grandparent rotated",
         [](Room& r) {
             // Half a turn about (400, 400) carries the left panel's centre from (100, 100) to
             // (300, 300).
             r.stage->setPosition(400, 400);
             r.stage->setRotation(180);
         },
         Vec2(300, 300), "left"},
        {"moved to another parent",
         [](Room& r) {
             // The panel keeps its local position (300, 100), so under the shelf at (0, 400) its
             // centre is at (300, 500).
             r.right->removeFromParentAndCleanup(false);
             r.shelf->addChild(r.right);
         },
         Vec2(300, 500), "right"},
    };
    for (const Case& c : cases) {
        Room r;
        r.stage = Node::create();
        r.room = Node::create();
        r.shelf = Node::create();
        r.shelf->setPosition(0, 400);
        scene->addChild(r.stage);
        r.stage->addChild(r.room);
        r.stage->addChild(r.shelf);
        r.left = panel(r.room, "left", Vec2(100, 100));
        r.right = panel(r.room, "right", Vec2(300, 100));
        // These taps make the widgets work out and keep their transforms before the change.
        // Without them the tap after the change would compute everything fresh, and an outdated
        // transform could not show up.
        for (const Vec2& p : {Vec2(100, 100), Vec2(300, 100), Vec2(600, 600)}) tap(p);  // every widget asked
        calls.clear();
        c.change(r);
        tap(c.at);
        // A null taker must not reach std::string; it stands for an empty list, meaning that no
        // panel heard anything.
        const Calls want = c.taker ? Calls{std::string(c.taker) + ":began", std::string(c.taker) + ":ended"} : Calls{};
        EXPECT_EQ(calls, want) << c.what;
        calls.clear();
        // The whole tree goes, or the panels of this case would lie under the taps of the next
        // one.
        r.stage->removeFromParent();
    }
}

// Three taps go into one log. With the window's touch off, the first falls through to the room
// behind it; the second goes to the button although its parent takes no touches; the third stops
// at the window once its touch is on.
TEST_F(UiTest, ChildWidgetIsAskedBeforeItsPanelAndPanelsWithoutTouchPassTouchesOn) {
    Layout* room = panel(scene, "room", Vec2(200, 200));
    Layout* window = panel(scene, "window", Vec2(200, 200));
    window->setTouchEnabled(false);  // a plain container
    // Positions are relative to the window's lower-left corner, which is at (150, 150) in the
    // world, so the button's centre is at (160, 160).
    Layout* button = panel(window, "button", Vec2(10, 10));
    button->setContentSize(Size(20, 20));  // world box 150-170 on both axes
    tap(Vec2(200, 200));  // inside the window but off the button
    tap(Vec2(160, 160));  // on the button
    window->setTouchEnabled(true);
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"room:began", "room:ended", "button:began", "button:ended", "window:began",
                            "window:ended"}));
    (void)room;
}

// A widget that took the begin goes on getting moves outside its box; only the place of the lift
// decides between ended and canceled. A system cancel counts as canceled even at a point inside.
TEST_F(UiTest, EndedOnlyWhenLiftedInsideWithRecordedPoints) {
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 end;
        bool systemCancel;
        const char* last;
    };
    const std::vector<Case> cases = {
        {"lifted inside", {}, Vec2(210, 190), false, "w:ended"},
        {"out and back in", {Vec2(400, 400), Vec2(220, 220)}, Vec2(220, 220), false, "w:ended"},
        {"lifted outside", {Vec2(400, 400)}, Vec2(400, 400), false, "w:canceled"},
        {"lifted just outside the edge", {}, Vec2(250.5f, 200), false, "w:canceled"},
        {"cancelled by the system", {}, Vec2(200, 200), true, "w:canceled"},
    };
    Layout* w = panel(scene, "w", Vec2(200, 200));
    for (const Case& c : cases) {
        calls.clear();
        touch(Code::BEGAN, Vec2(190, 205));
        EXPECT_TRUE(w->isTouchInProgress());
        for (const Vec2& m : c.moves) touch(Code::MOVED, m);
        touch(c.systemCancel ? Code::CANCELLED : Code::ENDED, c.end);
        // One entry for the begin, one for each move and one for the end: the case with two moves
        // gives four. Stopping here also protects the call to back() from an empty list.
        ASSERT_EQ(calls.size(), c.moves.size() + 2) << c.what;
        EXPECT_EQ(calls.back(), c.last) << c.what;
        EXPECT_FALSE(w->isTouchInProgress());
        // The begin point stays as it was through moves and end, and the end point is recorded for
        // canceled touches too.
        EXPECT_EQ(w->getTouchBeganPosition(), Vec2(190, 205)) << c.what;
        EXPECT_EQ(w->getTouchEndPosition(), c.end) << c.what;
        // A case without moves has no last move point to compare with.
        if (!c.moves.empty()) {
            EXPECT_EQ(w->getTouchMovePosition(), c.moves.back()) << c.what;
        }
    }
}

// Touch is switched off from outside, between two events. The drag then stops without a canceled
// event, so code that cleans up only on ended or canceled is not told.
TEST_F(UiTest, TurningTouchOffMidDragEndsItSilently) {
    Layout* w = panel(scene, "w", Vec2(200, 200));
    for (bool useEnabled : {false, true}) {
        calls.clear();
        touch(Code::BEGAN, Vec2(200, 200));
        touch(Code::MOVED, Vec2(205, 205));
        if (useEnabled)
            w->setEnabled(false);
        else
            w->setTouchEnabled(false);
        // Both switches are turned on, whichever was turned off, so the second round starts from
        // the same state as the first.
        w->setTouchEnabled(true);  // turned on again at once: the drag stays over
        w->setEnabled(true);
        touch(Code::MOVED, Vec2(210, 210));
        touch(Code::ENDED, Vec2(210, 210));
        EXPECT_EQ(calls, (Calls{"w:began", "w:moved"})) << (useEnabled ? "setEnabled" : "setTouchEnabled");
        EXPECT_FALSE(w->isTouchInProgress());
    }
    // The next touch works again.
    calls.clear();
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"w:began", "w:ended"}));
}

// When a widget switches its own touch off matters. Done in began, the sequence still runs to its
// end; done first in a move, it stops right there, without ended or canceled.
TEST_F(UiTest, WidgetTurnedOffInItsOwnBeganStillGetsItsEnd) {
    Layout* w = panel(scene, "w", Vec2(200, 200));
    w->addTouchEventListener([&](Ref* sender, T t) {
        calls.push_back(name(t));
        auto* self = static_cast<Widget*>(sender);
        // By the time the move arrives touch is already off, so this call changes nothing then and
        // the sequence goes on.
        if (t == T::BEGAN || t == T::MOVED) self->setTouchEnabled(false);  // off on every event
    });
    touch(Code::BEGAN, Vec2(200, 200));
    touch(Code::MOVED, Vec2(205, 205));
    touch(Code::ENDED, Vec2(205, 205));
    EXPECT_EQ(calls, (Calls{"began", "moved", "ended"}));
    // While off it takes no new touch.
    tap(Vec2(200, 200));
    // Still the three entries of the first sequence.
    EXPECT_EQ(calls.size(), 3u);

    // Turned off in its own move (a dragged item that hit its target): the drag ends there.
    calls.clear();
    w->setTouchEnabled(true);
    // This listener leaves touch on in began, so its move is the first event to switch it off; the
    // second move and the lift are not reported.
    w->addTouchEventListener([&](Ref* sender, T t) {
        calls.push_back(name(t));
        if (t == T::MOVED) static_cast<Widget*>(sender)->setTouchEnabled(false);
    });
    touch(Code::BEGAN, Vec2(200, 200));
    touch(Code::MOVED, Vec2(205, 205));
    touch(Code::MOVED, Vec2(206, 206));
    touch(Code::ENDED, Vec2(206, 206));
    EXPECT_EQ(calls, (Calls{"began", "moved"}));
}

// Having locked itself in began, the widget keeps this touch to the end, even though the timer
// unlocks it in between and a later move locks it again.
TEST_F(UiTest, WidgetThatLocksItselfOnEveryEventForHalfASecondStillGetsItsEnd) {
    // Off on each event and on again 0.5 s later by a timer; a long press with moves in between.
    Layout* w = panel(scene, "w", Vec2(200, 200));
    w->addTouchEventListener([&](Ref*, T t) {
        calls.push_back(name(t));
        w->setTouchEnabled(false);
        // The timer's lambda copies the pointer, since it runs after the callback that made it has
        // returned.
        w->scheduleOnce([w](float) { w->setTouchEnabled(true); }, 0.5f, "unlock");
    });
    touch(Code::BEGAN, Vec2(200, 200));
    frames(3);
    touch(Code::MOVED, Vec2(202, 202));  // still locked
    // 0.6 s is longer than the 0.5 s delay, so the unlock has run before the next move; the
    // assertion below makes sure of it.
    Director::getInstance().advance(0.6);
    ASSERT_TRUE(w->isTouchEnabled());
    touch(Code::MOVED, Vec2(204, 204));  // unlocked again: this move locks it once more
    touch(Code::MOVED, Vec2(205, 205));
    touch(Code::ENDED, Vec2(205, 205));
    EXPECT_EQ(calls, (Calls{"began", "moved", "moved", "moved", "ended"}));
}

// Unlike a widget that locks itself, one turned off by another's callback drops out at once: the
// back panel gets neither that move nor an end, and no canceled either.
TEST_F(UiTest, WidgetTurnedOffByAnotherWidgetsCallbackLosesItsSequence) {
    Layout* back = panel(scene, "back", Vec2(200, 200));
    Layout* front = panel(scene, "front", Vec2(200, 200));
    front->setSwallowTouches(false);
    // Both claim; the front one's move turns the back one off before the back one sees that move.
    front->addTouchEventListener([&](Ref*, T t) {
        calls.push_back(std::string("front:") + name(t));
        if (t == T::MOVED) back->setTouchEnabled(false);
    });
    touch(Code::BEGAN, Vec2(200, 200));
    touch(Code::MOVED, Vec2(201, 201));
    touch(Code::ENDED, Vec2(201, 201));
    EXPECT_EQ(calls, (Calls{"front:began", "back:began", "front:moved", "front:ended"}));
    EXPECT_FALSE(back->isTouchInProgress());
}

// Taken out of the tree while held, the widget does not hear the lift. The first began in the list
// therefore has no partner, and the other two entries come from the tap after it is back.
TEST_F(UiTest, WidgetLeavingTheSceneMidTouchGetsNothingMore) {
    Layout* w = panel(scene, "w", Vec2(200, 200));
    // Removal gives up the parent's reference; this one keeps the widget alive until the scene
    // holds it again, and only then is it released.
    w->retain();
    touch(Code::BEGAN, Vec2(200, 200));
    w->removeFromParentAndCleanup(false);
    touch(Code::ENDED, Vec2(200, 200));
    scene->addChild(w);
    w->release();
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"w:began", "w:began", "w:ended"}));

    // Removed with clean-up and added again: it registers afresh.
    calls.clear();
    w->retain();
    w->removeFromParent();
    scene->addChild(w);
    w->release();
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"w:began", "w:ended"}));
}

// The first listener replaces itself while it is running. The change counts from the next event
// on, so one tap is split: began goes to the first, ended to the second.
TEST_F(UiTest, NewTouchListenerReplacesTheOldOneAlsoFromInsideACallback) {
    Layout* w = panel(scene, "w", Vec2(200, 200));
    w->addTouchEventListener([&](Ref*, T t) {
        calls.push_back(std::string("first:") + name(t));
        w->addTouchEventListener([&](Ref*, T t2) { calls.push_back(std::string("second:") + name(t2)); });
    });
    tap(Vec2(200, 200));
    tap(Vec2(200, 200));
    EXPECT_EQ(calls, (Calls{"first:began", "second:ended", "second:began", "second:ended"}));
    w->addTouchEventListener(nullptr);
    tap(Vec2(200, 200));  // no listener: still claims and swallows, reports nothing
    EXPECT_EQ(calls.size(), 4u);
}

// Four kinds of widget go through the same two taps, one with touch off and one with it on. Only
// the second may be recorded, whatever the kind's default was.
TEST_F(UiTest, WidgetsTakeTouchesOnlyWhenTouchEnabled) {
    struct Case {
        const char* kind;
        Widget* w;
        bool touchByDefault;
    };
    picture("ui_test/knob.png", 40, 40);
    std::vector<Case> cases = {
        {"Button", Button::create("ui_test/knob.png"), true},
        {"ImageView", ImageView::create("ui_test/knob.png"), false},
        {"Layout", Layout::create(Size(40, 40)), false},
        {"Text", Text::create("Hello", Label::kFallbackFont, 30), false},
    };
    for (const Case& c : cases) {
        calls.clear();
        c.w->setName(c.kind);
        c.w->setPosition(300, 300);
        c.w->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The name has to be set by now, as it becomes the prefix of the entries.
        record(c.w);
        scene->addChild(c.w);
        EXPECT_EQ(c.w->isTouchEnabled(), c.touchByDefault) << c.kind;
        c.w->setTouchEnabled(false);
        tap(Vec2(300, 300));
        c.w->setTouchEnabled(true);
        tap(Vec2(300, 300));
        EXPECT_EQ(calls, (Calls{std::string(c.kind) + ":began", std::string(c.kind) + ":ended"})) << c.kind;
        // All four use the same spot, so each leaves before the next is added.
        c.w->removeFromParent();
    }
}

// The display state reads 0 at rest, 1 while a held finger is inside and 2 when disabled. It
// follows the finger out and in again during one touch.
TEST_F(UiTest, ButtonShowsPressedWhileHeldInsideAndDisabledPictureOrGrey) {
    picture("ui_test/btn_n.png", 80, 40);
    picture("ui_test/btn_p.png", 80, 40);
    picture("ui_test/btn_d.png", 80, 40);
    Button* b = Button::create("ui_test/btn_n.png", "ui_test/btn_p.png", "ui_test/btn_d.png");
    b->setPosition(300, 300);
    scene->addChild(b);
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    EXPECT_EQ(b->getDisplayState(), 0);
    touch(Code::BEGAN, Vec2(300, 300));
    EXPECT_EQ(b->getDisplayState(), 1);
    touch(Code::MOVED, Vec2(500, 500));
    EXPECT_EQ(b->getDisplayState(), 0);
    touch(Code::MOVED, Vec2(310, 300));
    EXPECT_EQ(b->getDisplayState(), 1);
    touch(Code::ENDED, Vec2(310, 300));
    EXPECT_EQ(b->getDisplayState(), 0);

    b->setEnabled(false);
    EXPECT_EQ(b->getDisplayState(), 2);
    calls.clear();
    // The listener is added after the touch above, so an empty log here speaks only for the tap on
    // the disabled button.
    record(b);
    tap(Vec2(300, 300));
    EXPECT_TRUE(calls.empty());
    b->setEnabled(true);
    EXPECT_EQ(b->getDisplayState(), 0);
}

// Starting from a white picture makes the check simple: greyed, it must be darker and still have
// three equal channels.
TEST_F(UiTest, ButtonWithoutDisabledPictureIsDrawnGrey) {
    picture("ui_test/white.png", 20, 20, Color4B::WHITE);
    Button* b = Button::create("ui_test/white.png");
    b->setAnchorPoint(Vec2::ZERO);
    b->setTitleText("");
    scene->addChild(b);
    Renderer r;
    r.matchDirector();
    // Renders anew on every call, so each reading shows the button's state at that moment.
    auto pixelAt = [&](int x, int y) {
        r.renderScene(scene);
        Image img;
        r.readScreen(img);
        return img.getPixel(x, y);
    };
    // Screen rows count from the top: row 950 of 960 is 10 units up, in the middle of the 20 x 20
    // button at the origin.
    Color4B lit = pixelAt(10, 950);
    b->setEnabled(false);
    Color4B grey = pixelAt(10, 950);
    EXPECT_EQ(lit, Color4B::WHITE);
    EXPECT_LT(grey.r, 200);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
}

TEST_F(UiTest, PanelBackgroundAndPicturesAreDrawnWithOpacity) {
    Layout* p = Layout::create(Size(40, 40));
    p->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    p->setBackGroundColor(Color3B(0, 0, 255));
    p->setBackGroundColorOpacity(255);
    scene->addChild(p);
    picture("ui_test/green.png", 10, 10, Color4B(0, 255, 0, 255));
    ImageView* img = ImageView::create("ui_test/green.png");
    // The 10 x 10 picture covers 15 to 25 inside the 40 x 40 panel, which leaves the panel's
    // corner free to show its own colour.
    img->setPosition(20, 20);  // centred in the panel
    p->addChild(img);
    Renderer r;
    r.matchDirector();
    auto at = [&](int x, int y) {
        r.renderScene(scene);
        Image shot;
        r.readScreen(shot);
        return shot.getPixel(x, y);
    };
    EXPECT_EQ(at(2, 957), Color4B(0, 0, 255, 255));  // panel corner (screen rows from the top)
    EXPECT_EQ(at(20, 940), Color4B(0, 255, 0, 255));  // picture in the middle
    EXPECT_EQ(at(60, 900), Color4B(0, 0, 0, 255));    // outside: the cleared screen
    p->setOpacity(0);  // widgets pass their opacity on to what they draw and to their children
    EXPECT_EQ(at(2, 957), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(20, 940), Color4B(0, 0, 0, 255));
    // Opacity goes back to full first, so a black corner afterwards can only come from the
    // background type.
    p->setOpacity(255);
    p->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_EQ(at(2, 957), Color4B(0, 0, 0, 255));
}

// A widget takes its size from its content until a size is set by hand; from then on new content
// is fitted to that size.
TEST_F(UiTest, SizeFollowsThePictureOrTextUnlessACustomSizeIsSet) {
    picture("ui_test/small.png", 30, 20);
    picture("ui_test/big.png", 60, 50);
    ImageView* v = ImageView::create("ui_test/small.png");
    EXPECT_EQ(v->getContentSize(), Size(30, 20));
    v->loadTexture("ui_test/big.png");
    EXPECT_EQ(v->getContentSize(), Size(60, 50));
    v->setContentSize(Size(100, 10));  // custom: the picture is stretched
    v->loadTexture("ui_test/small.png");
    EXPECT_EQ(v->getContentSize(), Size(100, 10));
    EXPECT_EQ(v->getRenderer()->getContentSize(), Size(100, 10));
    // Drops the custom size. The widget returns to 30 x 20, the size of the picture loaded while
    // the custom size was in force.
    v->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(v->getContentSize(), Size(30, 20));

    Text* t = Text::create("Hi", Label::kFallbackFont, 30);
    Size shortText = t->getContentSize();
    t->setString("Hello there");
    EXPECT_GT(t->getContentSize().width, shortText.width);
    // From here the area and not the string gives the size, so the shorter text set next does not
    // shrink it.
    t->setTextAreaSize(Size(200, 80));
    t->setString("Hi");
    EXPECT_EQ(t->getContentSize(), Size(200, 80));
    EXPECT_EQ(t->getString(), "Hi");
}

TEST_F(UiTest, MissingPictureOrFontGivesALogLineNotACrash) {
    // Must exist before the widgets are created, so that lines logged during creation are caught
    // as well.
    LogCapture logs;
    ImageView* v = ImageView::create("ui_test/not_there.png");
    Button* b = Button::create("#no_such_frame.png");
    Text* t = Text::create("12", "fonts/ui_test_no_such_font.ttf", 30);
    scene->addChild(v);
    scene->addChild(b);
    scene->addChild(t);
    // One frame with all three in the scene shows that they can also be run and not just created.
    frames(1);
    EXPECT_TRUE(logs.contains("not_there.png"));
    EXPECT_TRUE(logs.contains("no_such_frame.png"));
    EXPECT_TRUE(logs.contains("ui_test_no_such_font.ttf"));
    EXPECT_GT(v->getContentSize().width, 0);
    EXPECT_GT(t->getContentSize().width, 0);  // drawn in the fallback font
}

// A widget made from a frame takes the frame's 32 x 16 as its size, not the 64 x 32 of the whole
// sheet.
TEST_F(UiTest, SpriteFramePicturesByName) {
    picture("ui_test/sheet.png", 64, 32);
    // The key was filled by the line above, so this hands back that cached texture.
    Texture* sheet = TextureCache::getInstance().addImage("ui_test/sheet.png");
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(32, 0, 32, 16)),
                                                   "ui_test_frame.png");
    ImageView* v = ImageView::create("ui_test_frame.png", TextureResType::PLIST);
    EXPECT_EQ(v->getContentSize(), Size(32, 16));
    EXPECT_EQ(v->getRenderer()->getTextureRect(), Rect(32, 0, 32, 16));
    Button* b = Button::create("ui_test_frame.png", "", "", TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), Size(32, 16));
}

// The tree has children of different kinds, a grandchild and a raised z order, so a copy that
// loses type, depth or order is noticed.
TEST_F(UiTest, DeepCloneCopiesTheTreeAndShallowCloneOnlyTheWidget) {
    picture("ui_test/icon.png", 40, 40);
    Layout* row = Layout::create(Size(600, 120));
    row->setName("Panel_Row");
    row->setTag(7);
    row->setTagData("120,40");
    row->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    row->setBackGroundColor(Color3B(1, 2, 3));
    for (int i = 1; i <= 3; ++i) {
        ImageView* item = ImageView::create("ui_test/icon.png");
        item->setName("Item_" + std::to_string(i));
        item->setPosition(100.f * i, 60);
        item->setTouchEnabled(true);
        row->addChild(item, i == 2 ? 5 : 0);
    }
    Sprite* deco = Sprite::create("ui_test/icon.png");
    deco->setName("Deco");
    row->getChildByName("Item_1")->addChild(deco);
    Text* label = Text::create("Go", Label::kFallbackFont, 20);
    label->setName("Txt_Num");
    label->setTextColor(Color4B(9, 8, 7, 255));
    row->addChild(label);
    row->addTouchEventListener([this](Ref*, T t) { calls.push_back(std::string("row:") + name(t)); });
    row->setTouchEnabled(true);

    // clone hands back a Widget pointer; the cast succeeds only if the copy has the original's
    // real type.
    auto* copy = dynamic_cast<Layout*>(row->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "Panel_Row");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getTagData(), "120,40");
    EXPECT_EQ(copy->getContentSize(), Size(600, 120));
    EXPECT_EQ(copy->getBackGroundColor(), Color3B(1, 2, 3));
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_EQ(copy->getChildrenCount(), row->getChildrenCount());
    auto* item2 = dynamic_cast<ImageView*>(copy->getChildByName("Item_2"));
    ASSERT_NE(item2, nullptr);
    EXPECT_EQ(item2->getLocalZOrder(), 5);
    EXPECT_EQ(item2->getPosition(), Vec2(200, 60));
    EXPECT_TRUE(item2->isTouchEnabled());
    EXPECT_EQ(item2->getFile(), "ui_test/icon.png");
    EXPECT_NE(copy->findByName("Deco"), nullptr);
    // The same name but another object: the grandchild was copied and not shared between the
    // trees.
    EXPECT_NE(copy->findByName("Deco"), deco);
    auto* text = dynamic_cast<Text*>(copy->getChildByName("Txt_Num"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Go");
    EXPECT_EQ(text->getTextColor(), Color4B(9, 8, 7, 255));

    // Independent of the original.
    item2->setPosition(0, 0);
    EXPECT_EQ(row->getChildByName("Item_2")->getPosition(), Vec2(200, 60));

    // The listener came along; the copy takes touches once on screen.
    copy->setPosition(0, 0);
    scene->addChild(copy);
    // The copy covers 600 x 120 from the origin. (500, 10) is clear of the touch-enabled items,
    // the last of which is placed at x = 300, so the row itself takes the tap. The original is not
    // in the scene and cannot be the one answering.
    tap(Vec2(500, 10));
    EXPECT_EQ(calls, (Calls{"row:began", "row:ended"}));

    Widget* shallow = row->clone(false);
    EXPECT_EQ(shallow->getChildrenCount(), 0u);
    EXPECT_EQ(shallow->getName(), "Panel_Row");
}

// Items are placed once, when pushed. Later changes to the list leave the remaining positions
// alone, gaps included.
TEST_F(UiTest, ListViewStacksPushedItemsOnceAndNeverRearranges) {
    ListView* list = ListView::create();
    list->setContentSize(Size(600, 900));
    scene->addChild(list);
    std::vector<Layout*> rows;
    for (int i = 0; i < 3; ++i) {
        Layout* r = Layout::create(Size(600, 200));
        r->setName("row" + std::to_string(i));
        list->pushBackCustomItem(r);
        rows.push_back(r);
    }
    // Rows stack from the top of the 900-high list and are placed by their lower edge: 900 - 200 =
    // 700, then 500, then 300.
    EXPECT_EQ(rows[0]->getPosition(), Vec2(0, 700));
    EXPECT_EQ(rows[1]->getPosition(), Vec2(0, 500));
    EXPECT_EQ(rows[2]->getPosition(), Vec2(0, 300));
    ASSERT_EQ(list->getItems().size(), 3u);

    // Dragging one and raising its draw order moves nothing else and keeps the item order.
    rows[1]->setLocalZOrder(2);
    rows[1]->setPosition(50, 50);
    // Lets a frame pass, so a rearrangement put off until the next frame would show.
    frames(1);
    EXPECT_EQ(rows[0]->getPosition(), Vec2(0, 700));
    EXPECT_EQ(rows[2]->getPosition(), Vec2(0, 300));
    EXPECT_EQ(list->getItem(1), rows[1]);
    EXPECT_EQ(list->getIndex(rows[2]), 2);

    list->removeItem(0);
    list->removeItem(9);  // out of range: nothing
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{rows[1], rows[2]}));
    EXPECT_EQ(rows[2]->getPosition(), Vec2(0, 300));
    // Taking a row out through the node itself, and not through the list, must drop it from the
    // items too.
    rows[2]->removeFromParent();
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{rows[1]}));
    // A child added the plain way keeps its position and counts as an item.
    ImageView* tile = ImageView::create();
    tile->setPosition(123, 456);
    list->addChild(tile);
    EXPECT_EQ(tile->getPosition(), Vec2(123, 456));
    EXPECT_EQ(list->getItems().back(), tile);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0u);
}

TEST_F(UiTest, LoadingBarShowsItsPercentFromTheChosenEdge) {
    picture("ui_test/bar.png", 200, 20);
    LoadingBar* bar = LoadingBar::create("ui_test/bar.png", 25);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    struct Case {
        float set, expect;
    };
    // Values are held within 0 to 100. The 60 comes last on purpose of the drawing checks below,
    // which use the percent this loop leaves behind.
    for (Case c : {Case{25, 25}, Case{-5, 0}, Case{150, 100}, Case{60, 60}}) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.expect);
    }
    Renderer r;
    r.matchDirector();
    bar->setAnchorPoint(Vec2::ZERO);
    scene->addChild(bar);
    // Row 950 runs through the middle of the 20-high bar at the bottom of the screen. The bar's
    // red is 200 and the cleared screen's is 0, so 100 separates them.
    auto lit = [&](int x) {
        r.renderScene(scene);
        Image shot;
        r.readScreen(shot);
        return shot.getPixel(x, 950).r > 100;
    };
    EXPECT_TRUE(lit(110));   // 60 % of 200 = 120 units lit from the left
    EXPECT_FALSE(lit(130));
    // Measured from the right, the same 120 units cover x 80 to 200, so 70 is dark and 90 is lit.
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_FALSE(lit(70));
    EXPECT_TRUE(lit(90));
}

// Each character picks a cell by its distance from the first one, '0'. 'x' is 72 places on, far
// beyond the ten cells, so "9x7" is two cells or 20 units wide, while getString still returns all
// three characters.
TEST_F(UiTest, TextAtlasCutsCellsFromItsPicture) {
    picture("ui_test/digits.png", 100, 20);  // ten 10 x 20 cells, '0' to '9'
    TextAtlas* a = TextAtlas::create("120", "ui_test/digits.png", 10, 20, "0");
    EXPECT_EQ(a->getContentSize(), Size(30, 20));
    a->setString("9x7");  // 'x' lies outside the picture: skipped
    EXPECT_EQ(a->getContentSize(), Size(20, 20));
    EXPECT_EQ(a->getString(), "9x7");
}

}  // namespace
