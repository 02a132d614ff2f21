// The gift boxes the video gift opens: the pick, what is paid and when, and the window's end.
#include <set>

#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/WindowMakers.h"
#include "engine/skeleton.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

class GiftBoxTest : public RewardWindowTest {
protected:
    // Starts the game and the count of refresh posts, then shows the first window. Further windows
    // on the same game come from showAnother(), so the coins carry over.
    VideoGetGiftForm* open() {
        startGame();
        countPosts("ENotify_Refresh");
        return showAnother();
    }
    // A new gift-box window on the running game, its boxes in.
    VideoGetGiftForm* showAnother() {
        gift = VideoGetGiftForm::create();
        EXPECT_NE(gift, nullptr);
        gift->show();
        gift->setSubWindowCallback([this](bool v) { reports.push_back(v); });
        // Keeps the window readable after it has left the scene. A new window takes the place of
        // the old one here, which drops the old reference.
        keep = gift;
        driver.advance(1.0);
        return gift;
    }
    VideoGetGiftForm* gift = nullptr;
    RefPtr<VideoGetGiftForm> keep;
    std::vector<bool> reports;
};

TEST_F(GiftBoxTest, BuiltWithFourIdleBoxesInTheirOwnSkins) {
    open();
    ASSERT_EQ(gift->getBoxes().size(), 4u);
    ASSERT_EQ(gift->getSkeletons().size(), 4u);
    const char* skins[] = {"skins", "skins1", "skins2", "skins3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gift->getBoxes()[i]->getName(), "Block_" + std::to_string(i + 1));
        // Tags count from 0 and names from 1: the box with index 2 has tag 2 and is called
        // "Block_3".
        EXPECT_EQ(gift->getBoxes()[i]->getTag(), i);
        EXPECT_TRUE(gift->getBoxes()[i]->isTouchEnabled());
        EXPECT_TRUE(gift->getSkeletons()[i]->isLoaded());
        EXPECT_EQ(gift->getSkeletons()[i]->getSkin(), skins[i]);
        EXPECT_EQ(gift->getSkeletons()[i]->getCurrentAnimationName(0), "baohe01");
        EXPECT_EQ(gift->getSkeletons()[i]->getPartRegion("box"), "box_" + std::to_string(i));
    }
    EXPECT_EQ(Form::getChildWidgetByName(gift, "Img_Center")->getOpacity(), 0);
    EXPECT_TRUE(driver.back());
    // Twice the 5 s a window lasts after a pick, so a close that ran without one would show.
    driver.advance(10);
    EXPECT_TRUE(attached(gift)) << "never closes without a pick";
}

TEST_F(GiftBoxTest, OnlyThePickedBoxPaysAtOneSecondAndTheWindowGoesAtFive) {
    setCoins(5);
    open();
    ui::Widget* picked = gift->getBoxes()[2];
    clearSounds();
    ASSERT_TRUE(driver.tap(picked));
    EXPECT_EQ(countSound(11), 1);
    EXPECT_EQ(gift->getPickedIndex(), 2);
    for (ui::Widget* b : gift->getBoxes()) EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_EQ(gift->getSkeletons()[2]->getCurrentAnimationName(0), "baohe03");
    EXPECT_EQ(gift->getSkeletons()[0]->getCurrentAnimationName(0), "baohe01");
    // A second tap, on another box, does nothing.
    ASSERT_TRUE(driver.tap(centre(gift->getBoxes()[0])));
    EXPECT_EQ(gift->getPickedIndex(), 2);

    // 0.9 s and then 0.1 s more pin the payment to the 1.0 s mark: nothing is paid before it, all
    // of it by then.
    driver.advance(0.9);
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(posts("ENotify_Refresh"), 0);
    driver.advance(0.1);
    const int won = gift->getAmounts()[2];
    EXPECT_GE(won, 20);
    EXPECT_LE(won, 70);
    EXPECT_EQ(coins(), 5 + won);
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    auto* shown = dynamic_cast<ui::Text*>(Form::getChildWidgetByName(picked, "Text_Number"));
    ASSERT_NE(shown, nullptr) << "the amount is shown on the box";
    EXPECT_EQ(shown->getString(), std::to_string(won));

    driver.advance(1.0);  // 2.0 s: the others open
    EXPECT_EQ(gift->getSkeletons()[0]->getCurrentAnimationName(0), "baohe04");
    driver.advance(1.0);  // 3.0 s: their amounts show, unpaid
    for (int i : {0, 1, 3}) {
        EXPECT_GE(gift->getAmounts()[i], 20);
        EXPECT_LE(gift->getAmounts()[i], 70);
        EXPECT_NE(Form::getChildWidgetByName(gift->getBoxes()[i], "Text_Number"), nullptr);
    }
    EXPECT_EQ(coins(), 5 + won);
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    // The steps since the tap add up to 4.9 s here and to 5.0 s after the next one, which brackets
    // the report and the removal.
    driver.advance(1.9);
    EXPECT_TRUE(reports.empty());
    driver.advance(0.1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_FALSE(attached(gift));
    // The window's end adds nothing, as the gift was already paid at 1 s.
    EXPECT_EQ(coins(), 5 + won);
}

// Every box draws its own 20 to 70 coins: over many seeds both ends come up and nothing outside them,
// and the picked box pays what it shows.
TEST_F(GiftBoxTest, AmountsReachBothEndsOfTwentyToSeventyOverSeedsAndNothingOutside) {
    open();
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        seedRandom(seed);
        // Seed 1 uses the window from open(); every later seed is set before its own window is
        // made.
        if (seed > 1) showAnother();
        // The balance grows from seed to seed, so each round compares with its own starting value.
        const int before = coins();
        // Goes round the boxes: seeds 1, 2, 3 and 4 pick the indexes 1, 2, 3 and 0.
        const size_t pick = seed % 4;
        ASSERT_TRUE(driver.tap(gift->getBoxes()[pick]));
        driver.advance(3.05);  // every box revealed
        for (int amount : gift->getAmounts()) {
            EXPECT_GE(amount, 20);
            EXPECT_LE(amount, 70);
            seen.insert(amount);
        }
        EXPECT_EQ(coins(), before + gift->getAmounts()[pick]);
        // 5.05 s after the pick, just past the window's end, so the next seed starts without it.
        driver.advance(2.0);
        ASSERT_FALSE(attached(gift));
    }
    // Guards the two lines below, which must not read from an empty set.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(*seen.begin(), 20);
    // The set is sorted, so its first and last entries are the smallest and largest of the 400
    // amounts drawn.
    EXPECT_EQ(*seen.rbegin(), 70);
}

TEST_F(GiftBoxTest, AWinNearTheLargestBalanceSaturates) {
    // Only 10 below the largest int, while the smallest win is 20, so every possible amount would
    // pass the limit.
    setCoins(0x7fffffff - 10);
    open();
    ASSERT_TRUE(driver.tap(gift->getBoxes()[0]));
    driver.advance(1.05);
    EXPECT_EQ(coins(), 0x7fffffff);
}

// A switch closes the boxes whenever it comes: the gift of the watched video is paid exactly once.
TEST_F(GiftBoxTest, ASwitchAtAnyMomentPaysTheGiftExactlyOnce) {
    struct Case {
        const char* what;
        bool pick;
        double switchAfter;  // seconds after the pick (or after the boxes are up)
    };
    const Case cases[] = {
        {"before the pick", false, 0.0},
        {"after the pick, before the picked box opens", true, 0.5},
        {"after the picked box has paid", true, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCoins(5);
        open();
        // Taken after open(), so only posts from the pick and the switch are counted.
        const int refreshes = posts("ENotify_Refresh");
        if (c.pick) {
            ASSERT_TRUE(driver.tap(gift->getBoxes()[1]));
        }
        driver.advance(c.switchAfter);
        gameScene()->showWinForm(WINDOW_ID_HALL);
        driver.frames(1);
        EXPECT_FALSE(attached(gift));
        // Worked out from the balance, since in the first case no box was picked whose amount
        // could be read.
        const int won = coins() - 5;
        EXPECT_GE(won, 20);
        EXPECT_LE(won, 70);
        // Only the 1.5 s case has paid before the switch, so there the total must equal the picked
        // box's amount and the switch must add nothing.
        if (c.switchAfter > 1.0) {
            EXPECT_EQ(won, gift->getAmounts()[1]) << "nothing more than the picked box";
        }
        EXPECT_EQ(posts("ENotify_Refresh"), refreshes + 1);
        // Longer than the 5 s run of a window, so a payment still waiting on a timer would show up
        // as a second one.
        driver.advance(6.0);
        EXPECT_EQ(coins(), 5 + won);
    }
}

}  // namespace
}  // namespace reward_window_tests
