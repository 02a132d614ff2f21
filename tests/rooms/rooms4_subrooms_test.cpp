// The toilet's three sub-rooms played from their first step to their done report, on exact times,
// and cancelled on the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "GUI/room/BathtubForm.h"
#include "GUI/room/ToiletBowlForm.h"
#include "GUI/room/WashBasinForm.h"
#include "engine/render_texture.h"
#include "framework/Player.h"
#include "rooms4_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

class ToiletSubRoomTest : public rooms4_tests::ToiletTest {
protected:
    template <class T>
    T* openSub(const char* spot) {
        enterToilet();
        T* sub = open<T>(spot);
        room = sub;
        return sub;
    }
    Widget* game(const std::string& name) const { return under(room, "Panel_Game", name); }
    Widget* item(const std::string& name) const { return under(room, "Panel_Item", name); }
    Widget* dot2() const { return under(room, "Panel_Location", "Img_Dot_2"); }
    // The current tool arrives 1.0 s after its step starts and rests on Img_Dot_2; `elapsed` of
    // those seconds have passed.
    Vec2 waitForTool(double elapsed) {
        ItemWidget* tool = room->getCurrentTool();
        EXPECT_NE(tool, nullptr);
        if (!tool) return Vec2();
        driver.advance(0.95 - elapsed);
        EXPECT_FALSE(tool->isEnabled()) << "the tool is still on its way";
        driver.advance(0.1);
        EXPECT_TRUE(tool->isEnabled());
        EXPECT_EQ(tool->_itemImage->getPosition(), dot2()->getPosition());
        return worldOf(tool->_itemImage);
    }
    // Rubs each target `moves` times from the tool's rest, waiting for it to fly home between rubs.
    void rubEach(const std::vector<Widget*>& targets, int moves, const Vec2& rest) {
        for (Widget* t : targets) {
            rub(rest, worldOf(t), moves);
            driver.advance(0.7);
        }
    }
    std::vector<Widget*> named(const std::string& stem, int count, const std::string& panel = "Panel_Game") const {
        std::vector<Widget*> out;
        for (int n = 1; n <= count; ++n) out.push_back(under(room, panel, stem + std::to_string(n)));
        return out;
    }
    // Every report the hub got shows as its hot spot's touch; true when the spot is finished.
    bool spotFinished(const char* spot) const { return !hotSpot(spot)->isTouchEnabled(); }
    // Waits out the done voice's second and checks the report reaches the hub then, not before.
    void expectDoneReport(const char* spot) {
        EXPECT_EQ(narratorCount(), 1u) << "the step-finished voice";
        driver.advance(0.95);
        EXPECT_EQ(toilet->getSubForm(), room) << "the report comes 1 s after the end";
        driver.advance(0.1);
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_TRUE(spotFinished(spot));
        driver.frames(1);
        EXPECT_EQ(gs->getCurrentSubFormID(), 0);
        // Only the kitchen sink and the flower pots mark the sub-module finished.
        EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished);
    }
    bool indicatorAtOneOf(const std::vector<Widget*>& ws) const {
        if (!indicatorShown()) return false;
        for (Widget* w : ws)
            if (guide()->getIndicator()->getPosition() == worldOf(w)) return true;
        return false;
    }

    RoomForm* room = nullptr;
};

}  // namespace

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
    driver.tap(worldOf(tapOpen));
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
    driver.tap(worldOf(item("Img_Sink_Cup")));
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
    driver.tap(w);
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
    driver.tap(worldOf(game("Img_Huasa_Switch_Open")));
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
    driver.tap(worldOf(game("Img_Water")));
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

TEST_F(ToiletSubRoomTest, CancelledInAnyStepReportsFalseAndRunsNoFurtherStep) {
    struct Case {
        const char* spot;
        int steps;  // steps to pass before the cancel
    } cases[] = {{"Img_Sink", 0}, {"Img_Sink", 3}, {"Img_Toilet", 0}, {"Img_Bathtub", 0}, {"Img_Bathtub", 2}};
    enterToilet();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spot << " after " << c.steps << " steps");
        auto* sub = open<RoomForm>(c.spot);
        ASSERT_NE(sub, nullptr);
        room = sub;
        if (std::string(c.spot) == "Img_Sink" && c.steps == 3) {
            driver.tap(worldOf(game("Img_Sink_Tap_Open")));
            driver.tap(worldOf(item("Img_Sink_Cup")));
            for (const char* t : {"Img_Sink_ToothBrush", "Img_FaceCleaner", "Img_Soap"}) place(item(t), game(t));
            ASSERT_EQ(sub->getStepIndex(), 3);
            driver.tap(worldOf(game("Img_Water")));  // step 5 would start 1 s later
        } else if (c.steps == 2) {
            driver.tap(worldOf(game("Img_Huasa_Switch_Open")));
            place(item("Img_Toy_1"), game("Img_Toy_1"));
            place(item("Img_Toy_2"), game("Img_Toy_2"));
            ASSERT_EQ(sub->getStepIndex(), 2);
        }
        {
            const int step = sub->getStepIndex();
            engine::RefPtr<RoomForm> hold(sub);
            engine::NotificationCenter::getInstance().postNotification(RoomForm::kCancelNotification);
            EXPECT_EQ(toilet->getSubForm(), nullptr);
            EXPECT_EQ(sub->getParent(), nullptr);
            EXPECT_TRUE(hotSpot(c.spot)->isTouchEnabled()) << "cancelled, not finished";
            driver.advance(2.0);
            EXPECT_EQ(sub->getStepIndex(), step) << "no further step";
        }
        driver.frames(1);
        EXPECT_EQ(gs->getCurrentSubFormID(), 0);
    }
}

TEST_F(ToiletSubRoomTest, ASubRoomBackOnScreenKeepsItsLayoutAndItsPlace) {
    auto* bowl = openSub<ToiletToiletForm>("Img_Toilet");
    ASSERT_NE(bowl, nullptr);
    driver.advance(1.0);
    driver.drag(worldOf(item("Img_Wastepaper_2")), worldOf(item("Img_Tools_Trash")), 1);
    driver.advance(0.2);
    ASSERT_TRUE(bowl->getStepItems()[1]->_isDone);
    auto roots = [&] {
        int n = 0;
        for (engine::Node* c : bowl->getChildren()) n += c->getName() == "Root";
        return n;
    };
    ASSERT_EQ(roots(), 1);
    engine::RenderTexture* dust = bowl->getDirtLayer();
    // The whole game scene leaves the screen (the mini games over it) and comes back.
    engine::Director::getInstance().pushScene(engine::Scene::create());
    driver.frames(2);
    engine::Director::getInstance().popScene();
    driver.frames(2);
    EXPECT_EQ(roots(), 1) << "no second layout over the first";
    EXPECT_EQ(bowl->getStepIndex(), 0);
    EXPECT_TRUE(bowl->getStepItems()[1]->_isDone);
    EXPECT_EQ(bowl->getDirtLayer(), dust);
    EXPECT_EQ(gs->getCurrentSubFormID(), WINDOW_ID_TOILET_TOILET);
    // It still plays on: the other two papers end the step.
    for (int n : {1, 3}) {
        driver.drag(worldOf(item("Img_Wastepaper_" + std::to_string(n))), worldOf(item("Img_Tools_Trash")), 1);
        driver.advance(1.1);
    }
    driver.advance(1.0);
    EXPECT_EQ(bowl->getStepIndex(), 1);
}
