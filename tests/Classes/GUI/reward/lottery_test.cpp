// The lottery at a room's end: the girl's intro, the taps it waits for, the prizes paid at the box's
// "OnHit" and what is saved.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "Entity/ItemList.h"
#include "GUI/GameScene.h"
#include "GUI/reward/LotteryForm.h"
#include "stand_in_rooms_fixture.h"
#include "support/file_writes.h"

using namespace engine;

namespace {
// Plays the lottery on the test clock and checks it from outside: which panel takes taps, which
// sounds were played and when, what the store holds, and how many refreshes were posted. A test
// usually opens a lottery with open() and carries it over its first tap with playToPrizes(), whose
// return value is the moment the later waits are measured from. The fixture shares one scene and
// one list of callbacks, and widgets are looked up by name, so a test that opens several lotteries
// takes the old one off the scene first.
const char* const kRefresh = "ENotify_Refresh";

// The key is the toy's key, an underscore and the part's number from 0, such as "TOY_TEDDY_0"; a
// key that was never written counts as not won.
bool partWon(const std::string& toyKey, int part) {
    return KeyValueStore::getInstance().getBoolForKey(toyKey + "_" + std::to_string(part), false);
}
// Writes the same key partWon reads, so a case can start with a toy that already has some of its
// parts.
void winPart(const std::string& toyKey, int part) {
    KeyValueStore::getInstance().setBoolForKey(toyKey + "_" + std::to_string(part), true);
}
}  // namespace

class LotteryTest : public StandInRoomsTest {
protected:
    void SetUp() override {
        StandInRoomsTest::SetUp();
        scene = startScene();
        // Counting starts after the scene is up, so posts(kRefresh) holds only what comes later in
        // the test.
        countPosts(kRefresh);
    }
    // No frame runs in here: the caller can read what building the lottery saved, or take a node
    // out of it, before its timeline moves. Each report adds its sender to callbacks, so the size
    // is the number of reports.
    LotteryForm* open(int module) {
        LotteryForm* l = LotteryForm::create(module, [this](Ref* sender) { callbacks.push_back(sender); });
        scene->addChild(l);
        return l;
    }
    // Looked up anew on each call, so it follows the lottery now on the scene; a pointer kept from
    // an earlier one would outlive its node.
    ui::Widget* clickPanel() const { return widget("Panel_Click"); }
    ui::Widget* gamePanel() const { return widget("Panel_Game"); }
    // Waits for the first tap surface, taps it, and waits for the prizes; returns the time of "OnHit".
    double playToPrizes(LotteryForm* l) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
        // double. The intro takes 0.5 + 1.5 + 1.9 + 1.0 = 4.9 s, within the 6.0 s allowed.
        EXPECT_TRUE(advanceUntil([&] { return clickPanel()->isTouchEnabled(); }, 6.0));
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        // The prize reads -1 until it is paid, about 2 s after the tap. A test with negative
        // prizes must therefore keep -1 out of its span, or this wait would miss the payment.
        EXPECT_TRUE(advanceUntil([&] { return l->getPrize() != -1; }, 4.0));
        return Clock::now();
    }
    Scene* scene = nullptr;
    std::vector<Ref*> callbacks;
};

TEST_F(LotteryTest, WholeRoadWithAToyPartOnTheRealClock) {
    // Starting from 7 and not from 0 tells a prize that is added from one that replaces the coins.
    setCoins(7);
    const double t0 = Clock::now();
    LotteryForm* l = open(1);
    EXPECT_EQ(saved(SAVE_ID_MODULE_SALOON_FINISH), 1) << "the module is finished when the lottery is built";
    EXPECT_EQ(coins(), 7);
    EXPECT_TRUE(shown("Panel_Role"));
    EXPECT_FALSE(shown("Panel_Game"));
    ASSERT_NE(l->getGirl(), nullptr);

    // The girl walks in 0.5 s, cheers, talks, and asks for a tap.
    driver.advance(0.6);
    EXPECT_NEAR(l->getGirl()->getPositionX(), find("Img_Dot_Role_2")->getPositionX(), 0.01);
    ASSERT_TRUE(advanceUntil([&] { return played(1207) == 1; }, 5.0));
    // Sound 1207 marks the dialogue's end event, so its play time stands for the event: 3.9 s
    // after t0, with 0.05 s of room for whole frames.
    const double talkEnd = playTimes(1207)[0];
    // The girl's skeleton: "huanhu" lasts 1.5 s, "duihuajieshu" comes 1.9 s into "dialogue2".
    EXPECT_NEAR(talkEnd - t0, 0.5 + 1.5 + 1.9, 0.05) << "arrival, cheer, dialogue up to its end event";
    EXPECT_EQ(played(1204), 1);
    int narrator = 0;
    // One line out of six sounds is spoken. The sum accepts whichever it is and fails on none, on
    // two different ones and on one played twice.
    for (int id = 1208; id <= 1213; ++id) narrator += played(id);
    EXPECT_EQ(narrator, 1);

    // A tap before the tap surface turns on does nothing.
    driver.advance(0.85);
    EXPECT_FALSE(driver.tap(Vec2(320, 480))) << "the tap surface is not on yet";
    EXPECT_EQ(played(23), 0);
    EXPECT_FALSE(clickPanel()->isTouchEnabled());
    // Already 0.85 s past the end of the talk, so the surface due at 1.0 s must turn on within the
    // next 0.3 s.
    ASSERT_TRUE(advanceUntil([&] { return clickPanel()->isTouchEnabled(); }, 0.3));
    EXPECT_NEAR(Clock::now() - talkEnd, 1.0, 0.02);

    const double tap = Clock::now();
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    EXPECT_EQ(played(23), 1);
    ASSERT_TRUE(advanceUntil([&] { return played(500) == 1; }, 1.5));
    EXPECT_NEAR(playTimes(500)[0] - tap, 1.0, 0.03) << "the girl waits 0.5 s and runs 0.5 s";
    // getGirl() turns null once she has run off, so a caller must not keep using the pointer it
    // got during the intro.
    EXPECT_EQ(l->getGirl(), nullptr);
    EXPECT_TRUE(shown("Panel_Game"));
    EXPECT_FALSE(shown("Panel_Role"));

    // "OnHit": coins, the first toy part and a refresh, all at once.
    ASSERT_TRUE(advanceUntil([&] { return posts(kRefresh) == 1; }, 1.5));
    // The refresh serves as the mark of "OnHit"; coins, part and sounds are read in the same
    // frame, so a prize paid any later would fail here.
    const double hit = Clock::now();
    EXPECT_NEAR(hit - playTimes(500)[0], 1.0, 0.03);
    EXPECT_GE(l->getPrize(), 20);
    EXPECT_LE(l->getPrize(), 40);
    EXPECT_EQ(coins(), 7 + l->getPrize());
    EXPECT_EQ(l->getWonPart(), 0);
    EXPECT_TRUE(partWon("TOY_TEDDY", 0));
    // The next part is still missing: one lottery gives one part.
    EXPECT_FALSE(partWon("TOY_TEDDY", 1));
    EXPECT_EQ(played(501), 2) << "coin and toy start together";
    // The label shows the prize alone, not the 7 coins held before plus the prize.
    EXPECT_EQ(driver.find<ui::Text>("Image_Coin/Txt_Gold")->getString(), std::to_string(l->getPrize()));

    // Touchable 3.0 s after "OnHit"; every tap then calls back.
    driver.advance(2.9);
    EXPECT_FALSE(driver.tap(Vec2(320, 480))) << "nothing takes a tap before 3.0 s after \"OnHit\"";
    EXPECT_TRUE(callbacks.empty());
    ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 0.3));
    EXPECT_NEAR(Clock::now() - hit, 3.0, 0.02);
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    EXPECT_TRUE(driver.tap(Vec2(100, 100)));
    // Two taps give two reports, so whoever passes the callback has to cope with being called more
    // than once.
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[0], l);
    EXPECT_TRUE(l->getParent()) << "the lottery never removes itself";
    EXPECT_EQ(posts(kRefresh), 1);
    EXPECT_EQ(coins(), 7 + l->getPrize()) << "taps pay nothing more";
}

// The won part is the lowest number not yet saved, wherever the gap lies: with 0 and 2 saved it is
// 1, with 1 and 2 saved it is 0. With all three saved there is no toy prize, just the coins.
TEST_F(LotteryTest, TheFirstMissingPartIsWonAndBlinks) {
    struct Case {
        std::vector<int> before;
        int won;  // -1: none left
    } cases[] = {{{}, 0}, {{0}, 1}, {{0, 2}, 1}, {{1, 2}, 0}, {{0, 1, 2}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        // Parts stay in the store from case to case, so all three are cleared before the case's
        // own are set.
        for (int e = 0; e < 3; ++e) KeyValueStore::getInstance().setBoolForKey("TOY_TEDDY_" + std::to_string(e), false);
        for (int e : c.before) winPart("TOY_TEDDY", e);
        // Without this the sounds of the earlier cases would add to played(501) below.
        AudioEngine::getInstance().recording()->clearCalls();
        callbacks.clear();
        LotteryForm* l = open(1);
        const double hit = playToPrizes(l);
        EXPECT_EQ(l->getWonPart(), c.won);
        // Expects the old parts plus the won one and nothing else. With won at -1 no number
        // matches, so the saved parts must be just those from before.
        for (int e = 0; e < 3; ++e) EXPECT_EQ(partWon("TOY_TEDDY", e), e == c.won || std::count(c.before.begin(), c.before.end(), e) > 0);
        if (c.won >= 0) {
            EXPECT_EQ(played(501), 2);
            // Pictures are numbered from 1 and saved parts from 0: winning part 1 makes
            // "Img_Part_2" blink.
            for (int n = 1; n <= 3; ++n) {
                Node* part = find("Img_Toy_Teddy/Img_Part_" + std::to_string(n));
                ASSERT_NE(part, nullptr);
                EXPECT_EQ(part->getNumberOfRunningActions() > 0, n == c.won + 1) << "only the won part blinks";
                if (n != c.won + 1) {
                    EXPECT_FALSE(part->isVisible());
                }
            }
        } else {
            EXPECT_EQ(played(501), 0) << "only the coin, without its sound";
        }
        // With a toy to show the panel waits 3.0 s after "OnHit", with coins alone 1.0 s.
        const double touchable = c.won >= 0 ? 3.0 : 1.0;
        ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 3.5));
        EXPECT_NEAR(Clock::now() - hit, touchable, 0.02);
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        EXPECT_EQ(callbacks.size(), 1u);
        // Leaves the scene free, so that the next case's lookups by name find its own lottery.
        l->removeFromParent();
        driver.frames(1);
    }
}

// Once the prizes have landed, each toy shows whole and faint (its own picture, at least half the
// screen wide), and every part's full-colour picture lies over its own place on that pale drawing.
TEST_F(LotteryTest, TheToyShowsWholeAndPaleWithEachPartOverItsPlace) {
    // Each module has a toy of its own, so each round starts on a different one.
    for (int module = 1; module <= 6; ++module) {
        const Toy* toy = ItemList::getInstance()->getToyByID(module);
        ASSERT_NE(toy, nullptr);
        SCOPED_TRACE(toy->UI_Name);
        LotteryForm* l = open(module);
        playToPrizes(l);
        ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 3.5));
        auto* whole = dynamic_cast<ui::ImageView*>(Form::getChildWidgetByName(l, toy->UI_Name));
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(whole->isVisible());
        EXPECT_GE(whole->getContentSize().width * whole->getScaleX(), 320.0f) << "half the screen wide";
        Image wholePicture;
        ASSERT_TRUE(wholePicture.initWithImageFile(whole->getFile())) << whole->getFile();
        // Picture pixels and layout units must be the same size, since the code below uses layout
        // positions as pixel indexes into the whole picture.
        ASSERT_EQ(wholePicture.getWidth(), (int)whole->getContentSize().width);
        for (int n = 1; n <= toy->Chips; ++n) {
            SCOPED_TRACE(n);
            auto* part = dynamic_cast<ui::ImageView*>(whole->getChildByName("Img_Part_" + std::to_string(n)));
            ASSERT_NE(part, nullptr);
            Image partPicture;
            ASSERT_TRUE(partPicture.initWithImageFile(part->getFile()));
            // The part's pixels in the whole picture's rows (both top to bottom).
            const Size ps = part->getContentSize();
            // The position is the part's centre, so half its width leads back to its left edge.
            const int left = (int)std::lround(part->getPositionX() - ps.width / 2);
            // Layout heights grow upwards and picture rows downwards. In a whole 400 high, a part
            // 100 high at y 300 starts at row 400 - 300 - 50 = 50.
            const int top = (int)std::lround(whole->getContentSize().height - part->getPositionY() - ps.height / 2);
            int opaque = 0, onDrawing = 0, full = 0;
            for (int y = 0; y < partPicture.getHeight(); ++y)
                for (int x = 0; x < partPicture.getWidth(); ++x) {
                    // Four bytes a pixel, row after row; the cast to size_t keeps the product from
                    // being worked out in int.
                    const uint8_t* p = partPicture.getData() + ((size_t)y * partPicture.getWidth() + x) * 4;
                    // Soft edges are left out, as their colour says little about the part.
                    if (p[3] < 250) continue;
                    ++opaque;
                    const int wx = left + x, wy = top + y;
                    // Such a pixel is already in opaque but gets no further, so a part hanging
                    // over the picture's edge lowers both shares.
                    if (wx < 0 || wy < 0 || wx >= wholePicture.getWidth() || wy >= wholePicture.getHeight()) continue;
                    const uint8_t* q = wholePicture.getData() + ((size_t)wy * wholePicture.getWidth() + wx) * 4;
                    // Under the part: the pale drawing, a colour of its own and not the plate's white.
                    const int fromWhite = (255 - q[0]) + (255 - q[1]) + (255 - q[2]);
                    // Distance from white, summed over the three colours: 245, 235, 240 gives 10 +
                    // 20 + 15 = 45 and counts as drawing, while 250, 250, 250 gives 15 and counts
                    // as plate.
                    if (q[3] > 0 && fromWhite > 20) ++onDrawing;
                    // The part itself is stronger than the pale toy under it.
                    const int partFromWhite = (255 - p[0]) + (255 - p[1]) + (255 - p[2]);
                    if (partFromWhite > fromWhite) ++full;
                }
            // Without one opaque pixel both limits below would be 0 and would pass on an empty
            // picture.
            ASSERT_GT(opaque, 0);
            EXPECT_GE(onDrawing, opaque * 6 / 10) << "the part lies over its place on the pale toy";
            EXPECT_GE(full, opaque * 6 / 10) << "the part shows in full colour";
        }
        l->removeFromParent();
        driver.frames(1);
    }
}

// The won part and the coins reach the save file together, in one write.
TEST_F(LotteryTest, ThePartAndTheCoinsReachTheSaveFileInOneWrite) {
    // Written before the counter below exists, like the finished flag saved by open(), so that
    // neither counts as a write of the prizes.
    setCoins(7);
    LotteryForm* l = open(1);
    testing_support::FileWrites writes(KeyValueStore::getInstance().path());
    playToPrizes(l);
    EXPECT_EQ(writes.count(), 1);
    // A second store reads the file itself; asking the running one would show only what it holds
    // in memory.
    KeyValueStore disk;
    disk.open(KeyValueStore::getInstance().path());
    EXPECT_TRUE(disk.getBoolForKey("TOY_TEDDY_0", false));
    EXPECT_EQ(disk.getIntegerForKey("SAVE_ID_INT_COIN", 0), 7 + l->getPrize());
}

TEST_F(LotteryTest, TheSameRoomTwiceOnOneDayPaysTwiceAndWinsTheNextPart) {
    setCoins(0);
    LotteryForm* first = open(3);
    playToPrizes(first);
    const int afterFirst = coins();
    EXPECT_EQ(afterFirst, first->getPrize());
    first->removeFromParent();
    // Put back to 0 so that the check after the second open proves the flag was written again.
    SaveManage::getInstance()->setIntSave(SAVE_ID_MODULE_KITCHEN_FINISH, 0);
    LotteryForm* second = open(3);
    EXPECT_EQ(saved(SAVE_ID_MODULE_KITCHEN_FINISH), 1);
    playToPrizes(second);
    EXPECT_EQ(coins(), afterFirst + second->getPrize());
    EXPECT_GE(second->getPrize(), 30);
    EXPECT_LE(second->getPrize(), 50);
    EXPECT_TRUE(partWon("TOY_ROBOT", 0));
    EXPECT_TRUE(partWon("TOY_ROBOT", 1));
    // Two lotteries, two parts: the third is still missing.
    EXPECT_FALSE(partWon("TOY_ROBOT", 2));
    EXPECT_EQ(posts(kRefresh), 2);
}

TEST_F(LotteryTest, PrizesStayInTheModuleRangeAndCoinsSaturate) {
    // Just 5 coins fit below the limit and the smallest prize is 35, so the first round already
    // reaches INT_MAX and the other three start from there.
    setCoins(INT_MAX - 5);
    for (int round = 0; round < 4; ++round) {
        LotteryForm* l = open(6);
        playToPrizes(l);
        EXPECT_GE(l->getPrize(), 35);
        EXPECT_LE(l->getPrize(), 55);
        l->removeFromParent();
    }
    EXPECT_EQ(coins(), INT_MAX) << "a prize never wraps the coins round";
}

// Bonus spans the shipped table does not hold: module 2's row is changed for the test and put back.
TEST_F(LotteryTest, ThePrizeLiesInTheRowsSpanAndNeverTakesTheCoinsBelowZero) {
    // The row belongs to the table that all tests share, so a change left in it would reach the
    // tests after this one.
    auto* row = const_cast<Module*>(ItemList::getInstance()->getModuleByID(2));
    ASSERT_NE(row, nullptr);
    struct Restore {
        Module* row;
        int min, max;
        // Runs on every way out, also when a failed ASSERT returns early, and puts back the bounds
        // copied before the first case.
        ~Restore() {
            row->BonusMin = min;
            row->BonusMax = max;
        }
    } restore{row, row->BonusMin, row->BonusMax};
    struct Case {
        int min, max, coinsBefore;
        // The highest prize is the lower bound plus the size of the span less one: for 10 and 5
        // that is 10 + 5 - 1 = 14, for -10 and -5 it is -10 + 5 - 1 = -6. A span of size 0 gives
        // the lower bound itself.
        int lowest, highest;  // prizes
    } cases[] = {
        {5, 10, 0, 5, 9},       // the upper bound is never drawn
        {5, 5, 3, 5, 5},        // no span: exactly the lower bound
        {10, 5, 0, 10, 14},     // a reversed span counts its size from the lower bound up
        {-10, -5, 0, -10, -6},  // a loss on no coins leaves them at 0
        {-10, -5, 8, -10, -6},  // a loss larger than the coins stops at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " on " << c.coinsBefore);
        row->BonusMin = c.min;
        row->BonusMax = c.max;
        std::set<int> drawn;
        for (int round = 0; round < 6; ++round) {
            // Set again each round, because the round before has changed the coins.
            setCoins(c.coinsBefore);
            LotteryForm* l = open(2);
            playToPrizes(l);
            const int prize = l->getPrize();
            drawn.insert(prize);
            EXPECT_GE(prize, c.lowest);
            EXPECT_LE(prize, c.highest);
            // From 8 coins a prize of -6 leaves 2, and a prize of -10 leaves 0 and not -2.
            EXPECT_EQ(coins(), std::max(0, c.coinsBefore + prize));
            // The label shows the prize as drawn, minus sign included, even where fewer coins
            // could be taken.
            EXPECT_EQ(driver.find<ui::Text>("Image_Coin/Txt_Gold")->getString(), std::to_string(prize));
            l->removeFromParent();
            driver.frames(1);
        }
        if (c.lowest != c.highest) {
            EXPECT_GT(drawn.size(), 1u) << "the prize is drawn, not fixed";
        }
    }
    // Five cases of six rounds each.
    EXPECT_EQ(posts(kRefresh), 30) << "a paying row always refreshes, a loss too";
}

TEST_F(LotteryTest, AModuleIdWithoutARowShowsTenPaysNothingAndWritesNoOtherValue) {
    // Neither 3 nor 0 is the 1 that a finished flag is saved as, so a flag written to one of these
    // ids would show.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 3);
    SaveManage::getInstance()->setIntSave(SAVE_ID_BOOL_IS_RATE_OK, 0);
    setCoins(12);
    // Must listen before the first lottery opens, since the missing flag may be logged while it is
    // built.
    testing_support::LogCapture log;
    for (int module : {7, 8, 0}) {
        SCOPED_TRACE(module);
        LotteryForm* l = open(module);
        const double hit = playToPrizes(l);
        EXPECT_EQ(l->getPrize(), 10);
        EXPECT_EQ(driver.find<ui::Text>("Image_Coin/Txt_Gold")->getString(), "10");
        EXPECT_EQ(l->getWonPart(), -1);
        ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 1.5));
        // No toy is shown, so this is the short wait of 1.0 s.
        EXPECT_NEAR(Clock::now() - hit, 1.0, 0.02);
        l->removeFromParent();
        driver.frames(1);
    }
    // The 10 on the label is for show: three lotteries later the coins are still 12.
    EXPECT_EQ(coins(), 12);
    EXPECT_EQ(posts(kRefresh), 0);
    // Module 7 would be the day counter's id, 8 the rate flag's, 0 the board-shown flag's.
    EXPECT_EQ(saved(SAVE_ID_INT_GAME_DAYS), 3);
    EXPECT_EQ(saved(SAVE_ID_BOOL_IS_RATE_OK), 0);
    EXPECT_EQ(saved(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY), 0);
    EXPECT_TRUE(log.contains("has no finished-today flag"));
}

// A layout short of a tap surface or of the box: the road to the celebration still goes on.
TEST_F(LotteryTest, WithoutATapSurfaceOrTheBoxThePrizesArePaidAndTheLotteryReportsOnce) {
    struct Case {
        const char* missing;
        bool girlWaitsForATap, prizesWaitForATap;
    } cases[] = {
        {"Panel_Click", false, true},        // the girl leaves by herself when the tap would be taken
        {"ani_lottery_box_3", true, true},   // the prizes come when the box would start to open
        {"Panel_Game", true, false},         // nothing to tap: the lottery reports by itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        testing_support::LogCapture log;
        setCoins(0);
        callbacks.clear();
        // Each case wins a part of the same toy, so without clearing them the second case would
        // win part 1 and not 0.
        for (int e = 0; e < 3; ++e) KeyValueStore::getInstance().setBoolForKey("TOY_DUCK_" + std::to_string(e), false);
        LotteryForm* l = open(5);
        // Taken out before the first frame, so the whole timeline runs without the node.
        Node* gone = find(c.missing);
        ASSERT_NE(gone, nullptr);
        gone->removeFromParent();
        // Without its tap surface there is nothing to wait for here, and clickPanel() would have
        // no widget to ask.
        if (c.girlWaitsForATap) {
            ASSERT_TRUE(advanceUntil([&] { return clickPanel()->isTouchEnabled(); }, 6.0));
            EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        }
        // Counted from the start when the girl leaves by herself: 4.9 s of intro and 2 s up to the
        // prizes, within the 8.0 s allowed.
        ASSERT_TRUE(advanceUntil([&] { return l->getPrize() != -1; }, 8.0));
        EXPECT_GE(l->getPrize(), 35);
        EXPECT_LE(l->getPrize(), 55);
        EXPECT_EQ(coins(), l->getPrize());
        EXPECT_TRUE(partWon("TOY_DUCK", 0));
        if (c.prizesWaitForATap) {
            driver.advance(2.9);
            EXPECT_TRUE(callbacks.empty());
            ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 0.3));
            EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        } else {
            driver.advance(2.9);
            EXPECT_TRUE(callbacks.empty()) << "not before the prizes have flown";
            // Goes from 2.9 s to 3.1 s after the prizes, past the 3.0 s at which a tap would have
            // been taken.
            driver.advance(0.2);
        }
        ASSERT_EQ(callbacks.size(), 1u);
        EXPECT_EQ(callbacks[0], l);
        // Long enough for a late second report to show up.
        driver.advance(3.0);
        EXPECT_EQ(callbacks.size(), 1u);
        EXPECT_TRUE(log.contains(c.missing)) << "the log names what is missing";
        l->removeFromParent();
        driver.frames(1);
    }
}

TEST_F(LotteryTest, LeavingBeforeTheBoxOpensKeepsTheFlagAndPaysNothing) {
    setCoins(5);
    LotteryForm* l = open(2);
    EXPECT_EQ(saved(SAVE_ID_MODULE_KITCHEN_FINISH), 0);
    // The finished flag's id is the module's number plus 4: module 2 has id 6.
    EXPECT_EQ(saved(static_cast<SAVE_ID>(2 + 4)), 1);
    driver.advance(2.0);
    l->removeFromParent();
    // More than the rest of the intro would take, so an action that outlived the lottery would
    // have time to do its work.
    driver.advance(6.0);
    EXPECT_EQ(saved(static_cast<SAVE_ID>(6)), 1);
    EXPECT_EQ(coins(), 5);
    EXPECT_FALSE(partWon("TOY_CAR", 0));
    EXPECT_EQ(posts(kRefresh), 0);
}

TEST_F(LotteryTest, BackKeyIsTakenAndDoesNothingAndAnEmptyCallbackIsSkipped) {
    countPosts("ENotify_Finish_GoBackMenu");
    // Built directly, because open() passes a callback of its own.
    LotteryForm* l = LotteryForm::create(4, nullptr);
    scene->addChild(l);
    driver.frames(1);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    playToPrizes(l);
    ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 3.5));
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    // Still on the running scene after the tap that would have called back.
    EXPECT_TRUE(l->isRunning());
}

// A room's end as the rooms do it: a touch-taking result layer holds the lottery, and 0.5 s after its
// callback the game switches to the celebration, which removes the room and the lottery with it.
TEST_F(LotteryTest, ARoomsEndLeadsToTheCelebrationAndTheLotteryGoesWithTheRoom) {
    // Replaces the bare scene from SetUp with the real game, so this test adds the lottery itself
    // and leaves open() and scene alone.
    Director::getInstance().reset();
    startGame();
    GameScene* gs = GameScene::running();
    gs->setPlayingModuleID(2);
    gs->showWinForm(WINDOW_ID_KITCHEN);
    Permission::getInstance()->unlockModule(2);
    driver.advance(3.1);
    Form* room = gs->getCurrentWindow();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->getWindowID(), WINDOW_ID_KITCHEN);
    auto* result = ui::Layout::create();
    result->ignoreContentAdaptWithSize(false);
    result->setContentSize(Size(640, 960));
    // The layer covers the screen and takes touches itself, so the taps below show that they reach
    // the lottery inside it.
    result->setTouchEnabled(true);
    room->addChild(result, 101);
    int taps = 0;
    LotteryForm* l = LotteryForm::create(2, [room, &taps](Ref*) {
        ++taps;
        // The wait runs on the room, which holds the lottery, and the game scene is asked for only
        // when the wait is over.
        room->delayExecute(room, 0.5f, [] { GameScene::running()->showWinForm(WINDOW_ID_CELEBRATE); });
    });
    result->addChild(l);
    EXPECT_EQ(saved(static_cast<SAVE_ID>(6)), 1);
    playToPrizes(l);
    ASSERT_TRUE(advanceUntil([&] { return gamePanel()->isTouchEnabled(); }, 3.5));
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    EXPECT_EQ(taps, 1);
    // Just short of the 0.5 s wait; the 0.1 s after it goes just past.
    driver.advance(0.45);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_KITCHEN);
    driver.advance(0.1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
    driver.frames(2);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_LOTTERY), nullptr);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_KITCHEN), nullptr);
    // The lottery is gone by now, so neither another report nor another change of window may come.
    driver.advance(5.0);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_CELEBRATE);
}

TEST_F(LotteryTest, ItsTextsAreNotHiddenUnderTheMenuAboveIt) {
    // The room's menu stands above the lottery: its calendar, coins and back button cover the top.
    RefPtr<Node> lottery(LayoutReader::createNode("ui/UI_Lottery.csb"));
    // Both layouts are loaded on their own, without a form, and their boxes are compared in world
    // coordinates.
    RefPtr<Node> menu(LayoutReader::createNode("ui/UI_NavMenu.csb"));
    std::vector<Rect> covers;
    for (const char* name : {"Img_Calendar", "Img_Gold", "Btn_Back"}) {
        Node* n = menu->findByName(name);
        ASSERT_NE(n, nullptr) << name;
        covers.push_back(n->getWorldBoundingBox());
    }
    for (const char* name : {"Txt_Role_Tip", "Txt_Game_Tip"}) {
        Node* tip = lottery->findByName(name);
        ASSERT_NE(tip, nullptr) << name;
        const Rect box = tip->getWorldBoundingBox();
        // A tip without width would touch nothing and pass the check below without proving
        // anything.
        EXPECT_GT(box.size.width, 0.0f) << name;
        for (const Rect& c : covers) EXPECT_FALSE(box.intersectsRect(c)) << name << " under the menu";
    }
}

// A girl skeleton that never sends the dialogue's end event (cut short, or without its events) still
// lets the child tap on, once the dialogue would have ended.
TEST_F(LotteryTest, BrokenGirlSkeletonStillReachesThePrizes) {
    std::string girl;
    ASSERT_TRUE(FileUtils::readFile(FileUtils::getInstance().fullPathForFilename("skeleton/girl/nvhai.json"), girl));
    std::string noEvents = girl;
    // Starts from the front each time and ends because the new name does not contain the old one.
    // The 12 replaced are the letters of the event's name.
    for (size_t at; (at = noEvents.find("duihuajieshu")) != std::string::npos;) noEvents.replace(at, 12, "other_event");
    struct Case {
        const char* name;
        std::string json;
        double tapSurfaceBy;  // seconds after the lottery opened
    };
    // The limits come to 1.7 s and 5.7 s. The gap is the 1.5 s cheer and the 2.5 s counted for the
    // dialogue, which a skeleton cut in half cannot play.
    const Case cases[] = {
        {"cut in half", girl.substr(0, girl.size() / 2), 0.5 + 0.1 + 1.0 + 0.1},
        {"without its end event", noEvents, 0.5 + 1.5 + 2.5 + 0.1 + 1.0 + 0.1},
    };
    // Kept so that each case can end with the search paths it found; otherwise the broken skeleton
    // would stay in use.
    const std::vector<std::string> paths = FileUtils::getInstance().getSearchPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileUtils::makeDirectories(_tmp + "/skeleton/girl");
        FILE* f = std::fopen((_tmp + "/skeleton/girl/nvhai.json").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(c.json.data(), 1, c.json.size(), f);
        std::fclose(f);
        // In front of the other paths, so the broken file is found before the shipped one. It has
        // to be in place before open() loads the girl.
        FileUtils::getInstance().addSearchPath(_tmp, true);
        const double t0 = Clock::now();
        LotteryForm* l = open(1);
        // EXPECT lets the case run on to the line that puts the search paths back, which an ASSERT
        // would skip.
        EXPECT_TRUE(advanceUntil([&] { return clickPanel() && clickPanel()->isTouchEnabled(); }, 8.0))
            << "the tap surface never turned on";
        EXPECT_LT(Clock::now() - t0, c.tapSurfaceBy);
        EXPECT_TRUE(driver.tap(Vec2(320, 480)));
        EXPECT_TRUE(advanceUntil([&] { return l->getPrize() != -1; }, 4.0));
        l->removeFromParent();
        FileUtils::getInstance().setSearchPaths(paths);
    }
}
