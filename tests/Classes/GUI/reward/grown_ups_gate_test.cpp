// The grown-ups gate: its questions and tiles, dragging tiles onto the answer slot, and closing.
#include <algorithm>
#include <set>

#include "GUI/reward/GrownUpsGate.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

// Holds the gate under test and what its callback reported. The gate is a plain pointer kept alive
// by the scene, so a test that looks at it after closing has to take a RefPtr first.
class GateTest : public RewardWindowTest {
protected:
    // The callback only counts and notes the sender, so a test can tell a second pass from the
    // first. The frame after show() lets the gate settle before it is touched.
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
    // Comparing the match with the flag serves both kinds: with the answer 7, tile 7 gives true ==
    // true for a right tile, and tile 3 gives false == false for a wrong one. The first fitting
    // tile is returned, null if there is none.
    ui::Widget* tileWith(bool right) const {
        for (ui::Widget* t : gate->getTiles())
            if ((t->getTagNumber() == gate->getAnswer()) == right) return t;
        return nullptr;
    }
    Vec2 slotCentre() const { return centre(driver.find("Panel_Num")); }
    ui::Text* slot() const { return driver.find<ui::Text>("Txt_Num3"); }
    ui::ImageView* flag() const { return driver.find<ui::ImageView>("Img_Flag"); }

    PayCheckForm* gate = nullptr;
    int passes = 0;
    Ref* passedWith = nullptr;
};

// The gates are created but never shown, as the question and the tiles are ready after create().
// Fixed seeds make a failure repeatable, and the seed is printed with it.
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
        // Operation 0 adds, as in 3 + 4 = 7; the other one subtracts, as in 9 - 4 = 5. With the
        // range check above, sums past 9 and differences below 0 are ruled out.
        EXPECT_EQ(g->getOperation() == 0 ? a + b : a - b, answer) << "seed " << seed;
        // The second number of a subtraction (and the first of an addition) is 1 to 9.
        EXPECT_GE(g->getOperation() == 0 ? a : b, 1) << "seed " << seed;
        ASSERT_EQ(g->getTiles().size(), 5u);
        // A set drops duplicates, so five entries at the end mean five different numbers.
        std::set<int> numbers;
        int answerTiles = 0;
        for (ui::Widget* t : g->getTiles()) {
            numbers.insert(t->getTagNumber());
            answerTiles += t->getTagNumber() == answer;
            EXPECT_GE(t->getTagNumber(), 0);
            EXPECT_LE(t->getTagNumber(), 9);
            // The tiles' texts share one name, so the search starts at the tile and not at the
            // gate.
            auto* text = dynamic_cast<ui::Text*>(Form::getChildWidgetByName(t, "Txt_Num"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), std::to_string(t->getTagNumber()));
        }
        EXPECT_EQ(numbers.size(), 5u) << "seed " << seed;
        EXPECT_EQ(answerTiles, 1) << "seed " << seed;
    }
    // Without this check the loop would also pass if only one kind of question were ever made.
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
    // The flag has its half-clear look from the start; a drop only has to choose its picture and
    // make it visible.
    EXPECT_EQ(flag()->getOpacity(), 180);
    EXPECT_TRUE(driver.back()) << "the key is taken";
    driver.advance(1.0);
    EXPECT_TRUE(attached(gate)) << "the back key does not close the gate";
}

TEST_F(GateTest, AWrongTileShowsTheCrossGoesHomeAndCanBeDraggedAgainAfterHalfASecond) {
    open();
    ui::Widget* wrong = tileWith(false);
    ASSERT_NE(wrong, nullptr);
    // Kept before the drag, as the tile must come back to exactly this place.
    const Vec2 home = wrong->getPosition();
    driver.drag(centre(wrong), slotCentre(), 10);
    EXPECT_TRUE(slot()->isVisible());
    EXPECT_EQ(slot()->getString(), std::to_string(wrong->getTagNumber()));
    EXPECT_EQ(slot()->getTagNumber(), wrong->getTagNumber());
    EXPECT_TRUE(flag()->isVisible());
    EXPECT_EQ(flag()->getFile(), "imgs/shop/ui_flag_0.png");
    EXPECT_FALSE(gate->isSolved());
    EXPECT_FALSE(wrong->isTouchEnabled());
    // The tile is home within 0.25 s, but takes touches again only after half a second, here
    // checked at 0.55 s.
    driver.advance(0.25);
    EXPECT_EQ(wrong->getPosition(), home);
    EXPECT_EQ(wrong->getLocalZOrder(), 0);
    driver.advance(0.3);
    EXPECT_TRUE(wrong->isTouchEnabled());
    // A right answer passes after one second, so waiting 2 s more would show a pass that was
    // merely late.
    driver.advance(2.0);
    EXPECT_EQ(passes, 0) << "a wrong answer never opens";
    EXPECT_TRUE(attached(gate));
    // Every wrong tile, one after another, keeps the gate shut.
    for (ui::Widget* t : gate->getTiles()) {
        if (t->getTagNumber() == gate->getAnswer()) continue;
        driver.drag(centre(t), slotCentre(), 10);
        // Longer than the half second's rest, so each tile is home and the gate ready before the
        // next drag.
        driver.advance(0.6);
    }
    driver.advance(2.0);
    EXPECT_EQ(passes, 0);
    EXPECT_FALSE(gate->isSolved());
}

// Moves the tile by single events instead of drag(), to look at the slot while the finger is still
// down.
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
    // The tile has already been dropped, so this release must not count again or stop its way
    // home.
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
    // The second runs from the moment the tile counted, and the second drag has used up part of
    // it, so the pass falls between 0.7 and 0.9 s of further waiting.
    driver.advance(0.7);
    EXPECT_EQ(passes, 0);
    driver.advance(0.2);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(passedWith, gate);
    // The gate is about to leave the scene, which would free it; the reference keeps it valid for
    // the checks below.
    RefPtr<PayCheckForm> keep(gate);
    driver.advance(0.4);
    EXPECT_FALSE(attached(gate)) << "closed after its closing animation";
    EXPECT_EQ(passes, 1);
}

TEST_F(GateTest, TheCloseButtonClosesWithoutPassingEvenRightAfterARightAnswer) {
    open();
    RefPtr<PayCheckForm> keep(gate);
    // Looked up inside the gate, as other windows may have a button of the same name.
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(gate, "Btn_Close")));
    driver.advance(0.4);
    EXPECT_FALSE(attached(gate));
    EXPECT_EQ(passes, 0);

    // Solved, then closed within the second: the grown-up chose to close; nothing is opened.
    gate = PayCheckForm::create([this](Ref*) { ++passes; });
    // This second gate is built by hand, because open() would start the game again.
    gate->show();
    driver.frames(1);
    RefPtr<PayCheckForm> keep2(gate);
    driver.drag(centre(tileWith(true)), slotCentre(), 10);
    ASSERT_TRUE(gate->isSolved());
    driver.advance(0.1);
    // The pass is still waiting at this point, so closing has to cancel it; the 2 s that follow go
    // well past the time it would have come.
    gate->closeForm(nullptr);
    driver.advance(2.0);
    EXPECT_EQ(passes, 0);
    EXPECT_FALSE(attached(gate));
}

}  // namespace
}  // namespace reward_window_tests
