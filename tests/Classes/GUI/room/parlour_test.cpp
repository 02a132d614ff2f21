// The parlour played from the hall's switch to its end: seven steps, the lottery of module 1 and
// the celebration, on exact times.
#include <gtest/gtest.h>

#include <algorithm>

#include "GUI/GameScene.h"
#include "GUI/WindowTable.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/room/ParlourForm.h"
#include "engine/audio.h"
#include "engine/skeleton.h"
#include "framework/SaveManage.h"
#include "room_fixture.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// Starts the real scene and enters the room through its loading screen. The long play-through is a
// helper, so that two tests can share it and differ just in the lottery that follows.
class ParlourTest : public room_tests::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        WindowTable::install();
        // A starting sum that is not 0, so that the tests can tell coins left alone (still 7) from
        // coins paid (more than 7).
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 7);
        gs = GameScene::scene();
        ASSERT_NE(gs, nullptr);
        engine::Director::getInstance().runWithScene(gs);
        driver.frames(2);
        gs->showWinForm(WINDOW_ID_PARLOUR);
        driver.advance(3.0);
        // One more frame, so that a switch falling due right at 3.0 s has happened before the
        // window is read.
        driver.frames(1);
        parlour = dynamic_cast<ParlourForm*>(gs->getCurrentWindow());
        ASSERT_NE(parlour, nullptr) << "the parlour after the 3 s loading screen";
    }
    // The panel has to be named because the loose thing and its proper place often share one name,
    // such as Img_Vase. A missing panel or widget gives null, so names must match the layout
    // before the result is used.
    Widget* under(const char* panel, const std::string& name) {
        auto* p = driver.find(panel);
        return p ? dynamic_cast<Widget*>(Form::getChildWidgetByName(p, name)) : nullptr;
    }
    Widget* item(const std::string& name) { return under("Panel_Item", name); }
    Widget* game(const std::string& name) { return under("Panel_Game", name); }
    UIGuideForm* guide() { return gs->getGuideForm(); }
    std::vector<std::string> calls() const {
        auto* rec = engine::AudioEngine::getInstance().recording();
        // Without a recording the list is empty, and stoppedAfterPlay() then answers false.
        return rec ? rec->callStrings() : std::vector<std::string>{};
    }
    // Whether the effect was played and later stopped (by handle or with all effects).
    bool stoppedAfterPlay(const std::string& file) const {
        const auto c = calls();
        // Searches from the back for the latest play of the file. rfind with position 0 tests how
        // the string begins, and part of the file name is enough to match.
        auto play = std::find_if(c.rbegin(), c.rend(), [&](const std::string& s) {
            return s.rfind("playEffect(", 0) == 0 && s.find(file) != std::string::npos;
        });
        // An effect that was never played also gives false, so a false result means "still
        // running" just where the start has been checked too.
        if (play == c.rend()) return false;
        // Cuts the handle out from the # up to the closing bracket: a call ending in "#7)" gives
        // "#7", and the stop to look for is "stopEffect(#7)".
        const std::string handle = play->substr(play->find('#'), play->find(')') - play->find('#'));
        // base() of the reverse iterator is the element after the play that was found, so stops
        // made before it do not count.
        for (auto it = play.base(); it != c.end(); ++it)
            if (*it == "stopAllEffects()" || *it == "stopEffect(" + handle + ")") return true;
        return false;
    }
    // Opens a remote, presses its button and waits until it is back.
    void switchOff(const char* smallRemote, const char* bigRemote) {
        // Each wait of 1.05 s covers a whole movement: 0.5 s of waiting and 0.5 s of flying in
        // after the first tap, then the press and the way out after the second. The remote is gone
        // afterwards and must be looked up anew.
        ASSERT_TRUE(driver.tap(worldOf(item(smallRemote))));
        driver.advance(1.05);
        auto* remote = dynamic_cast<Widget*>(parlour->getRemoteLayer()->getChildByName(bigRemote));
        ASSERT_NE(remote, nullptr);
        EXPECT_TRUE(driver.tap(worldOf(remote)));
        driver.advance(1.05);
    }
    // Waits 0.6 s after the last thing too, which already passes a step's 0.5 s delay. A landing
    // that has to be timed is therefore dragged separately.
    void placeAll(const std::vector<std::string>& names) {
        for (const auto& n : names) {
            dragTo(worldOf(item(n)), worldOf(game(n)));
            driver.advance(0.6);
        }
    }
    // The number is how many strokes each spot gets. The strokes start at kRest, so the second
    // between spots is needed to bring the tool back there.
    void rubEach(const std::vector<std::pair<std::string, int>>& spots) {
        for (const auto& s : spots) {
            rub(kRest, worldOf(game(s.first)), s.second);
            driver.advance(1.0);
        }
    }
    // Plays the seven steps up to 0.9 s after the last chip, just before the end.
    void playSevenSteps() {
        // Either remote may go first; the TV test takes them the other way round. The step ends
        // with the second one.
        switchOff("Img_AirCondition_Controller", "Img_Tools_Air_Controller");
        switchOff("Img_Tv_Controller", "Img_Tools_TvController");
        ASSERT_EQ(parlour->getStepIndex(), 1);
    
        // Step 2: straighten.
        EXPECT_TRUE(driver.tap(worldOf(item("Img_PhotoFrame"))));
        // The crooked picture is tapped under Panel_Item, and the straight one of the same name
        // shows under Panel_Game at once, without a flight.
        EXPECT_TRUE(game("Img_PhotoFrame")->isVisible());
        EXPECT_TRUE(driver.tap(worldOf(item("Img_Vase"))));
        EXPECT_EQ(countEffect("put_straight"), 2u);
        // No time passes after the second tap: this step has no closing delay, unlike the next
        // one.
        ASSERT_EQ(parlour->getStepIndex(), 2);
    
        // Step 3: put back, with the held pictures while carried.
        driver.press(worldOf(item("Img_Apple")));
        driver.frames(1);
        // Index 3 is the apple among this step's items. While it is held it is drawn from another
        // file than when it lies about.
        auto* render = dynamic_cast<engine::ui::ImageView*>(parlour->getStepItems()[3]->getRender());
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->getFile(), "imgs/parlour/wujian_pingguo_02.png");
        driver.release(worldOf(item("Img_Apple")));
        // The apple was let go where it was picked up, so it is still to be put away. Half a
        // second lets it settle before the others move.
        driver.advance(0.5);
        placeAll({"Img_Shoes", "Img_Vase_Flower", "Img_Origin"});
        // The apple goes last and by hand, so that the 0.5 s can be bracketed from its landing:
        // 0.45 s is too early, 0.55 s is enough.
        dragTo(worldOf(item("Img_Apple")), worldOf(game("Img_Apple")));
        driver.advance(0.45);
        EXPECT_EQ(parlour->getStepIndex(), 2);
        driver.advance(0.1);
        ASSERT_EQ(parlour->getStepIndex(), 3) << "0.5 s after the last landing";
    
        // Step 4: rubbish into the can.
        driver.advance(1.05);
        Widget* can = item("Img_Tools_Trash");
        // A second into the step the can has arrived at the place from which the other tools are
        // dragged later.
        EXPECT_EQ(can->getPosition(), kRest);
        dragTo(worldOf(item("Img_Dirty_1")), worldOf(can));
        driver.advance(1.1);
        dragTo(worldOf(item("Img_Dirty_2")), worldOf(can));
        // Bracketed like the shorter delays: 1.95 s is too early for the step change, 2.05 s is
        // enough.
        driver.advance(1.95);
        EXPECT_EQ(parlour->getStepIndex(), 3);
        driver.advance(0.1);
        ASSERT_EQ(parlour->getStepIndex(), 4) << "the can has left 2 s after the last piece";
    
        // Step 5: the rag over four spots of 50.
        driver.advance(1.05);
        rubEach({{"Img_Dirty_Dirty_1", 50}, {"Img_Dirty_Dirty_2", 25}});
        // Half the strokes leave half the dirt: 255 * 25 / 50 = 127.5, cut to 127. The 25 strokes
        // of the next call finish the spot, so its progress is kept while the tool is away.
        EXPECT_EQ(game("Img_Dirty_Dirty_2")->getOpacity(), 127);
        rubEach({{"Img_Dirty_Dirty_2", 25}, {"Img_Dirty_Dirty_3", 50}});
        // Not through rubEach(), whose wait of 1.0 s would run past the moment to be checked.
        rub(kRest, worldOf(game("Img_Dirty_Dirty_4")), 50);
        // One sound for the whole job and not one for each spot. The rubbish can of step 4 has not
        // added to it.
        EXPECT_EQ(countEffect("tool_job_done"), 1u);
        driver.advance(0.95);
        EXPECT_EQ(parlour->getStepIndex(), 4);
        driver.advance(0.1);
        ASSERT_EQ(parlour->getStepIndex(), 5) << "1 s after the last wipe";
    
        // Step 6: the mop; the puddle fades by a third a wipe.
        driver.advance(1.05);
        Widget* puddle = game("Img_Dirty_Water_1");
        // The tag holds the wipes the puddle needs. Each takes 255 / 3 = 85 off the opacity: 170,
        // 85, then 0.
        EXPECT_EQ(puddle->getTag(), 3);
        rubEach({{"Img_Dirty_Water_1", 1}});
        EXPECT_EQ(puddle->getOpacity(), 170);
        rubEach({{"Img_Dirty_Water_1", 1}});
        EXPECT_EQ(puddle->getOpacity(), 85);
        rubEach({{"Img_Dirty_Water_1", 1}, {"Img_Dirty_Footprints_1", 50}});
        EXPECT_EQ(puddle->getOpacity(), 0);
        // One stroke short: 255 * 1 / 50 = 5.1, shown as 5. The spot must not count as done yet,
        // and after the pause a single stroke is enough to finish the step.
        rub(kRest, worldOf(game("Img_Dirty_Footprints_2")), 49);
        EXPECT_EQ(game("Img_Dirty_Footprints_2")->getOpacity(), 5);
        driver.advance(1.0);
        rub(kRest, worldOf(game("Img_Dirty_Footprints_2")), 1);
        driver.advance(1.05);
        ASSERT_EQ(parlour->getStepIndex(), 6);
    
        // Step 7: the auto cleaner swallows every chip.
        driver.advance(1.05);
        Widget* chips = game("Panel_Chips");
        std::vector<Widget*> all;
        // The pointers are copied first, so that the loop below does not depend on the panel's
        // child list while chips are being removed from view.
        for (engine::Node* c : chips->getChildren()) all.push_back(dynamic_cast<Widget*>(c));
        ASSERT_EQ(all.size(), 5u);
        for (Widget* chip : all) {
            rub(kRest, worldOf(chip), 1);
            // A chip is swallowed within 0.9 s. The remaining 0.1 s is left out after the last
            // one, so callers start 0.9 s after it and need just 0.15 s to pass the 1 s before the
            // lottery.
            driver.advance(0.9);
            EXPECT_FALSE(chip->isVisible());
            if (chip != all.back()) driver.advance(0.1);
        }
        EXPECT_TRUE(lotteryModules.empty());
        // One each for the rag, the mop and the cleaner.
        EXPECT_EQ(countEffect("tool_job_done"), 3u);
    }
    // Where the tools wait. Rubbing has to begin here, because the stroke must first pick the tool
    // up.
    const Vec2 kRest{440, 75};
    GameScene* gs = nullptr;
    ParlourForm* parlour = nullptr;
};

}  // namespace

TEST_F(ParlourTest, BuildsItsLayoutAndStartsWithTheRemotes) {
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_PARLOUR);
    EXPECT_EQ(parlour->getStepIndex(), 0);
    EXPECT_FALSE(game("Img_Tv_Logo")->isVisible());
    EXPECT_TRUE(game("Img_Tv_Open")->isVisible());
    EXPECT_EQ(parlour->getStepItems().size(), 2u);
    // The tags tell the two remotes apart, whatever their widgets are called.
    EXPECT_EQ(parlour->getStepItems()[0]->getTag(), 0) << "the air conditioner's remote first";
    EXPECT_EQ(parlour->getStepItems()[1]->getTag(), 1);
    EXPECT_EQ(countEffect("aircon_running"), 1u);
    const auto played = calls();
    // The count above cannot tell a looped sound from one that plays once, so the recorded call is
    // searched for its loop flag.
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& s) {
        return s.find("aircon_running.ogg loop=1") != std::string::npos;
    })) << "the air conditioner runs looped";
    // The TV blinks; the guide points at a remote half a second in.
    EXPECT_GT(game("Img_Tv_Open_0")->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(guide()->getClickHand()->isVisible());
    driver.advance(0.5);
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    const Vec2 hand = guide()->getClickHand()->getPosition();
    // The guide may pick either remote, since both are still to be used.
    EXPECT_TRUE(hand == worldOf(item("Img_AirCondition_Controller")) || hand == worldOf(item("Img_Tv_Controller")));
}

TEST_F(ParlourTest, AirConditionerRemoteDimsTheRoomFliesInAndSwitchesItOff) {
    ASSERT_TRUE(driver.tap(worldOf(item("Img_AirCondition_Controller"))));
    EXPECT_EQ(countEffect("small_tap"), 1u);
    engine::Node* layer = parlour->getRemoteLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    // The first child lies under the remote and darkens the room: black at 150 of 255, about 59
    // percent.
    auto* dim = dynamic_cast<engine::ui::Layout*>(layer->getChildren().front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getBackGroundColorOpacity(), 150);
    EXPECT_EQ(dim->getBackGroundColor(), engine::Color3B(0, 0, 0));
    auto* remote = dynamic_cast<Widget*>(layer->getChildByName("Img_Tools_Air_Controller"));
    ASSERT_NE(remote, nullptr);
    // The remote exists from the start at size 0, so what follows is a test of time and not of
    // whether it was created.
    EXPECT_FLOAT_EQ(remote->getScale(), 0.0f);
    driver.advance(0.45);
    EXPECT_FLOAT_EQ(remote->getScale(), 0.0f) << "a 0.5 s wait first";
    // Nothing else in the room reacts meanwhile.
    EXPECT_TRUE(driver.tap(worldOf(item("Img_Tv_Controller"))));
    // The tap above was taken, yet no second tap sound followed, so the TV's remote did not open
    // behind the first.
    EXPECT_EQ(countEffect("small_tap"), 1u);
    // Together with the 0.45 s this passes the full second of waiting and flying in.
    driver.advance(0.6);
    EXPECT_FLOAT_EQ(remote->getScale(), 1.0f);
    EXPECT_EQ(remote->getPosition(), Vec2(320, 480));
    ASSERT_TRUE(guide()->getClickHand()->isVisible());
    // The button's place on screen depends on the remote's size and position, so this can be
    // compared once the remote has stopped at full size.
    EXPECT_EQ(guide()->getClickHand()->getPosition(), worldOf(remote->getChildByName("Img_Button")));

    EXPECT_TRUE(driver.tap(worldOf(remote->getChildByName("Img_Button"))));
    EXPECT_EQ(countEffect("remote_button"), 1u);
    EXPECT_FALSE(guide()->getClickHand()->isVisible());
    driver.advance(0.2);
    // The button dips to 0.8 in 0.2 s and is back after another 0.2 s; the tolerance allows for
    // the frame on which it is sampled.
    EXPECT_NEAR(remote->getChildByName("Img_Button")->getScale(), 0.8f, 0.02f);
    driver.advance(0.2);
    EXPECT_NEAR(remote->getChildByName("Img_Button")->getScale(), 1.0f, 0.02f);
    // The picture still shows the air conditioner running: the change waits until the remote has
    // gone, 0.4 + 0.65 = 1.05 s after the press.
    EXPECT_TRUE(game("Img_AirCondition_Open")->isVisible());
    driver.advance(0.65);
    // The layer has been given up by now, so the layer and remote pointers from above must not be
    // used any more.
    EXPECT_EQ(parlour->getRemoteLayer(), nullptr);
    EXPECT_FALSE(game("Img_AirCondition_Open")->isVisible());
    ASSERT_NE(driver.find("Panel_Game/Particle_AirCondition"), nullptr);
    EXPECT_FALSE(driver.find("Panel_Game/Particle_AirCondition")->isVisible());
    EXPECT_TRUE(stoppedAfterPlay("aircon_running"));
    EXPECT_EQ(parlour->getStepIndex(), 0) << "the TV is still on";
    // The other remote can still be tapped.
    EXPECT_TRUE(driver.tap(worldOf(item("Img_Tv_Controller"))));
    // A new layer opens at once, so the room takes input again after the first remote.
    EXPECT_NE(parlour->getRemoteLayer(), nullptr);
}

TEST_F(ParlourTest, TvGoesOffUnderItsMaskWhileTheAirConditionerKeepsRunning) {
    switchOff("Img_Tv_Controller", "Img_Tools_TvController");
    EXPECT_FALSE(game("Img_Tv_Open")->isVisible());
    EXPECT_TRUE(game("Img_Tv_Logo")->isVisible());
    // The TV's switch-off must not silence every effect: stopAllEffects() would count as a stop
    // here.
    EXPECT_FALSE(stoppedAfterPlay("aircon_running"));
    engine::SkeletonAnimation* tv = parlour->getTvSkeleton();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(countEffect("remote_button"), 1u);
    driver.advance(0.7);  // the switch-off animation has played
    // The same sound again, now at the end of the animation and not from a finger on the button.
    EXPECT_EQ(countEffect("remote_button"), 2u);
    EXPECT_FALSE(tv->getParent()->isVisible());
    driver.advance(0.35);
    // The logo is squeezed flat in height while its width stays, 0.7 + 0.35 = 1.05 s after the
    // remote has gone.
    EXPECT_NEAR(game("Img_Tv_Logo")->getScaleY(), 0.0f, 0.001f);
    EXPECT_FLOAT_EQ(game("Img_Tv_Logo")->getScaleX(), 1.0f);
    // The blinking glow goes out with the picture: nothing up its chain is shown any more.
    auto shown = [](engine::Node* n) {
        // isVisible() tells about the node itself and not its parents, so a glow inside a hidden
        // picture can still answer true. The walk up to the root finds whether it is really drawn.
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    };
    // Six looks, 0.1 s apart, because a single one could fall into the dark half of a blink and
    // prove nothing.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(shown(game("Img_Tv_Open_0"))) << "glow still drawn at blink " << i;
        driver.advance(0.1);
    }

    switchOff("Img_AirCondition_Controller", "Img_Tools_Air_Controller");
    EXPECT_EQ(parlour->getStepIndex(), 1) << "step 2 right after the second remote";
}

TEST_F(ParlourTest, PlayedFromTheFirstStepToTheCelebration) {
    playSevenSteps();

    // The end, 1 s after the last chip: the lottery of module 1 over a result layer, then the
    // celebration.
    driver.advance(0.15);
    // 0.9 s from the helper and 0.15 s here make 1.05 s after the last chip.
    ASSERT_EQ(lotteryModules, std::vector<int>{1});
    ASSERT_NE(parlour->getResultLayer(), nullptr);
    EXPECT_EQ(lastLottery->getParent(), parlour->getResultLayer());
    closeLottery(lastLottery);
    // Closing the lottery does not leave the room at once; the switch comes between 0.45 and 0.55
    // s later.
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_PARLOUR);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
    ASSERT_NE(gs->getCurrentWindow(), nullptr);
    EXPECT_EQ(gs->getCurrentWindow()->getWindowID(), WINDOW_ID_CELEBRATE);
    // The room's widgets are gone from the scene, so parlour is not used beyond this point.
    EXPECT_EQ(driver.find("Panel_Chips"), nullptr) << "the room went with the switch";

    // The room itself saves nothing: the coins and the module's flag are the lottery's.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 7);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_SALOON_FINISH, 0), 0);
}

TEST_F(ParlourTest, TheRealLotteryPaysModuleOneAndLeadsToTheCelebration) {
    // Has to be in place before the room ends, because the room asks this hook for its lottery
    // then. This version records nothing, so the test finds the lottery in the result layer
    // instead.
    RoomHooks::makeLottery = [](int moduleId, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
        return LotteryForm::create(moduleId, std::move(onClose));
    };
    playSevenSteps();
    driver.advance(0.15);
    auto* lottery = dynamic_cast<LotteryForm*>(parlour->getResultLayer()->getChildren().front());
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(lottery->getModuleID(), 1);
    // The flag is set while the lottery is still open, before any tap on it. The coins follow
    // later.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_SALOON_FINISH, 0), 1)
        << "finished today once the lottery is built";
    // The child taps through the lottery until the game moves on.
    for (int i = 0; i < 60 && gs->getCurrentForm() == WINDOW_ID_PARLOUR; ++i) {
        // At most 60 taps, each followed by 0.5 s, so a lottery that never closes fails the check
        // below after about 30 s instead of hanging.
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        driver.advance(0.5);
    }
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
    // Asks just for more than the 7 from SetUp(), so the test does not depend on the amount won.
    EXPECT_GT(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 7) << "the module's coins are paid";
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_MODULE_SALOON_FINISH, 0), 1);
}

// A looped sound would play on in the hall if the room did not end it on leaving. The lottery must
// stay away as well, since no step was finished.
TEST_F(ParlourTest, LeavingMidwayStopsTheAirConditionerAndReturnsToTheHall) {
    gs->showWinForm(WINDOW_ID_HALL);
    driver.frames(2);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_TRUE(stoppedAfterPlay("aircon_running"));
    EXPECT_TRUE(lotteryModules.empty());
}
