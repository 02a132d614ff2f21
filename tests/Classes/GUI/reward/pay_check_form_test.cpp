// The grown-ups gate: its questions and tiles, dragging tiles onto the answer slot, and closing.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <tuple>
#include <random>
#include <set>

#include "GUI/reward/PayCheckForm.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

class GateTest : public RewardWindowTest {
protected:
    PayCheckForm* open() {
        startGame();
        gate = PayCheckForm::create([this](Ref* g) {
            ++passes;
            passedWith = g;
        });
        EXPECT_NE(gate, nullptr);
        gate->show();
        driver.frames(1);
        return gate;
    }
    // Another gate over the running game, kept alive by the test while it closes.
    PayCheckForm* showAnother() {
        gate = PayCheckForm::create([this](Ref*) { ++passes; });
        gate->show();
        driver.frames(1);
        kept.emplace_back(gate);
        return gate;
    }
    ui::Widget* tileWith(bool right) const {
        for (ui::Widget* t : gate->getTiles())
            if ((t->getTagNumber() == gate->getAnswer()) == right) return t;
        return nullptr;
    }
    Vec2 slotCentre() const { return centre(driver.find("Panel_Num")); }
    ui::Text* slot() const { return driver.find<ui::Text>("Txt_Num3"); }
    ui::ImageView* flag() const { return driver.find<ui::ImageView>("Img_Flag"); }

    PayCheckForm* gate = nullptr;
    std::vector<RefPtr<PayCheckForm>> kept;
    int passes = 0;
    Ref* passedWith = nullptr;
};

TEST_F(GateTest, EveryQuestionAndTileLiesInZeroToNineWithTheAnswerOnExactlyOneTile) {
    startGame();
    std::set<int> operations;
    for (int seed = 1; seed <= 300; ++seed) {
        seedRandom(seed);
        PayCheckForm* g = PayCheckForm::create(nullptr);
        ASSERT_NE(g, nullptr);
        const int a = g->getFirstNumber(), b = g->getSecondNumber(), answer = g->getAnswer();
        operations.insert(g->getOperation());
        for (int n : {a, b, answer}) {
            EXPECT_GE(n, 0) << "seed " << seed;
            EXPECT_LE(n, 9) << "seed " << seed;
        }
        EXPECT_EQ(g->getOperation() == 0 ? a + b : a - b, answer) << "seed " << seed;
        // The second number of a subtraction (and the first of an addition) is 1 to 9.
        EXPECT_GE(g->getOperation() == 0 ? a : b, 1) << "seed " << seed;
        ASSERT_EQ(g->getTiles().size(), 5u);
        std::set<int> numbers;
        int answerTiles = 0;
        for (ui::Widget* t : g->getTiles()) {
            numbers.insert(t->getTagNumber());
            answerTiles += t->getTagNumber() == answer;
            EXPECT_GE(t->getTagNumber(), 0);
            EXPECT_LE(t->getTagNumber(), 9);
            auto* text = dynamic_cast<ui::Text*>(Form::getChildWidgetByName(t, "Txt_Num"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), std::to_string(t->getTagNumber()));
        }
        EXPECT_EQ(numbers.size(), 5u) << "seed " << seed;
        EXPECT_EQ(answerTiles, 1) << "seed " << seed;
    }
    EXPECT_EQ(operations, (std::set<int>{0, 1}));
}

TEST_F(GateTest, OpensWithTheQuestionShownAndTheAnswerHidden) {
    open();
    auto text = [this](const char* name) { return driver.find<ui::Text>(name)->getString(); };
    EXPECT_EQ(text("Txt_Num1"), std::to_string(gate->getFirstNumber()));
    EXPECT_EQ(text("Txt_Num2"), std::to_string(gate->getSecondNumber()));
    EXPECT_EQ(text("Txt_Tag1"), gate->getOperation() == 0 ? "+" : "-");
    EXPECT_EQ(text("Txt_Title"), "For grown-ups");
    EXPECT_EQ(text("Txt_Tip"), "Drag the right answer to the box to go on.");
    ASSERT_NE(slot(), nullptr);
    EXPECT_FALSE(slot()->isVisible());
    EXPECT_EQ(slot()->getString(), "") << "the answer is never written where it could show";
    EXPECT_FALSE(flag()->isVisible());
    EXPECT_EQ(flag()->getOpacity(), 180);
    EXPECT_TRUE(driver.back()) << "the key is taken";
    driver.advance(1.0);
    EXPECT_TRUE(attached(gate)) << "the back key does not close the gate";
}

TEST_F(GateTest, AWrongTileShowsTheCrossGoesHomeAndCanBeDraggedAgainAfterHalfASecond) {
    open();
    ui::Widget* wrong = tileWith(false);
    ASSERT_NE(wrong, nullptr);
    const Vec2 home = wrong->getPosition();
    const int dropped = wrong->getTagNumber();
    driver.drag(centre(wrong), slotCentre(), 10);
    EXPECT_TRUE(slot()->isVisible());
    EXPECT_EQ(slot()->getString(), std::to_string(dropped));
    EXPECT_EQ(slot()->getTagNumber(), dropped);
    EXPECT_TRUE(flag()->isVisible());
    EXPECT_EQ(flag()->getFile(), "imgs/shop/ui_flag_0.png");
    EXPECT_FALSE(gate->isSolved());
    EXPECT_FALSE(wrong->isTouchEnabled());
    driver.advance(0.25);
    EXPECT_EQ(wrong->getPosition(), home);
    EXPECT_EQ(wrong->getLocalZOrder(), 0);
    driver.advance(0.3);
    EXPECT_TRUE(wrong->isTouchEnabled());
    driver.advance(2.0);
    EXPECT_EQ(passes, 0) << "a wrong answer never opens";
    EXPECT_TRUE(attached(gate));
    // Every wrong tile, one after another, keeps the gate shut.
    for (ui::Widget* t : gate->getTiles()) {
        if (t->getTagNumber() == gate->getAnswer()) continue;
        driver.drag(centre(t), slotCentre(), 10);
        driver.advance(0.6);
    }
    driver.advance(2.0);
    EXPECT_EQ(passes, 0);
    EXPECT_FALSE(gate->isSolved());
}

TEST_F(GateTest, ATileCountsAsSoonAsItsCentreEntersTheSlotWhileMoving) {
    open();
    ui::Widget* wrong = tileWith(false);
    const Vec2 from = centre(wrong);
    driver.press(from);
    driver.frames(1);
    EXPECT_EQ(wrong->getLocalZOrder(), 2) << "a held tile lies above the others";
    driver.move(slotCentre());
    driver.frames(1);
    EXPECT_TRUE(slot()->isVisible()) << "dropped before the release";
    EXPECT_TRUE(flag()->isVisible());
    driver.release(slotCentre());
    driver.advance(0.3);
    EXPECT_EQ(centre(wrong), from);
}

TEST_F(GateTest, ARightTilePassesOnceAfterOneSecondThenTheGateCloses) {
    open();
    ui::Widget* right = tileWith(true);
    ASSERT_NE(right, nullptr);
    driver.drag(centre(right), slotCentre(), 10);
    EXPECT_TRUE(gate->isSolved());
    EXPECT_EQ(flag()->getFile(), "imgs/shop/ui_flag_1.png");
    // Touches are ignored once solved.
    ui::Widget* other = tileWith(false);
    const Vec2 otherHome = other->getPosition();
    driver.drag(centre(other), slotCentre(), 10);
    EXPECT_EQ(other->getPosition(), otherHome);
    EXPECT_EQ(slot()->getTagNumber(), gate->getAnswer());
    driver.advance(0.7);
    EXPECT_EQ(passes, 0);
    driver.advance(0.2);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(passedWith, gate);
    RefPtr<PayCheckForm> keep(gate);
    driver.advance(0.4);
    EXPECT_FALSE(attached(gate)) << "closed after its closing animation";
    EXPECT_EQ(passes, 1);
}

TEST_F(GateTest, TheCloseButtonClosesWithoutPassingEvenRightAfterARightAnswer) {
    open();
    RefPtr<PayCheckForm> keep(gate);
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(gate, "Btn_Close")));
    driver.advance(0.4);
    EXPECT_FALSE(attached(gate));
    EXPECT_EQ(passes, 0);

    // Solved, then closed within the second: the grown-up chose to close; nothing is opened.
    showAnother();
    driver.drag(centre(tileWith(true)), slotCentre(), 10);
    ASSERT_TRUE(gate->isSolved());
    driver.advance(0.1);
    gate->closeForm(nullptr);
    driver.advance(2.0);
    EXPECT_EQ(passes, 0);
    EXPECT_FALSE(attached(gate));

    // Closed while a wrong answer's cross shows: no new question is asked of the closing gate.
    showAnother();
    driver.drag(centre(tileWith(false)), slotCentre(), 10);
    ASSERT_TRUE(gate->isShowingCross());
    const int first = gate->getFirstNumber(), second = gate->getSecondNumber();
    gate->closeForm(nullptr);
    driver.advance(1.0);
    EXPECT_FALSE(attached(gate));
    EXPECT_EQ(gate->getFirstNumber(), first);
    EXPECT_EQ(gate->getSecondNumber(), second);
    EXPECT_EQ(passes, 0);
}

// The question as the child sees it.
struct Shown {
    int operation, first, second, answerTile;
    std::vector<int> tiles;
};

Shown shownBy(const PayCheckForm* g) {
    Shown s{g->getOperation(), g->getFirstNumber(), g->getSecondNumber(), -1, {}};
    for (size_t i = 0; i < g->getTiles().size(); ++i) {
        s.tiles.push_back(g->getTiles()[i]->getTagNumber());
        if (s.tiles.back() == g->getAnswer()) s.answerTile = (int)i;
    }
    return s;
}

TEST_F(GateTest, AWrongAnswerShowsItsCrossWithItsQuestionThenANewQuestionWithAnEmptyBox) {
    open();
    for (int miss = 0; miss < 20; ++miss) {
        SCOPED_TRACE(miss);
        const Shown before = shownBy(gate);
        ui::Widget* wrong = tileWith(false);
        const int dropped = wrong->getTagNumber();
        driver.drag(centre(wrong), slotCentre(), 10);
        ASSERT_FALSE(gate->isSolved());
        // The cross stands beside the question it answers.
        const Shown crossed = shownBy(gate);
        EXPECT_TRUE(crossed.operation == before.operation && crossed.first == before.first &&
                    crossed.second == before.second && crossed.tiles == before.tiles)
            << "the question stays while its cross shows";
        EXPECT_TRUE(flag()->isVisible());
        EXPECT_EQ(flag()->getFile(), "imgs/shop/ui_flag_0.png");
        EXPECT_TRUE(slot()->isVisible());
        EXPECT_EQ(slot()->getString(), std::to_string(dropped));
        // Meanwhile no other tile is taken.
        ui::Widget* other = nullptr;
        for (ui::Widget* t : gate->getTiles())
            if (t != wrong && t->getTagNumber() != gate->getAnswer()) other = t;
        ASSERT_NE(other, nullptr);
        const Vec2 otherHome = other->getPosition();
        driver.drag(centre(other), slotCentre(), 10);
        EXPECT_EQ(other->getPosition(), otherHome);
        EXPECT_EQ(slot()->getString(), std::to_string(dropped));

        driver.advance(0.55);
        const Shown after = shownBy(gate);
        EXPECT_FALSE(after.operation == before.operation && after.first == before.first &&
                     after.second == before.second)
            << "new numbers";
        EXPECT_EQ(driver.find<ui::Text>("Txt_Num1")->getString(), std::to_string(after.first));
        EXPECT_EQ(driver.find<ui::Text>("Txt_Num2")->getString(), std::to_string(after.second));
        EXPECT_EQ(driver.find<ui::Text>("Txt_Tag1")->getString(), after.operation == 0 ? "+" : "-");
        EXPECT_EQ(after.operation == 0 ? after.first + after.second : after.first - after.second, gate->getAnswer());
        ASSERT_GE(after.answerTile, 0);
        EXPECT_NE(after.answerTile, before.answerTile) << "the answer is on another tile";
        EXPECT_EQ(std::set<int>(after.tiles.begin(), after.tiles.end()).size(), 5u);
        for (size_t i = 0; i < after.tiles.size(); ++i) {
            auto* text = dynamic_cast<ui::Text*>(Form::getChildWidgetByName(gate->getTiles()[i], "Txt_Num"));
            EXPECT_EQ(text->getString(), std::to_string(after.tiles[i]));
        }
        EXPECT_NE(gate->getAnswer(), dropped);
        // The new question starts clean: an empty box and no mark.
        EXPECT_FALSE(slot()->isVisible());
        EXPECT_EQ(slot()->getString(), "");
        EXPECT_FALSE(flag()->isVisible());
        EXPECT_FALSE(gate->isShowingCross());
    }
    // The right tile of the last question still opens it.
    driver.drag(centre(tileWith(true)), slotCentre(), 10);
    EXPECT_TRUE(gate->isSolved());
    driver.advance(1.05);
    EXPECT_EQ(passes, 1);
}

using Guesser = std::function<int(std::mt19937&, const std::vector<int>&)>;

// Ways of guessing, by tile index only: the guesser cannot read the sum.
const std::pair<const char*, Guesser> kGuessers[] = {
    {"any tile", [](std::mt19937& r, const std::vector<int>&) { return (int)(r() % 5); }},
    {"an untried tile",
     [](std::mt19937& r, const std::vector<int>& tried) {
         int t;
         do t = (int)(r() % 5);
         while (std::find(tried.begin(), tried.end(), t) != tried.end());
         return t;
     }},
    {"the same tile", [](std::mt19937& r, const std::vector<int>& tried) { return tried.empty() ? (int)(r() % 5) : tried.front(); }},
    {"every tile in turn", [](std::mt19937&, const std::vector<int>& tried) { return (int)tried.size() % 5; }},
};

// How often a guesser opens the real gate within `drops` drops, over `runs` seeded runs. A gate
// left shut starts the next run as it stands (a question the new guesser knows nothing of); a passed
// gate is replaced.
double gatePassRate(int runs, int drops, const Guesser& pick, engine::testing::Driver& driver) {
    int passed = 0;
    seedRandom(1000 + runs + drops);
    std::mt19937 guesser(runs + drops);
    RefPtr<PayCheckForm> g;
    for (int run = 0; run < runs; ++run) {
        if (!g || g->isSolved()) {
            if (g) g->removeFromParent();  // with its pending actions
            g = PayCheckForm::create(nullptr);
            g->show();
        }
        std::vector<int> tried;
        for (int d = 0; d < drops && !g->isSolved(); ++d) {
            const int tile = pick(guesser, tried);
            tried.push_back(tile);
            g->dropOnSlot(g->getTiles()[tile]);
            if (!g->isSolved()) driver.advance(0.55);  // the cross, then the next question
        }
        passed += g->isSolved();
        if (run % 100 == 99) driver.frames(1);  // lets the passed gates go
    }
    g->removeFromParent();
    driver.frames(1);
    return (double)passed / runs;
}

// The same for the tile rule alone: the answer starts on a random tile and moves by nextAnswerTile.
double rulePassRate(int runs, int drops, const Guesser& pick) {
    int passed = 0;
    seedRandom(7 + drops);
    std::mt19937 guesser(drops);
    for (int run = 0; run < runs; ++run) {
        int answer = randomInt() % 5;
        std::vector<int> tried;
        bool open = false;
        for (int d = 0; d < drops && !open; ++d) {
            const int tile = pick(guesser, tried);
            tried.push_back(tile);
            open = tile == answer;
            if (!open) answer = PayCheckForm::nextAnswerTile(5, answer, tile);
        }
        passed += open;
    }
    return (double)passed / runs;
}

// Chance for `drops` independent questions of five tiles, and three standard errors above it (the
// runs are seeded, so a rate is the same on every run of the test).
double chanceOf(int drops) { return 1.0 - std::pow(0.8, drops); }
double allowedOver(int drops, int runs) {
    const double p = chanceOf(drops);
    return p + 3.0 * std::sqrt(p * (1.0 - p) / runs);
}

TEST_F(GateTest, NeitherChanceNorPatienceOpensTheGate) {
    startGame();
    // 10,000 seeded sequences of up to three drops for every way of guessing, on the tile rule.
    for (const auto& [name, pick] : kGuessers) {
        const double rate = rulePassRate(10000, 3, pick);
        std::cout << "gate rule, " << name << ", 3 drops: " << rate << " (chance " << chanceOf(3) << ")\n";
        EXPECT_LE(rate, allowedOver(3, 10000)) << name;
    }
    // The real gate: trying untried tiles, the best way against a question that stays, and every
    // tile once in turn, a sure way in within five drops against it.
    const double untried = gatePassRate(600, 3, kGuessers[1].second, driver);
    std::cout << "gate, an untried tile, 3 drops: " << untried << " (chance " << chanceOf(3) << ")\n";
    EXPECT_LE(untried, allowedOver(3, 600));
    const double everyTile = gatePassRate(150, 5, kGuessers[3].second, driver);
    std::cout << "gate, every tile in turn, 5 drops: " << everyTile << " (chance " << chanceOf(5) << ")\n";
    EXPECT_LE(everyTile, allowedOver(5, 150));
    EXPECT_LT(everyTile, 1.0);
}

TEST_F(GateTest, TheAnswerNeverStaysOnItsTileAndLandsOnEveryOtherOne) {
    seedRandom(3);
    std::map<std::tuple<int, int, int>, int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int answer = randomInt() % 5;
        int dropped = randomInt() % 5;
        if (dropped == answer) dropped = (dropped + 1) % 5;
        const int next = PayCheckForm::nextAnswerTile(5, answer, dropped);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 5);
        ASSERT_NE(next, answer);
        ++seen[{answer, dropped, next}];
    }
    // Every tile but the old answer's is reached, the dropped one included.
    EXPECT_EQ(seen.size(), 5u * 4u * 4u);
    // With two tiles the answer swaps.
    EXPECT_EQ(PayCheckForm::nextAnswerTile(2, 0, 1), 1);
    EXPECT_EQ(PayCheckForm::nextAnswerTile(2, 1, 0), 0);
}

}  // namespace
}  // namespace reward_window_tests
