// Gesture items: flying onto their target, taking taps or strokes, hits at "OnHit", the end of the
// job; and how an animation item is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Entity/AniList.h"
#include "Entity/Item.h"
#include "GUI/Item/LiquidDetergenWidget.h"
#include "framework/ConfigDataCenter.h"
#include "engine/particle.h"
#include "engine/timeline.h"
#include "item_fixture.h"
#include "touch/CTouchManager.h"

using engine::Vec2;
using engine::ui::Widget;
using item_tests::ItemRoomTest;

namespace {
using Strings = std::vector<std::string>;

// Frames of the shipped gesture animations at 60 per second.
constexpr double kTrigger = 20 / 60.0;       // "aniTrigger"
// At 60 frames a second the hit lasts about 0.67 s and "OnHit" comes about 0.32 s after its start.
// Tests that stop between the two rely on these lengths, so they must change together with the
// animation files.
constexpr double kHit = 40 / 60.0;           // "aniHit", "OnHit" 19 frames in
constexpr double kTriggerStand = 20 / 60.0;  // "aniTriggerStand"

// Returns 41 points whose first and last coincide, so the stroke closes. It starts at (x, y +
// radius), and a quarter of the way, at k = 10, it is at (x - radius, y).
std::vector<Vec2> circle(Vec2 centre, float radius) {
    std::vector<Vec2> points;
    for (int k = 0; k <= 40; ++k) {
        double a = 2.0 * M_PI * k / 40.0;
        points.emplace_back(centre.x - radius * float(std::sin(a)), centre.y + radius * float(std::cos(a)));
    }
    return points;
}

class GestureItemTest : public ItemRoomTest {
protected:
    // Drags the item from its home onto its target and lets it arrive.
    void flyOnto(ItemWidget* item, const Vec2& home, const Vec2& over) {
        // The item is taken in hand for one frame before it moves. It must be disabled as soon as
        // the move brings it over the target, before the finger lifts. The ASSERT ends only this
        // helper, so the test itself goes on after a failure.
        driver.press(home);
        driver.frames(1);
        driver.move(over);
        ASSERT_FALSE(item->isEnabled());
        driver.release(over);
        driver.frames(3);
    }
    Vec2 centreOf(ItemWidget* item) { return engine::testing::Driver::centreOf(item); }
    // Replaces the item's hit and finish callbacks. Each hit stores the target's counter as the
    // room would see it, and the finish marks the item as done, which decides whether it is hidden
    // or stays visible at home afterwards. Tests that leave this out see the item come back.
    void recordTags(ItemWidget* item) {
        item->_hitCallback = [this](ItemWidget* it) {
            events.push_back("hit");
            tagsAtHit.push_back(it->getTargetWidget()->getTag());
        };
        item->_finishTriggerCallback = [this](ItemWidget* it) {
            events.push_back("finish");
            it->_isDone = true;
        };
    }
    // The target's tag, which counts the hits still wanted, at the moment of each hit callback.
    std::vector<int> tagsAtHit;
};

}  // namespace

TEST_F(GestureItemTest, AnimationItemIsBuiltWithItsTimelineHintAndTouchLayer) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(dynamic_cast<LiquidDetergenWidget*>(item), nullptr);
    Widget* image = widget("Img_Detergent");
    engine::Node* render = item->getRender();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->getParent(), item);
    EXPECT_EQ(render->getName(), "Node_Item_Liquid_2");
    // Half the image's size on each axis puts the drawn node in the middle of the image.
    EXPECT_EQ(render->getPosition(), Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));

    ASSERT_NE(item->_actionTimeline, nullptr);
    // The timeline runs as an action of the render node, and the tag is the way to find it there.
    EXPECT_EQ(render->getActionByTag(ItemWidget::kTimelineTag), item->_actionTimeline);
    EXPECT_TRUE(item->_actionTimeline->isPlaying());
    // One second is longer than the first 40 frames, so a timeline that did not loop would have
    // stopped or run on into the next animation.
    driver.advance(1.0);
    EXPECT_TRUE(item->_actionTimeline->isPlaying()) << "aniStand loops";
    EXPECT_LE(item->_actionTimeline->getCurrentFrame(), 40) << "stands in aniStand";

    ASSERT_NE(item->_gestureTips, nullptr);
    EXPECT_EQ(item->_gestureTips->getParent(), render);
    EXPECT_FALSE(item->_gestureTips->isVisible());
    // The hint takes its place from a marker node in the layout, so moving the marker moves the
    // hint.
    EXPECT_EQ(item->_gestureTips->getPosition(), render->getChildByName("Img_Dot_Tips")->getPosition());

    ASSERT_NE(item->_touchManager, nullptr);
    EXPECT_EQ(item->_touchManager->getParent(), item);
    EXPECT_FALSE(item->_touchManager->isListening()) << "deaf until the item is on its target";
}

TEST_F(GestureItemTest, TapItemFliesWaitsTakesTapsAndFinishesAtZero) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    Widget* washer = widget("Img_Washer");  // wants 3 hits
    Widget* image = widget("Img_Detergent");
    // The target has to be set before the flight, for the drag to have something to hit.
    item->setTargetWidget(washer);
    recordTags(item);

    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    EXPECT_EQ((Strings{"touch", "move"}), events) << "no trigger callback on a gesture flight";
    // The finger let go at (330, 470), ten units off on each axis, yet the image ends on the
    // target's point.
    EXPECT_EQ(image->getPosition(), Vec2(320, 480)) << "on the target's own point";
    EXPECT_TRUE(item->_touchManager->isListening());
    EXPECT_TRUE(item->_gestureTips->isVisible());
    EXPECT_TRUE(item->_actionTimeline->isPlaying()) << "aniTrigger";
    EXPECT_EQ(effectsPlayed().back(), "sounds/item/tool_arrive.ogg");
    // Taken after the flight, because taps must meet the bottle where it now stands and not at its
    // home.
    const Vec2 bottle = centreOf(item);

    // A tap while "aniTrigger" plays is lost.
    EXPECT_TRUE(driver.tap(bottle));
    driver.advance(kTrigger);
    EXPECT_FALSE(item->_actionTimeline->isPlaying());
    // Still 3: the lost tap is not kept until the animation is over either.
    EXPECT_EQ(washer->getTag(), 3);
    EXPECT_TRUE(item->_gestureTips->isVisible());

    // Strokes do not count for a tap item.
    driver.stroke(circle(Vec2(320, 600), 80), 0.4);
    // Long enough for a hit to start if the stroke had been taken; the whole hit would need 0.67
    // s.
    driver.advance(0.5);
    EXPECT_EQ(washer->getTag(), 3);
    EXPECT_FALSE(item->_isHitPlaying);

    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        EXPECT_TRUE(driver.tap(bottle));
        // A tap is not acted on at once but reported 0.2 s later, so a check right after the tap
        // would come too early.
        driver.advance(0.2);
        EXPECT_TRUE(item->_isHitPlaying) << "the tap is taken 0.2 s after it";
        EXPECT_FALSE(item->_gestureTips->isVisible());
        // Taps during the hit are lost, not queued.
        EXPECT_TRUE(driver.tap(bottle));
        EXPECT_TRUE(driver.tap(bottle));
        // Waits for the hit, the return to standing and a small margin, about 1.1 s, so that the
        // item is ready for the next tap.
        driver.advance(kHit + kTriggerStand + 0.1);
        EXPECT_EQ(washer->getTag(), 3 - hit);
        EXPECT_FALSE(item->_isHitPlaying);
    }
    // The first hit already shows 2, so the counter is lowered before the callback is called.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), tagsAtHit);
    // The finish comes once, after the last hit animation has ended, and not at the moment the
    // counter reaches 0.
    EXPECT_EQ((Strings{"touch", "move", "hitBegan", "hit", "hitEnd", "hitBegan", "hit", "hitEnd", "hitBegan", "hit",
                       "hitEnd", "finish"}),
              events);
    EXPECT_FALSE(item->_touchManager->isListening());
    EXPECT_FALSE(item->_gestureTips->isVisible());

    // Home, hidden off-screen because the room marked it done.
    driver.advance(1.0);
    EXPECT_FALSE(image->isVisible());
    // The hidden image is also moved away from the target, so nothing is left at (320, 480) to
    // take a touch.
    EXPECT_EQ(image->getPosition(), Vec2(-960, -960));
    EXPECT_FALSE(driver.tap(Vec2(320, 480))) << "the item is done: nothing takes the touch";
    driver.advance(1.0);
    EXPECT_EQ(washer->getTag(), 0);
}

TEST_F(GestureItemTest, OneGestureInOrderForTheRoom) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    Widget* washer = widget("Img_Washer");
    // One wanted hit makes the first tap the last one as well, so the whole sequence can be seen
    // in one go.
    washer->setTag(1);
    item->setTargetWidget(washer);
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    driver.advance(kTrigger);
    // The flight has already left events and sounds; they are cleared so that the comparisons
    // below hold only what the tap brings.
    events.clear();
    auto* rec = engine::AudioEngine::getInstance().recording();
    rec->clearCalls();

    EXPECT_TRUE(driver.tap(centreOf(item)));
    driver.advance(2.0);
    EXPECT_EQ((Strings{"hitBegan", "hit", "hitEnd", "finish"}), events);
    // The first sound belongs to the hit and the second to the item coming back home after the
    // job.
    EXPECT_EQ((Strings{"sounds/item/detergent_pour.ogg", "sounds/item/item_drop.ogg"}), effectsPlayed());
    EXPECT_EQ(widget("Img_Detergent")->getPosition(), Vec2(440, 140)) << "not done: visible at home";
    EXPECT_TRUE(widget("Img_Detergent")->isVisible());
}

TEST_F(GestureItemTest, DetergentHitPoursBehindTheBottleAndTheEffectGoes) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    item->setTargetWidget(widget("Img_Washer"));
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    driver.advance(kTrigger);
    EXPECT_TRUE(driver.tap(centreOf(item)));
    // The counter drops at "OnHit", 19 frames into "aniHit", not before.
    driver.advance(0.2 + 15 / 60.0);
    // 15 frames of the hit have passed and "OnHit" is at 19, so the counter has not moved yet.
    EXPECT_EQ(widget("Img_Washer")->getTag(), 3);
    EXPECT_TRUE(item->_isHitPlaying);
    // Six more frames make 21, just past the event.
    driver.advance(6 / 60.0);
    ASSERT_EQ(widget("Img_Washer")->getTag(), 2);
    engine::ParticleSystem* pour = nullptr;
    // The effect is added to the render node while the test runs, so it is looked for by type
    // among the children. If there is none, pour stays null and the ASSERT stops the test.
    for (engine::Node* child : item->getRender()->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) pour = p;
    ASSERT_NE(pour, nullptr);
    EXPECT_EQ(pour->getFile(), LiquidDetergenWidget::kPourEffect);
    EXPECT_TRUE(pour->isLoaded());
    // A z-order below 0 puts the effect behind the bottle.
    EXPECT_EQ(pour->getLocalZOrder(), -1);
    EXPECT_EQ(pour->getPosition(), item->getRender()->getChildByName("Img_Dot_Tips")->getPosition());
    // The effect has to end and take itself away in this time, or each hit would leave one more
    // node behind.
    driver.advance(3.0);
    for (engine::Node* child : item->getRender()->getChildren())
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr) << "the effect removes itself";
}

TEST_F(GestureItemTest, StrokeItemTakesAnyStrokeAndIgnoresTaps) {
    ItemWidget* item = makeItem("Img_WateringCan", 7);  // strokes, flower wants 4
    Widget* flower = widget("Img_Flower");
    item->setTargetWidget(flower);
    recordTags(item);
    flyOnto(item, Vec2(560, 120), Vec2(530, 450));
    driver.advance(kTrigger);
    // Read after the flight, when the can stands at the flower.
    const Vec2 can = centreOf(item);

    EXPECT_TRUE(driver.tap(can));
    EXPECT_TRUE(driver.tap(can));  // a double tap
    // Five units beside the centre is still on the can. None of the three taps may lower the
    // counter.
    EXPECT_TRUE(driver.tap(Vec2(can.x + 5, can.y)));
    driver.advance(1.0);
    EXPECT_EQ(flower->getTag(), 4);

    // A circle, a swipe, a scribble no template matches (reported as unknown) and a still finger
    // held long enough (a click) on another part of the screen.
    std::vector<Vec2> swipe, spiral;
    // The finger goes from x = 100 to 390 in steps of 10 and then back to 100, all at y = 300.
    for (int i = 0; i < 30; ++i) swipe.emplace_back(100.f + 10.f * i, 300.f);
    for (int i = 1; i < 30; ++i) swipe.emplace_back(390.f - 10.f * i, 300.f);
    for (int i = 0; i < 60; ++i) {
        // The radius is 10 * t and grows from 0 to 177 over the 60 points, nearly three turns
        // around (300, 400).
        double t = i * 0.3;
        spiral.emplace_back(float(300 + t * 10 * std::cos(t)), float(400 + t * 10 * std::sin(t)));
    }
    const std::vector<std::vector<Vec2>> strokes = {circle(Vec2(300, 300), 90), swipe, spiral};
    for (size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE(i);
        // The strokes are drawn away from the can as well: where on the screen they lie does not
        // matter.
        driver.stroke(strokes[i], 0.4);
        driver.advance(kHit + kTriggerStand + 0.1);
        // Each stroke counts once, whatever its shape: 3 after the circle, 2 after the swipe and 1
        // after the spiral.
        EXPECT_EQ(flower->getTag(), 3 - static_cast<int>(i));
    }
    // Pressed for 0.3 s without moving. The wait after the release is as long as for a stroke, so
    // a hit would have had time to show.
    driver.press(Vec2(100, 800));
    driver.advance(0.3);
    driver.release(Vec2(100, 800));
    driver.advance(kHit + kTriggerStand + 0.1);
    EXPECT_EQ(flower->getTag(), 1) << "a long still touch is a click, not a stroke";

    // The fourth counted stroke brings the flower from 1 to 0 and ends the job.
    driver.stroke(circle(Vec2(300, 300), 90), 0.4);
    driver.advance(2.0);
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), tagsAtHit);
    EXPECT_EQ(std::count(events.begin(), events.end(), "hit"), 4);
    EXPECT_EQ(events.back(), "finish");
    // recordTags marked the item as done, so it is hidden once it is back.
    EXPECT_FALSE(widget("Img_WateringCan")->isVisible());
}

TEST_F(GestureItemTest, ShortTouchesAwayFromTheItemAreNoHits) {
    // After a double tap on the item, short touches elsewhere on the screen report nothing.
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    Widget* washer = widget("Img_Washer");
    item->setTargetWidget(washer);
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    driver.advance(kTrigger);
    EXPECT_TRUE(driver.tap(centreOf(item)));
    // The second tap follows straight after the first, before that one is reported. Together they
    // make one hit, and the counter goes from 3 to 2.
    EXPECT_TRUE(driver.tap(centreOf(item)));
    driver.advance(kHit + kTriggerStand + 0.1);
    ASSERT_EQ(washer->getTag(), 2);
    for (Vec2 p : {Vec2(50, 900), Vec2(600, 50), Vec2(100, 300)}) {
        // The touch layer takes the touch, hence true, but no hit may follow from it.
        EXPECT_TRUE(driver.tap(p));
        driver.advance(kHit + kTriggerStand + 0.1);
    }
    EXPECT_EQ(washer->getTag(), 2);
}

TEST_F(GestureItemTest, ChangingTheTargetFliesThereHalfASecondLater) {
    ItemWidget* item = makeItem("Img_WateringCan", 7);
    Widget* flower = widget("Img_Flower");
    // No drag is needed: the change of target alone starts the flight after its delay.
    item->changeTargetWidget(flower);
    EXPECT_EQ(item->getTargetWidget(), flower);
    // Just short of the half second, so the image must still be at home. The second wait covers
    // the rest of the delay and the flight.
    driver.advance(0.45);
    EXPECT_EQ(widget("Img_WateringCan")->getPosition(), Vec2(560, 120));
    driver.advance(0.5);
    EXPECT_EQ(widget("Img_WateringCan")->getPosition(), Vec2(520, 460));
    // Arriving this way opens the item to gestures just as a flight after a drag does.
    EXPECT_TRUE(item->_touchManager->isListening());
}

TEST_F(GestureItemTest, PickUpAndDropPlayTheirAnimations) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    // True when the timeline stands inside the named animation, both end frames included. A name
    // the timeline lacks fails the test.
    auto frameIn = [&](const char* name) {
        int start = 0, end = 0;
        EXPECT_TRUE(item->_actionTimeline->getAnimationRange(name, start, end)) << name;
        const int f = item->_actionTimeline->getCurrentFrame();
        return f >= start && f <= end;
    };
    driver.press(Vec2(440, 140));
    driver.frames(2);
    EXPECT_TRUE(frameIn("aniTouch"));
    // No target is set, so the release at (100, 500) is a plain drop and not a hit.
    driver.move(Vec2(100, 500));
    driver.release(Vec2(100, 500));
    driver.frames(2);
    EXPECT_TRUE(frameIn("aniRelease"));
    driver.advance(0.5);
    EXPECT_FALSE(item->_actionTimeline->isPlaying()) << "aniRelease plays once";
}

TEST_F(GestureItemTest, RoomMayRemoveTheToolFromItsCallbacks) {
    // The item and its timeline stay valid until the callbacks are over; frames later they are gone.
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    Widget* washer = widget("Img_Washer");
    washer->setTag(1);
    item->setTargetWidget(washer);
    // Taking the image out removes the item with it while the item is still in the middle of its
    // own callback.
    item->_finishTriggerCallback = [this](ItemWidget* it) {
        events.push_back("finish");
        it->_itemImage->removeFromParent();
    };
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    driver.advance(kTrigger);
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    driver.advance(2.0);
    EXPECT_EQ(driver.find("Img_Detergent"), nullptr);
    EXPECT_EQ(events.back(), "finish");
    EXPECT_FALSE(driver.tap(Vec2(320, 480))) << "the item is gone";
    // A stroke on the empty place shows that no touch layer of the removed item is still
    // listening.
    driver.stroke(circle(Vec2(300, 300), 90), 0.4);
    driver.advance(1.0);
    EXPECT_EQ(washer->getTag(), 0);
}

TEST_F(GestureItemTest, StoppedRenderActionsLeaveTheItemSafe) {
    // Someone stops every action of the render: the item still holds its timeline.
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    item->setTargetWidget(widget("Img_Washer"));
    // The render lets go of the timeline here, so only the item's own reference keeps it alive for
    // the calls that follow.
    item->getRender()->stopAllActions();
    driver.advance(0.1);
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    // Far longer than the 0.2 s and the 19 frames a hit would need. The timeline no longer moves
    // forward, so "OnHit" is not reached.
    driver.advance(1.0);
    EXPECT_EQ(widget("Img_Washer")->getTag(), 3) << "a timeline that no longer runs gives no hits";
}

namespace {
// Gives the blue detergent (item 5, animation 10) another node file while alive.
class SwappedBottleAnimation {
public:
    // Replaces the whole table, so the row of the tap hint (20) has to be given again beside the
    // changed row 10.
    explicit SwappedBottleAnimation(const char* file) {
        const std::string text = std::string(R"([{"ID": 10, "FilePath": ")") + file +
                                 R"(", "FileName": "x", "AniName": "aniStand"},
                                 {"ID": 20, "FilePath": "ui/Node_Item_Tips_Tap.csb", "AniName": "aniTips"}])";
        _doc.Parse(text.c_str());
        AniList::getInstance()->initAniList(&_doc);
    }
    // AniList is shared by all tests, so the configured table goes back in. This runs before _doc
    // is destroyed, so the list is refilled while its source still exists.
    ~SwappedBottleAnimation() { AniList::getInstance()->initAniList(ConfigDataCenter::getInstance()->animation()); }

private:
    JsonDocument _doc;
};
}  // namespace

TEST_F(GestureItemTest, HitEventsCountDownWhateverTheirNumber) {
    struct Case {
        const char* file;
        // The counter starts at 1: without "OnHit" it stays there, and with two events in one hit
        // it goes to 0 and then to -1.
        int tagAfterOneHit;
        bool finished;
    };
    // Without "OnHit" the job never ends; two of them count twice and may pass below 0.
    const Case cases[] = {{"ui/Node_Test_NoHit.csb", 1, false}, {"ui/Node_Test_TwoHits.csb", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Must be in place before makeItem, which takes the bottle's node and timeline from the
        // table.
        SwappedBottleAnimation swap(c.file);
        events.clear();
        Widget* washer = widget("Img_Washer");
        washer->setTag(1);
        // Each case uses a different image, so the second does not depend on where the first left
        // its own. Both are built from item record 5.
        const std::string image = c.finished ? "Img_Detergent" : "Img_WateringCan";
        const Vec2 home = worldOf(widget(image));
        ItemWidget* item = makeItem(image, 5, GAME_ITEM_LIQUID_DETERGENT);
        ASSERT_NE(item, nullptr);
        // Drops "ui/" (3 characters) and ".csb" (4), hence 7 less: "ui/Node_Test_NoHit.csb" gives
        // "Node_Test_NoHit". This proves that the swapped file is in use.
        ASSERT_EQ(item->getRender()->getName(), std::string(c.file).substr(3, std::string(c.file).size() - 7));
        item->setTargetWidget(washer);
        flyOnto(item, home, Vec2(330, 470));
        driver.advance(kTrigger);
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        driver.advance(kHit + kTriggerStand + 0.3);
        EXPECT_EQ(washer->getTag(), c.tagAfterOneHit);
        EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), c.finished ? 1 : 0);
        // An unfinished item goes on waiting for gestures, while a finished one no longer listens.
        EXPECT_EQ(item->_touchManager->isListening(), !c.finished);
        item->removeFromParent();  // a waiting item would take the next case's taps too
    }
}

namespace {
// Puts another animation table in place while alive.
class SwappedAnimations {
public:
    // The table is complete in itself: a record not given here is missing for the whole life of
    // the object.
    explicit SwappedAnimations(const char* json) {
        _doc.Parse(json);
        AniList::getInstance()->initAniList(&_doc);
    }
    // Puts the configured table back, also when an ASSERT leaves the test early.
    ~SwappedAnimations() { AniList::getInstance()->initAniList(ConfigDataCenter::getInstance()->animation()); }

private:
    JsonDocument _doc;
};

// The document ends with this function, so the Item lives on its own copies. The caller owns the
// row and must keep it as long as an item points to it.
std::unique_ptr<Item> rowFrom(const std::string& json) {
    JsonDocument doc;
    doc.Parse(json.c_str());
    return std::make_unique<Item>(doc);
}

// Both end frames count as inside, so an animation that has stopped on its last frame still
// matches.
bool frameIn(ItemWidget* item, const char* name) {
    int start = 0, end = 0;
    EXPECT_TRUE(item->_actionTimeline->getAnimationRange(name, start, end)) << name;
    const int f = item->_actionTimeline->getCurrentFrame();
    return f >= start && f <= end;
}
}  // namespace

TEST_F(GestureItemTest, PickUpAnimationsFollowTheAnimationAndTriggerTypes) {
    struct Case {
        const char* name;
        int aniType, triggerType;
        double held;                // seconds between press and release
        const char* whileHeld;      // animation shown just before the release
        bool loopsWhileHeld;
        const char* afterRelease;   // animation shown 1 s after the release
        bool playingAfterRelease;
    };
    // Animation type 1 with trigger type 1 is the wiping item that has a drag animation. With
    // trigger type 0 it keeps the pick-up animation, and with animation type 2 it goes on
    // standing.
    const Case cases[] = {
        // A wiping animation item drags in "aniDraging" once "aniTouch" is over...
        {"wipe, held", 1, 1, 0.5, "aniDraging", true, "aniRelease", false},
        // ...and a drop during "aniTouch" does not bring "aniDraging" after "aniRelease".
        {"wipe, dropped at once", 1, 1, 2 / 60.0, "aniTouch", false, "aniRelease", false},
        {"placing", 1, 0, 0.5, "aniTouch", false, "aniRelease", false},
        // Other animation types keep standing.
        {"animation type 2", 2, 1, 0.5, "aniStand", true, "aniStand", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = rowFrom(R"({"ID": 5, "AniType": )" + std::to_string(c.aniType) + R"(, "TriggerType": )" +
                           std::to_string(c.triggerType) +
                           R"(, "ArmatureID": 10, "CollisionType": 1, "StandScale": 100, "TouchScale": 100,
                              "SoundID": "{0}"})");
        ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
        ASSERT_NE(item, nullptr);
        // The item is built from its normal table row first; from here on it reads the types of
        // the case. The item does not own this row.
        item->_itemData = row.get();
        driver.press(Vec2(440, 140));
        // 0.5 s lets "aniTouch" run out, while 2 / 60.0 releases the item in the middle of it.
        driver.advance(c.held);
        EXPECT_TRUE(frameIn(item, c.whileHeld)) << item->_actionTimeline->getCurrentFrame();
        // Looping alone is not enough, since a stopped timeline may keep that setting, so both are
        // asked.
        EXPECT_EQ(item->_actionTimeline->isPlaying() && item->_actionTimeline->isLooping(), c.loopsWhileHeld);
        driver.release(Vec2(440, 140));
        // One second is enough for "aniRelease" to end and for a wrongly queued "aniDraging" to
        // show itself.
        driver.advance(1.0);
        EXPECT_TRUE(frameIn(item, c.afterRelease)) << item->_actionTimeline->getCurrentFrame();
        EXPECT_EQ(item->_actionTimeline->isPlaying(), c.playingAfterRelease);
        // Takes the item off the image before row goes out of scope, and leaves the image empty
        // for the next case.
        widget("Img_Detergent")->removeAllChildren();
    }
}

TEST_F(GestureItemTest, GestureFlightGoesToTheFirstTargetWhicheverWasHit) {
    ItemWidget* item = makeItem("Img_WateringCan", 7);
    Widget* flower = widget("Img_Flower");
    Widget* washer = widget("Img_Washer");
    // The order of these two calls matters: the flower becomes the first target and so the one the
    // gesture works on.
    item->setTargetWidget(flower);
    item->setTargetWidget(washer);
    flyOnto(item, Vec2(560, 120), Vec2(330, 470));
    // The drop at (330, 470) touches the washer, and the item does remember that, although it
    // flies to the flower.
    EXPECT_EQ(item->getCollideTarget(), washer);
    driver.advance(kTrigger + 0.3);
    EXPECT_EQ(widget("Img_WateringCan")->getPosition(), Vec2(520, 460)) << "on the first target, uncorrected";

    driver.stroke(circle(Vec2(300, 300), 90), 0.4);
    driver.advance(kHit + kTriggerStand + 0.1);
    EXPECT_EQ(flower->getTag(), 3) << "hits count on the first target";
    // Still 3: the widget that was hit on the way loses nothing.
    EXPECT_EQ(washer->getTag(), 3);
}

TEST_F(GestureItemTest, MissingAnimationOrHintRecords) {
    struct Case {
        const char* name;
        const char* table;
        // Whether the item has a drawn node. Its timeline and touch layer depend on that node, so
        // one flag covers all three.
        bool render;
    };
    const Case cases[] = {
        {"no animation record: nothing drawn, nothing to hit with",
         R"([{"ID": 20, "FilePath": "ui/Node_Item_Tips_Tap.csb", "AniName": "aniTips"}])", false},
        {"no hint record: plays without a hint",
         R"([{"ID": 10, "FilePath": "ui/Node_Item_Liquid_2.csb", "AniName": "aniStand"}])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Swapped before the item is built, because the missing record has to be noticed while
        // building.
        SwappedAnimations swap(c.table);
        events.clear();
        Widget* washer = widget("Img_Washer");
        washer->setTag(1);
        ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
        ASSERT_NE(item, nullptr);
        Widget* image = widget("Img_Detergent");
        EXPECT_TRUE(image->isTouchEnabled());
        // The image itself turns invisible in both cases yet keeps taking touches, so the item can
        // still be dragged when nothing is drawn.
        EXPECT_EQ(image->getOpacity(), 0);
        EXPECT_EQ(item->_gestureTips, nullptr);
        EXPECT_EQ(item->getRender() != nullptr, c.render);
        EXPECT_EQ(item->_actionTimeline != nullptr, c.render);
        EXPECT_EQ(item->_touchManager != nullptr, c.render);
        item->setTargetWidget(washer);
        // The flight does not need an animation, so it must work in both cases.
        flyOnto(item, Vec2(440, 140), Vec2(330, 470));
        driver.advance(kTrigger);
        EXPECT_EQ(driver.tap(Vec2(320, 480)), c.render) << "only a drawn item takes the tap";
        driver.advance(2.0);
        // With a drawn item the tap brings 1 down to 0. Without one there is no touch layer and no
        // timeline, so the counter and the finish stay untouched.
        EXPECT_EQ(washer->getTag(), c.render ? 0 : 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), c.render ? 1 : 0);
        item->removeFromParent();
        // The case has moved the image to the target, so it goes back home to be picked up there
        // by the next one.
        image->setPosition(Vec2(440, 140));
        image->setVisible(true);
    }
}

TEST_F(GestureItemTest, ItemMayStayOnItsTargetAfterItsLastHit) {
    ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    Widget* washer = widget("Img_Washer");
    washer->setTag(1);
    item->setTargetWidget(washer);
    // Switches off the flight home, but not the end of the job: the finish is still reported and
    // the item still stops listening.
    item->_isRestoreAfterGesture = false;
    flyOnto(item, Vec2(440, 140), Vec2(330, 470));
    driver.advance(kTrigger);
    auto* rec = engine::AudioEngine::getInstance().recording();
    // Drops the sounds of the flight, so that a release sound could only come from the end of the
    // job.
    rec->clearCalls();
    events.clear();
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    driver.advance(2.0);
    EXPECT_EQ((Strings{"hitBegan", "hit", "hitEnd", "finish"}), events);
    EXPECT_EQ((Strings{"sounds/item/detergent_pour.ogg"}), effectsPlayed()) << "no release sound";
    // The image stays on the target's point instead of its home at (440, 140).
    EXPECT_EQ(widget("Img_Detergent")->getPosition(), Vec2(320, 480));
    EXPECT_TRUE(widget("Img_Detergent")->isVisible());
    EXPECT_TRUE(frameIn(item, "aniRelease"));
    EXPECT_FALSE(item->_touchManager->isListening());
}

TEST_F(GestureItemTest, TapPendingAtTheLastHitIsNoHitAfterTheJob) {
    // A tap made in the last frames of the last "aniHit" would be reported 0.2 s later, when the
    // job is over and the timeline may be idle again: it must not hit or finish a second time.
    for (int framesBeforeEnd = 0; framesBeforeEnd <= 4; ++framesBeforeEnd) {
        SCOPED_TRACE(framesBeforeEnd);
        events.clear();
        Widget* washer = widget("Img_Washer");
        washer->setTag(1);
        Widget* image = widget("Img_Detergent");
        // The round before has moved and perhaps scaled the image, and the item is built from its
        // present state, so it is put back before makeItem.
        image->setPosition(Vec2(440, 140));
        image->setVisible(true);
        image->setScale(1.0f);
        ItemWidget* item = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
        ASSERT_NE(item, nullptr);
        item->setTargetWidget(washer);
        flyOnto(item, Vec2(440, 140), Vec2(330, 470));
        driver.advance(kTrigger);
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));  // press, a frame, release, a frame
        // 0.2 s are 12 frames and the hit has 40, so for 0 the wait is 12 + 40 - 3 = 49 frames and
        // for 4 it is 45. The 3 leaves room for the frames the taps themselves take, so the second
        // tap falls just before the hit ends.
        driver.advance(0.2 + kHit - (framesBeforeEnd + 3) / 60.0);
        // If the lengths above no longer fit the animation, this stops the test instead of letting
        // it pass without trying the case.
        ASSERT_TRUE(item->_isHitPlaying);
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        // Covers the 0.2 s after which the second tap would be reported, and a whole extra hit as
        // well.
        driver.advance(2.0);
        EXPECT_EQ(std::count(events.begin(), events.end(), "hit"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), 1);
        EXPECT_EQ(washer->getTag(), 0);
        item->removeFromParent();
    }
}

TEST_F(GestureItemTest, GestureIdDecidesWhichReportsCount) {
    struct Case {
        int gestureId;
        int tapHits, strokeHits;
    };
    // Gesture id 0 counts taps only, 1 and 2 count strokes only, and 3 counts neither.
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gestureId);
        auto row = rowFrom(R"({"ID": 7, "AniType": 1, "TriggerType": 2, "ArmatureID": 12, "TipsArmatureID": 21,
                              "CollisionType": 1, "StandScale": 100, "TouchScale": 100, "SoundID": "{0}",
                              "GestureID": )" + std::to_string(c.gestureId) + "}");
        Widget* image = widget("Img_WateringCan");
        image->setPosition(Vec2(560, 120));
        image->setVisible(true);
        image->setScale(1.0f);
        Widget* flower = widget("Img_Flower");
        // Four wanted hits are more than a case can make, so the job does not end and the item
        // still listens when the stroke follows the tap.
        flower->setTag(4);
        ItemWidget* item = makeItem("Img_WateringCan", 7);
        ASSERT_NE(item, nullptr);
        // Set before the flight, so that the item reads the gesture id of this row when reports
        // come in.
        item->_itemData = row.get();
        item->setTargetWidget(flower);
        flyOnto(item, Vec2(560, 120), Vec2(530, 450));
        driver.advance(kTrigger);

        EXPECT_TRUE(driver.tap(centreOf(item)));
        // Starts with the 0.2 s delay of a tap, then allows for the whole hit and the return to
        // standing. The item must be idle again, or the stroke would be lost for the wrong reason.
        driver.advance(0.2 + kHit + kTriggerStand + 0.1);
        EXPECT_EQ(4 - flower->getTag(), c.tapHits);
        // The stroke is measured from here, so a hit made by the tap is not counted twice.
        const int before = flower->getTag();
        driver.stroke(circle(Vec2(300, 300), 90), 0.4);
        driver.advance(kHit + kTriggerStand + 0.1);
        EXPECT_EQ(before - flower->getTag(), c.strokeHits);
        // Removed while row still exists, and so that it cannot take the gestures of the next
        // case.
        item->removeFromParent();
    }
}
