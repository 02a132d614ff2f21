// The toilet's wash-basin played from its running tap to its done report, on exact times.
#include <gtest/gtest.h>

#include <algorithm>

#include "GUI/room/ToiletBathtubForm.h"
#include "GUI/room/ToiletSinkForm.h"
#include "GUI/room/ToiletToiletForm.h"
#include "engine/render_texture.h"
#include "framework/Player.h"
#include "toilet_fixture.h"

using engine::Vec2;
using engine::ui::Widget;
using toilet_tests::ToiletSubRoomTest;

TEST_F(ToiletSubRoomTest, WashBasinFromTheRunningTapToDone) {
    auto* sink = openSub<ToiletSinkForm>("Img_Sink");
    ASSERT_NE(sink, nullptr);
    ASSERT_EQ(sink->getStepIndex(), 0);
    EXPECT_TRUE(playedLooped("basin_water")) << "the tap runs from the first step";
    Widget* tapOpen = game("Img_Sink_Tap_Open");
    EXPECT_FALSE(game("Img_Sink_Tap_Close")->isVisible());
    driver.advance(0.5);
    ASSERT_TRUE(clickShown());
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(tapOpen));

    // Step 1: the tap stops the water; the cup is ready in the same tap.
    EXPECT_TRUE(driver.tap(worldOf(tapOpen)));
    EXPECT_TRUE(stoppedAfterPlay("basin_water"));
    EXPECT_EQ(countEffect("water_off"), 1u);
    {
        // Every effect stops first, so the water-off sound is heard.
        const auto c = calls();
        const auto off = std::find_if(c.begin(), c.end(), [](const std::string& x) { return x.find("water_off") != std::string::npos; });
        ASSERT_NE(off, c.end());
        EXPECT_NE(std::find(c.begin(), off, "stopAllEffects()"), off);
        EXPECT_EQ(std::find(off, c.end(), "stopAllEffects()"), c.end());
    }
    EXPECT_FALSE(tapOpen->isVisible());
    EXPECT_TRUE(game("Img_Sink_Tap_Close")->isVisible());
    ASSERT_EQ(sink->getStepIndex(), 1);
    driver.advance(0.5);
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(item("Img_Sink_Cup")));

    // Step 2: the cup plays its sound and stops none.
    const auto before = calls().size();
    EXPECT_TRUE(driver.tap(worldOf(item("Img_Sink_Cup"))));
    EXPECT_EQ(countEffect("put_straight"), 1u);
    const auto after = calls();
    for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i].find("stop"), std::string::npos) << after[i];
    EXPECT_TRUE(game("Img_Sink_Cup")->isVisible());
    ASSERT_EQ(sink->getStepIndex(), 2);

    // Step 3: the toiletries in any order; the indicator points at one still out of place.
    driver.advance(0.5);
    const std::vector<std::string> things = {"Img_Soap", "Img_Sink_ToothBrush", "Img_FaceCleaner"};
    EXPECT_TRUE(indicatorAtOneOf({item(things[0]), item(things[1]), item(things[2])}));
    place(item(things[0]), game(things[0]));
    place(item(things[1]), game(things[1]));
    driver.advance(1.45);
    EXPECT_TRUE(indicatorAtOneOf({item(things[2])})) << "only the face cleaner is left";
    driver.drag(worldOf(item(things[2])), worldOf(game(things[2])), 1);
    for (const auto& t : things) EXPECT_TRUE(game(t)->isVisible()) << t;
    driver.advance(0.45);
    EXPECT_EQ(sink->getStepIndex(), 2);
    driver.advance(0.1);
    ASSERT_EQ(sink->getStepIndex(), 3) << "the drain 0.5 s after the third has landed";

    // Step 4: the click hint sits half the water's height above it; the water shrinks away.
    Widget* water = game("Img_Water");
    driver.advance(0.5);
    ASSERT_TRUE(clickShown());
    const Vec2 w = worldOf(water);
    EXPECT_EQ(guide()->getClickHand()->getPosition(), Vec2(w.x, w.y + water->getContentSize().height / 2));
    EXPECT_TRUE(driver.tap(w));
    EXPECT_EQ(countEffect("drain"), 1u);
    EXPECT_FALSE(clickShown());
    driver.advance(0.5);
    EXPECT_FLOAT_EQ(water->getScale(), 0.0f);
    driver.advance(0.4);
    EXPECT_EQ(sink->getStepIndex(), 3);
    driver.advance(0.1);
    ASSERT_EQ(sink->getStepIndex(), 4) << "the rag step 1 s after the tap";

    // Step 5: 50 counted wipes per spot, the step ends on the move that clears the last one.
    const Vec2 rag = waitForTool(0.02);
    EXPECT_FALSE(indicatorShown());
    driver.advance(0.5);
    EXPECT_TRUE(indicatorAtOneOf(named("Img_Dirty_", 2)));
    Widget* spot1 = game("Img_Dirty_1");
    struct Wipe {
        int moves;
        int opacity;
    } wipes[] = {{1, 249}, {24, 127}, {24, 5}, {1, 0}};
    for (const Wipe& wp : wipes) {
        rub(rag, worldOf(spot1), wp.moves);
        driver.advance(0.7);
        EXPECT_EQ(spot1->getOpacity(), wp.opacity) << "after " << wp.moves << " more";
    }
    rub(rag, worldOf(spot1), 5);
    EXPECT_EQ(spot1->getTag(), 0) << "a clean spot counts no more";
    driver.advance(0.7);
    EXPECT_EQ(countEffect("tool_job_done"), 0u);
    pressAndMove(rag, {});
    for (int i = 0; i < 50; ++i) {
        driver.move(worldOf(game("Img_Dirty_2")) + Vec2(i % 2 ? 10.f : -10.f, 0));
        driver.frames(1);
    }
    EXPECT_EQ(countEffect("tool_job_done"), 1u) << "ends on the move, before the release";
    driver.release(worldOf(game("Img_Dirty_2")));
    driver.advance(0.9);
    EXPECT_EQ(sink->getStepIndex(), 4);
    driver.advance(0.1);
    ASSERT_EQ(sink->getStepIndex(), 5);

    // Step 6: the brush over the last two spots, then the done report.
    const Vec2 brush = waitForTool(0.02);
    rubEach({game("Img_Dirty_3"), game("Img_Dirty_4")}, 50, brush);
    EXPECT_EQ(countEffect("tool_job_done"), 2u);
    driver.advance(0.3);  // 1.0 s after the last spot
    expectDoneReport("Img_Sink");
}
