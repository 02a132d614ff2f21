/*
 * Exercises the UI driver against a small scene: finding nodes by path, taps, drags, strokes, the
 * back key, the clock and screenshots. The fixture's boxes record what their touch listeners
 * receive, so a test can compare the driver's answer and log with what the scene really saw. Name,
 * time and point of an event sit at the same index of three vectors. Times come from the
 * Director's clock, which lets tests count frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace engine::ui;
using testing_support::EngineTest;
using testing_support::LogCapture;
using engine::testing::Driver;

namespace {

using T = Widget::TouchEventType;

// Both boxes report into the same vectors, so a touch that lands on the wrong box shows up as an
// extra entry.
class DriverTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        // Panel_Item holds Img_Food_1; another Img_Food_1 elsewhere comes first in a plain search.
        Layout* other = Layout::create(Size(50, 50));
        other->setName("Panel_Other");
        decoy = box(other, "Img_Food_1", Vec2(25, 25));
        scene->addChild(other);
        Layout* item = Layout::create(Size(300, 300));
        item->setName("Panel_Item");
        // Moves the panel off the origin so that local and world points differ: the food box at
        // local (150, 150) is centred on world (250, 250) and covers 230 to 270 on both axes.
        item->setPosition(100, 100);
        scene->addChild(item);
        food = box(item, "Img_Food_1", Vec2(150, 150));
    }
    Layout* box(Node* parent, const std::string& n, const Vec2& centre) {
        Layout* b = Layout::create(Size(40, 40));
        b->setName(n);
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setPosition(centre);
        b->setTouchEnabled(true);
        b->addTouchEventListener([this, b](Ref*, T t) {
            // Indexed by the numeric value of the event, so the order must match TouchEventType.
            const char* what[] = {"began", "moved", "ended", "canceled"};
            events.push_back(what[(int)t]);
            times.push_back(Director::getInstance().getTotalTime());
            points.push_back(t == T::BEGAN ? b->getTouchBeganPosition()
                             : t == T::MOVED ? b->getTouchMovePosition()
                                             : b->getTouchEndPosition());
        });
        parent->addChild(b);
        return b;
    }

    Driver d;
    Scene* scene = nullptr;
    Layout* food = nullptr;
    Layout* decoy = nullptr;
    std::vector<std::string> events;
    std::vector<double> times;
    std::vector<Vec2> points;
};

TEST_F(DriverTest, FindFollowsThePathOfNames) {
    EXPECT_EQ(d.find("Img_Food_1"), decoy);  // depth-first: the first one
    EXPECT_EQ(d.find("Panel_Item/Img_Food_1"), food);
    EXPECT_EQ(d.find<Layout>("Panel_Item/Img_Food_1"), food);
    EXPECT_EQ(d.find("Panel_Item"), scene->getChildByName("Panel_Item"));
    LogCapture logs;
    EXPECT_EQ(d.find("Panel_Item/Img_Food_2"), nullptr);
    EXPECT_TRUE(logs.contains("\"Img_Food_2\" not found under \"Panel_Item\""));
    // Panel_Item is a sibling of Panel_Other, so the path fails although both names exist.
    EXPECT_EQ(d.find("Panel_Other/Panel_Item"), nullptr);
    EXPECT_EQ(d.find(""), nullptr);
}

TEST_F(DriverTest, TapOnANodeThatIsNotOnScreenFailsAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* why;
        bool byNode = false;  // a node outside the scene cannot be found by its path
    };
    Node* panel = d.find("Panel_Item");
    // Each case spoils one condition and gives the text lastError() must contain. At x 900 the box
    // centre lies at 1050, beyond the 640-wide screen. In the removal case retain() keeps the
    // panel and its child alive while no parent holds them.
    const std::vector<Case> cases = {
        {"hidden", [&] { food->setVisible(false); }, "Panel_Item/Img_Food_1: hidden"},
        {"parent hidden", [&] { panel->setVisible(false); }, "hidden (its ancestor Panel_Item is hidden)"},
        {"scaled to 0", [&] { food->setScale(0); }, "scaled to 0"},
        {"off screen", [&] { panel->setPosition(900, 100); }, "off screen"},
        {"not in the scene", [&] { panel->retain(); panel->removeFromParentAndCleanup(false); },
         "Img_Food_1: not in the running scene", true},
        {"missing", [&] { food->setName("x"); }, "Panel_Item/Img_Food_1: not found"},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_FALSE(c.byNode ? d.tap(food) : d.tap("Panel_Item/Img_Food_1")) << c.what;
        EXPECT_NE(d.lastError().find(c.why), std::string::npos) << c.what << ": " << d.lastError();
        EXPECT_TRUE(events.empty()) << c.what;
        // Put everything back.
        if (!panel->getParent()) {
            scene->addChild(panel);
            panel->release();
        }
        food->setName("Img_Food_1");
        food->setVisible(true);
        food->setScale(1);
        panel->setVisible(true);
        panel->setPosition(100, 100);
    }
    // The cast picks the node overload, as tap() also accepts a path or a point.
    EXPECT_FALSE(d.tap((Node*)nullptr));
    EXPECT_TRUE(d.tap("Panel_Item/Img_Food_1"));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(points[0], Vec2(250, 250));  // the node's centre in world space
    EXPECT_NE(d.logText().find("claimed by Img_Food_1"), std::string::npos) << d.logText();
}

TEST_F(DriverTest, ATapThatNoListenerTakesFails) {
    // The node's centre, then a point, then the node under an untouchable cover.
    EXPECT_TRUE(d.tap(Vec2(250, 250)));
    // This point is clear of both boxes: the decoy covers 5 to 45 and the food box 230 to 270.
    EXPECT_FALSE(d.tap(Vec2(600, 800)));
    EXPECT_NE(d.lastError().find("not claimed"), std::string::npos) << d.lastError();
    food->setTouchEnabled(false);
    EXPECT_FALSE(d.tap(food));
    EXPECT_FALSE(d.tap("Panel_Item/Img_Food_1"));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(DriverTest, DragMovesOneStepPerFrameOnTheVirtualClock) {
    const double start = Director::getInstance().getTotalTime();
    // Four steps over 200 units put the moves at x 300, 350, 400 and 450. The box ends at 270, so
    // the lift is outside it and arrives as canceled.
    ASSERT_TRUE(d.drag("Panel_Item/Img_Food_1", Vec2(450, 250), 4));
    ASSERT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "canceled"}));
    const double frame = 1.0 / 60.0;
    // Began falls on frame 0, the moves on frames 1 to 4 and the lift on frame 5.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] - start, frame * (double)i, 1e-9) << i;
    EXPECT_EQ(points[1], Vec2(300, 250));
    EXPECT_EQ(points[4], Vec2(450, 250));
    // One more frame runs after the lift, which makes six.
    EXPECT_NEAR(Director::getInstance().getTotalTime() - start, frame * 6, 1e-9);

    // Dragging out and back in ends inside.
    events.clear();
    // Zero steps still produce one move, and the lift at the start point is inside the box.
    d.drag(Vec2(250, 250), Vec2(250, 250), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(DriverTest, StrokeSpreadsItsPointsOverTheDuration) {
    std::vector<Vec2> path = {Vec2(240, 240), Vec2(250, 245), Vec2(255, 250), Vec2(260, 260), Vec2(262, 262)};
    const double start = Director::getInstance().getTotalTime();
    // Five points leave four gaps, so 0.4 s gives 0.1 s, or six frames, per gap. The path stays
    // inside the box, hence ended and not canceled.
    d.stroke(path, 0.4);
    // The first point is the began, the other four are moves and the lift adds one event.
    ASSERT_EQ(events.size(), path.size() + 1);
    EXPECT_EQ(events.front(), "began");
    EXPECT_EQ(events.back(), "ended");
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(points[i], path[i]);
        EXPECT_NEAR(times[i] - start, 0.1 * (double)i, 1.0 / 60.0) << i;  // on the frame nearest its time
        EXPECT_GE(times[i], times[i - 1]);
    }
    d.stroke({}, 1.0);  // nothing
    EXPECT_EQ(events.size(), path.size() + 1);
}

TEST_F(DriverTest, PressMoveReleaseAndASecondPressWhileDown) {
    d.press(Vec2(250, 250));
    // (10, 10) lies in the decoy, so a second press that got through would add another began.
    d.press(Vec2(10, 10));  // one finger only
    d.move(Vec2(255, 255));
    d.release(Vec2(255, 255));
    d.release(Vec2(255, 255));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_NE(d.logText().find("ignored: a touch is already down"), std::string::npos);
    EXPECT_NE(d.logText().find("ignored: no touch is down"), std::string::npos);

    events.clear();
    d.press(Vec2(250, 250));
    // The finger is still inside the box, so canceled comes from cancel() and not from the
    // position.
    d.cancel();
    EXPECT_EQ(events, (std::vector<std::string>{"began", "canceled"}));
}

TEST_F(DriverTest, BackReportsWhoTookTheKey) {
    EXPECT_FALSE(d.back());
    Layer* dialog = Layer::create();
    dialog->setName("AlertDialog");
    scene->addChild(dialog, 10);
    auto* l = EventListenerKeyboard::create();
    int seen = 0;
    l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event* e) {
        if (k != EventKeyboard::KeyCode::KEY_BACK) return;
        ++seen;
        // Once the listener has stopped the event, back() returns true and the log names the node
        // the listener is bound to.
        e->stopPropagation();
    };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, dialog);
    EXPECT_TRUE(d.back());
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(d.log().back(), "back: taken by AlertDialog");
}

TEST_F(DriverTest, ScreenshotWritesAPng) {
    const std::string path = _tmp + "/shot.png";
    ASSERT_TRUE(d.screenshot(path));
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    EXPECT_EQ(img.getWidth(), 640);
    EXPECT_EQ(img.getHeight(), 960);
    EXPECT_FALSE(d.screenshot("/no/such/folder/shot.png"));
}

TEST_F(DriverTest, AdvanceRunsWholeFramesOfGameTime) {
    const uint64_t before = Director::getInstance().getTotalFrames();
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    // 0.49 s is 29.4 frames, just short of the timer. The next 0.02 s brings the total to 0.51 s,
    // and the timer fires once.
    d.advance(0.49);
    EXPECT_EQ(fired, 0);
    d.advance(0.02);
    EXPECT_EQ(fired, 1);
    d.advance(0);
    d.advance(-1);
    EXPECT_GE(Director::getInstance().getTotalFrames() - before, 30u);
}

}  // namespace
