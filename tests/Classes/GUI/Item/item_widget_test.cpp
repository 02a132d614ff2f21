// Picking items up, dragging them over targets, dropping them and sending them home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Entity/Item.h"
#include "GUI/Item/LiquidDetergenWidget.h"
#include "engine/audio.h"
#include "framework/JsonReader.h"
#include "item_fixture.h"

using engine::Vec2;
using engine::ui::Widget;
using item_tests::ItemRoomTest;

namespace {
using Strings = std::vector<std::string>;
// The tests step time with driver.advance in seconds, so one frame serves both as the smallest
// step and as the tolerance for when a timed callback runs.
constexpr double kFrame = 1.0 / 60.0;

// Compares each axis on its own, with a small tolerance because flights and centre positions are
// worked out in floating point. Where a position must be restored exactly, the tests compare with
// EXPECT_EQ instead.
void expectNear(const Vec2& a, const Vec2& b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(ItemRoomTest, FactoryMakesNormalAndDetergentItemsAndRefusesOtherTypes) {
    ItemWidget* normal = makeItem("Img_Rag", 1);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->_itemType, GAME_ITEM_NORMAL);
    EXPECT_EQ(dynamic_cast<LiquidDetergenWidget*>(normal), nullptr);

    ItemWidget* bottle = makeItem("Img_Mop", 2, GAME_ITEM_LIQUID_DETERGENT);
    ASSERT_NE(dynamic_cast<LiquidDetergenWidget*>(bottle), nullptr);
    EXPECT_EQ(bottle->_itemType, GAME_ITEM_LIQUID_DETERGENT);

    // None of these numbers belongs to a type the factory builds, so the cast carries them to its
    // refusal path. The log capture is declared inside the loop to give each type its own capture;
    // an assert logged for an earlier type cannot satisfy a later one.
    for (int type : {1, 2, 3, 5, -1}) {
        SCOPED_TRACE(type);
        testing_support::LogCapture log;
        EXPECT_EQ(ItemFactory::getInstance()->create(widget("Img_Thing"), static_cast<EGameItemType>(type), 0, "", ""),
                  nullptr);
        // The match covers the function and position as well as the path, so a change to that
        // logged text must be made here too.
        EXPECT_TRUE(log.contains("[assert] Classes/GUI/Item/ItemFactory function:create line:46"));
        EXPECT_EQ(widget("Img_Thing")->getChildrenCount(), 0u);
    }
}

TEST_F(ItemRoomTest, FactoryGivesNoItemForAMissingRowOrImage) {
    struct Case {
        const char* name;
        const char* image;  // null: no layout image
        int id;
    };
    // Either half of the input may be lacking: a real image with an id that has no row, or a valid
    // id with a null image. Both must end in a null result and the same log text.
    const Case cases[] = {{"no such row", "Img_Thing", 9999}, {"no layout image", nullptr, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        Widget* image = c.image ? widget(c.image) : nullptr;
        EXPECT_EQ(ItemFactory::getInstance()->create(image, GAME_ITEM_NORMAL, c.id, "", ""), nullptr);
        EXPECT_TRUE(log.contains("ItemFactory: no item"));
        // A refused create must leave the layout image as it was. On success the factory turns its
        // opacity to 0 and its touch on, so a half-finished attempt would show up here as an
        // invisible or touchable image.
        if (image) {
            EXPECT_EQ(image->getChildrenCount(), 0u);
            EXPECT_FALSE(image->isTouchEnabled());
            EXPECT_EQ(image->getOpacity(), 255);
        }
    }
    // Frames later nothing refers to a freed item.
    frames(2);
}

TEST_F(ItemRoomTest, ItemCoversItsImageAndDrawsTheRightPicture) {
    struct Case {
        const char* name;
        const char* image;
        int id;
        const char* normal;
        const char* expectedFile;  // null: a copy of the layout image
    };
    // The three cases walk down the order of choice for the picture: the row's own, then the
    // normal picture passed in, then the layout image. Id 1 has a row picture, so tool_rag.png is
    // drawn although tool_mop.png was given; id 0 has none.
    const Case cases[] = {
        {"row picture wins over the normal picture", "Img_Rag", 1, "imgs/items/tool_mop.png", "imgs/items/tool_rag.png"},
        {"no row picture: the normal picture", "Img_Thing", 0, "imgs/items/tool_brush.png", "imgs/items/tool_brush.png"},
        {"neither: a copy of the layout image", "Img_Mop", 0, "", "imgs/items/tool_mop.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* image = widget(c.image);
        ItemWidget* item = makeItem(c.image, c.id, GAME_ITEM_NORMAL, c.normal);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getParent(), image);
        // Same size, anchor (0, 0) and position (0, 0) together make the item cover its parent
        // image exactly.
        EXPECT_EQ(item->getContentSize(), image->getContentSize());
        EXPECT_EQ(item->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(item->getPosition(), Vec2(0, 0));
        // The layout image stays in the scene as the invisible part that takes the touches, while
        // the render inside the item is what the player sees. That is why the image has opacity 0
        // but touch on, and the render the reverse.
        EXPECT_EQ(image->getOpacity(), 0);
        EXPECT_TRUE(image->isTouchEnabled());
        EXPECT_TRUE(item->isEnabled());

        auto* render = dynamic_cast<engine::ui::ImageView*>(item->getRender());
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->getParent(), item);
        EXPECT_EQ(render->getFile(), c.expectedFile);
        EXPECT_EQ(render->getOpacity(), 255);
        EXPECT_EQ(render->getDisplayedOpacity(), 255) << "the transparent image does not fade the render";
        EXPECT_FALSE(render->isTouchEnabled());
        EXPECT_EQ(render->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // The render is anchored at its middle, so it has to sit at half the image's size to line
        // up with it.
        expectNear(render->getPosition(), Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
        EXPECT_EQ(render->getChildrenCount(), 0u);
    }
}

TEST_F(ItemRoomTest, HomeValuesTargetsAndEnabledState) {
    ItemWidget* item = makeItem("Img_Rag", 1);
    Widget* image = widget("Img_Rag");
    // Home is taken from where the layout image stands when the item is made; no setter has been
    // called yet.
    EXPECT_EQ(item->getDefaultPosition(), Vec2(200, 120));
    EXPECT_FLOAT_EQ(item->getDefaultScale(), 1.0f);  // StandScale 100
    EXPECT_FLOAT_EQ(item->_touchScale, 1.1f);        // TouchScale 110
    EXPECT_EQ(item->_collisionMode, 1);

    EXPECT_EQ(item->getTargetWidget(), nullptr);
    EXPECT_EQ(item->getCollideTarget(), nullptr);
    // Dirt 3 is added before dirt 1 so that the order of adding, not the name, decides which
    // target counts as the first.
    item->setTargetWidget(widget("Img_Dirt_3"));
    item->setTargetWidget(widget("Img_Dirt_1"));
    EXPECT_EQ(item->getTargetWidget(), widget("Img_Dirt_3"));
    EXPECT_EQ(item->getCollideTarget(), widget("Img_Dirt_3")) << "before any drag: the first target";

    // The home setters act twice: they store the value for later flights home and apply it to the
    // layout image at once, as the next checks show without any frame passing.
    item->setDefaultPosition(Vec2(250, 200));
    item->setDefaultZOrder(3);
    item->setDefaultScale(0.8f);
    EXPECT_EQ(image->getPosition(), Vec2(250, 200));
    EXPECT_EQ(image->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(image->getScale(), 0.8f);

    item->setEnabled(false);
    EXPECT_FALSE(image->isTouchEnabled());
    EXPECT_FALSE(item->isEnabled());
    // The drag starts at the new home, where the image now is, so the lack of events comes from
    // the disabled state and not from a press that missed.
    driver.drag(Vec2(250, 200), Vec2(400, 400), 4);
    EXPECT_TRUE(events.empty());
    item->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());

    // A drag that hits nothing forgets the target; the fly-home ends at the new home.
    driver.drag(Vec2(250, 200), Vec2(600, 300), 4);
    // After a drag the getter reports what that drag hit, here nothing, and no longer falls back
    // to the first target.
    EXPECT_EQ(item->getCollideTarget(), nullptr);
    driver.advance(2.0);
    EXPECT_EQ(image->getPosition(), Vec2(250, 200));
    EXPECT_EQ(image->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(image->getScale(), 0.8f);
}

// ---------------------------------------------------------------------------------------------
// Drag, drop and fly-home

TEST_F(ItemRoomTest, DragThatMissesFliesHomeThenScalesBack) {
    // Follows one missed drag through its whole course: pick-up, two moves, release, flight,
    // scaling back and the return of the home values.
    ItemWidget* item = makeItem("Img_Thing", 0);
    item->_touchZOrder = 10;
    item->setTargetWidget(widget("Panel_Bin"));
    Widget* image = widget("Img_Thing");
    Vec2 atRelease;
    // Assigning a callback replaces the one makeItem installed for recording, so the lambda has to
    // push the event name itself to keep the event list complete.
    item->_releaseCallback = [&](ItemWidget*) {
        events.push_back("release");
        atRelease = image->getPosition();
    };

    // The press is 10 units off the anchor at (80, 120) on both axes, which makes the jump to the
    // finger visible before any move.
    driver.press(Vec2(90, 130));
    EXPECT_EQ(image->getPosition(), Vec2(90, 130)) << "the image jumps under the finger";
    EXPECT_EQ(image->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(image->getScale(), 1.1f);
    driver.frames(1);
    driver.move(Vec2(200, 300));
    driver.frames(1);
    // From (80, 120) this is 300 across and 400 up, so 500 units; at 1000 units per second the
    // flight home takes 0.5 s.
    driver.move(Vec2(380, 520));  // 500 units from home
    EXPECT_EQ(item->_collideIndex, -1);
    driver.release(Vec2(380, 520));
    EXPECT_EQ((Strings{"touch", "move", "move", "release"}), events);
    EXPECT_EQ(atRelease, Vec2(380, 520)) << "the release callback runs before the flight's first frame";
    // The touching state outlasts the finger: it stays set through the flight and the scaling
    // back, and is cleared when the home values return.
    EXPECT_TRUE(item->_isTouching);

    // 0.5 s of flight, then 0.3 s back to the home scale, then the home values.
    driver.advance(0.5 - kFrame);
    // One frame before the end. At an even speed a frame covers about 16.7 units, 13.3 of them in
    // y, which leaves the image near y 133 and clearly short of home at 120.
    EXPECT_GT(image->getPosition().y, 125.f);
    driver.frames(1);
    expectNear(image->getPosition(), Vec2(80, 120));
    // Arriving is not the end: the raised z-order stays until the scaling back is over, so the
    // item is still drawn on top while it shrinks.
    EXPECT_EQ(image->getLocalZOrder(), 10);
    driver.advance(0.3 + kFrame);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_EQ(image->getLocalZOrder(), 0);
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(item->_isTouching);
    // The flight and the return home raise no events of their own.
    EXPECT_EQ((Strings{"touch", "move", "move", "release"}), events);
}

TEST_F(ItemRoomTest, DropAtHomeScalesBackAtOnce) {
    ItemWidget* item = makeItem("Img_Thing", 0);
    Widget* image = widget("Img_Thing");
    // Press and release at the anchor give a flight of zero length. Waiting only for the 0.3 s of
    // scaling, plus a frame, shows that no flight time is added.
    driver.press(Vec2(80, 120));
    driver.release(Vec2(80, 120));
    driver.advance(0.3 + kFrame);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_FALSE(item->_isTouching);
}

TEST_F(ItemRoomTest, PickingUpAgainStopsTheFlightHome) {
    ItemWidget* item = makeItem("Img_Thing", 0);
    item->_touchZOrder = 10;
    Widget* image = widget("Img_Thing");
    driver.drag(Vec2(80, 120), Vec2(80, 920), 4);  // 800 units: 0.8 s home
    // At an even speed 0.3 s covers 300 of the 800 units, so the image is near y 620, far from
    // both ends.
    driver.advance(0.3);
    const Vec2 midway = image->getPosition();
    ASSERT_GT(midway.y, 300.f);
    // Pressing exactly at the image's position rules out a jump to the finger, so any later change
    // of position would come from the old flight.
    driver.press(midway);
    // Two seconds are more than the 0.5 s of flight and 0.3 s of scaling that were left. A flight
    // still running would have brought the image home by now.
    driver.advance(2.0);
    EXPECT_EQ(image->getPosition(), midway) << "held where it was picked up";
    EXPECT_EQ(image->getLocalZOrder(), 10) << "home values wait for the next fly-home";
    driver.release(midway);
    driver.advance(2.0);
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));
    EXPECT_EQ(image->getLocalZOrder(), 0);
}

TEST_F(ItemRoomTest, FinishedItemEndsHiddenOffScreen) {
    ItemWidget* item = makeItem("Img_Rag", 1);
    item->setDefaultZOrder(2);
    item->_touchZOrder = 10;
    Widget* image = widget("Img_Rag");
    driver.drag(Vec2(200, 120), Vec2(200, 400), 3);
    // The flag is set after the drop, while the item is already flying. It is looked at when the
    // item gets home, so a room may still decide during the flight that the item is finished.
    item->_isDone = true;
    // The way home is 280 units, so 0.28 s of flight and 0.3 s of scaling are over well within
    // this second.
    driver.advance(1.0);
    EXPECT_FALSE(image->isVisible());
    // A done item gets its home z-order and scale back like others, but it is hidden and parked
    // here instead of at its home position.
    EXPECT_EQ(image->getPosition(), Vec2(-960, -960));
    EXPECT_EQ(image->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_TRUE(item->_isTouching) << "only an item that is not done leaves the touching state";
}

// ---------------------------------------------------------------------------------------------
// Fly and trigger

TEST_F(ItemRoomTest, HitFliesOntoTheTargetThenTriggersAndHides) {
    // Each case gives where the image is picked up, the point inside the target where the move
    // hits, and the centre of the target where the flight must end.
    struct Case {
        const char* image;
        Vec2 home;
        const char* target;
        Vec2 dropAt;
        Vec2 landsAt;
    };
    // The bin is anchored at its lower left corner: the item lands on its centre.
    const Case cases[] = {{"Img_Thing", Vec2(80, 120), "Panel_Bin", Vec2(450, 710), Vec2(520, 760)},
                          {"Img_Mop", Vec2(320, 160), "Img_Washer", Vec2(330, 470), Vec2(320, 480)}};
    auto* rec = engine::AudioEngine::getInstance().recording();
    ASSERT_NE(rec, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The event list and the recorded audio calls are shared by both cases, so they are
        // emptied before each one.
        events.clear();
        rec->clearCalls();
        ItemWidget* item = makeItem(c.image, 0);
        Widget* image = widget(c.image);
        item->setTargetWidget(widget(c.target));
        // A time of -1 stands for a callback that has not run.
        double triggeredAt = -1, finishedAt = -1;
        // These lambdas refer to locals of this pass, so both callbacks must have run before it
        // ends. The advance of 1.0 s below leaves ample room for a flight of under 0.1 s and the
        // 0.2 s that follow it.
        item->_triggerCallback = [&](ItemWidget*) {
            events.push_back("trigger");
            triggeredAt = engine::Clock::now();
            EXPECT_TRUE(image->isVisible());
        };
        item->_finishTriggerCallback = [&](ItemWidget*) {
            events.push_back("finish");
            finishedAt = engine::Clock::now();
            EXPECT_FALSE(image->isVisible());
        };

        driver.press(c.home);
        driver.frames(1);
        driver.move(c.dropAt);
        // Read straight after the move, with no frame between, because the hit is found inside the
        // move and the flight starts from there.
        const double hitAt = engine::Clock::now();
        EXPECT_EQ(item->_collideIndex, 0);
        EXPECT_FALSE(image->isTouchEnabled()) << "the drag ends at the hit";
        // The finger goes on to a point off the target and lifts there. Neither may reach the
        // item, whose touch was turned off by the hit.
        driver.move(Vec2(600, 900));
        driver.release(Vec2(600, 900));
        EXPECT_EQ((Strings{"touch", "move"}), events) << "no move and no drop after the hit";

        driver.advance(1.0);
        EXPECT_EQ((Strings{"touch", "move", "trigger", "finish"}), events);
        // Flights run at 1000 units per second. For the bin this is (70, 50), about 86 units or
        // 0.086 s; for the washer (10, 10), about 14 units or 0.014 s, which is less than one
        // frame.
        const double flight = std::hypot(c.landsAt.x - c.dropAt.x, c.landsAt.y - c.dropAt.y) / 1000.0;
        // Time moves in frames, so a callback may come up to one frame after the exact moment; the
        // tiny extra amount absorbs rounding.
        EXPECT_NEAR(triggeredAt - hitAt, flight, kFrame + 1e-6);
        // The image stays visible on the target for 0.2 s after the trigger and is hidden before
        // the finish callback runs.
        EXPECT_NEAR(finishedAt - triggeredAt, 0.2, kFrame + 1e-6);
        expectNear(image->getPosition(), c.landsAt);
        EXPECT_FALSE(image->isVisible());
        EXPECT_FALSE(image->isTouchEnabled());
        EXPECT_EQ(item->getCollideTarget(), widget(c.target));
        // Item 0 places with sound 1303 once, at the trigger.
        EXPECT_EQ((Strings{"sounds/item/item_pick.ogg", "sounds/item/item_placed.ogg"}), effectsPlayed());
    }
}

TEST_F(ItemRoomTest, FinishedTargetsAreSkippedAndTheFirstLiveOneWins) {
    ItemWidget* item = makeItem("Img_Thing", 0);
    Widget* first = widget("Img_Dirt_2");
    Widget* second = widget("Img_Dirt_1");
    item->setTargetWidget(first);
    item->setTargetWidget(second);
    // Tag 0 marks a target as finished. It stays in the list, so the second target keeps index 1
    // although it is the only one that can be hit.
    first->setTag(0);
    driver.press(Vec2(80, 120));
    driver.move(Vec2(150, 700));  // inside both
    EXPECT_EQ(item->_collideIndex, 1);
    EXPECT_EQ(item->getCollideTarget(), second);
    driver.release(Vec2(150, 700));

    // Both live: the one added first.
    ItemWidget* other = makeItem("Img_Mop", 0);
    other->setTargetWidget(first);
    other->setTargetWidget(second);
    // A tag above 0 makes the first target live again. The finger goes to the same point as
    // before, so only the tag explains the different result.
    first->setTag(1);
    driver.press(Vec2(320, 160));
    driver.move(Vec2(150, 700));
    EXPECT_EQ(other->_collideIndex, 0);
}

TEST_F(ItemRoomTest, CollisionModesBoxOverlapOrHotPoint) {
    // The rag is 110 by 80: held at (300, 630) its box reaches y 670 and overlaps Img_Dirt_3
    // (y 660-740), but its anchor point lies outside.
    ItemWidget* item = makeItem("Img_Rag", 1);
    item->setTargetWidget(widget("Img_Dirt_3"));
    // Mode 1 tests the item's hot point, mode 0 its whole box. The missing mode goes first, and
    // the same hold point is used for both.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        item->_collisionMode = mode;
        driver.press(Vec2(200, 120));
        driver.move(Vec2(300, 630));
        EXPECT_EQ(item->_collideIndex, mode == 0 ? 0 : -1);
        // The way home is about 520 units, so flight and scaling take about 0.82 s. The wait lets
        // the rag return to (200, 120), where the next pass presses.
        driver.release(Vec2(300, 630));
        driver.advance(1.5);
    }
}

// ---------------------------------------------------------------------------------------------
// Wipe

TEST_F(ItemRoomTest, WipeLowersTheTagOncePerMoveAndStopsAtZero) {
    // The dirt starts at tag 3. Each move over it lowers the tag by one and then triggers, so
    // three moves finish it and the other two of the five only report a move.
    ItemWidget* item = makeItem("Img_Rag", 1);
    Widget* dirt = widget("Img_Dirt_1");
    item->setTargetWidget(dirt);
    std::vector<int> tagsSeen;
    // The callback reads the target through the item, which shows that the tag is already lowered
    // when it runs and that the target is still known at the wipe that brings it to 0.
    item->_triggerCallback = [&](ItemWidget* it) {
        events.push_back("trigger");
        tagsSeen.push_back(it->getCollideTarget()->getTag());
    };
    driver.press(Vec2(200, 120));
    for (int i = 0; i < 5; ++i) {
        // The finger goes from x 140 to 160 in steps of 5 and never leaves the dirt, so the
        // triggers stop because of the tag and not because of the position.
        driver.move(Vec2(140.f + 5 * i, 700));
        driver.frames(1);
    }
    EXPECT_EQ((std::vector<int>{2, 1, 0}), tagsSeen);
    EXPECT_EQ(dirt->getTag(), 0);
    EXPECT_EQ(item->_collideIndex, -1) << "a finished target is no longer hit";
    // A placing item loses its touch at the hit; a wiping one must keep it, or the later moves and
    // the release would not arrive.
    EXPECT_TRUE(widget("Img_Rag")->isTouchEnabled()) << "a wiping item stays in the finger";
    driver.release(Vec2(160, 700));
    EXPECT_EQ((Strings{"touch", "move", "trigger", "move", "trigger", "move", "trigger", "move", "move", "release"}),
              events);
}

TEST_F(ItemRoomTest, WipeLoopSoundLastsUntilTheItemIsHome) {
    ItemWidget* item = makeItem("Img_Rag", 1);  // loops 1311 from pick-up (sound trigger type 1)
    item->setTargetWidget(widget("Img_Dirt_3"));
    auto* rec = engine::AudioEngine::getInstance().recording();
    ASSERT_NE(rec, nullptr);
    driver.press(Vec2(200, 120));
    driver.move(Vec2(300, 700));
    driver.move(Vec2(305, 700));
    EXPECT_EQ((Strings{"sounds/item/item_pick.ogg", "sounds/item/rag_wipe.ogg"}), effectsPlayed())
        << "a looping wipe plays nothing more at its triggers";
    driver.release(Vec2(305, 700));
    EXPECT_EQ((Strings{"sounds/item/item_pick.ogg", "sounds/item/rag_wipe.ogg", "sounds/item/item_drop.ogg"}),
              effectsPlayed());
    ASSERT_FALSE(rec->calls().empty());
    unsigned loop = 0;
    // Finds the handle of the looping sound, which is needed to ask later whether that one sound
    // still plays.
    for (const auto& call : rec->calls())
        if (call.file == "sounds/item/rag_wipe.ogg") loop = call.handle;
    EXPECT_TRUE(rec->isEffectPlaying(loop));
    // From (305, 700) home is about 589 units away, so the flight lasts about 0.59 s and is still
    // under way after 0.5 s. With the scaling all is over at about 0.89 s, inside the second that
    // follows.
    driver.advance(0.5);
    EXPECT_TRUE(rec->isEffectPlaying(loop)) << "still flying home";
    driver.advance(1.0);
    EXPECT_FALSE(rec->isEffectPlaying(loop));
    // The loop is ended by one call that stops all effects, not by stopping its own handle.
    EXPECT_EQ(rec->countOf("stopAllEffects"), 1u);
}

TEST_F(ItemRoomTest, TouchTurnedOffMidDragEndsTheDragSilently) {
    ItemWidget* item = makeItem("Img_Mop", 2);
    Widget* dirt = widget("Img_Dirt_3");
    item->setTargetWidget(dirt);
    item->_triggerCallback = [&](ItemWidget* it) {
        events.push_back("trigger");
        // Turns the touch off from inside the move that is being handled. The dirt has already
        // been lowered from 2 to 1 by then, and the second move and the release must do nothing.
        it->setEnabled(false);  // the room has seen enough
    };
    driver.press(Vec2(320, 160));
    driver.move(Vec2(300, 700));
    driver.move(Vec2(310, 700));
    driver.release(Vec2(310, 700));
    EXPECT_EQ((Strings{"touch", "move", "trigger"}), events);
    EXPECT_EQ(dirt->getTag(), 1);
    driver.advance(1.0);
    // The image is left where the triggering move put it; the later move to x 310 did not reach
    // it.
    EXPECT_EQ(widget("Img_Mop")->getPosition(), Vec2(300, 700)) << "no fly-home without a drop";

    // Without a drop the room has to send the item home itself. This runs the same flight, about
    // 0.54 s plus 0.3 s of scaling, but reports no release.
    item->restoreItem();
    driver.advance(1.5);
    EXPECT_EQ(widget("Img_Mop")->getPosition(), Vec2(320, 160));
    EXPECT_EQ((Strings{"touch", "move", "trigger"}), events);
}

// ---------------------------------------------------------------------------------------------
// Tap-only items

TEST_F(ItemRoomTest, TapOnlyItemReportsOnlyATapThatEndsOnIt) {
    ItemWidget* item = makeItem("Img_Thing", 0);
    item->_isDraggable = false;
    Widget* image = widget("Img_Thing");
    // Starts on the item and ends far from it. Such a touch is no tap, and an item that cannot be
    // dragged does not follow the finger either.
    driver.press(Vec2(80, 120));
    driver.move(Vec2(400, 400));
    driver.release(Vec2(400, 400));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));

    EXPECT_TRUE(driver.tap(image));
    // A tap reports only the click: it does not go through the pick-up, so there is no touch
    // event, no scaling and no pick-up sound.
    EXPECT_EQ((Strings{"click"}), events);
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(ItemRoomTest, FlightTakesTheTargetsScale) {
    // A long flight (0.31 s) outlasts the pick-up's 0.3 s scale, so the target's scale is kept.
    ItemWidget* item = makeItem("Img_Thing", 0);
    Widget* washer = widget("Img_Washer");
    // The two axes differ on purpose. The item ends at 3 on both, so it takes the target's x scale
    // for its own whole scale.
    washer->setScale(3.0f, 2.0f);
    item->setTargetWidget(washer);
    driver.press(Vec2(80, 120));
    driver.frames(1);
    driver.move(Vec2(40, 340));
    ASSERT_EQ(item->_collideIndex, 0);
    driver.advance(0.5);
    EXPECT_FLOAT_EQ(widget("Img_Thing")->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(widget("Img_Thing")->getScaleY(), 3.0f);
}

TEST_F(ItemRoomTest, RoomMayRemoveTheItemFromItsCallbacks) {
    struct Case {
        const char* name;
        const char* image;
        int id;
        Vec2 to;
    };
    // Each case uses its own layout image because the callback removes it for good. (400, 300)
    // lies outside the bin and so leads to a release, while (500, 750) lies inside it and leads to
    // a trigger and a finish.
    const Case cases[] = {{"release", "Img_Rag", 1, Vec2(400, 300)},
                          {"trigger", "Img_Thing", 0, Vec2(500, 750)},
                          {"finish", "Img_Mop", 0, Vec2(500, 750)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWidget* item = makeItem(c.image, c.id);
        item->setTargetWidget(widget("Panel_Bin"));
        // Removes the layout image, the item's parent, so the item leaves the scene while its own
        // callback is still running. The code that called the callback must cope with that.
        auto remove = [](ItemWidget* it) { it->_itemImage->removeFromParent(); };
        if (std::string(c.name) == "release") item->_releaseCallback = remove;
        if (std::string(c.name) == "trigger") item->_triggerCallback = remove;
        if (std::string(c.name) == "finish") item->_finishTriggerCallback = remove;
        driver.drag(worldOf(widget(c.image)), c.to, 3);
        // Time goes on after the removal so that a flight or delayed step left behind would get
        // its chance to run on the removed item.
        driver.advance(2.0);
        EXPECT_EQ(driver.find(c.image), nullptr);
    }
}

TEST_F(ItemRoomTest, WipeSoundsFollowTheRow) {
    struct Case {
        const char* name;
        int id;
        Strings sounds;  // pick-up, two wipe moves over the dirt, drop
    };
    const Case cases[] = {
        // Loops its wipe sound from pick-up; nothing more at each wipe.
        {"rag", 1, {"sounds/item/item_pick.ogg", "sounds/item/rag_wipe.ogg", "sounds/item/item_drop.ogg"}},
        // Plays its wipe sound at each wipe, but its row has none (entry 0).
        {"sponge", 4, {"sounds/item/item_pick.ogg", "sounds/item/item_drop.ogg"}},
    };
    auto* rec = engine::AudioEngine::getInstance().recording();
    ASSERT_NE(rec, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->clearCalls();
        events.clear();
        // The two wipe moves of a case bring the tag from 2 to 0. Without setting it again the
        // next case would find a finished target and never trigger.
        widget("Img_Dirt_3")->setTag(2);
        ItemWidget* item = makeItem("Img_Rag", c.id);
        item->setTargetWidget(widget("Img_Dirt_3"));
        driver.press(Vec2(200, 120));
        driver.move(Vec2(300, 700));
        driver.move(Vec2(305, 700));
        driver.release(Vec2(305, 700));
        // makeItem's own callback records the triggers, which confirms that both cases really wipe
        // twice; a missing sound is then due to the row and not to a missed hit.
        EXPECT_EQ(std::count(events.begin(), events.end(), "trigger"), 2);
        EXPECT_EQ(c.sounds, effectsPlayed());
        driver.advance(1.5);
        // Takes the old item out of the image so that the next case makes its item on the same
        // image without two of them reacting.
        widget("Img_Rag")->removeAllChildren();
    }
}

// ---------------------------------------------------------------------------------------------
// Rows that the shipped table does not have, given to an item after it is made.

namespace {
// Builds a row from JSON text for settings the tests want to choose freely. The caller owns the
// row, while an item given row.get() holds only a plain pointer, so the row must be kept alive as
// long as that item uses it.
std::unique_ptr<Item> rowFrom(const std::string& json) {
    JsonDocument doc;
    doc.Parse(json.c_str());
    return std::make_unique<Item>(doc);
}
}  // namespace

TEST_F(ItemRoomTest, BlockNameNarrowsTheHotNodeAndTheTargets) {
    // The rag's hot node is its child "Img_Block", 100 units to the right of its anchor.
    auto row = rowFrom(R"({"ID": 1, "BlockName": "Img_Block", "CollisionType": 1, "StandScale": 100,
                          "TouchScale": 100, "TriggerType": 1, "SoundID": "{0}"})");
    ItemWidget* item = makeItem("Img_Rag", 1);
    // The item is first made from table row 1, since the factory works with ids, and then pointed
    // at the other row. The hit test reads its block name from there.
    item->_itemData = row.get();
    Widget* image = widget("Img_Rag");
    auto* hot = engine::Node::create();
    hot->setName("Img_Block");
    // A child's position counts from the lower left corner of its parent, so the anchor offset is
    // added to place the node 100 units to the right of the anchor and not of the corner.
    hot->setPosition(Vec2(100 + image->getAnchorPointInPoints().x, image->getAnchorPointInPoints().y));
    image->addChild(hot);

    // Dirt 1 carries "Panel_Block" but no "Img_Block": never hit. Dirt 3 has no "Panel_Block": tested
    // whole. The washer's "Img_Block" is a small area in its lower left corner.
    Widget* dirt1 = widget("Img_Dirt_1");
    auto* block = engine::Node::create();
    block->setName("Panel_Block");
    dirt1->addChild(block);
    Widget* washer = widget("Img_Washer");
    for (const char* name : {"Panel_Block", "Img_Block"}) {
        auto* n = engine::Node::create();
        n->setName(name);
        n->setContentSize(engine::Size(40, 40));
        washer->addChild(n);
    }
    // The order of adding gives the indexes expected below: dirt 1 is 0, dirt 3 is 1 and the
    // washer is 2.
    item->setTargetWidget(dirt1);
    item->setTargetWidget(widget("Img_Dirt_3"));
    item->setTargetWidget(washer);

    struct Case {
        const char* name;
        Vec2 finger;  // the hot point is 100 units to the right
        int index;
    };
    // The hot point is the finger plus 100 in x. A finger at (200, 700) puts it at (300, 700) on
    // dirt 3, and one at (130, 420) puts it at (230, 420), inside the 40 by 40 block in the
    // washer's corner.
    const Case cases[] = {
        {"hot point over dirt 1", Vec2(50, 700), -1},
        {"finger over dirt 3, hot point beside it", Vec2(300, 700), -1},
        {"hot point over dirt 3", Vec2(200, 700), 1},
        {"hot point in the washer's block area", Vec2(130, 420), 2},
        {"hot point in the washer, outside its block area", Vec2(220, 480), -1},
    };
    // All cases share one drag. That works because trigger type 1 wipes and leaves the item in the
    // finger after a hit, and it also shows that the index falls back to -1 when the hot point
    // leaves a target.
    driver.press(Vec2(200, 120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.move(c.finger);
        EXPECT_EQ(item->_collideIndex, c.index);
    }
}

TEST_F(ItemRoomTest, SoundTriggerTypeDecidesWhenEntryOnePlays) {
    struct Case {
        const char* name;
        int soundTriggerType;
        Strings sounds;
    };
    const Case cases[] = {
        {"once per wipe", 0,
         {"sounds/item/item_pick.ogg", "sounds/item/rag_wipe.ogg", "sounds/item/rag_wipe.ogg", "sounds/item/item_drop.ogg"}},
        {"looped from pick-up", 1, {"sounds/item/item_pick.ogg", "sounds/item/rag_wipe.ogg", "sounds/item/item_drop.ogg"}},
        {"neither", 2, {"sounds/item/item_pick.ogg", "sounds/item/item_drop.ogg"}},
    };
    auto* rec = engine::AudioEngine::getInstance().recording();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->clearCalls();
        // Entry 0 of SoundID is the pick-up sound, entry 1 the wipe sound and entry 2 the drop
        // sound. Only the sound trigger type changes between the cases.
        auto row = rowFrom(R"({"ID": 1, "CollisionType": 1, "StandScale": 100, "TouchScale": 100,
                              "TriggerType": 1, "SoundID": "{1301,1311,1302}", "SoundTriggerType": )" +
                           std::to_string(c.soundTriggerType) + "}");
        // Tag 5 is more than the two wipes can use up, so both moves trigger in each case.
        widget("Img_Dirt_3")->setTag(5);
        ItemWidget* item = makeItem("Img_Rag", 1);
        item->_itemData = row.get();
        item->setTargetWidget(widget("Img_Dirt_3"));
        driver.press(Vec2(200, 120));
        driver.move(Vec2(300, 700));
        driver.move(Vec2(305, 700));
        driver.release(Vec2(305, 700));
        EXPECT_EQ(c.sounds, effectsPlayed());
        driver.advance(1.5);
        // The item leaves the image before its row does, which is freed at the end of this pass.
        widget("Img_Rag")->removeAllChildren();
    }
}

// ---------------------------------------------------------------------------------------------
// Reset, pictures while held, release without a flight, other trigger types, flights to later targets

TEST_F(ItemRoomTest, ResetBringsTheItemBackAtHomeAndForgetsItsJob) {
    ItemWidget* item = makeItem("Img_Thing", 0);
    Widget* image = widget("Img_Thing");
    item->setDefaultZOrder(2);
    item->_touchZOrder = 10;
    item->setTargetWidget(widget("Panel_Bin"));
    item->setTagNumber(7);
    // The item is already done before the drag. The drop at (300, 400) misses the bin, so it flies
    // home and ends hidden, which gives the reset a hidden item to bring back.
    item->_isDone = true;
    driver.drag(Vec2(80, 120), Vec2(300, 400), 3);
    driver.advance(2.0);
    ASSERT_FALSE(image->isVisible());

    item->reset();
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));
    EXPECT_EQ(image->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    // A reset item is left disabled and without targets; a room that wants to use it again must
    // enable it and add its targets anew.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->getTargetWidget(), nullptr);
    EXPECT_EQ(item->getTagNumber(), 0);
    EXPECT_FALSE(item->_isDone);

    // A reset in the middle of a flight home stops it where home is.
    item->setEnabled(true);
    driver.drag(Vec2(80, 120), Vec2(80, 900), 3);
    // The flight of 780 units needs 0.78 s, so after 0.2 s the image is near y 700 at an even
    // speed and the reset comes in the middle of it.
    driver.advance(0.2);
    ASSERT_GT(image->getPosition().y, 300.f);
    item->reset();
    // Long enough for the rest of the old flight and its scaling to show, if the reset had not
    // stopped them.
    driver.advance(1.5);
    EXPECT_EQ(image->getPosition(), Vec2(80, 120));
    EXPECT_EQ(image->getLocalZOrder(), 2);
    EXPECT_TRUE(image->isVisible());
}

TEST_F(ItemRoomTest, HeldPictureWhileHeldAndNormalPictureBackAtTheFlightHome) {
    struct Case {
        const char* name;
        const char* image;
        int id;
        const char* normal;
        const char* touch;
        const char* atRest;
        const char* held;
        const char* afterDrop;
    };
    const char* brush = "imgs/items/tool_brush.png";
    const char* mop = "imgs/items/tool_mop.png";
    const char* rag = "imgs/items/tool_rag.png";
    // The last three entries are the picture before the press, during it and after the drop. The
    // rag starts with its row picture, changes to the mop when held and stays a mop, because no
    // normal picture was given to go back to.
    const Case cases[] = {
        {"both pictures", "Img_Thing", 0, brush, mop, brush, mop, brush},
        // Only a given normal picture is put back.
        {"held picture only", "Img_Rag", 1, "", mop, rag, mop, mop},
        {"no pictures", "Img_Mop", 0, "", "", mop, mop, mop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWidget* item = makeItem(c.image, c.id, GAME_ITEM_NORMAL, c.normal, c.touch);
        ASSERT_NE(item, nullptr);
        auto* render = dynamic_cast<engine::ui::ImageView*>(item->getRender());
        ASSERT_NE(render, nullptr);
        const Vec2 home = worldOf(widget(c.image));
        EXPECT_EQ(render->getFile(), c.atRest);
        driver.press(home);
        EXPECT_EQ(render->getFile(), c.held);
        // The render takes the picture's own size.
        EXPECT_EQ(render->getContentSize(), engine::ui::ImageView::create(c.held)->getContentSize());
        driver.move(Vec2(home.x + 30, home.y + 200));
        EXPECT_EQ(render->getFile(), c.held);
        driver.release(Vec2(home.x + 30, home.y + 200));
        // Checked right after the release with no frame between, so the picture changes when the
        // flight starts and not when it ends.
        EXPECT_EQ(render->getFile(), c.afterDrop) << "at the start of the flight home";
        EXPECT_EQ(render->getContentSize(), engine::ui::ImageView::create(c.afterDrop)->getContentSize());
        driver.advance(1.0);
        widget(c.image)->removeAllChildren();
    }
}

TEST_F(ItemRoomTest, ReleaseThatStopsTheLoopInsteadOfFlyingHome) {
    struct Case {
        const char* name;
        int id;
        size_t stops;  // only a row that loops its entry 1 stops the sounds
    };
    const Case cases[] = {{"looping rag", 1, 1}, {"placed thing", 0, 0}};
    auto* rec = engine::AudioEngine::getInstance().recording();
    ASSERT_NE(rec, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->clearCalls();
        events.clear();
        const char* name = c.id == 1 ? "Img_Rag" : "Img_Thing";
        ItemWidget* item = makeItem(name, c.id);
        const Vec2 home = worldOf(widget(name));
        driver.press(home);
        driver.move(Vec2(home.x + 100, home.y + 300));
        // Calls the release directly while the finger is still down. With true the item reports
        // the release and plays the drop sound, but stays where it is.
        item->onItemRelease(true);
        EXPECT_EQ((Strings{"touch", "move", "release"}), events);
        EXPECT_EQ(effectsPlayed().back(), "sounds/item/item_drop.ogg");
        // With no flight home to wait for, the loop is stopped in the release itself; the row that
        // loops nothing must leave the other effects alone.
        EXPECT_EQ(rec->countOf("stopAllEffects"), c.stops);
        driver.advance(1.5);
        EXPECT_EQ(widget(name)->getPosition(), Vec2(home.x + 100, home.y + 300)) << "no flight home";
        // The finger is still down after the direct call, so it is lifted here before the next
        // case presses.
        driver.release(Vec2(home.x + 100, home.y + 300));
        driver.advance(1.5);
    }
}

TEST_F(ItemRoomTest, UnknownTriggerTypeHitsButOnlyFliesHome) {
    // Trigger type 3 has neither the placing nor the wiping behaviour, so this row shows what a
    // hit does without them.
    auto row = rowFrom(R"({"ID": 0, "CollisionType": 1, "StandScale": 100, "TouchScale": 100,
                          "TriggerType": 3, "SoundID": "{1301,1303,1302}"})");
    ItemWidget* item = makeItem("Img_Thing", 0);
    item->_itemData = row.get();
    Widget* dirt = widget("Img_Dirt_3");
    item->setTargetWidget(dirt);
    driver.press(Vec2(80, 120));
    driver.move(Vec2(300, 700));
    // The hit is still noted in the index, but nothing follows from it: the touch stays on, the
    // dirt keeps tag 2, no trigger is reported, and the release sends the item home as after a
    // miss.
    EXPECT_EQ(item->_collideIndex, 0);
    EXPECT_TRUE(item->isEnabled()) << "still in the finger";
    driver.move(Vec2(305, 700));
    driver.release(Vec2(305, 700));
    EXPECT_EQ(dirt->getTag(), 2);
    EXPECT_EQ((Strings{"touch", "move", "move", "release"}), events);
    driver.advance(1.5);
    EXPECT_EQ(widget("Img_Thing")->getPosition(), Vec2(80, 120));
    EXPECT_TRUE(widget("Img_Thing")->isVisible());
}

TEST_F(ItemRoomTest, FlightToALaterTargetUsesTheFirstTargetsAnchorSizeAndScale) {
    // The bin is anchored at its lower left corner (160 by 120), the dirt at its centre.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        Vec2 over;  // inside the second target only
        Vec2 landsAt;
    };
    // The bin's corner anchor adds half its size, (80, 60), to the dirt's position: (300, 700)
    // becomes (380, 760). With the centre-anchored dirt first nothing is added, so the item lands
    // on the bin's own position (440, 700), its corner.
    const Case cases[] = {
        {"first anchored at its corner", "Panel_Bin", "Img_Dirt_3", Vec2(300, 700), Vec2(380, 760)},
        {"first anchored at its centre", "Img_Dirt_3", "Panel_Bin", Vec2(500, 760), Vec2(440, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWidget* item = makeItem("Img_Thing", 0);
        Widget* image = widget("Img_Thing");
        // The scale of 0.5 shows two things: the item takes it from the first target, and the
        // landing offset stays at half the unscaled size, 80 by 60 and not 40 by 30.
        widget(c.first)->setScale(0.5f);
        item->setTargetWidget(widget(c.first));
        item->setTargetWidget(widget(c.second));
        driver.press(Vec2(80, 120));
        driver.advance(0.5);  // the pick-up scale is over
        driver.move(c.over);
        ASSERT_EQ(item->_collideIndex, 1);
        // The hit has already ended the drag, so this only lifts the finger and starts no flight
        // home.
        driver.release(c.over);
        driver.advance(1.5);
        expectNear(image->getPosition(), c.landsAt);
        EXPECT_FLOAT_EQ(image->getScaleX(), 0.5f);
        EXPECT_EQ(item->getCollideTarget(), widget(c.second));
        widget(c.first)->setScale(1.0f);
        // The placed item was hidden on its target. The reset shows the image at home again before
        // the item is taken out, so the next case starts from the same place.
        item->reset();
        image->removeAllChildren();
    }
}

TEST_F(ItemRoomTest, LoopingRowWithoutALoopSoundStopsNoOtherSound) {
    // Sound trigger type 1 but no entry 1: nothing loops, so the end of the flight home must not stop
    // the effects the room is playing.
    struct Case {
        const char* name;
        const char* sounds;
        size_t stops;
    };
    // An entry of 0 and a list that ends too early must act alike: both mean that there is no
    // sound to loop, and so nothing to stop.
    const Case cases[] = {{"entry 1 given", "{1301,1311,1302}", 1}, {"entry 1 is 0", "{1301,0,1302}", 0},
                          {"entry 1 missing", "{1301}", 0}};
    auto* rec = engine::AudioEngine::getInstance().recording();
    ASSERT_NE(rec, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->clearCalls();
        auto row = rowFrom(std::string(R"({"ID": 1, "CollisionType": 1, "StandScale": 100, "TouchScale": 100,
                                          "TriggerType": 1, "SoundTriggerType": 1, "SoundID": ")") +
                           c.sounds + "\"}");
        ItemWidget* item = makeItem("Img_Rag", 1);
        item->_itemData = row.get();
        driver.drag(Vec2(200, 120), Vec2(200, 300), 2);
        // The 180 units take 0.18 s and the scaling 0.3 s, so the end of the flight, where a loop
        // is stopped, lies within this second.
        driver.advance(1.0);
        EXPECT_EQ(widget("Img_Rag")->getPosition(), Vec2(200, 120));
        EXPECT_EQ(rec->countOf("stopAllEffects"), c.stops);
        widget("Img_Rag")->removeAllChildren();
    }
}
