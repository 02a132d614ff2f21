/*
 * Drives AudioEngine through its public calls and checks what arrives at the backend behind it. In
 * most tests that backend is a recorder which logs calls and works out from the game clock what is
 * still playing, so moving the clock stands in for listening. The fixture gives each test small
 * placeholder files in a search path of its own, because the engine resolves a name to a file
 * before the backend hears of it. Engine, search paths and clock are shared by the whole process,
 * hence the resets around each test. When SDL is built in, a last test runs a real mixer on a
 * dummy driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/audio.h"
#include "support/engine_fixture.h"
#ifdef ENGINE_HAVE_SDL
#include "engine/sdl_audio.h"
#endif

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Binary mode keeps the bytes as given, and the stream closes on return, so the file is complete
// before the next call reads it. A failed open is not reported here.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Sound files in a temporary folder that is the only search path; a fresh recording backend.
class AudioTest : public EngineTest {
protected:
    // The old search paths must be read before they are replaced, as TearDown puts them back. The
    // engine is reset before the recorder goes in, so each test begins with an empty call log and
    // handles that count from 1.
    void SetUp() override {
        EngineTest::SetUp();
        _oldPaths = FileUtils::getInstance().getSearchPaths();
        _dir = testing_support::makeTempDir("dk-audio");
        // One byte is enough: the recorder works with names and durations and does not decode the
        // content.
        for (const char* f : {"a.ogg", "b.ogg", "c.ogg", "music1.ogg", "music2.ogg"}) writeFile(_dir + "/" + f, "x");
        // A directory that is named like a sound, for the test of files that cannot be found.
        FileUtils::makeDirectories(_dir + "/folder.ogg");
        FileUtils::getInstance().setSearchPaths({_dir});
        AudioEngine::getInstance().reset();
        rec = &RecordingAudioBackend::install();
    }
    // Undoes SetUp in reverse: the engine lets go of its backend first, then the search paths
    // return, and the base fixture finishes last.
    void TearDown() override {
        AudioEngine::getInstance().reset();
        FileUtils::getInstance().setSearchPaths(_oldPaths);
        EngineTest::TearDown();
    }
    AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Borrowed, not owned. A test that installs another recorder has to point this at the new one
    // before using it again.
    RecordingAudioBackend* rec = nullptr;
    std::string _dir;
    std::vector<std::string> _oldPaths;
};

// Alternates two files and loops every third call, so looped and one-shot plays of both files draw
// from the same run of handles.
TEST_F(AudioTest, HandlesAreUniqueAndNeverZero) {
    std::set<unsigned> seen;
    for (int i = 0; i < 50; ++i) {
        unsigned h = audio().playEffect(i % 2 ? "a.ogg" : "b.ogg", i % 3 == 0);
        EXPECT_NE(h, 0u);
        // insert() reports false in second when the handle is already in the set.
        EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " given twice";
    }
    // Stopping everything does not recycle handles.
    audio().stopAllEffects();
    // The set still holds the 50 earlier handles, so the 51st must differ from all of them even
    // though none of those sounds plays any more.
    EXPECT_EQ(seen.count(audio().playEffect("a.ogg")), 0u);
}

TEST_F(AudioTest, FilesThatCannotBeFoundPlayNothingAndSayWhy) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"", "empty file name"},
        {"missing.ogg", "\"missing.ogg\" not found"},
        {"folder.ogg", "\"folder.ogg\" not found"},  // a folder is not a sound
        {"a.ogg/", "not found"},
    };
    // Each bad name goes through all four entry points that open a file, and each must log its own
    // reason: four calls, four lines. The return value 0 means that nothing was started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        EXPECT_EQ(audio().playEffect(c.file, true), 0u);
        audio().playBackgroundMusic(c.file, true);
        audio().preloadEffect(c.file);
        audio().preloadBackgroundMusic(c.file);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(log.lines().size(), 4u);
    }
    // Checked after the loop because the recorder gathers calls over all cases: lookup has to fail
    // in the engine, before the backend is asked.
    EXPECT_TRUE(rec->calls().empty()) << "a missing file reached the backend";
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

// With no backend, each call must return quietly: plays give handle 0 and stops do nothing.
TEST_F(AudioTest, WithoutBackendEverythingIsQuietAndSafe) {
    audio().setBackend(nullptr);
    EXPECT_EQ(audio().playEffect("a.ogg", true), 0u);
    audio().playBackgroundMusic("music1.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().stopEffect(1);
    audio().stopAllEffects();
    audio().stopBackgroundMusic(true);
    audio().preloadEffect("a.ogg");
    audio().unloadEffect("a.ogg");
    audio().setEffectsVolume(0.3f);
    // The volume is stored in the engine itself, so it survives having no backend to send it to.
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.3f);
    EXPECT_EQ(audio().recording(), nullptr);
}

TEST_F(AudioTest, FilesResolveThroughTheSearchPathFrontFirst) {
    std::string front = testing_support::makeTempDir("dk-audio-front");
    writeFile(front + "/a.ogg", "y");
    // The flag puts the new folder ahead of the existing entry; a.ogg now exists in both and the
    // front copy must win.
    FileUtils::getInstance().addSearchPath(front, true);
    audio().playEffect("a.ogg");
    audio().playEffect("b.ogg");  // only in the second entry
    ASSERT_EQ(rec->calls().size(), 2u);
    EXPECT_EQ(rec->calls()[0].path, front + "/a.ogg");
    EXPECT_EQ(rec->calls()[1].path, _dir + "/b.ogg");
    // The record keeps both forms: file is the name as asked for, path is what it resolved to.
    EXPECT_EQ(rec->calls()[0].file, "a.ogg");
}

// Time is moved in steps that land just before and exactly on each end. b.ogg is given 0.5 s;
// c.ogg has no duration set and gets the recorder's default of 1 s.
TEST_F(AudioTest, LoopedEffectsPlayUntilStoppedOneShotsForTheirDuration) {
    rec->setDuration("b.ogg", 0.5);
    unsigned loop = audio().playEffect("a.ogg", true);
    unsigned shortOne = audio().playEffect("b.ogg");
    unsigned defaultOne = audio().playEffect("c.ogg");
    Clock::advance(0.49);
    EXPECT_TRUE(rec->isEffectPlaying(shortOne));
    // Brings the total to 0.5 s: a sound whose time is exactly used up counts as ended.
    Clock::advance(0.01);
    EXPECT_FALSE(rec->isEffectPlaying(shortOne));
    EXPECT_TRUE(rec->isEffectPlaying(defaultOne));
    Clock::advance(0.5);
    EXPECT_FALSE(rec->isEffectPlaying(defaultOne));
    Clock::advance(1000);
    EXPECT_EQ(rec->playingEffects(), std::vector<unsigned>{loop});

    // Stopping a finished, unknown or zero handle changes nothing; stopping the loop ends it.
    audio().stopEffect(shortOne);
    audio().stopEffect(9999);
    audio().stopEffect(0);
    EXPECT_TRUE(rec->isEffectPlaying(loop));
    audio().stopEffect(loop);
    EXPECT_TRUE(rec->playingEffects().empty());
    // The three are the finished handle, the unknown 9999 and the loop. The engine passes unknown
    // handles on and filters out only 0.
    EXPECT_EQ(rec->countOf("stopEffect"), 3u) << "handle 0 is not passed on";
}

TEST_F(AudioTest, StopAllEndsEveryEffectButNotTheMusic) {
    audio().playBackgroundMusic("music1.ogg", true);
    unsigned a = audio().playEffect("a.ogg", true);
    unsigned b = audio().playEffect("b.ogg", true);
    audio().playEffect("c.ogg");
    audio().stopAllEffects();
    EXPECT_TRUE(rec->playingEffects().empty());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // A later effect plays, and stopping an old handle does not touch it.
    unsigned d = audio().playEffect("a.ogg", true);
    audio().stopEffect(a);
    audio().stopEffect(b);
    // Handles a and b belong to ended effects, and d got a new number although it plays the same
    // file as a did.
    EXPECT_EQ(rec->playingEffects(), std::vector<unsigned>{d});
}

// What is heard is the effect's own gain times the engine's volume: 0.5 x 0.5 = 0.25 and 1 x 0.5 =
// 0.5 for those already playing, 0.8 x 0.5 = 0.4 for one started later.
TEST_F(AudioTest, EffectsVolumeAppliesToWhatIsPlayingAndWhatComes) {
    unsigned quiet = audio().playEffect("a.ogg", true, 1.0f, 0.0f, 0.5f);
    unsigned full = audio().playEffect("b.ogg", true);
    audio().setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(rec->effectVolume(quiet), 0.25f);
    EXPECT_FLOAT_EQ(rec->effectVolume(full), 0.5f);
    unsigned later = audio().playEffect("c.ogg", true, 1.0f, 0.0f, 0.8f);
    EXPECT_FLOAT_EQ(rec->effectVolume(later), 0.4f);
    audio().stopEffect(full);
    // An effect that no longer plays reports volume 0, not its last value.
    EXPECT_FLOAT_EQ(rec->effectVolume(full), 0.0f);
}

// Volumes are clamped to 0..1, so -1 becomes 0 and 3 becomes 1, while NAN becomes 0. The engine's
// getters and the backend must agree on the result.
TEST_F(AudioTest, VolumesStayInRangeAndIgnoreNonNumbers) {
    struct Case {
        float in, expected;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio().setEffectsVolume(c.in);
        audio().setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(rec->musicVolume(), c.expected);
    }
    // Out-of-range effect parameters are brought into range too.
    audio().setEffectsVolume(1.0f);
    // NAN pitch falls back to the neutral 1, pan 5 is cut to 1 and gain -2 is raised to 0.
    unsigned h = audio().playEffect("a.ogg", true, NAN, 5.0f, -2.0f);
    const auto& p = rec->calls().back().params;
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    EXPECT_FLOAT_EQ(p.pan, 1.0f);
    EXPECT_FLOAT_EQ(p.gain, 0.0f);
    // A gain of 0 makes the effect silent but does not stop it or refuse it.
    EXPECT_TRUE(rec->isEffectPlaying(h));
}

TEST_F(AudioTest, NewBackendGetsTheCurrentVolumes) {
    audio().setBackgroundMusicVolume(0.2f);
    audio().setEffectsVolume(0.7f);
    // The raw pointer is kept for the checks only; the unique_ptr below hands ownership to the
    // engine.
    auto* fresh = new RecordingAudioBackend();
    audio().setBackend(std::unique_ptr<AudioBackend>(fresh));
    // Compares the whole log: a new backend receives exactly these two calls, music first, so it
    // does not start at its own default levels.
    EXPECT_EQ(fresh->callStrings(), (std::vector<std::string>{"setMusicVolume(0.2)", "setEffectsVolume(0.7)"}));
    EXPECT_EQ(audio().recording(), fresh);
}

TEST_F(AudioTest, MusicLoopsOrEndsAndStopKeepsItsDataUnlessReleased) {
    rec->setDuration("music2.ogg", 3.0);
    audio().preloadBackgroundMusic("music1.ogg");
    audio().playBackgroundMusic("music1.ogg", true);
    // Far beyond any duration used here, so only looping can explain that the music still plays.
    Clock::advance(500);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Stopping without the release argument leaves the preloaded data in place for the next play.
    EXPECT_EQ(rec->preloadedMusic().count("music1.ogg"), 1u);

    audio().playBackgroundMusic("music2.ogg", false);
    EXPECT_EQ(rec->currentMusic(), "music2.ogg");
    Clock::advance(2.9);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Completes the 3.0 s set above, and unlooped music ends exactly there.
    Clock::advance(0.1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // A music file that is missing leaves the current music alone.
    audio().playBackgroundMusic("music1.ogg", true);
    audio().playBackgroundMusic("nothing.ogg", true);
    EXPECT_EQ(rec->currentMusic(), "music1.ogg");
    audio().stopBackgroundMusic(true);
    EXPECT_EQ(rec->preloadedMusic().count("music1.ogg"), 0u);
    // nothing.ogg is absent: the failed request was neither played nor recorded.
    EXPECT_EQ(rec->musicPlayed(), (std::vector<std::string>{"music1.ogg", "music2.ogg", "music1.ogg"}));
}

// Unloading works by file, so both handles of a.ogg end with one call while b.ogg keeps playing
// and stays preloaded.
TEST_F(AudioTest, UnloadingAnEffectStopsItsPlayingCopies) {
    audio().preloadEffect("a.ogg");
    audio().preloadEffect("b.ogg");
    unsigned a1 = audio().playEffect("a.ogg", true);
    unsigned a2 = audio().playEffect("a.ogg", true);
    unsigned b = audio().playEffect("b.ogg", true);
    audio().unloadEffect("a.ogg");
    audio().unloadEffect("never-loaded.ogg");  // nothing to do, no complaint
    EXPECT_FALSE(rec->isEffectPlaying(a1));
    EXPECT_FALSE(rec->isEffectPlaying(a2));
    EXPECT_TRUE(rec->isEffectPlaying(b));
    EXPECT_EQ(rec->preloadedEffects(), std::set<std::string>{"b.ogg"});
}

// Fixes the text form of the log: pitch, pan and gain appear only when they differ from their
// defaults, which is why the second effect shows just its loop flag and handle.
TEST_F(AudioTest, CallLogKeepsOrderArgumentsAndGameTime) {
    audio().playBackgroundMusic("music1.ogg", true);
    // Runs whole frames rather than moving the clock alone, so the time is a sum of steps and is
    // compared with a tolerance below.
    Director::getInstance().advance(0.5);
    unsigned h = audio().playEffect("a.ogg", false, 1.5f, -0.5f, 0.25f);
    audio().playEffect("b.ogg", true);
    Clock::advance(0.25);
    audio().stopEffect(h);
    audio().setEffectsVolume(0.5f);
    audio().stopBackgroundMusic(true);
    audio().stopAllEffects();
    EXPECT_EQ(rec->callStrings(), (std::vector<std::string>{
                                      "playMusic(music1.ogg loop=1)",
                                      "playEffect(a.ogg loop=0 pitch=1.5 pan=-0.5 gain=0.25 #1)",
                                      "playEffect(b.ogg loop=1 #2)",
                                      "stopEffect(#1)",
                                      "setEffectsVolume(0.5)",
                                      "stopMusic(release)",
                                      "stopAllEffects()",
                                  }));
    EXPECT_DOUBLE_EQ(rec->calls()[0].time, 0.0);
    EXPECT_NEAR(rec->calls()[1].time, 0.5, 1e-9);
    // Entry 3 is the stopEffect call, made at 0.5 + 0.25 s.
    EXPECT_NEAR(rec->calls()[3].time, 0.75, 1e-9);
    EXPECT_EQ(rec->effectsPlayed(), (std::vector<std::string>{"a.ogg", "b.ogg"}));
}

// Silent, the backend answers what plays now as the recording one does, but keeps no call and no
// effect that has ended, however long it runs.
TEST_F(AudioTest, ASilentBackendKeepsOnlyWhatPlaysNow) {
    // Both modes go through the same steps and must give the same answers about the present; they
    // differ in what they remember.
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "recording");
        // Installing replaces the earlier recorder, so rec has to follow it.
        rec = silent ? &RecordingAudioBackend::installSilent() : &RecordingAudioBackend::install();
        EXPECT_EQ(rec->keepsCalls(), !silent);
        audio().playBackgroundMusic("music1.ogg", true);
        const unsigned looped = audio().playEffect("b.ogg", true);
        const unsigned stopped = audio().playEffect("c.ogg", true);
        audio().stopEffect(stopped);
        std::vector<unsigned> oneShots;
        for (int i = 0; i < 1000; ++i) {  // a long run: one-shot sounds, one every 0.25 s
            oneShots.push_back(audio().playEffect("a.ogg"));
            Clock::advance(0.25);
        }
        audio().setEffectsVolume(0.5f);
        const unsigned last = audio().playEffect("a.ogg");

        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        EXPECT_EQ(rec->currentMusic(), "music1.ogg");
        EXPECT_TRUE(rec->isEffectPlaying(looped));
        EXPECT_FLOAT_EQ(rec->effectVolume(looped), 0.5f);
        EXPECT_TRUE(rec->isEffectPlaying(last));
        EXPECT_FALSE(rec->isEffectPlaying(stopped));
        EXPECT_FALSE(rec->isEffectPlaying(oneShots.front()));
        // The one-shots started 0.25, 0.5 and 0.75 s ago still play and the one from 1 s ago has
        // just ended; with the last one and the loop that makes five.
        EXPECT_EQ(rec->playingEffects().size(), 2u + 3u) << "the loop, the last four one-shots of 1 s";
        if (silent) {
            EXPECT_TRUE(rec->calls().empty());
            EXPECT_EQ(rec->effectFile(oneShots.front()), "") << "an ended effect is forgotten";
            EXPECT_EQ(rec->effectFile(stopped), "");
        } else {
            // The loop, the stopped effect, the 1000 of the run and the last one.
            EXPECT_EQ(rec->countOf("playEffect"), 1003u);
            EXPECT_EQ(rec->effectFile(oneShots.front()), "a.ogg");
            EXPECT_EQ(rec->effectFile(stopped), "c.ogg");
        }
        EXPECT_EQ(rec->effectFile(looped), "b.ogg");
        audio().stopAllEffects();
        audio().stopBackgroundMusic();
    }
}

#ifdef ENGINE_HAVE_SDL
// A short mono 16-bit WAV of silence.
std::string silentWav(int samples) {
    // WAV fields are little-endian, so the lowest byte goes first whatever the machine's own order
    // is.
    auto u32 = [](uint32_t v) { return std::string{(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{(char)(v & 255), (char)(v >> 8)}; };
    uint32_t data = (uint32_t)samples * 2;
    // The size after "RIFF" leaves out the first 8 bytes of the 44-byte header, hence 36 + data.
    // For 22050 samples, one second, data is 44100 and that field holds 44136. The byte rate is
    // 22050 samples x 2 bytes.
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) +
           u16(16) + "data" + u32(data) + std::string(data, '\0');
}

TEST_F(AudioTest, SdlBackendRunsWithoutASoundDevice) {
    // SDL reads this variable when it opens audio, so it must be set before the backend is
    // created.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeFile(_dir + "/tone.wav", silentWav(22050));
    writeFile(_dir + "/broken.ogg", "not a sound at all");
    // Starts before the backend does, to catch the line that names the driver.
    LogCapture log;
    audio().setBackend(createSdlAudioBackend());
    unsigned loop = audio().playEffect("tone.wav", true, 1.0f, -0.5f, 0.5f);
    unsigned once = audio().playEffect("tone.wav");
    EXPECT_NE(loop, 0u);
    EXPECT_NE(once, loop);
    audio().setEffectsVolume(0.5f);
    audio().stopEffect(loop);
    audio().stopEffect(12345);
    audio().playBackgroundMusic("tone.wav", true);
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // An unreadable file plays nothing and is reported once.
    EXPECT_EQ(audio().playEffect("broken.ogg"), 0u);
    EXPECT_EQ(audio().playEffect("broken.ogg"), 0u);
    size_t reports = 0;
    // Each matching line adds 1, so two failed plays of the same file must still give a single
    // report.
    for (const auto& l : log.lines()) reports += l.find("broken.ogg") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(log.contains("dummy sound driver")) << "the mixer was not opened";
    audio().preloadEffect("tone.wav");
    audio().unloadEffect("tone.wav");
    audio().stopAllEffects();
    audio().setBackend(nullptr);  // closes the device
    // The environment belongs to the whole process; later tests must not inherit the dummy driver.
    unsetenv("SDL_AUDIODRIVER");
}
#endif

}  // namespace
