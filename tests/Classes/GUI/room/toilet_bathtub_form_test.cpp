// The bathtub played from its running shower to its done report, on exact times.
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

TEST_F(ToiletSubRoomTest, BathtubFromTheRunningShowerToDone) {
    auto* bath = openSub<ToiletBathtubForm>("Img_Bathtub");
    ASSERT_NE(bath, nullptr);
    EXPECT_TRUE(playedLooped("shower_water"));
    engine::RenderTexture* dust = bath->getDirtLayer();
    ASSERT_NE(dust, nullptr);
    Widget* layoutDust = game("Img_Bathtub_Dirty");
    EXPECT_EQ(layoutDust->getOpacity(), 0);
    EXPECT_EQ(dust->getParent(), layoutDust->getParent());
    EXPECT_EQ(dust->getPosition(), layoutDust->getPosition());
    EXPECT_EQ(dust->getLocalZOrder(), 10);

    // Step 1: the switch; the toys are ready at once.
    driver.advance(0.5);
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(game("Img_Huasa_Switch_Open")));
    EXPECT_TRUE(driver.tap(worldOf(game("Img_Huasa_Switch_Open"))));
    EXPECT_TRUE(stoppedAfterPlay("shower_water"));
    EXPECT_EQ(countEffect("water_off"), 1u);
    EXPECT_TRUE(game("Img_Huasa_Switch_Close")->isVisible());
    ASSERT_EQ(bath->getStepIndex(), 1);

    // Step 2: the toys; one dropped away flies home and the hint returns 1.5 s later.
    driver.advance(0.5);
    EXPECT_TRUE(indicatorAtOneOf({item("Img_Toy_1"), item("Img_Toy_2")}));
    const Vec2 home = item("Img_Toy_1")->getPosition();
    driver.drag(worldOf(item("Img_Toy_1")), Vec2(320, 700), 4);
    EXPECT_FALSE(indicatorShown());
    driver.advance(1.0);
    EXPECT_EQ(item("Img_Toy_1")->getPosition(), home);
    driver.advance(0.55);
    EXPECT_TRUE(indicatorShown());
    place(item("Img_Toy_1"), game("Img_Toy_1"));
    driver.drag(worldOf(item("Img_Toy_2")), worldOf(game("Img_Toy_2")), 1);
    driver.advance(0.45);
    EXPECT_EQ(bath->getStepIndex(), 1);
    driver.advance(0.1);
    ASSERT_EQ(bath->getStepIndex(), 2);

    // Step 3: the bath water fades out; the can comes 1 s after the tap.
    ItemWidget* water = bath->getCurrentTool();
    ASSERT_NE(water, nullptr);
    driver.advance(0.5);
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(game("Img_Water")));
    EXPECT_TRUE(driver.tap(worldOf(game("Img_Water"))));
    EXPECT_EQ(countEffect("drain"), 1u);
    driver.advance(0.55);
    EXPECT_EQ(water->getRender()->getOpacity(), 0);
    driver.advance(0.4);
    EXPECT_EQ(bath->getStepIndex(), 2);
    driver.advance(0.1);
    ASSERT_EQ(bath->getStepIndex(), 3);

    // Step 4: the watering can.
    const std::vector<Widget*> spots = named("Img_Dirty_Water_", 6);
    const Vec2 can = waitForTool(0.06);
    rubEach(spots, 3, can);
    for (Widget* w : spots) EXPECT_EQ(w->getOpacity(), 255);
    driver.advance(0.3);
    ASSERT_EQ(bath->getStepIndex(), 4);

    // Step 5: dust first (it never ends the step while spots are wet), then the spots.
    const Vec2 rag = waitForTool(0.02);
    const Vec2 tub = worldOf(game("Img_Bathtub"));
    // The sweep keeps away from the last spot, which stays wet.
    std::vector<Vec2> path;
    for (const Vec2& p : sweep(engine::Rect(tub.x - 280, tub.y - 150, 560, 300), 40))
        if (p.distance(worldOf(spots[5])) > 70) path.push_back(p);
    pressAndMove(rag, path);
    driver.release(tub);
    driver.frames(1);
    EXPECT_LT(bath->getDirt().remainingShare(), 0.05f);
    EXPECT_EQ(bath->getStepIndex(), 4);
    std::vector<Widget*> wet;
    for (Widget* w : spots)
        if (w->getTag() > 0) wet.push_back(w);
    ASSERT_FALSE(wet.empty());
    EXPECT_EQ(wet.back(), spots[5]);
    driver.advance(1.6);
    EXPECT_TRUE(indicatorAtOneOf(wet));
    for (Widget* w : wet) {
        rub(rag, worldOf(w), 3);
        driver.advance(0.7);
    }
    EXPECT_EQ(countEffect("tool_job_done"), 2u) << "ends on the release that finds both clean";
    EXPECT_FALSE(dust->isVisible());
    driver.advance(0.3);
    ASSERT_EQ(bath->getStepIndex(), 5);

    // Step 6: eight marks of 100.
    const Vec2 brush = waitForTool(0.02);
    rubEach(named("Img_Dirty_", 8), 100, brush);
    driver.advance(0.3);
    expectDoneReport("Img_Bathtub");
}
