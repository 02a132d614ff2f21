// Find the cat: waves of boxes, swaps, the pick, stars and the end after a wrong pick.
#include <algorithm>
#include <set>

#include "minigame/MiniFindCatScene.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Drives the real scene through simulated frames and taps. The game pointer is not owned and is
// valid only while that scene lives, so it is fetched again on each start().
class FindCat : public MiniGameTest {
protected:
    void start() {
        startGame(1);
        game = running<MiniFindCatScene>();
        ASSERT_NE(game, nullptr);
    }
    std::vector<Box*> boxes() const {
        std::vector<Box*> out;
        // The cast is unchecked, so this relies on the pause list holding nothing but boxes.
        for (const auto& n : game->getPauseList()) out.push_back(static_cast<Box*>(n.get()));
        return out;
    }
    // Gives the first box in that state, or null. With several empty boxes any of them serves as a
    // wrong pick.
    Box* box(int state) const {
        for (Box* b : boxes())
            if (b->getState() == state) return b;
        return nullptr;
    }
    // Runs frames until the pick is allowed (false when the game ended first).
    bool waitForPick(double limit = 30) {
        // The limit is in seconds, at 60 frames each. Step 2 is the one in which a pick is
        // accepted, and it is tested before a frame is run so that no time is lost when it is
        // already reached.
        for (int f = 0; f < limit * 60; ++f) {
            if (game->getGameStep() == 2) return true;
            if (game->getState() == MiniBaseLayer::STATE_OVER) return false;
            driver.frames(1);
        }
        return false;
    }
    // Picks the cat's box where it is drawn, then waits for the next wave.
    void findTheCat() {
        ASSERT_TRUE(waitForPick());
        ASSERT_TRUE(driver.tap(box(BOXSTATE_CAT)));
        ASSERT_TRUE(game->isCatFound());
        // The next wave comes 2.0 s after the pick; the extra 0.05 s carries the clock past that
        // point.
        driver.advance(2.05);
    }
    MiniFindCatScene* game = nullptr;
};

TEST_F(FindCat, TheFirstSwapOfAWaveMovesTheCatsBox) {
    start();
    driver.advance(2.45);
    ASSERT_EQ(boxes().size(), 2u);
    // The round counter moves on as soon as a wave is set up, so it reads 2 while the label still
    // shows 1.
    EXPECT_EQ(game->getRound(), 2) << "the first wave has taken its row";
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Round")->getString(), "1");
    Box* cat = box(BOXSTATE_CAT);
    ASSERT_NE(cat, nullptr);
    // Before any swap the box's target is the cat's starting position. getCatPosition() keeps that
    // start, while getTarget() follows the box through the swaps.
    EXPECT_EQ(cat->getTarget(), game->getCatPosition());
    EXPECT_EQ(cat->getAnimation()->getCurrentMovementIndex(), 0);
    EXPECT_EQ(box(BOXSTATE_EMPTY)->getAnimation()->getCurrentMovementIndex(), 1);
    driver.advance(2.0);
    EXPECT_NE(cat->getTarget(), game->getCatPosition());
    EXPECT_EQ(game->getSwapsDone(), 1);
    // Longer than the 0.75 s of a swap, so the move is over even if it had only just begun.
    driver.advance(0.8);
    EXPECT_EQ(game->getGameStep(), 2) << "one swap of 0.75 s, then the pick";
    EXPECT_EQ(cat->getPosition(), game->getPoint(cat->getTarget()));
}

TEST_F(FindCat, TapsOutsideThePickAreNotClaimedAndMissesChangeNothing) {
    start();
    driver.advance(3.0);
    EXPECT_FALSE(driver.tap(box(BOXSTATE_CAT))) << "boxes still shown or swapping";
    ASSERT_TRUE(waitForPick());
    // During the pick a touch that hits no box is still claimed, but it selects nothing and the
    // pick stays open.
    EXPECT_TRUE(driver.tap(Vec2(320, 900)));
    EXPECT_TRUE(EventDispatcher::getInstance().wasLastTouchClaimed());
    EXPECT_EQ(game->getGameStep(), 2);
    for (Box* b : boxes()) EXPECT_FALSE(b->getSelected());
}

TEST_F(FindCat, AWrongPickOpensEveryBoxAndEndsTheGameTwoSecondsLater) {
    start();
    ASSERT_TRUE(waitForPick());
    Box* empty = box(BOXSTATE_EMPTY);
    Box* cat = box(BOXSTATE_CAT);
    ASSERT_TRUE(driver.tap(empty));
    // The picked box opens at once, while the cat's box follows within 0.55 s. The two movements
    // differ: 6 for the wrong box, 4 for the one with the cat.
    EXPECT_EQ(empty->getAnimation()->getCurrentMovementIndex(), 6);
    EXPECT_EQ(effectCount("Minigames/Sound/junk.ogg"), 1u);
    driver.advance(0.55);
    EXPECT_EQ(cat->getAnimation()->getCurrentMovementIndex(), 4) << "the cat shows where it was";
    // Brings the time since the pick to 1.95 s, just short of the end; the next 0.1 s goes past
    // 2.0 s.
    driver.advance(1.4);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_PLAYING);
    driver.advance(0.1);
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Round")->getString(), "2");
    EXPECT_TRUE(driver.find("Img_Fail_Title")->isVisible());
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    driver.advance(3.1);
    EXPECT_NE(running<MiniGame>(), nullptr);
    // Quitting after a failure reports no result.
    EXPECT_TRUE(results.empty());
}

TEST_F(FindCat, FoundCatPaysTheWavesStarsAndTheRoundLabelMovesOnWithTheFirstStar) {
    start();
    ASSERT_TRUE(waitForPick());
    Box* cat = box(BOXSTATE_CAT);
    ASSERT_TRUE(driver.tap(cat));
    EXPECT_EQ(cat->getAnimation()->getCurrentMovementIndex(), 4);
    EXPECT_EQ(effectCount("Minigames/Sound/catmiaomiao.ogg"), 1u);
    // The label must not change with the tap itself; it waits for the first star, as the check
    // after 1.7 s shows.
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Round")->getString(), "1");
    driver.advance(1.7);
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Coin")->getString(), "1");
    EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Round")->getString(), "2");
    EXPECT_EQ(effectCount("Minigames/Sound/coin1.ogg"), 1u);
    // Makes 2.1 s since the pick, enough for wave 2 to be set up and the counter to reach 3.
    driver.advance(0.4);
    EXPECT_EQ(game->getRound(), 3) << "the next wave came 2.0 s after the pick";
}

TEST_F(FindCat, ATapOnABoxWhereItIsDrawnInTheShrunkContainerPicksIt) {
    start();
    // Fifteen finds lead to wave 16, which has four boxes in a container scaled to 0.8.
    for (int wave = 1; wave < 16; ++wave) findTheCat();
    ASSERT_TRUE(waitForPick());
    ASSERT_EQ(game->getBoxCount(), 4);
    EXPECT_FLOAT_EQ(game->getBoxContainer()->getScale(), 0.8f);
    Box* b = game->getBoxByIndex(0);
    ASSERT_NE(b, nullptr);
    // Inside the drawn box, above the box's unscaled rectangle.
    const Rect drawn = b->getWorldBoundingBox();
    // The point lies 5 units below the top edge of the box as drawn. The assertion below confirms
    // that the unscaled rectangle misses it, so only a hit test that follows the container's scale
    // can pass.
    const Vec2 p(drawn.getMidX(), drawn.getMaxY() - 5);
    ASSERT_FALSE(b->collisionRect().containsPoint(p));
    EXPECT_TRUE(driver.tap(p));
    EXPECT_TRUE(b->getSelected());
}

TEST_F(FindCat, PlayedPastTheTargetThenAWrongPickLeavesWithSuccess) {
    start();
    int waves = 0;
    // A wave can pay several stars, so the score may jump over 20: ten waves end at 21. The wave
    // limit stops the loop if a find fails and the score no longer grows.
    while (game->getScore() < 20) {
        findTheCat();
        ++waves;
        ASSERT_LT(waves, 15);
    }
    EXPECT_EQ(waves, 10);
    EXPECT_EQ(game->getScore(), 21);
    ASSERT_TRUE(waitForPick());
    // Reaching the target doesn't end the game; the wrong pick does, and the score then makes it a
    // success.
    ASSERT_TRUE(driver.tap(box(BOXSTATE_EMPTY)));
    driver.advance(2.05);
    EXPECT_TRUE(driver.find("Img_Success_Title")->isVisible());
    EXPECT_FALSE(driver.find("Button_Retry")->isVisible());
    driver.advance(1.3);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
    // Gives the director time to change scenes before the launcher and the emptied caches are
    // checked.
    driver.frames(2);
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
    EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("box_closed.png"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance().hasArmature("FindCatAni"));
}

TEST_F(FindCat, WavesGrowByTheLevelTableAndRepeatItsLastRow) {
    start();
    struct Seen {
        int boxes, swaps;
        float scale;
    };
    std::vector<Seen> seen;
    for (int wave = 1; wave <= 31; ++wave) {
        ASSERT_TRUE(waitForPick()) << "wave " << wave;
        // The wave's numbers are taken before the cat is found, because findTheCat() runs on into
        // the next wave.
        seen.push_back({game->getBoxCount(), game->getSwapCount(), game->getBoxContainer()->getScale()});
        findTheCat();
    }
    for (int w = 1; w <= 31; ++w) {
        // Rows count from 0 and the last one repeats: wave 30 and wave 31 both use row 29.
        const CatRoundSpec& row = catLevelDatas[std::min(w, 30) - 1];
        EXPECT_EQ(seen[w - 1].boxes, row.boxes) << "wave " << w;
        EXPECT_EQ(seen[w - 1].swaps, row.swaps) << "wave " << w;
        EXPECT_FLOAT_EQ(seen[w - 1].scale, row.boxes == 2 ? 1.0f : row.boxes == 3 ? 0.9f : 0.8f);
    }
    // The expected total counts the last row twice, for waves 30 and 31, at 5 stars each.
    int stars = 0;
    for (int w = 1; w <= 31; ++w) stars += catLevelDatas[std::min(w, 30) - 1].stars;
    EXPECT_EQ(game->getScore(), stars);
    EXPECT_EQ(catLevelDatas[29].stars, 5);
}

TEST_F(FindCat, RestartBuildsAFreshGameAndTheSameSeedHidesTheCatTheSameWay) {
    auto catPositions = [this](uint32_t seed) {
        // The seed is set before the scene starts so that every random choice of the game comes
        // after it.
        seedRandom(seed);
        start();
        std::vector<int> out;
        for (int w = 0; w < 6; ++w) {
            // Ending early gives a shorter list, which the size check at the end catches;
            // otherwise two empty lists would compare as equal.
            if (!waitForPick()) break;
            out.push_back(game->getCatPosition());
            findTheCat();
        }
        return out;
    };
    const auto a = catPositions(11);
    driver.back();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Restart"));
    driver.frames(1);
    auto* fresh = running<MiniFindCatScene>();
    // The old game pointer serves only for this comparison of addresses.
    ASSERT_NE(fresh, game);
    EXPECT_EQ(fresh->getRound(), 1);
    EXPECT_EQ(fresh->getScore(), 0);
    EXPECT_EQ(fresh->getCountdownStep(), 0);
    // Removes the restarted scene so that the second run starts its own.
    Director::getInstance().popScene();
    driver.frames(2);
    const auto b = catPositions(11);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(a, b);
}

TEST_F(FindCat, InATwoBoxWaveAnOddNumberOfSwapsPutsTheCatWhereTheOtherBoxStood) {
    start();
    for (int wave = 1; wave <= 5; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        ASSERT_TRUE(waitForPick());
        ASSERT_EQ(game->getBoxCount(), 2);
        const int swaps = catLevelDatas[wave - 1].swaps;
        EXPECT_EQ(game->getSwapsDone(), swaps);
        // This local hides the fixture's start() within the loop.
        const int start = game->getCatPosition();
        Box* cat = box(BOXSTATE_CAT);
        // The positions are 0 and 1, so 1 - start is the other one. From 0, three swaps end at 1
        // and two swaps back at 0.
        EXPECT_EQ(cat->getTarget(), swaps % 2 == 1 ? 1 - start : start);
        EXPECT_EQ(cat->getPosition(), game->getPoint(cat->getTarget()));
        findTheCat();
    }
}

TEST_F(FindCat, StarsOfAFoundCatStartWhereItsBoxIsDrawn) {
    start();
    for (int wave = 1; wave < 16; ++wave) findTheCat();
    ASSERT_TRUE(waitForPick());
    ASSERT_FLOAT_EQ(game->getBoxContainer()->getScale(), 0.8f);
    Box* cat = box(BOXSTATE_CAT);
    // The box's position is in container coordinates, while the stars are children of the game.
    // Going through world space gives the point where a star should appear.
    const Vec2 drawn = game->convertToNodeSpace(game->getBoxContainer()->convertToWorldSpace(cat->getPosition()));
    // Makes sure the two points are clearly apart, or a star placed at the unconverted position
    // could pass too.
    ASSERT_GT(drawn.distance(cat->getPosition()), 10) << "the shrunk container moves the box off its own point";
    // Children present before the tap are noted, so that the sprites added by it can be told apart
    // as the stars.
    std::set<Node*> before;
    for (Node* c : game->getChildren()) before.insert(c);
    ASSERT_TRUE(driver.tap(cat));
    std::vector<Node*> stars;
    for (Node* c : game->getChildren())
        if (!before.count(c) && dynamic_cast<Sprite*>(c)) stars.push_back(c);
    // Index 15 is the row of wave 16.
    ASSERT_EQ(stars.size(), (size_t)catLevelDatas[15].stars);
    for (Node* star : stars) {
        EXPECT_FALSE(star->isVisible()) << "hidden for the first 0.5 s";
        EXPECT_NEAR(star->getPositionX(), drawn.x, 0.01);
        EXPECT_NEAR(star->getPositionY(), drawn.y, 0.01);
    }
}

}  // namespace
