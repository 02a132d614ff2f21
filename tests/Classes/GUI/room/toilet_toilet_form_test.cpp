// The toilet bowl played from the waste paper to its done report, on exact times.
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

TEST_F(ToiletSubRoomTest, ToiletBowlFromTheWastePaperToDone) {
    auto* bowl = openSub<ToiletToiletForm>("Img_Toilet");
    ASSERT_NE(bowl, nullptr);
    for (Widget* w : named("Img_Dirty_Water_", 6)) EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(game("Img_Dirty_1")->getOpacity(), 0) << "the layout's dust gives way to the layer";
    engine::RenderTexture* dust = bowl->getDirtLayer();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->getParent(), game("Img_Toilet"));
    EXPECT_EQ(dust->getContentSize(), engine::Size(300, 400));
    const float share = bowl->getDirt().remainingShare();
    EXPECT_GT(share, 0.3f);
    EXPECT_LT(share, 0.5f);

    // Step 1: a paper picked up before the can has arrived points at the can where it is.
    Widget* can = item("Img_Tools_Trash");
    driver.press(worldOf(item("Img_Wastepaper_1")));
    driver.frames(1);
    EXPECT_TRUE(guide()->getTrackHand()->isVisible()) << "the slide hint to the can";
    driver.release(worldOf(item("Img_Wastepaper_1")));
    driver.advance(1.0);
    EXPECT_EQ(can->getPosition(), dot2()->getPosition());
    for (int n = 1; n <= 3; ++n) {
        driver.drag(worldOf(item("Img_Wastepaper_" + std::to_string(n))), worldOf(can), 1);
        if (n < 3) driver.advance(1.1);
    }
    driver.advance(1.95);
    EXPECT_EQ(bowl->getStepIndex(), 0);
    driver.advance(0.1);
    ASSERT_EQ(bowl->getStepIndex(), 1) << "2.0 s after the last paper: 1.0 s, the lid, 0.5 s wait, 0.5 s move";
    EXPECT_EQ(can->getPosition(), under(room, "Panel_Location", "Img_Dot_1")->getPosition());

    // Step 2: three pourings per spot: 85, 170, 255.
    const std::vector<Widget*> spots = named("Img_Dirty_Water_", 6);
    for (Widget* w : spots) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->getOpacity(), 0);
    }
    const Vec2 can2 = waitForTool(0.07);
    for (int k = 1; k <= 3; ++k) {
        rub(can2, worldOf(spots[0]), 1);
        driver.advance(0.7);
        EXPECT_EQ(spots[0]->getOpacity(), 85 * k);
    }
    rubEach({spots.begin() + 1, spots.end()}, 3, can2);
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    driver.advance(0.3);
    ASSERT_EQ(bowl->getStepIndex(), 2);

    // Step 3: the spots wiped alone do not end the step, and with dust left no hint shows.
    const Vec2 rag = waitForTool(0.02);
    for (Widget* w : spots) EXPECT_EQ(w->getOpacity(), 255);
    // The rag erases from its first move, away from every water spot.
    pressAndMove(rag, {Vec2(320, 450)});
    driver.release(Vec2(320, 450));
    driver.advance(0.7);
    EXPECT_LT(bowl->getDirt().remainingShare(), share);
    for (Widget* w : spots) EXPECT_EQ(w->getTag(), 3);
    for (int k = 1; k <= 3; ++k) {
        rub(rag, worldOf(spots[0]), 1);
        driver.advance(0.7);
        EXPECT_EQ(spots[0]->getOpacity(), 255 - 85 * k);
    }
    rubEach({spots.begin() + 1, spots.end()}, 3, rag);
    EXPECT_EQ(bowl->getStepIndex(), 2);
    EXPECT_EQ(countEffect("tool_job_done"), 1u);
    EXPECT_GE(bowl->getDirt().remainingShare(), 0.05f);
    driver.advance(1.0);
    EXPECT_FALSE(indicatorShown()) << "no live spot: no hint while the dust remains";
    // A release with less than a tenth of the dust left, but not less than 0.05, ends nothing.
    const engine::Rect area(170, 300, 300, 400);
    driver.press(rag);
    driver.frames(1);
    Vec2 last = rag;
    for (const Vec2& p : sweep(area, 40)) {
        if (bowl->getDirt().remainingShare() < 0.09f) break;
        driver.move(last = p);
        driver.frames(1);
    }
    const float left = bowl->getDirt().remainingShare();
    ASSERT_GE(left, 0.05f);
    ASSERT_LT(left, 0.1f);
    driver.release(last);
    driver.frames(1);
    EXPECT_EQ(countEffect("tool_job_done"), 1u) << left << " of the dust left";
    EXPECT_EQ(bowl->getStepIndex(), 2);
    driver.advance(0.7);
    // The dust goes under the rag; the release that finds it gone ends the step.
    pressAndMove(rag, sweep(area, 40));
    EXPECT_EQ(countEffect("tool_job_done"), 1u) << "a move never ends the rag step";
    driver.release(Vec2(320, 500));
    driver.frames(1);
    EXPECT_EQ(countEffect("tool_job_done"), 2u);
    EXPECT_FALSE(dust->isVisible()) << "the last remnants vanish";
    driver.advance(1.0);
    ASSERT_EQ(bowl->getStepIndex(), 3);

    // Step 4: seven brush spots of 100.
    const Vec2 brush = waitForTool(0.02);
    const std::vector<Widget*> dirt = named("Img_Toilet_Dirty_", 7);
    rub(brush, worldOf(dirt[0]), 1);
    EXPECT_EQ(dirt[0]->getOpacity(), 252);
    driver.advance(0.7);
    rub(brush, worldOf(dirt[0]), 98);
    EXPECT_EQ(dirt[0]->getOpacity(), 2);
    driver.advance(0.7);
    rub(brush, worldOf(dirt[0]), 1);
    EXPECT_EQ(dirt[0]->getOpacity(), 0);
    driver.advance(0.7);
    rubEach({dirt.begin() + 1, dirt.end()}, 100, brush);
    driver.advance(0.3);
    expectDoneReport("Img_Toilet");
}
