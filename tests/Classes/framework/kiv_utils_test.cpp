/*
 * Pins down how KivUtils reads and writes brace-delimited text such as "{1,2,3}" and how
 * kiv::Singleton creates its instances. The list tests run the same texts through the string and
 * number splitters, so the cutting rules and the number conversion are checked side by side. The
 * point tests cover writing and reading separately and then chain the two, so a change of format
 * on one side shows up. The singleton test counts constructor calls in two local types and relies
 * on nothing having asked for their instances earlier in the process.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/KivSingleton.h"
#include "framework/KivUtils.h"

using kiv::KivUtils;
using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

namespace {

// One input with both expected results. ints has one entry per piece: an empty or non-numeric
// piece becomes 0 and is not dropped, so the two lists keep equal lengths.
struct ListCase {
    const char* text;
    Texts pieces;
    Ints ints;
};

TEST(ListText, SplitsAsWritten) {
    const ListCase cases[] = {
        {"{1,2,3}", {"1", "2", "3"}, {1, 2, 3}},
        {"{4, 5}", {"4", " 5"}, {4, 5}},  // pieces are not trimmed; atoi skips the space
        {"{7}", {"7"}, {7}},
        {"{1,,3}", {"1", "", "3"}, {1, 0, 3}},
        {"{1,2,}", {"1", "2", ""}, {1, 2, 0}},
        {"{,}", {"", ""}, {0, 0}},
        {"{1,2", {"1", "2"}, {1, 2}},      // no closing brace: up to the end
        {"{1,2}3", {"1", "2"}, {1, 2}},    // after the first brace nothing counts
        {"{1,2}{3}", {"1", "2"}, {1, 2}},
        {"{-4,+5,x9,9x}", {"-4", "+5", "x9", "9x"}, {-4, 5, 0, 9}},
        {"{a b,\tc\n}", {"a b", "\tc\n"}, {0, 0}},
        {"{99999999999,-99999999999}", {"99999999999", "-99999999999"}, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KivUtils::SplitString(c.text, ","), c.pieces);
        // The number is read from the front of the piece: "9x" gives 9, while "x9" gives 0. Values
        // beyond the int range stop at INT_MAX or INT_MIN instead of wrapping.
        EXPECT_EQ(KivUtils::SplitStringToInt(c.text, ","), c.ints);
    }
}

TEST(ListText, TextsThatAreNoListGiveTheEmptyList) {
    // The opening brace must be the very first character, so even the leading space in " {1,2}"
    // voids the list. "{}1,2" closes at once with nothing inside. Compare "{,}" above, where one
    // separator is enough to give two empty pieces.
    for (const char* text : {"", "{}", "{", "1,2", " {1,2}", "}1,2{", "[1,2]", "{}1,2"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(KivUtils::SplitString(text, ",").empty());
        EXPECT_TRUE(KivUtils::SplitStringToInt(text, ",").empty());
        EXPECT_TRUE(KivUtils::SplitStringToFloat(text, ",").empty());
    }
}

TEST(ListText, OnlyTheFirst127CharactersBetweenTheBracesCount) {
    // 200 characters "1,1,1,...": the cut at 127 ends on a "1", so 64 pieces remain.
    std::string inner;
    while (inner.size() < 200) inner += "1,";
    inner.resize(200);
    Ints ints = KivUtils::SplitStringToInt("{" + inner + "}", ",");
    // Positions 0 to 126 hold 64 ones at the even places and 63 commas between them.
    EXPECT_EQ(ints.size(), 64u);

    // A number that straddles the cut loses its tail.
    std::string text = "{" + std::string(124, ' ') + ",12345}";
    // 124 spaces and the comma use up 125 of the 127 characters, which leaves room for two digits
    // of 12345.
    EXPECT_EQ(KivUtils::SplitString(text, ",").back(), "12");

    // Exactly 127 characters are all kept.
    std::string full(126, '9');
    // 126 nines plus the 7 make exactly 127. The different last digit shows that the final
    // character itself survives.
    EXPECT_EQ(KivUtils::SplitString("{" + full + "7}", ","), Texts{full + "7"});
}

TEST(ListText, TextEndsAtItsFirstNul) {
    // The explicit length 8 keeps the characters behind the NUL in the string. Built from the bare
    // literal, it would already end at "{1,2" and the test would prove nothing.
    std::string text("{1,2\0,3}", 8);
    EXPECT_EQ(KivUtils::SplitStringToInt(text, ","), (Ints{1, 2}));
}

TEST(ListText, OtherSeparators) {
    EXPECT_EQ(KivUtils::SplitString("{a;b;;c}", ";"), (Texts{"a", "b", "", "c"}));
    // A longer separator matches only as a whole, so the single dash in "b-c" does not cut.
    EXPECT_EQ(KivUtils::SplitString("{a--b-c}", "--"), (Texts{"a", "b-c"}));
    // An empty separator cannot cut: the inner text stays one piece.
    EXPECT_EQ(KivUtils::SplitString("{a,b}", ""), Texts{"a,b"});
}

TEST(ListText, FloatPieces) {
    EXPECT_EQ(KivUtils::SplitStringToFloat("{1.5,-2,,x}", ","), (std::vector<float>{1.5f, -2.f, 0.f, 0.f}));
}

TEST(PointText, WritesSixDecimals) {
    EXPECT_EQ(KivUtils::pointToString({12, 34.5f}), "{12.000000,34.500000}");
    EXPECT_EQ(KivUtils::pointToString({-0.25f, 0}), "{-0.250000,0.000000}");
}

TEST(PointText, Reads) {
    // A coordinate that the reader does not reach is expected as 0: "{3}" gives (3, 0).
    struct Case {
        const char* text;
        float x, y;
    };
    const Case cases[] = {
        {"{12.000000,34.500000}", 12, 34.5f},
        {"{1.5,-2}", 1.5f, -2},
        {"{3}", 3, 0},
        {"", 0, 0},
        {"{x,4}", 0, 0},       // the first value does not parse, so nothing after it is read
        {"{ 5, 6}", 5, 6},     // white space before a number is skipped
        {" {5,6}", 0, 0},      // but not before the brace
        {"{5 ,6}", 5, 0},
        {"{1e2,2.5e-1}", 100, 0.25f},
        {"5,6", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Vec2 p = KivUtils::toPoint(c.text);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    EXPECT_EQ(KivUtils::toPoint(nullptr), engine::Vec2(0, 0));
}

TEST(PointText, RoundTrips) {
    // Halves and quarters fit into six decimals without loss. A value like one third would be
    // written as 0.333333 and would not come back the same.
    for (engine::Vec2 p : {engine::Vec2(1.5f, -2), engine::Vec2(0, 0), engine::Vec2(639.25f, 959.75f),
                           engine::Vec2(-1000, 12345.5f)}) {
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() is still valid while toPoint reads it.
        EXPECT_EQ(KivUtils::toPoint(KivUtils::pointToString(p).c_str()), p);
    }
}

TEST(PointText, SizeAndRect) {
    engine::Size s = KivUtils::toSize("{640,960}");
    EXPECT_EQ(s, engine::Size(640, 960));
    EXPECT_EQ(KivUtils::toCCSize(nullptr), engine::Size::ZERO);
    EXPECT_EQ(KivUtils::toRect("{1,2,3,4}"), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(KivUtils::toRect("{1,2}"), engine::Rect(1, 2, 0, 0));
    EXPECT_EQ(KivUtils::toRect(nullptr), engine::Rect::ZERO);
}

// The constructor counts its calls, which makes a second creation visible. This type goes through
// engine::Ref as the base, CountedPlain through kiv::SingletonBase, so both kinds of base are
// covered.
struct CountedRef : kiv::Singleton<CountedRef, engine::Ref> {
    static inline int made = 0;
    CountedRef() { ++made; }
};
struct CountedPlain : kiv::Singleton<CountedPlain, kiv::SingletonBase> {
    static inline int made = 0;
    CountedPlain() { ++made; }
};

TEST(Singleton, CreatedOnFirstUseOnlyOnce) {
    // Holds only while this is the first use in the process; another test that called
    // getInstance() on either type before would break it.
    EXPECT_EQ(CountedRef::made, 0);
    EXPECT_EQ(CountedPlain::made, 0);
    CountedRef* a = CountedRef::getInstance();
    EXPECT_EQ(CountedRef::getInstance(), a);
    EXPECT_EQ(CountedRef::made, 1);
    EXPECT_EQ(CountedPlain::made, 0);  // each instantiation has its own instance
    CountedPlain* b = CountedPlain::getInstance();
    EXPECT_EQ(CountedPlain::getInstance(), b);
    EXPECT_EQ(CountedPlain::made, 1);
}

}  // namespace
