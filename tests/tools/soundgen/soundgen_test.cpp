/*
 * Checks the sound generator from description text to finished Ogg bytes. Lines go through
 * parseSounds into SoundDef values, synthesize turns those into float samples, and encodeOgg or
 * buildOutputs makes the stream. The tests follow that path: parse errors and note pitches first,
 * then length, pitch and loudness of raw samples, then the same properties after
 * tooltest::decodeOgg has read the stream back. The local helpers parse and encode a single line
 * and reduce samples to two numbers, zero crossings and peak, that the checks compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "soundgen.h"
#include "tool_test_util.h"

using namespace soundgen;

namespace {

// Problems are recorded as test failures, but the function still returns. When the line does not
// give exactly one sound the caller gets a default SoundDef and runs on, so its own checks may
// fail as well.
SoundDef one(const std::string& line) {
    SoundList list;
    std::vector<std::string> errors;
    EXPECT_TRUE(parseSounds(line, "sounds.txt", list, errors)) << line;
    for (const auto& e : errors) ADD_FAILURE() << e;
    if (list.sounds.size() != 1) return {};
    return list.sounds[0];
}

// A failed encode is recorded and out is returned as it stands, so callers test dec.ok after
// decoding before they look at samples.
std::vector<uint8_t> encode(const SoundDef& d) {
    std::vector<uint8_t> out;
    std::string err;
    EXPECT_TRUE(encodeOgg(synthesize(d), kRate, 1234, out, err)) << err;
    return out;
}

// Sign changes over a span of samples, ignoring tiny values around zero.
int crossings(const std::vector<float>& s, size_t from, size_t to) {
    // last keeps the most recent clear sign, and samples within 0.01 of zero leave it alone. A
    // slow pass such as 0.5, 0.001, -0.5 therefore counts once, and noise around zero counts
    // nothing. A steady tone gives two crossings per cycle.
    int n = 0, last = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const int sign = s[i] > 0.01f ? 1 : s[i] < -0.01f ? -1 : 0;
        if (sign != 0) {
            if (last != 0 && sign != last) ++n;
            last = sign;
        }
    }
    return n;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

}  // namespace

TEST(SoundgenParse, BadLinesReportFileLineAndReason) {
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"sounds/a.ogg", "expected: <file.ogg> <kind>"},
        {"sounds/a.ogg beep", "unknown kind 'beep'"},
        {"sounds/a.wav tone", "must end in .ogg"},
        {"../a.ogg tone", "'..'"},
        {"sounds/a.ogg tone ms=0", "ms must be"},
        {"sounds/a.ogg tone ms=90000", "ms must be"},
        {"sounds/a.ogg tone freq=H4", "freq must be a note"},
        {"sounds/a.ogg tone freq=5", "freq must be a note"},
        {"sounds/a.ogg tone freq=-", "freq must be a note"},
        {"sounds/a.ogg tone vol=2", "vol must be"},
        {"sounds/a.ogg tone wave=pulse", "wave must be"},
        {"sounds/a.ogg tone env=boing", "env must be"},
        {"sounds/a.ogg tone notes=C5", "takes no option 'notes'"},
        {"sounds/a.ogg tone ms=10 ms=20", "given twice"},
        {"sounds/a.ogg tone loud", "expected key=value"},
        {"sounds/a.ogg chord ms=100", "chord needs notes="},
        {"sounds/a.ogg chord notes=C5,X9", "chord note 'X9'"},
        {"sounds/a.ogg jingle notes=\"C5:100 E5\"", "needs a length"},
        {"sounds/a.ogg jingle notes=\"C5:0\"", "1 to 60000 ms"},
        {"sounds/a.ogg jingle", "jingle needs notes="},
        {"sounds/a.ogg music bpm=120", "music needs melody="},
        {"sounds/a.ogg music melody=\"C5:1 Q5:1\"", "'Q5' is not a note"},
        {"sounds/a.ogg music melody=\"C5:0.1\"", "0.125 to 64 beats"},
        {"sounds/a.ogg music melody=\"C5:1\" bpm=5", "bpm must be"},
        {"sounds/a.ogg music melody=\"C5:64\" bpm=20 repeat=4", "longer than 120 s"},
        {"sounds/a.ogg noise cutoff=1", "cutoff must be"},
        {"sounds/a.ogg silence vol=0.5", "takes no option 'vol'"},
        {"sounds/ok.ogg tone", "already written by s.txt:2"},
    };
    for (const auto& c : cases) {
        const std::string text = "# effects\nsounds/ok.ogg tone\n" + std::string(c.line) + "\n";
        SoundList list;
        std::vector<std::string> errors;
        EXPECT_FALSE(parseSounds(text, "s.txt", list, errors)) << c.line;
        // This has to stop the test on failure, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind("s.txt:3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << c.line << " -> " << errors[0];
        // The good line before the bad one must survive, and the bad one must add no sound.
        EXPECT_EQ(list.sounds.size(), 1u);
    }
}

// Expected values count semitones from A4 = 440 Hz: C5 lies three above, 440 * 2^(3/12) = 523.251.
// C#5 and Db5 must meet at one pitch, and a bare number is taken as hertz.
TEST(SoundgenParse, NotesNameEqualTemperedPitches) {
    struct Case {
        const char* note;
        double hz;
    } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"A3", 220.0},  {"C4", 261.626}, {"C5", 523.251},
                 {"C#5", 554.365}, {"Db5", 554.365}, {"Eb3", 155.563}, {"G2", 97.999}, {"B4", 493.883},
                 {"1000", 1000.0}, {"523.25", 523.25}};
    for (const auto& c : cases) {
        const SoundDef d = one(std::string("a.ogg tone freq=") + c.note);
        EXPECT_NEAR(d.freq, c.hz, 0.01) << c.note;
    }
}

TEST(SoundgenSynth, LengthsFollowMillisecondsAndBeats) {
    struct Case {
        const char* line;
        int64_t samples;
    } cases[] = {
        {"a.ogg tone ms=80", 80 * kRate / 1000},
        {"a.ogg silence ms=1", 22},
        {"a.ogg sweep from=200 to=800 ms=250", 250 * kRate / 1000},
        {"a.ogg noise ms=300", 300 * kRate / 1000},
        {"a.ogg chord notes=C5,E5,G5 ms=600", 600 * kRate / 1000},
        {"a.ogg jingle notes=\"C5:100 -:50 G5:200\"", (100 + 50 + 200) * kRate / 1000},
        // 8 beats at 120 bpm = 4 s, twice
        {"a.ogg music bpm=120 melody=\"C5:1 E5:1 G5:2 -:1 C6:0.5 G5:0.5 C5:2\" repeat=2", 2 * 4 * kRate},
        {"a.ogg music bpm=90 melody=\"A4:3\" bass=\"A2:1 E2:1\"", 2 * kRate},
    };
    // Rests count towards the length, so the jingle lasts 100 + 50 + 200 = 350 ms. In the last
    // case three melody beats at 90 bpm take 3 * 60 / 90 = 2 s, and the two-beat bass does not
    // change that.
    for (const auto& c : cases) {
        const SoundDef d = one(c.line);
        // The predicted count and the real one are checked separately, because the Ogg tests below
        // rely on sampleCount alone.
        EXPECT_EQ(sampleCount(d), c.samples) << c.line;
        EXPECT_EQ(static_cast<int64_t>(synthesize(d).size()), c.samples) << c.line;
    }
}

TEST(SoundgenSynth, ToneHasItsPitchAndVolumeAndStartsAndEndsQuiet) {
    const SoundDef d = one("a.ogg tone freq=440 ms=1000 vol=0.5");
    const std::vector<float> s = synthesize(d);
    // 440 cycles in one second cross zero 880 times; the tolerance allows for crossings lost in
    // the quiet start and end.
    EXPECT_NEAR(crossings(s, 0, s.size()), 880, 4);
    EXPECT_NEAR(peak(s), 0.5f, 0.01f);
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);

    // A sweep goes up: more crossings in its second half than in its first.
    const std::vector<float> up = synthesize(one("a.ogg sweep from=200 to=2000 ms=1000"));
    // With a straight-line rise the halves would average 650 and 1550 Hz, a ratio of about 2.4, so
    // the factor 2 leaves some room.
    EXPECT_GT(crossings(up, up.size() / 2, up.size()), 2 * crossings(up, 0, up.size() / 2));

    // Silence is silent; noise is loud and the same for the same seed only.
    EXPECT_EQ(peak(synthesize(one("a.ogg silence ms=100"))), 0.0f);
    const std::vector<float> n1 = synthesize(one("a.ogg noise ms=200 seed=1 vol=1"));
    EXPECT_GT(peak(n1), 0.5f);
    // The comparison is exact on purpose: one seed must repeat the same floats, not merely similar
    // ones.
    EXPECT_TRUE(n1 == synthesize(one("a.ogg noise ms=200 seed=1 vol=1")));
    EXPECT_FALSE(n1 == synthesize(one("a.ogg noise ms=200 seed=2 vol=1")));
}

TEST(SoundgenSynth, MusicLoopsWithoutAJump) {
    const std::vector<float> s =
        synthesize(one("a.ogg music bpm=140 melody=\"C5:1 E5:1 G5:1 C6:1\" bass=\"C3:3\" repeat=2"));
    // front and back are undefined on an empty vector, so the test must stop here if nothing was
    // made.
    ASSERT_FALSE(s.empty());
    // The bass note that runs past the end is cut with its own release: both ends near zero.
    EXPECT_LT(std::fabs(s.front()), 0.02f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
    EXPECT_LE(peak(s), 1.0f);
}

TEST(SoundgenOgg, DecodesToTheExpectedFormatAndDuration) {
    const char* lines[] = {
        "sounds/click.ogg tone freq=880 ms=80 vol=0.5 env=pluck",
        "a.ogg silence ms=500",
        "a.ogg noise ms=333 env=fade cutoff=1500",
        "a.ogg jingle notes=\"C5:120 E5:120 G5:240\" wave=square",
        "a.ogg music bpm=120 melody=\"C5:1 E5:1 G5:2\" bass=\"C3:2 G2:2\" repeat=2",
        "a.ogg tone ms=1",
    };
    for (const char* line : lines) {
        const SoundDef d = one(line);
        const tooltest::Decoded dec = tooltest::decodeOgg(encode(d));
        ASSERT_TRUE(dec.ok) << line;
        EXPECT_EQ(dec.channels, 1) << line;
        EXPECT_EQ(dec.rate, kRate) << line;
        // The total comes from the stream's granule positions and the next line counts samples
        // really decoded. Vorbis codes whole blocks, so a sound as short as 1 ms is right only if
        // the end is trimmed to the stated length.
        EXPECT_EQ(dec.totalSamples, sampleCount(d)) << line;
        EXPECT_EQ(static_cast<int64_t>(dec.samples.size()), sampleCount(d)) << line;
    }
}

TEST(SoundgenOgg, DecodedToneKeepsItsPitch) {
    const SoundDef d = one("a.ogg tone freq=660 ms=500 vol=0.6");
    const tooltest::Decoded dec = tooltest::decodeOgg(encode(d));
    ASSERT_TRUE(dec.ok);
    // Half a second of 660 Hz is 330 cycles, hence 660 crossings. The margins are wider than for
    // raw samples because Vorbis is lossy.
    EXPECT_NEAR(crossings(dec.samples, 0, dec.samples.size()), 660, 6);
    EXPECT_NEAR(peak(dec.samples), 0.6f, 0.1f);
}

TEST(SoundgenOgg, SameDescriptionGivesSameBytesAndSerialFollowsTheName) {
    const std::string text = "sounds/a.ogg chord notes=C5,E5,G5 ms=400 wave=triangle env=pluck\n"
                             "sounds/b.ogg chord notes=C5,E5,G5 ms=400 wave=triangle env=pluck\n";
    SoundList list;
    std::vector<std::string> errors;
    ASSERT_TRUE(parseSounds(text, "s", list, errors));
    std::vector<Output> first, second;
    std::string err;
    ASSERT_TRUE(buildOutputs(list, first, err)) << err;
    ASSERT_TRUE(buildOutputs(list, second, err)) << err;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first[0].bytes == second[0].bytes);
    EXPECT_TRUE(first[1].bytes == second[1].bytes);
    // Same sound under another name: only the stream serial (and so the page checksums) differ.
    EXPECT_EQ(first[0].bytes.size(), first[1].bytes.size());
    EXPECT_FALSE(first[0].bytes == first[1].bytes);
    // An Ogg page header holds the stream serial in bytes 14 to 17, lowest byte first, so 01 02 00
    // 00 reads as 513. The bytes are widened before shifting, since a top byte of 128 or more
    // would not fit a signed int.
    auto serial = [](const std::vector<uint8_t>& b) {
        return uint32_t(b[14]) | uint32_t(b[15]) << 8 | uint32_t(b[16]) << 16 | uint32_t(b[17]) << 24;
    };
    EXPECT_NE(serial(first[0].bytes), serial(first[1].bytes));
}
