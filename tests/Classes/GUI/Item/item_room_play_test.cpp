// The test room played from start to end with a rag, a mop, a thing for the bin, a detergent bottle
// and a watering can, the way a room uses its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GUI/Item/LiquidDetergenWidget.h"
#include "engine/renderer.h"
#include "item_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

class ItemRoomPlayTest : public item_tests::ItemRoomTest {
protected:
    // Renders the scene afresh on each call, so the colour reflects the current state. World y
    // grows upwards while pixel rows run downwards, hence the flip against a height of 960: world
    // y 120 reads row 839. Each pixel takes four bytes.
    engine::Color4B pixelAt(const Vec2& world) {
        engine::Renderer r;
        r.matchDirector();
        r.renderScene(scene);
        const int x = static_cast<int>(world.x), y = 960 - 1 - static_cast<int>(world.y);
        const uint8_t* p = r.getPixels() + (static_cast<size_t>(y) * r.getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    // Allows 8 steps either way per channel, so red 236 accepts 228 to 244; alpha is ignored.
    static bool near(const engine::Color4B& c, int r, int g, int b) {
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    }
    // Rooms finish a tool once every target is clean: marked done and sent home.
    void finishWhenClean(ItemWidget* tool) {
        // This replaces the callback set by record(), so it pushes "trigger" itself to keep the
        // counts right. A target tag above 0 means work is left, and one such target is enough to
        // keep the tool in play.
        tool->_triggerCallback = [this](ItemWidget* it) {
            events.push_back("trigger");
            for (Widget* t : it->_targetWidgets)
                if (t->getTag() > 0) return;
            it->_isDone = true;
            it->setEnabled(false);
            it->restoreItem();
        };
    }
};

}  // namespace

TEST_F(ItemRoomPlayTest, EveryToolDoesItsJobAndLeavesTheRoom) {
    ItemWidget* rag = makeItem("Img_Rag", 1);
    ItemWidget* mop = makeItem("Img_Mop", 2);
    ItemWidget* thing = makeItem("Img_Thing", 0);
    ItemWidget* bottle = makeItem("Img_Detergent", 5, GAME_ITEM_LIQUID_DETERGENT);
    ItemWidget* can = makeItem("Img_WateringCan", 7);
    for (ItemWidget* item : {rag, mop, thing, bottle, can}) {
        ASSERT_NE(item, nullptr);
        item->_touchZOrder = 10;
    }
    rag->setTargetWidget(widget("Img_Dirt_1"));
    rag->setTargetWidget(widget("Img_Dirt_2"));
    mop->setTargetWidget(widget("Img_Dirt_3"));
    thing->setTargetWidget(widget("Panel_Bin"));
    bottle->setTargetWidget(widget("Img_Washer"));
    can->setTargetWidget(widget("Img_Flower"));
    finishWhenClean(rag);
    finishWhenClean(mop);
    // Takes the place of the logging callback, so "finish" no longer reaches events for this item,
    // while its "trigger" still does.
    thing->_finishTriggerCallback = [](ItemWidget* it) { it->_isDone = true; };
    for (ItemWidget* gesture : {bottle, can})
        gesture->_finishTriggerCallback = [](ItemWidget* it) { it->_isDone = true; };

    // The tools are drawn by their renders over the transparent layout images.
    EXPECT_FALSE(near(pixelAt(Vec2(160, 120)), 236, 226, 206)) << "the rag";
    EXPECT_FALSE(near(pixelAt(Vec2(320, 160)), 236, 226, 206)) << "the mop";

    rub(Vec2(200, 120), Vec2(150, 700), 8);  // 3 + 2 wipes, then nothing more to wipe
    rub(Vec2(320, 160), Vec2(300, 700), 4);
    driver.drag(Vec2(80, 120), Vec2(500, 760), 6);
    driver.advance(1.5);
    for (const char* dirt : {"Img_Dirt_1", "Img_Dirt_2", "Img_Dirt_3"}) EXPECT_EQ(widget(dirt)->getTag(), 0) << dirt;
    EXPECT_EQ(widget("Panel_Bin")->getTag(), 1) << "placing counts nothing down";
    // Counted before the bottle and the can are used, since their trigger callbacks write to the
    // same log.
    EXPECT_EQ(std::count(events.begin(), events.end(), "trigger"), 8);  // 5 + 2 wipes, 1 placing

    driver.drag(Vec2(440, 140), Vec2(330, 470), 4);
    driver.advance(0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        driver.advance(1.5);
    }
    driver.drag(Vec2(560, 120), Vec2(530, 450), 4);
    driver.advance(0.5);
    for (int i = 0; i < 4; ++i) {
        std::vector<Vec2> swipe;
        // One stroke goes right from x 150 to 378 in steps of 12 and then back to 150, all at y
        // 300. The return loop starts at k = 1, so it begins at 366 and does not repeat the
        // turning point, giving 39 points.
        for (int k = 0; k < 20; ++k) swipe.emplace_back(150.f + 12.f * k, 300.f);
        for (int k = 1; k < 20; ++k) swipe.emplace_back(378.f - 12.f * k, 300.f);
        driver.stroke(swipe, 0.4);
        driver.advance(1.5);
    }
    EXPECT_EQ(widget("Img_Washer")->getTag(), 0);
    EXPECT_EQ(widget("Img_Flower")->getTag(), 0);
    // Three taps with the bottle and four strokes with the can, one hit each.
    EXPECT_EQ(std::count(events.begin(), events.end(), "hit"), 7);

    for (const char* name : {"Img_Rag", "Img_Mop", "Img_Thing", "Img_Detergent", "Img_WateringCan"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(widget(name)->isVisible());
    }
    EXPECT_TRUE(near(pixelAt(Vec2(160, 120)), 236, 226, 206)) << "only the room is left where the rag was";
}
