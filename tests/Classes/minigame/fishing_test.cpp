// Fishing: the clock, waves of fish, casting, reeling in with and without a fish, rewards and the end.
#include <cmath>
#include <algorithm>
#include <map>
#include <set>

#include "minigame/MiniFishingScene.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Fixture for the fishing tests. game stays null until start() or a probe's set-up has run, and
// the other helpers dereference it unchecked, so a test calls one of those first.
class Fishing : public MiniGameTest {
protected:
    // The fatal assertion needs a function returning void; when it fails it leaves start() alone,
    // and the calling test goes on.
    void start() {
        startGame(2);
        game = running<MiniFishingScene>();
        ASSERT_NE(game, nullptr);
    }
    // Collects the fish still in the game's pause list by a cast, since that list may hold other
    // nodes. A hooked fish is no longer in it. The pointers are raw, so a test that outlives a
    // fish's removal must hold its own RefPtr.
    std::vector<Fish*> fish() const {
        std::vector<Fish*> out;
        for (const auto& n : game->getPauseList())
            if (auto* f = dynamic_cast<Fish*>(n.get())) out.push_back(f);
        return out;
    }
    // limit is in game seconds at 60 frames each, so 0.5 allows 30 frames. The step is checked
    // before a frame is run, so a game already in the wanted step doesn't move at all.
    bool waitForStep(int step, double limit = 20) {
        for (int f = 0; f < limit * 60; ++f) {
            if (game->getGameStep() == step) return true;
            driver.frames(1);
        }
        return false;
    }
    // The rope angle (degrees) at which a cast now meets the fish, or a negative number.
    double aimAt(Fish* f, bool starsOnly) const {
        const FishKindSpec& row = fishLevelDatas[f->getFishID()];
        // A finishing or penalty fish, or under starsOnly one that pays no stars, gets -1. That
        // lies outside the 45 to 135 degree window of playFrame(), so it brings no cast.
        if (f->getIsFinishMove() || (starsOnly && row.kind != FISH_KIND_STARS) || row.kind == FISH_KIND_PENALTY)
            return -1;
        const float w = f->getContentSize().width;
        // Signed speed in pixels per second: a fish covers 640 plus its own width in swimTime. A
        // fish 60 wide with a swimTime of 7 moves at 100, negative when it swims left.
        const double v = (f->getDirection() == FISH_DIRECTION_LEFT ? -1 : 1) * (640 + w) / row.swimTime;
        const Vec2 rp = game->getRopePoint();
        const double half = game->getHook()->getContentSize().height / 2;
        // The hook needs 3 s for its 700 pixels out, so the search over meeting times ends just
        // short of the full length.
        for (double t = 0; t < 2.9; t += 1.0 / 60) {
            const double x = f->getPositionX() + v * t, y = f->getPositionY();
            // The hook's x is its distance along the rope, so this is how far from the rope point
            // the tip will be after t seconds. From rest at 100, after 1.5 s it is 100 + 350 =
            // 450, plus half the hook.
            const double reach = game->getHook()->getPositionX() + 700.0 / 3 * t + half;
            // A meeting counts when the fish's distance from the rope point is within 8 pixels of
            // the tip's. The y difference is taken downwards, so a fish right below gives 90
            // degrees and one to the lower left gives more than 90; 57.29578 turns radians into
            // degrees.
            if (std::fabs(std::hypot(x - rp.x, rp.y - y) - reach) < 8)
                return std::atan2(rp.y - y, x - rp.x) * 57.29578;
        }
        return -1;
    }
    // One frame of an angler who casts when the swinging rope points where a fish will be.
    bool playFrame(bool starsOnly = true) {
        // Casting is tried in step 1 alone, when the rope swings. In the other steps the call just
        // runs a frame.
        if (game->getGameStep() == 1) {
            for (Fish* f : fish()) {
                const double a = aimAt(f, starsOnly);
                if (a > 45 && a < 135 && std::fabs(a - game->getRope()->getRotation()) < 0.8) {
                    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
                    // A cast returns without running a frame. The tap has moved the game to step
                    // 2, so the next call skips the search and lets time pass.
                    return game->getState() != MiniBaseLayer::STATE_OVER;
                }
            }
        }
        driver.frames(1);
        return game->getState() != MiniBaseLayer::STATE_OVER;
    }
    MiniFishingScene* game = nullptr;
};

TEST_F(Fishing, TheClockAndTheFishStartBeforeTheCountdownEnds) {
    start();
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "2:00");
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Target")->getString(), "35");
    EXPECT_EQ(audio().currentMusic(), "Minigames/Sound/fishbg.ogg");
    driver.advance(1.0);
    EXPECT_FALSE(driver.tap(Vec2(320, 300))) << "no cast during the countdown";
    EXPECT_EQ(game->getGameStep(), 0);
    EXPECT_TRUE(fish().empty());
    // Two seconds in, the countdown is still running, yet the clock has gone from 120 to 118 and
    // one fish is out.
    driver.advance(1.0);
    EXPECT_EQ(fish().size(), 1u) << "the first fish 2.0 s after the start";
    EXPECT_EQ(game->getSecondsLeft(), 118) << "the clock runs during the countdown";
    // The countdown has to end within half a second of the first fish.
    ASSERT_TRUE(waitForStep(1, 0.5));
}

TEST_F(Fishing, ACastPausesTheSwingAndFurtherTapsWaitForTheHook) {
    start();
    ASSERT_TRUE(waitForStep(1));
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    EXPECT_TRUE(EventDispatcher::getInstance().wasLastTouchClaimed());
    EXPECT_EQ(game->getGameStep(), 2);
    // The angle is read right after the cast, so an unchanged value half a second later shows that
    // the swing is paused and not merely slow.
    const float angle = game->getRope()->getRotation();
    driver.advance(0.5);
    EXPECT_FLOAT_EQ(game->getRope()->getRotation(), angle);
    EXPECT_GT(game->getRope()->getContentSize().width, 100) << "the rope follows the hook";
    // The game is still in step 2, so the tap isn't claimed and can't start a second cast.
    EXPECT_FALSE(driver.tap(Vec2(320, 300)));
}

TEST_F(Fishing, ASteepCastReelsInWhenTheTipLeavesTheScreen) {
    // The seed is set before the game starts, because the fish sent during the cast depend on the
    // random draws. Another seed may put a fish in the hook's way and fail the null check below.
    seedRandom(3);
    start();
    ASSERT_TRUE(waitForStep(1));
    while (game->getRope()->getRotation() < 130) driver.frames(1);
    // At 130 degrees or more the rope points far to the lower left, so the tip reaches the side of
    // the screen before the rope is fully out.
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    while (!game->getHook()->getActionByTag(MiniFishingScene::REEL_TAG)) driver.frames(1);
    ASSERT_EQ(game->getHookedFish(), nullptr) << "pick a seed whose fish keep out of the way";
    EXPECT_LE(game->hookTip().x, 5);
    // The id is copied while the rope sounds, because the game resets its own to -1 when the reel
    // ends, and the stopped sound is looked up by it afterwards.
    const int rope = game->getRopeSoundId();
    EXPECT_NE(rope, -1);
    EXPECT_TRUE(audio().isEffectPlaying((unsigned)rope));
    EXPECT_EQ(audio().effectFile((unsigned)rope), "Minigames/Sound/rope.ogg");
    const float length = game->getRope()->getContentSize().width;
    // Reeling in the full 700 pixels takes 5 s, and the rope rests at 100. A rope of 450 therefore
    // needs 350 / 700 * 5 = 2.5 s. The checks stand 0.1 s before that moment and 0.05 s after it.
    driver.advance((length - 100) / 700 * 5.0 - 0.1);
    EXPECT_EQ(game->getGameStep(), 2);
    driver.advance(0.15);
    EXPECT_EQ(game->getGameStep(), 1);
    EXPECT_EQ(game->getRopeSoundId(), -1);
    EXPECT_FALSE(audio().isEffectPlaying((unsigned)rope));
    const float angle = game->getRope()->getRotation();
    driver.advance(0.2);
    EXPECT_NE(game->getRope()->getRotation(), angle) << "the swing goes on";
}

TEST_F(Fishing, AHookedFishRidesTheHookAndPaysItsStarsInTheBoat) {
    start();
    // Gives up after 3600 calls of playFrame(), at most a minute of play, so a run without a catch
    // fails the assertion below instead of looping on.
    int frames = 0;
    while (!game->getHookedFish() && frames++ < 60 * 60) playFrame();
    Fish* caught = game->getHookedFish();
    ASSERT_NE(caught, nullptr);
    // The fish leaves its parent later in the test. This reference keeps it alive for the last
    // getParent() check.
    RefPtr<Fish> keep(caught);
    const FishKindSpec& row = fishLevelDatas[caught->getFishID()];
    EXPECT_EQ(caught->getParent(), game->getHook());
    // A swimming fish may be mirrored through a negative x scale. On the hook that is undone, and
    // the angle comes from the kind's row instead.
    EXPECT_FLOAT_EQ(caught->getScaleX(), 1);
    EXPECT_FLOAT_EQ(caught->getRotation(), row.rotation);
    EXPECT_EQ(caught->getChildByName("Fish_Ani"), nullptr);
    // Once hooked, the fish must be out of the pause list, or it would still be treated as one of
    // the swimming fish.
    const auto swimming = fish();
    EXPECT_EQ(std::find(swimming.begin(), swimming.end(), caught), swimming.end());
    EXPECT_NE(game->getHook()->getActionByTag(MiniFishingScene::REEL_TAG), nullptr);
    const int scoreBefore = game->getScore();
    ASSERT_TRUE(waitForStep(1));
    EXPECT_EQ(caught->getParent(), game) << "on the layer, jumping into the boat";
    // Two stages are timed here: the fish is gone 1.1 s after the hook is home, and the score is
    // read 0.3 s later, when the stars have been paid.
    driver.advance(1.1);
    EXPECT_EQ(caught->getParent(), nullptr);
    driver.advance(0.3);
    EXPECT_EQ(game->getScore(), scoreBefore + row.value);
}

TEST_F(Fishing, TimeBonusesStopAtTwoMinutesAndPenaltiesAtZero) {
    start();
    driver.advance(3.0);
    EXPECT_EQ(game->getSecondsLeft(), 117);
    // 117 + 10 would be 127, so the result shows the upper limit of 120. The penalty below shows
    // the lower one: 120 - 500 stops at 0.
    game->onAddTimeCallback(10);
    EXPECT_EQ(game->getSecondsLeft(), 120);
    game->onSubTimeCallback(500);
    EXPECT_EQ(game->getSecondsLeft(), 0);
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "0:00");
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_PLAYING) << "the next tick ends the game";
    // A little over a second is sure to hold one tick of the clock, which is what notices the zero
    // and ends the game.
    driver.advance(1.05);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
}

TEST_F(Fishing, NothingCountsOnceTheGameIsOverNotEvenAFishReeledInAfterTheEnd) {
    start();
    int frames = 0;
    while (!game->getHookedFish() && frames++ < 60 * 60) playFrame();
    ASSERT_NE(game->getHookedFish(), nullptr);
    // Takes away exactly the seconds left while the fish is still on the hook, so the game ends
    // with the reel unfinished.
    game->onSubTimeCallback(game->getSecondsLeft());
    driver.advance(1.05);
    ASSERT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
    const int final = game->getScore();
    const std::string shown = driver.find<ui::TextAtlas>("Label_Ticket_2")->getString();
    driver.advance(8);
    EXPECT_EQ(game->getGameStep(), MiniBaseLayer::GAME_STEP_OVER) << "the reel end leaves the game over";
    EXPECT_EQ(game->getScore(), final);
    EXPECT_EQ(shown, std::to_string(final));
    // The tap is still claimed after the end, so its return value proves nothing about a cast. The
    // missing cast action does.
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    EXPECT_EQ(game->getHook()->getActionByTag(MiniFishingScene::CAST_TAG), nullptr) << "no cast after the end";
    EXPECT_EQ(game->getSecondsLeft(), 0);
}

TEST_F(Fishing, WavesOfTwoOrThreeEveryThirdAndNewFishKeepTheirDistance) {
    start();
    std::set<Fish*> known;
    // Holds a reference to each fish seen. Otherwise a freed fish's address could be reused, and
    // known would take the new fish for an old one.
    std::vector<RefPtr<Fish>> keep;
    std::map<int, int> perWave;
    Fish* last = nullptr;
    for (int f = 0; f < 60 * 40; ++f) {
        for (Fish* fi : fish()) {
            if (!known.insert(fi).second) continue;
            keep.emplace_back(fi);
            // The counter has already moved on when a new fish is seen, so its own wave is one
            // less.
            ++perWave[game->getWaveCounter() - 1];
            // Neighbours in order of appearance must not overlap in height. With fish 60 and 40
            // high, their centres have to be at least 50 apart.
            if (last) {
                EXPECT_GE(std::fabs(fi->getPositionY() - last->getPositionY()),
                          (fi->getContentSize().height + last->getContentSize().height) / 2);
            }
            last = fi;
        }
        driver.frames(1);
    }
    ASSERT_GE(perWave.size(), 15u);
    for (const auto& w : perWave) {
        // Wave 0 divides by 3 as well but brings a single fish, hence the lower bound. Waves 3, 6,
        // 9 and so on bring two or three.
        if (w.first >= 1 && w.first % 3 == 0) {
            EXPECT_GE(w.second, 2) << "wave " << w.first;
            EXPECT_LE(w.second, 3) << "wave " << w.first;
        } else {
            EXPECT_EQ(w.second, 1) << "wave " << w.first;
        }
    }
}

TEST_F(Fishing, PausingStopsFishRopeAndHookAndResumesTheOneThatMoved) {
    start();
    ASSERT_TRUE(waitForStep(1));
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    driver.advance(0.3);
    ASSERT_FALSE(fish().empty());
    Fish* f = fish().front();
    ASSERT_TRUE(driver.tap("Button_Pause"));
    // Both positions are taken once the pause is on, so they must be the same after a second of
    // paused time.
    const float fx = f->getPositionX();
    const float hx = game->getHook()->getPositionX();
    driver.advance(1.0);
    EXPECT_FLOAT_EQ(f->getPositionX(), fx);
    EXPECT_FLOAT_EQ(game->getHook()->getPositionX(), hx);
    ASSERT_TRUE(driver.tap("Button_Close"));
    driver.advance(0.3);
    EXPECT_NE(game->getHook()->getPositionX(), hx);
    // Resuming must not wake everything: while the hook is out the rope was already standing
    // still, and it has to stay so until the reel ends.
    EXPECT_TRUE(game->getRope()->actionsPaused()) << "the rope waits for the hook";
    ASSERT_TRUE(waitForStep(1));
    // The second pause comes with the hook at rest and the rope swinging, the opposite of the
    // first. The next cast then shows that the hook was not left paused.
    EXPECT_TRUE(driver.tap("Button_Pause"));
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Close"));
    ASSERT_TRUE(waitForStep(1));
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    driver.advance(0.3);
    EXPECT_GT(game->getHook()->getPositionX(), 100) << "a cast after a pause at rest still moves the hook";
}

TEST_F(Fishing, AnAnglerReachesTheTargetAndLeavesWithSuccess) {
    start();
    // The angler plays until playFrame() reports the end of the game; the loop body has nothing
    // left to do.
    while (playFrame()) {
    }
    EXPECT_GE(game->getScore(), 35);
    EXPECT_TRUE(driver.find("Img_Success_Title")->isVisible());
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
    driver.frames(2);
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
    // Leaving the game must also take its sprite frames out of the shared cache.
    EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("fishing_ani_hook.png"), nullptr);
}

TEST_F(Fishing, LeftAloneTheGameEndsAtTwoMinutesBelowTheTarget) {
    start();
    // No tap is made, so no time is gained or lost. The two checks stand 0.1 s on either side of
    // the 120 s mark.
    driver.advance(119.9);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_PLAYING);
    driver.advance(0.2);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_TRUE(driver.find("Img_Fail_Title")->isVisible());
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Retry"));
    driver.frames(1);
    auto* fresh = running<MiniFishingScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
    EXPECT_EQ(fresh->getSecondsLeft(), 120);
}

// Also a frame whose sheet gives it a height beyond the int range.
TEST_F(Fishing, FishFramesTallerThanTheSeaStillSwimWithoutHangingTheGame) {
    for (float height : {700.0f, 9e22f}) {
        SCOPED_TRACE(height);
        start();
        auto* tall = SpriteFrame::createWithTexture(Texture::createBlank(40, 700), Rect(0, 0, 40, height));
        for (const FishKindSpec& row : fishLevelDatas) SpriteFrameCache::getInstance().addSpriteFrame(tall, row.frame);
        driver.advance(10);
        ASSERT_FALSE(fish().empty());
        for (Fish* f : fish()) EXPECT_FLOAT_EQ(f->getContentSize().height, height);
    }
}

TEST_F(Fishing, TheSameSeedSendsTheSameFish) {
    // Plays 30 s from a given seed and logs each new fish as its id and whole-number height, in
    // order of appearance. The seed is set before start() so that both runs draw from the same
    // point.
    auto record = [this](uint32_t seed) {
        seedRandom(seed);
        start();
        std::vector<std::string> out;
        std::set<Fish*> known;
        std::vector<RefPtr<Fish>> keep;
        for (int f = 0; f < 60 * 30; ++f) {
            for (Fish* fi : fish())
                if (known.insert(fi).second) {
                    keep.emplace_back(fi);
                    out.push_back(std::to_string(fi->getFishID()) + "@" + std::to_string((int)fi->getPositionY()));
                }
            driver.frames(1);
        }
        // Removes the finished game, with two frames for the change of scene, before the next run
        // pushes its own.
        Director::getInstance().popScene();
        driver.frames(2);
        return out;
    };
    const auto a = record(21);
    // Without a minimum length, two empty logs would compare equal and prove nothing.
    EXPECT_GE(a.size(), 15u);
    EXPECT_EQ(a, record(21));
}

TEST(FishKinds, DrawsMapToKindsByTheirChanceBands) {
    // Both ends of each band are listed. Their widths are 10, 20, 10, 10, 5, 15, 10, 15 and 5,
    // which add up to 100, so kind 8 comes up for 5 draws in 100.
    const std::pair<int, int> cases[] = {{0, 0},  {9, 0},  {10, 1}, {29, 1}, {30, 2}, {39, 2}, {40, 3},
                                         {49, 3}, {50, 4}, {54, 4}, {55, 5}, {69, 5}, {70, 6}, {79, 6},
                                         {80, 7}, {94, 7}, {95, 8}, {99, 8}};
    for (const auto& c : cases) EXPECT_EQ(fishKindForDraw(c.first), c.second) << "draw " << c.first;
    EXPECT_EQ(fishLevelDatas[8].value, 7);
    EXPECT_FLOAT_EQ(fishLevelDatas[8].reelFactor, 2.0f);
}

// A fishing game whose sea the test stocks itself.
class FishingProbe : public MiniFishingScene {
public:
    static FishingProbe* create() { return engine::createAutoreleased<FishingProbe>(); }
    // The wave timer is stopped first so that no new fish arrive. The list is cleared after the
    // loop, because erasing inside it would invalidate the iterators.
    void emptySea() {
        unschedule("wave");
        for (auto& n : _pauseList) n->removeFromParent();
        _pauseList.clear();
    }
    // Adds the fish both as a child of the layer and to the pause list; fish() and emptySea() look
    // in the list, not among the children.
    Fish* addFish(int kind, const Vec2& at) {
        Fish* f = Fish::create(fishLevelDatas[kind].frame, kind);
        f->setPosition(at);
        addChild(f, 5);
        addToPauseList(f);
        return f;
    }
};

class FishingStocked : public Fishing {
protected:
    // Takes the place of start(): it builds the scene itself and sets game to the probe, so the
    // inherited helpers work on it too. The sea is emptied last, because fish already arrive
    // during the countdown.
    void startProbe() {
        probe = FishingProbe::create();
        ASSERT_NE(probe, nullptr);
        Scene* s = Scene::create();
        s->addChild(probe);
        Director::getInstance().pushScene(s);
        MiniGTools::getInstance()->SetResultCallback([this](int r) { results.push_back(r); });
        driver.frames(1);
        game = probe;
        ASSERT_TRUE(waitForStep(1));
        probe->emptySea();
    }
    FishingProbe* probe = nullptr;
};

TEST_F(FishingStocked, ACastStraightDownGoesTheFullLengthAndComesBackAfterSixSeconds) {
    startProbe();
    while (std::fabs(game->getRope()->getRotation() - 90) > 0.7f) driver.frames(1);
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    ASSERT_EQ(game->getGameStep(), 2);
    float longest = 0;
    bool reeled = false;
    // 354 frames are 5.9 s, just short of the 6 s a full cast takes out and back.
    for (int f = 0; f < 60 * 6 - 6; ++f) {
        driver.frames(1);
        longest = std::max(longest, game->getHook()->getPositionX());
        reeled = reeled || game->getHook()->getActionByTag(MiniFishingScene::REEL_TAG);
        const Vec2 tip = game->hookTip();
        // If the tip left the screen sideways a reel would begin, and the test would no longer
        // measure a full-length cast.
        ASSERT_GT(tip.x, 0);
        ASSERT_LT(tip.x, 640);
    }
    EXPECT_FALSE(reeled);
    EXPECT_NEAR(longest, 800, 0.5);
    EXPECT_EQ(game->getGameStep(), 2);
    driver.advance(0.2);
    EXPECT_EQ(game->getGameStep(), 1);
    EXPECT_NEAR(game->getHook()->getPositionX(), 100, 0.01);
}

TEST_F(FishingStocked, TheHookHoldsOneFishAndOthersItTouchesSwimOn) {
    startProbe();
    EXPECT_TRUE(driver.tap(Vec2(320, 300)));
    driver.advance(0.5);
    Fish* first = probe->addFish(1, game->hookTip());
    driver.frames(1);
    ASSERT_EQ(game->getHookedFish(), first);
    Fish* second = probe->addFish(0, game->hookTip());
    driver.frames(3);
    // The hook has moved on during the three frames, so the second fish is put on the tip again to
    // make sure they touch.
    second->setPosition(game->hookTip());
    driver.frames(1);
    EXPECT_EQ(game->getHookedFish(), first);
    EXPECT_EQ(second->getParent(), game);
    EXPECT_EQ(fish(), std::vector<Fish*>{second});
}

TEST_F(FishingStocked, TheReelFactorSlowsTheReelInAndTheKindPaysItsStars) {
    struct Case {
        int kind;
        float factor;
        int stars;
    };
    // Both cases catch after a second of casting. The rope is then about 333 long, so the reel
    // takes some 1.7 s with factor 1.0 and 3.3 s with 2.0.
    for (const Case c : {Case{1, 1.0f, 1}, Case{8, 2.0f, 7}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        startProbe();
        // Forgets the sounds of the countdown and of the previous case, so that the coin sound is
        // counted for this catch alone.
        audio().clearCalls();
        EXPECT_TRUE(driver.tap(Vec2(320, 300)));
        driver.advance(1.0);
        probe->addFish(c.kind, game->hookTip());
        driver.frames(1);
        ASSERT_NE(game->getHookedFish(), nullptr);
        const float length = game->getRope()->getContentSize().width;
        const double reel = c.factor * 5.0 * (length - 100) / 700;
        driver.advance(reel - 0.05);
        EXPECT_EQ(game->getGameStep(), 2);
        driver.advance(0.1);
        EXPECT_EQ(game->getGameStep(), 1);
        EXPECT_EQ(effectCount("Minigames/Sound/coin2.ogg"), 1u) << "once per caught fish";
        driver.advance(1.5);
        EXPECT_EQ(game->getScore(), c.stars);
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

}  // namespace

TEST_F(Fishing, EveryFishShowsItsValueReadingTheRightWayRoundInBothDirections) {
    start();
    // Indexed by fish id, with the sign as part of the expected text where the label shows one.
    const char* const values[_fishDataCounts] = {"2", "1", "2", "-5", "-10", "+5", "+10", "3", "7"};
    for (int id = 0; id < _fishDataCounts; ++id) {
        Fish* f = Fish::create(fishLevelDatas[id].frame, id);
        ASSERT_NE(f, nullptr) << id;
        auto* label = dynamic_cast<ui::Text*>(f->getValueLabel());
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->getString(), values[id]);
        EXPECT_EQ(label->getName(), "Txt_Value");
    }
    // Fish swim both ways; each one's digits face the reader, and a caught one's too.
    std::set<int> directions;
    for (int f = 0; f < 60 * 60 && directions.size() < 2; ++f) {
        driver.frames(1);
        // Inside the loop the name fish means the current fish, not the helper that lists them.
        for (Fish* fish : this->fish()) {
            directions.insert(fish->getDirection());
            const float outer = fish->getScaleX();
            EXPECT_EQ(outer < 0, fish->getDirection() == FISH_DIRECTION_RIGHT);
            // A child's scale multiplies its parent's, so a mirrored fish needs a mirrored label:
            // -1 * -1 gives 1, and the digits read normally.
            EXPECT_GT(outer * fish->getValueLabel()->getScaleX(), 0.0f) << "the digits are not mirrored";
        }
    }
    EXPECT_EQ(directions.size(), 2u);
}
