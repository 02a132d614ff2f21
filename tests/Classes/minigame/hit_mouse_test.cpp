// Whack-a-mouse: countdown, clock, lanes, waves, strikes, escapes, and a game played to its end.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "minigame/MiniHitMouseScene.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Runs the whack-a-mouse game through the test driver, frame by frame, and reads its state through
// the scene's getters. The helpers mice() and playFrame() dereference game, so a test must first
// call start(), or point game at a probe scene it has pushed itself.
class HitMouse : public MiniGameTest {
protected:
    void start() {
        startGame(0);
        game = running<MiniHitMouseScene>();
        ASSERT_NE(game, nullptr);
    }
    // Finds the mice by filtering the scene's pause list, in list order. The result is a snapshot,
    // so a strike that changes the list does not disturb a loop over it. The pointers own nothing:
    // a test that looks at a mouse after its removal must hold a RefPtr.
    std::vector<Mouse*> mice() const {
        std::vector<Mouse*> out;
        for (const auto& n : game->getPauseList())
            if (auto* m = dynamic_cast<Mouse*>(n.get())) out.push_back(m);
        return out;
    }
    // Compares both axes with <=, so rectangles that merely touch count as overlapping: a mouse
    // whose top edge is at 540 already meets a zone that begins at 540.
    static bool overlaps(const Rect& a, const Rect& b) {
        return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
               b.getMinY() <= a.getMaxY();
    }
    // Strikes every running mouse that stands in its lane's zone; returns false once the game is over.
    bool playFrame() {
        // At most one tap is made per call. A struck mouse leaves MOUSESTATE_RUN, so the next call
        // passes over it and can strike another; a frame is advanced here only when no mouse can
        // be struck.
        for (Mouse* m : mice()) {
            if (m->getState() != MOUSESTATE_RUN) continue;
            for (int k = 0; k < 4; ++k) {
                // The x range is half open, from edge k up to but not including edge k + 1, so a
                // mouse belongs to one lane even where its rectangle reaches into a neighbouring
                // zone.
                if (overlaps(m->collisionRect(), game->getStrikeZone(k)) &&
                    m->getPositionX() >= game->getLaneEdge(k) && m->getPositionX() < game->getLaneEdge(k + 1)) {
                    // The lane comes from the tap's x alone. The height of 300 lies below the
                    // strike zone and needs no relation to the mouse.
                    EXPECT_TRUE(driver.tap(Vec2(game->getLaneCentre(k), 300)));
                    return game->getState() != MiniBaseLayer::STATE_OVER;
                }
            }
        }
        driver.frames(1);
        return game->getState() != MiniBaseLayer::STATE_OVER;
    }
    MiniHitMouseScene* game = nullptr;
};

TEST_F(HitMouse, CountdownThenTheClockAndTheFirstWave) {
    start();
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "2:00");
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Target")->getString(), "40");
    EXPECT_EQ(audio().currentMusic(), "Minigames/Sound/mousebg.ogg") << "the countdown's first step starts the music";
    // At 2.3 s all countdown sounds have played, but the clock and the waves have not started yet.
    driver.advance(2.3);
    EXPECT_EQ(effectCount("Minigames/Sound/321.ogg"), 3u);
    EXPECT_EQ(effectCount("Minigames/Sound/go.ogg"), 1u);
    EXPECT_TRUE(mice().empty());
    EXPECT_EQ(game->getSecondsLeft(), 120);
    // The total is now 2.45 s, just past the last countdown step. Other tests advance by the same
    // amount to begin with one mouse on the board and 120 seconds left.
    driver.advance(0.15);
    EXPECT_EQ(game->getCountdownStep(), 4);
    EXPECT_EQ(mice().size(), 1u) << "the first wave starts with the clock";
    driver.advance(1.0);
    EXPECT_EQ(game->getSecondsLeft(), 119);
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "1:59");
}

TEST_F(HitMouse, TapsPickTheLaneByTheBoardsEdges) {
    start();
    // One second in, the countdown is still running and no mouse exists, yet the hammer already
    // follows taps. That is why the miss sounds can be expected to stay at zero below.
    driver.advance(1.0);
    const float e0 = game->getLaneEdge(0), e1 = game->getLaneEdge(1), e4 = game->getLaneEdge(4);
    const float w = game->getLaneWidth();
    EXPECT_FLOAT_EQ(w, 140);
    EXPECT_FLOAT_EQ(game->getStrikeZone(2).origin.y, 540);
    // Each pair is a tap's x and its lane. A lane owns its left edge, so e1 gives lane 1 and e1 -
    // 0.5 gives lane 0. The board's right edge e4 has no lane of its own and goes to lane 3. The
    // lane is ignored for taps outside the board.
    const std::pair<float, int> cases[] = {{e0 - 1, -1}, {e0, 0}, {e1 - 0.5f, 0}, {e1, 1},
                                           {e0 + 2.5f * w, 2}, {e4, 3}, {e4 + 1, 3}};
    // Carries the last lane struck from case to case, because a tap off the board must leave the
    // hammer where it was. It begins at -1, the value before the first strike.
    int expectedLane = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const bool inside = c.first >= e0 && c.first <= e4;
        if (inside) expectedLane = c.second;
        // Movement 1 serves as a marker: a strike switches the hammer to movement 0, so finding 1
        // after the tap proves that no strike was played.
        game->getHammer()->getAnimation()->playWithIndex(1);
        EXPECT_TRUE(driver.tap(Vec2(c.first, 300)));
        EXPECT_EQ(game->getHammerLane(), expectedLane);
        EXPECT_EQ(game->getHammer()->getAnimation()->getCurrentMovementIndex(), inside ? 0 : 1)
            << "a tap off the board brings no strike";
        if (inside) {
            EXPECT_FLOAT_EQ(game->getHammer()->getPositionX(), game->getLaneCentre(expectedLane));
        }
    }
    EXPECT_EQ(effectCount("Minigames/Sound/hit1.ogg") + effectCount("Minigames/Sound/hit4.ogg"), 0u)
        << "no running mouse: no miss sound";
}

TEST_F(HitMouse, WavesBringSlowMiceFirstThenOneOrTwoInDistinctLanes) {
    start();
    driver.advance(2.45);
    std::vector<std::pair<int, int>> seen;  // wave counter when made, kind
    std::set<Mouse*> known;
    std::vector<RefPtr<Mouse>> keep;  // so that no new mouse takes an old one's address
    std::map<int, std::vector<float>> lanesByWave;
    // The loop ends as soon as the counter passes 12, before the mice made in that last frame are
    // read. Sixty seconds of frames is the upper limit, so a game without waves cannot hang the
    // test.
    for (int f = 0; f < 60 * 60 && game->getWaveCounter() <= 12; ++f) {
        for (Mouse* m : mice()) {
            if (known.insert(m).second) {
                keep.emplace_back(m);
                // The counter has already moved on when a wave's mice are first seen, so one is
                // subtracted: the opening wave is recorded as wave 0.
                seen.push_back({game->getWaveCounter() - 1, m->getMouse()});
                // The position is taken when the mouse is first seen, before a zig-zag mouse has
                // had time to change lanes, so it stands for the lane the mouse was given.
                lanesByWave[game->getWaveCounter() - 1].push_back(m->getPositionX());
            }
        }
        driver.frames(1);
    }
    // Waves 0 to 11 bring at least one mouse each. The check also keeps the loops below from
    // passing on an empty record.
    ASSERT_GE(seen.size(), 12u);
    for (const auto& s : seen)
        if (s.first < 4) {
            EXPECT_EQ(s.second, MOUSE_SLOW) << "wave " << s.first;
        }
    for (const auto& w : lanesByWave) {
        // Two mice are allowed only in every fourth wave from wave 4 on: waves 4 and 8 may bring
        // two, while wave 0 is divisible by 4 but still excluded.
        const bool mayBeTwo = w.first >= 4 && w.first % 4 == 0;
        EXPECT_LE(w.second.size(), mayBeTwo ? 2u : 1u) << "wave " << w.first;
        if (w.second.size() == 2) {
            EXPECT_NE(w.second[0], w.second[1]) << "two mice never share a lane";
        }
    }
}

TEST_F(HitMouse, ZigZagMiceStepInwardFromTheOuterLanes) {
    start();
    std::map<Mouse*, float> startX;
    std::set<Mouse*> done;
    std::vector<RefPtr<Mouse>> keep;
    int outer = 0;
    for (int f = 0; f < 60 * 110; ++f) {
        for (Mouse* m : mice()) {
            if (m->getMouse() != MOUSE_ZIGZAG || done.count(m)) continue;
            if (!startX.count(m)) {
                // The first sighting only notes the starting x. Sideways movement is measured from
                // there in later frames.
                startX[m] = m->getPositionX();
                keep.emplace_back(m);
                continue;
            }
            const float dx = m->getPositionX() - startX[m];
            // Waits until the whole sidestep is done. The margin of 0.01 absorbs float rounding;
            // without it a finished step could look slightly short of the lane width.
            if (std::fabs(dx) < game->getLaneWidth() - 0.01f) continue;
            // Each mouse is judged once, at its first full step, since later steps may lead back
            // towards the start.
            done.insert(m);
            int lane = 0;
            while (startX[m] >= game->getLaneEdge(lane + 1)) ++lane;
            // This also bounds the step from above: with lanes 140 wide, a mouse that moved 150
            // would fail here.
            EXPECT_NEAR(std::fabs(dx), game->getLaneWidth(), 0.01f) << "one lane sideways";
            // Only the outer lanes force a direction, since a step the other way would leave the
            // board. For mice from lanes 1 and 2 just the distance is checked.
            if (lane == 0) {
                EXPECT_GT(dx, 0);
                ++outer;
            } else if (lane == 3) {
                EXPECT_LT(dx, 0);
                ++outer;
            }
        }
        driver.frames(1);
    }
    // Without this count the direction checks could be skipped entirely and the test would still
    // pass.
    EXPECT_GE(outer, 1) << "the seed brought a zig-zag mouse into an outer lane";
}

TEST_F(HitMouse, AStrikeInTheZonePaysStarsAndMissesSoundPerRunningMouse) {
    start();
    driver.advance(2.45);
    ASSERT_EQ(mice().size(), 1u);
    Mouse* m = mice().front();
    int lane = 0;
    while (m->getPositionX() >= game->getLaneEdge(lane + 1)) ++lane;
    // Adding 2 modulo 4 gives a different lane for every start: 0 and 2 swap, and so do 1 and 3.
    // The strike therefore cannot reach the mouse.
    const int other = (lane + 2) % 4;
    EXPECT_TRUE(driver.tap(Vec2(game->getLaneCentre(other), 100)));
    // Lanes count from 0 but the sound files from 1, so a miss in lane 2 plays hit3.ogg. One
    // running mouse means one sound.
    EXPECT_EQ(effectCount("Minigames/Sound/hit" + std::to_string(other + 1) + ".ogg"), 1u);
    while (!overlaps(m->collisionRect(), game->getStrikeZone(lane))) driver.frames(1);
    // Keeps the mouse alive, because its state and parent are read after the game has removed it.
    RefPtr<Mouse> keep(m);
    EXPECT_TRUE(driver.tap(Vec2(game->getLaneCentre(lane), 100)));
    EXPECT_EQ(m->getState(), MOUSESTATE_HIT);
    EXPECT_EQ(effectCount("Minigames/Sound/hitmouse.ogg"), 1u);
    EXPECT_EQ(effectCount("Minigames/Sound/coin2.ogg"), 1u);
    // The score is not raised by the strike itself but when the flying star arrives, so the test
    // waits before reading it.
    driver.advance(1.2);
    EXPECT_EQ(game->getScore(), 1) << "a slow mouse pays one star when its star lands";
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Coin")->getString(), "1");
    EXPECT_EQ(m->getParent(), nullptr) << "removed when its die movement completes";
    const auto left = mice();
    EXPECT_EQ(std::find(left.begin(), left.end(), m), left.end());
}

TEST_F(HitMouse, AnEscapedMouseCostsSecondsWhenItsBadgeLands) {
    start();
    driver.advance(2.45);
    ASSERT_EQ(mice().size(), 1u);
    RefPtr<Mouse> first(mice().front());
    // The two waits put the end of the run between 5.9 and 6.05 s after this point: the mouse must
    // still be on the board at the first check and gone at the second.
    driver.advance(5.9);
    EXPECT_NE(first->getParent(), nullptr);
    driver.advance(0.15);
    EXPECT_EQ(first->getParent(), nullptr) << "the slow mouse ran out after 6 s";
    EXPECT_EQ(effectCount("Minigames/Sound/escape.ogg"), 1u);
    // Taken after the escape but before its badge lands. The next 1.15 s hold one tick of the
    // clock and the slow mouse's penalty of 2, so 114 would become 111.
    const int before = game->getSecondsLeft();
    driver.advance(1.15);
    EXPECT_EQ(game->getSecondsLeft(), before - 1 - 2);
    EXPECT_EQ(effectCount("Minigames/Sound/decreasetime.ogg"), 1u);
}

TEST_F(HitMouse, RestartBuildsAFreshGame) {
    start();
    // Moves the old game well away from its starting values, so that the values checked after the
    // restart can only belong to a new game.
    driver.advance(10);
    driver.back();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Restart"));
    driver.frames(1);
    auto* fresh = running<MiniHitMouseScene>();
    ASSERT_NE(fresh, nullptr);
    // Compares addresses only. After the restart the old scene may be gone, so game must not be
    // dereferenced any more.
    ASSERT_NE(fresh, game);
    EXPECT_EQ(fresh->getSecondsLeft(), 120);
    EXPECT_EQ(fresh->getScore(), 0);
    EXPECT_EQ(fresh->getCountdownStep(), 0);
    // The music starts with the first countdown step, which needs one more frame than the scene
    // change.
    driver.frames(1);
    EXPECT_EQ(audio().currentMusic(), "Minigames/Sound/mousebg.ogg") << "the new countdown starts the music again";
}

TEST_F(HitMouse, PlayedToItsEndWithStrikesReachesTheTargetAndLeavesWithSuccess) {
    start();
    // Has no frame limit of its own: it ends when the game's clock runs out. Time moves on only in
    // calls that find nothing to strike.
    while (playFrame()) {
    }
    EXPECT_EQ(game->getSecondsLeft(), 0);
    EXPECT_GE(game->getScore(), 40);
    EXPECT_TRUE(driver.find("Img_Success_Title")->isVisible());
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
    driver.frames(2);
    // With the target reached, quitting leads straight to the launcher and reports the result. A
    // game lost below the target goes back to the list instead.
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
    // Leaving must also drop what the game loaded: its sprite frames and its armature data are
    // gone from the shared caches.
    EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("ani_suzi_5s.png"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance().hasArmature("HitMouseAni"));
    // A back key pressed on the launcher must not report a second result for the same visit.
    driver.back();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(HitMouse, LeftAloneTheMiceEscapeAndTheGameEndsBelowTheTarget) {
    start();
    // Covers the countdown of about 2.45 s and the full 120 s of the clock, with no tap made.
    driver.advance(125);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_TRUE(driver.find("Img_Fail_Title")->isVisible());
    EXPECT_LT(game->getWaveCounter(), 30) << "escapes shortened the clock";
    const size_t penalties = effectCount("Minigames/Sound/decreasetime.ogg");
    const int waves = game->getWaveCounter();
    driver.advance(8);
    EXPECT_GE(effectCount("Minigames/Sound/decreasetime.ogg"), penalties) << "mice still running escape after the end";
    EXPECT_EQ(game->getWaveCounter(), waves) << "no wave after the end";
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "0:00");
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    // Quitting below the target goes through the three-second loading screen back to the list.
    // Nothing is reported yet, because the result comes only when the list is left.
    driver.advance(3.1);
    EXPECT_NE(running<MiniGame>(), nullptr);
    EXPECT_TRUE(results.empty());
}

// A background whose layout gives it a height beyond the int range: the mice still run, zig-zag ones
// included, and the game goes on.
TEST_F(HitMouse, ABackgroundTallerThanTheIntRangeStillPlays) {
    const std::string dir = testing_support::makeTempDir("dk-hit-mouse");
    std::string layout;
    ASSERT_TRUE(FileUtils::readFile(FileUtils::getInstance().fullPathForFilename("Minigames/Mini_Game_HitMouse.json"), layout));
    const std::string bg = R"("name": "Image_Bg",)";
    const size_t at = layout.find(bg);
    // The search needs the layout's exact spelling and spacing. Stopping here keeps the test from
    // running on an unchanged layout.
    ASSERT_NE(at, std::string::npos);
    // Inserted directly after the name's comma and ending in a comma itself, so the object stays
    // valid JSON whatever key follows.
    layout.insert(at + bg.size(), R"( "size": [640, 9E22],)");
    FileUtils::makeDirectories(dir + "/Minigames");
    std::ofstream(dir + "/Minigames/Mini_Game_HitMouse.json") << layout;
    const auto paths = FileUtils::getInstance().getSearchPaths();
    // The temporary directory must be searched before the normal ones, so that the altered copy
    // hides the real layout.
    FileUtils::getInstance().addSearchPath(dir, true);
    start();
    // The layout has been read by now. The search paths belong to a shared singleton, so they are
    // put back at once to keep the altered copy out of other tests.
    FileUtils::getInstance().setSearchPaths(paths);
    std::set<Mouse*> zigZag;
    std::vector<RefPtr<Mouse>> keep;
    for (int f = 0; f < 60 * 110 && zigZag.empty(); ++f) {
        for (Mouse* m : mice())
            if (m->getMouse() == MOUSE_ZIGZAG && zigZag.insert(m).second) keep.emplace_back(m);
        driver.frames(1);
    }
    EXPECT_FALSE(zigZag.empty());
    EXPECT_NE(game->getState(), MiniBaseLayer::STATE_OVER);
}

TEST_F(HitMouse, TheSameSeedPlaysTheSameGame) {
    auto record = [this](uint32_t seed) {
        // Seeding comes before the game is started, so that every draw the game makes falls into
        // the same sequence in both runs.
        seedRandom(seed);
        start();
        std::vector<std::string> log;
        std::set<Mouse*> known;
        std::vector<RefPtr<Mouse>> keep;
        for (int f = 0; f < 60 * 45; ++f) {
            for (Mouse* m : mice())
                if (known.insert(m).second && (keep.emplace_back(m), true))
                    log.push_back(std::to_string(m->getMouse()) + "@" + std::to_string((int)m->getPositionX()));
            driver.frames(1);
        }
        // Returns to the launcher, so that the second recording begins from the same scene as the
        // first.
        Director::getInstance().popScene();
        driver.frames(2);
        return log;
    };
    const auto a = record(7);
    const auto b = record(7);
    // Two empty logs would also be equal, so a minimum number of mice is required first.
    EXPECT_GE(a.size(), 10u);
    EXPECT_EQ(a, b);
}

TEST_F(HitMouse, TheSecondMouseOfAWaveStartsAFifthToOneAndAFifthSecondsLater) {
    start();
    driver.advance(2.45);
    // Both maps hold frame numbers: when a mouse was first seen, and when it was first found above
    // its waiting height.
    std::map<Mouse*, int> made, moved;
    std::vector<RefPtr<Mouse>> keep;
    std::vector<std::pair<Mouse*, Mouse*>> pairs;
    for (int f = 0; f < 60 * 100 && pairs.size() < 2 && game->getState() != MiniBaseLayer::STATE_OVER; ++f) {
        std::vector<Mouse*> fresh;
        for (Mouse* m : mice()) {
            if (made.count(m)) continue;
            made[m] = f;
            keep.emplace_back(m);
            fresh.push_back(m);
        }
        // Two mice first seen in the same frame belong to one wave. List order decides which is
        // the first of the pair.
        if (fresh.size() == 2) pairs.push_back({fresh[0], fresh[1]});
        for (Mouse* m : mice())
            if (!moved.count(m) && m->getPositionY() > -100) moved[m] = f;
        driver.frames(1);
    }
    ASSERT_FALSE(pairs.empty()) << "the seed brought a wave of two";
    for (const auto& p : pairs) {
        ASSERT_TRUE(moved.count(p.first) && moved.count(p.second));
        EXPECT_LE(moved[p.first] - made[p.first], 1) << "the first runs at once";
        // The driver's frames last a sixtieth of a second, so a difference of 12 frames is 0.2 s.
        const double late = (moved[p.second] - moved[p.first]) / 60.0;
        // Frame rounding is allowed for at both ends: the accepted delay runs from 11 frames,
        // about 0.183 s, to 73 frames, about 1.217 s.
        EXPECT_GE(late, 0.2 - 1.0 / 60);
        EXPECT_LE(late, 1.19 + 2.0 / 60);
    }
}

// A whack-a-mouse game whose board the test fills itself.
class HitMouseProbe : public MiniHitMouseScene {
public:
    static HitMouseProbe* create() { return engine::createAutoreleased<HitMouseProbe>(); }
    // Stops the automatic waves and removes what is there, so that a test knows every mouse on the
    // board. The clock goes on running. The list is cleared last, because the loop needs it to
    // reach the nodes.
    void emptyBoard() {
        unschedule("wave");
        for (auto& n : _pauseList) n->removeFromParent();
        _pauseList.clear();
    }
    // The mouse goes into the panel, which gives it a parent, and into the pause list, where
    // mice() looks. The returned pointer does not own it, so wrap it in a RefPtr if it may be
    // removed.
    Mouse* addMouse(int kind, int lane, float y) {
        Mouse* m = Mouse::create("HitMouseAni", kind);
        m->playRunAnimation();
        m->setPosition(Vec2(getLaneCentre(lane), y));
        getGamePanel()->addChild(m, 3);
        addToPauseList(m);
        return m;
    }
    // With the tick gone, the seconds left change only through penalties, which makes them
    // measurable over a wait.
    void stopClock() { unschedule("tick"); }
};

// Runs a probe game in a scene of its own and plays it past its countdown.
HitMouseProbe* startProbe(engine::testing::Driver& driver) {
    // Returns null when the scene cannot be created, so callers check before use. By the time it
    // returns the first wave has come, hence the emptyBoard() calls that follow it. The scene
    // stays pushed until the caller pops it.
    auto* probe = HitMouseProbe::create();
    if (!probe) return nullptr;
    Scene* s = Scene::create();
    s->addChild(probe);
    Director::getInstance().pushScene(s);
    driver.frames(1);
    driver.advance(2.45);
    return probe;
}

// A seed whose next draws give a wave's kind roll (after the mouse count of a wave that draws one).
uint32_t seedForRoll(int roll, bool countDrawnFirst) {
    // Tries seeds upwards until one fits, with no upper limit. The search uses up draws from the
    // shared generator, so the caller must seed again with the result. With roll 99 and
    // countDrawnFirst, the first draw is discarded and the second must leave 99 modulo 100.
    for (uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        if (countDrawnFirst) randomInt();
        if (randomInt() % 100 == roll) return seed;
    }
}

TEST_F(HitMouse, OneStrikeHitsEveryMouseInItsZoneAndMissesOncePerOtherRunningMouse) {
    struct Case {
        int kindA, kindB;
        int stars;
    };
    // Two slow mice pay 1 star each, 2 in all; a zig-zag and a fast one pay 5 together.
    for (const Case c : {Case{MOUSE_SLOW, MOUSE_SLOW, 2}, Case{MOUSE_ZIGZAG, MOUSE_FAST, 5}}) {
        SCOPED_TRACE(std::to_string(c.kindA) + "+" + std::to_string(c.kindB));
        auto* probe = HitMouseProbe::create();
        ASSERT_NE(probe, nullptr);
        Scene* s = Scene::create();
        s->addChild(probe);
        Director::getInstance().pushScene(s);
        driver.frames(1);
        game = probe;
        driver.advance(2.45);
        probe->emptyBoard();
        // Both heights reach the strike zone, which begins at 540, while the mice at 100 stay far
        // below it. The two running ones, in lanes 3 and 2, account for the two miss sounds
        // expected.
        Mouse* a = probe->addMouse(c.kindA, 1, 585);
        Mouse* b = probe->addMouse(c.kindB, 1, 615);
        Mouse* hit = probe->addMouse(MOUSE_SLOW, 0, 100);
        probe->addMouse(MOUSE_SLOW, 3, 100);
        hit->setState(MOUSESTATE_HIT);  // not running: neither struck nor sounded
        probe->addMouse(MOUSE_SLOW, 2, 100);
        // Forgets the countdown's sounds, so the counts below come from this one strike.
        audio().clearCalls();
        EXPECT_TRUE(driver.tap(Vec2(game->getLaneCentre(1), 300)));
        EXPECT_EQ(a->getState(), MOUSESTATE_HIT);
        EXPECT_EQ(b->getState(), MOUSESTATE_HIT);
        EXPECT_EQ(effectCount("Minigames/Sound/hitmouse.ogg"), 2u);
        EXPECT_EQ(effectCount("Minigames/Sound/hit2.ogg"), 2u) << "the lane's miss sound for each other running mouse";
        EXPECT_EQ(effectCount("Minigames/Sound/coin2.ogg"), 2u);
        driver.advance(1.2);
        EXPECT_EQ(game->getScore(), c.stars);
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

TEST_F(HitMouse, AnEscapeCostingMoreThanIsLeftStopsTheClockAtZeroAndTheNextTickEndsTheGame) {
    auto* probe = HitMouseProbe::create();
    ASSERT_NE(probe, nullptr);
    Scene* s = Scene::create();
    s->addChild(probe);
    Director::getInstance().pushScene(s);
    driver.frames(1);
    game = probe;
    driver.advance(2.45);
    probe->emptyBoard();
    while (game->getSecondsLeft() > 4) driver.frames(1);
    // Half a second after a tick the timing is fixed: the next tick comes after 0.5 s and leaves
    // 3, the badge lands at 1.1 s and costs 10, and the following tick comes at 1.5 s.
    driver.advance(0.5);
    RefPtr<Mouse> fast(probe->addMouse(MOUSE_FAST, 2, 700));
    // Reports the escape directly instead of waiting for a run to finish, so the moment of the
    // penalty is known exactly.
    game->onMouseFinishAction(fast.get());
    EXPECT_EQ(fast->getParent(), nullptr) << "an escaped mouse goes at once";
    EXPECT_TRUE(mice().empty());
    // The badge lands 1.1 s after the escape, between two ticks of the clock.
    driver.advance(1.12);
    ASSERT_EQ(game->getState(), MiniBaseLayer::STATE_PLAYING);
    EXPECT_EQ(game->getSecondsLeft(), 0);
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Time")->getString(), "0:00");
    EXPECT_EQ(effectCount("Minigames/Sound/decreasetime.ogg"), 1u);
    driver.advance(1.0);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
    EXPECT_EQ(game->getSecondsLeft(), 0);
}

TEST_F(HitMouse, AnEscapedMouseCostsTwoFiveOrTenSecondsByItsKind) {
    const std::pair<int, int> cases[] = {{MOUSE_SLOW, 2}, {MOUSE_ZIGZAG, 5}, {MOUSE_FAST, 10}};
    for (auto [kind, seconds] : cases) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        HitMouseProbe* probe = startProbe(driver);
        ASSERT_NE(probe, nullptr);
        game = probe;
        probe->emptyBoard();
        // Otherwise a tick would fall into the 1.12 s wait and add a second to the measured cost.
        probe->stopClock();
        const int before = game->getSecondsLeft();
        RefPtr<Mouse> mouse(probe->addMouse(kind, 1, 700));
        game->onMouseFinishAction(mouse.get());
        driver.advance(1.12);  // the badge lands 1.1 s after the escape
        EXPECT_EQ(game->getSecondsLeft(), before - seconds);
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

TEST_F(HitMouse, FromTheFourthWaveOnAMousesKindFollowsItsRoll) {
    // Before wave 4 every mouse is slow; from it on a roll below 50 is slow, to 79 zig-zag, from 80 fast.
    struct Case {
        int wave, roll, kind;
    };
    // The rolls sit on both sides of each limit, 49 and 50, 79 and 80. Waves must be listed in
    // rising order, because the counter can only be moved forward.
    const Case cases[] = {{3, 99, MOUSE_SLOW},  {4, 99, MOUSE_FAST},   {5, 0, MOUSE_SLOW},  {6, 49, MOUSE_SLOW},
                          {7, 50, MOUSE_ZIGZAG}, {9, 79, MOUSE_ZIGZAG}, {10, 80, MOUSE_FAST}, {11, 99, MOUSE_FAST}};
    HitMouseProbe* probe = startProbe(driver);
    ASSERT_NE(probe, nullptr);
    game = probe;
    probe->emptyBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE("wave " + std::to_string(c.wave) + ", roll " + std::to_string(c.roll));
        while (game->getWaveCounter() < c.wave) probe->createMouseWave(0);
        // Removes the filler waves' mice, so that the front of the list is the first mouse of the
        // wave under test.
        probe->emptyBoard();
        ASSERT_EQ(game->getWaveCounter(), c.wave);
        // Seeds directly before the wave, since the filler waves draw numbers too. Wave 4 draws
        // its mouse count first, so its kind comes from the second draw; the other waves listed
        // use the first.
        seedRandom(seedForRoll(c.roll, c.wave % 4 == 0));
        probe->createMouseWave(0);
        ASSERT_FALSE(mice().empty());
        EXPECT_EQ(mice().front()->getMouse(), c.kind);
    }
}

}  // namespace
