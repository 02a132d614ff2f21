// The sound service: music and effects by id, the sound-on switch and the remembered loop.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Entity/SoundList.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "framework/SoundManage.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using engine::RecordingAudioBackend;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Two rows share id 11, so a lookup has to choose between button_click and small_tap. Row 700
// spells its file as the text "null" and row 701 has no file key at all; the tests expect both to
// count as having no file. The second row 11 has no SceneID, so it stays out of the scene 6
// counts.
const char* kTable = R"([
  {"SoundID": 1, "SceneID": 1, "IsMusic": 1, "AndroidFile": "sounds/music/", "MusicFile": "bgm_home"},
  {"SoundID": 2, "SceneID": 6, "IsMusic": 1, "AndroidFile": "sounds/music/", "MusicFile": "bgm_game"},
  {"SoundID": 11, "SceneID": 6, "AndroidFile": "sounds/effect/", "MusicFile": "button_click"},
  {"SoundID": 400, "SceneID": 6, "AndroidFile": "sounds/effect/", "MusicFile": "aircon_running"},
  {"SoundID": 601, "SceneID": 4, "AndroidFile": "sounds/effect/", "MusicFile": "water_running"},
  {"SoundID": 700, "SceneID": 7, "AndroidFile": "sounds/effect/", "MusicFile": "null"},
  {"SoundID": 701, "SceneID": 7, "AndroidFile": "sounds/effect/"},
  {"SoundID": 11, "AndroidFile": "sounds/effect/", "MusicFile": "small_tap"}
])";

// An expected path is AndroidFile, then MusicFile, then ".ogg": "sounds/music/" and "bgm_home"
// give "sounds/music/bgm_home.ogg".
const std::string kHome = "sounds/music/bgm_home.ogg";
const std::string kGame = "sounds/music/bgm_game.ogg";
const std::string kClick = "sounds/effect/button_click.ogg";
const std::string kWater = "sounds/effect/water_running.ogg";

// Each test gets a new document, table and service. The service is built by the first call of
// sound(), not by SetUp, so a test can still prepare the saved flag or the audio engine before the
// constructor runs.
class SoundService : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game_tests::useShippedResources();
        _doc = game_tests::parseJson(kTable);
        _table = std::make_unique<SoundList>(_doc.get());
        _audio = engine::AudioEngine::getInstance().recording();
        // A fatal failure in SetUp keeps the test body from running, so the tests use _audio
        // without checking it again.
        ASSERT_NE(_audio, nullptr);
    }
    void TearDown() override {
        // The service is dropped before the base fixture takes its own part down, the reverse of
        // the order in SetUp.
        _sound.reset();
        EngineTest::TearDown();
    }
    // Creates the service on first use. After _sound.reset() the next call builds a new one, which
    // the script test relies on to begin each case with a fresh service.
    SoundManage& sound() {
        if (!_sound) {
            _sound.reset(new SoundManage(_table.get()));
            _sound->release();  // the RefPtr keeps the one reference
        }
        return *_sound;
    }
    // Handles of the playing effects of a file.
    std::vector<unsigned> playing(const std::string& file) const {
        // More than one handle here means that the same file is playing several times at once,
        // which is how a doubled loop would show.
        std::vector<unsigned> out;
        for (unsigned h : _audio->playingEffects())
            if (_audio->effectFile(h) == file) out.push_back(h);
        return out;
    }
    // Counts every recorded start of a file, including those stopped since. A loop that was
    // started, switched off and resumed gives 2 here while playing() gives one handle.
    size_t playsOf(const std::string& file) const {
        size_t n = 0;
        for (const auto& f : _audio->effectsPlayed()) n += f == file;
        return n;
    }

    // Members are destroyed in reverse order, so the service goes before the table and the table
    // before its document. Keep this order, because each is built from a raw pointer to the one
    // above it.
    std::unique_ptr<JsonDocument> _doc;
    std::unique_ptr<SoundList> _table;
    engine::RefPtr<SoundManage> _sound;
    // Not owned. The pointer comes from the audio engine and has to be fetched again after the
    // engine is reset.
    RecordingAudioBackend* _audio = nullptr;
};

TEST_F(SoundService, StartsWithTheSavedFlag) {
    // The first row has no saved key, so its stored value is never written; sound is then on by
    // default. The other two rows show that a saved value wins, whichever it is.
    const struct {
        bool stored, present, expected;
    } cases[] = {{false, false, true}, {true, true, true}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.present) + "/" + std::to_string(c.stored));
        auto& store = engine::KeyValueStore::getInstance();
        // The key is removed first so that no case sees the value left by the one before it.
        store.deleteValueForKey("IS_SOUND_ON");
        if (c.present) store.setBoolForKey("IS_SOUND_ON", c.stored);
        // A local service is built for each case, since the shared one from sound() would keep the
        // flag from its first construction.
        engine::RefPtr<SoundManage> s(new SoundManage(_table.get()));
        s->release();
        EXPECT_EQ(s->isSoundOn(), c.expected);
    }
}

TEST_F(SoundService, PlaysMusicLoopedAndEffectsWithPlainParameters) {
    sound().playMusic(2);
    EXPECT_EQ(_audio->currentMusic(), kGame);
    ASSERT_EQ(_audio->countOf("playMusic"), 1u);
    // back() is the latest recorded call, so this also requires that playMusic records nothing
    // after starting the music.
    EXPECT_TRUE(_audio->calls().back().params.loop);

    const unsigned h = sound().playSound(11, false, false);
    // Handle 0 means that nothing was played, so a real effect must have another number.
    ASSERT_NE(h, 0u);
    EXPECT_EQ(_audio->effectFile(h), kClick) << "the first row of a repeated id wins";
    const auto& call = _audio->calls().back();
    EXPECT_FALSE(call.params.loop);
    EXPECT_FLOAT_EQ(call.params.pitch, 1.0f);
    EXPECT_FLOAT_EQ(call.params.pan, 0.0f);
    EXPECT_FLOAT_EQ(call.params.gain, 1.0f);
    EXPECT_EQ(sound().getLoopHandle(), 0u) << "not remembered";

    // Unknown ids play nothing and remember nothing.
    const unsigned water = sound().playSound(601, true, true);
    _audio->clearCalls();
    EXPECT_EQ(sound().playSound(9999, true, false), 0u);
    sound().playMusic(9999);
    EXPECT_TRUE(_audio->calls().empty());
    EXPECT_EQ(sound().getLoopHandle(), water);
    EXPECT_EQ(sound().getRememberedId(), 601);
    EXPECT_TRUE(sound().getLoopFlag());
}

TEST_F(SoundService, ARowWithoutAFileNeverReachesTheAudioEngine) {
    LogCapture log;
    // Both flag combinations are tried, and playMusic too, because each request has to turn the
    // row down before it makes an audio call.
    for (int id : {700, 701}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(sound().playSound(id, false, false), 0u);
        EXPECT_EQ(sound().playSound(id, true, true), 0u);
        sound().playMusic(id);
    }
    EXPECT_TRUE(_audio->calls().empty());
    EXPECT_FALSE(log.contains("empty file name"));
}

TEST_F(SoundService, SoundOffPlaysNothingButRecordsARememberedRequest) {
    sound().setSoundOn(false);
    // Drops whatever the switch itself recorded, so the later check on an empty call list speaks
    // only of the three requests.
    _audio->clearCalls();
    sound().playMusic(1);
    EXPECT_EQ(sound().playSound(11, false, false), 0u);
    EXPECT_EQ(sound().playSound(601, true, true), 0u);
    EXPECT_TRUE(_audio->calls().empty());
    // A request made while sound is off leaves its id and flag behind but no handle and no map
    // entry. That difference decides later whether switching on starts the loop.
    EXPECT_EQ(sound().getRememberedId(), 601);
    EXPECT_TRUE(sound().getLoopFlag());
    EXPECT_EQ(sound().getLoopHandle(), 0u);
    EXPECT_TRUE(sound().getLoopMap().empty());
}

// Scripts of requests; after each script: is the water loop playing, how often was it started,
// and which music plays. Ops: on, off, scene1 (default scene 1), water (remembered loop 601 asked),
// air (remembered loop 400), click (plain effect), stop (stopSound), music (playMusic 2).
TEST_F(SoundService, SwitchingSoundOffAndOnResumesTheRememberedLoop) {
    // Take "air off water on": air leaves a handle, off keeps it, and water while off changes the
    // remembered id to 601. Switching on then starts water for the first time, hence one start and
    // not two. The last column shows the music picked on switching on: bgm_home, or bgm_game after
    // scene1.
    const struct {
        const char* script;
        bool waterPlaying;
        size_t waterStarts;
        std::string music;
    } cases[] = {
        {"water off on", true, 2, kHome},
        {"scene1 water off on", true, 2, kGame},
        {"water off", false, 1, ""},
        {"music water off", false, 1, ""},
        {"water stop off on", false, 1, kHome},       // a stopped loop is not resumed
        {"water off stop on", true, 2, kHome},        // stopSound while off keeps the handle
        {"off water on", false, 0, kHome},            // no earlier handle: the request is lost
        {"air off water on", true, 1, kHome},         // an earlier handle lets the new request start
        {"water click off on", true, 2, kHome},       // a plain effect does not replace the remembered one
        {"music water on", false, 1, ""},             // on while on: stops music and loop, starts nothing
        {"water off on off on", true, 3, kHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Every case starts from nothing: the engine is reset, the backend pointer fetched again,
        // the saved flag deleted and the service dropped. The first operation then builds a
        // service that finds no saved flag and so starts with sound on.
        engine::AudioEngine::getInstance().reset();
        _audio = engine::AudioEngine::getInstance().recording();
        engine::KeyValueStore::getInstance().deleteValueForKey("IS_SOUND_ON");
        _sound.reset();
        std::istringstream ops(c.script);
        // Operations are split at white space and run in order. An unknown word fails and leaves
        // the test, so a misspelt script can't pass as a shorter one.
        for (std::string op; ops >> op;) {
            if (op == "on") sound().setSoundOn(true);
            else if (op == "off") sound().setSoundOn(false);
            else if (op == "scene1") sound().setDefaultScene(1);
            else if (op == "water") sound().playSound(601, true, true);
            else if (op == "air") sound().playSound(400, true, true);
            else if (op == "click") sound().playSound(11, false, false);
            else if (op == "stop") sound().stopSound();
            else if (op == "music") sound().playMusic(2);
            else FAIL() << op;
        }
        EXPECT_EQ(!playing(kWater).empty(), c.waterPlaying);
        EXPECT_EQ(playsOf(kWater), c.waterStarts);
        EXPECT_EQ(_audio->currentMusic(), c.music);
    }
}

TEST_F(SoundService, ResumedLoopGetsANewHandle) {
    const unsigned first = sound().playSound(601, true, true);
    sound().setSoundOn(false);
    EXPECT_EQ(sound().getLoopHandle(), first) << "switching off keeps the handle";
    sound().setSoundOn(true);
    // Exactly one water loop may play after the resume; two would mean that the old one survived
    // the switch.
    ASSERT_EQ(playing(kWater).size(), 1u);
    EXPECT_NE(playing(kWater)[0], first);
    EXPECT_EQ(sound().getLoopHandle(), playing(kWater)[0]);
    // After a resume the two lookups differ: getLoopHandle() gives the handle that is playing now,
    // the map the one from the first start.
    EXPECT_EQ(sound().getLoopMap().at(601), first) << "an id keeps its first handle in the loop map";
}

TEST_F(SoundService, SoundOnFlagIsSavedOnEverySwitch) {
    auto& store = engine::KeyValueStore::getInstance();
    // The repeated values show that the flag is written even when the switch doesn't change it.
    for (bool on : {true, true, false, false, true}) {
        // The key is removed from the file as well as from memory, so finding it afterwards proves
        // that setSoundOn wrote it.
        store.deleteValueForKey("IS_SOUND_ON");
        store.flush();
        sound().setSoundOn(on);
        store.open(_tmp + "/UserDefault.json");  // read back from the file: flushed
        ASSERT_TRUE(store.hasKey("IS_SOUND_ON"));
        // The default is the opposite of the expected value, so falling back to the default would
        // fail.
        EXPECT_EQ(store.getBoolForKey("IS_SOUND_ON", !on), on);
        EXPECT_EQ(sound().isSoundOn(), on);
    }
}

TEST_F(SoundService, StoppingByIdAndAll) {
    const unsigned water = sound().playSound(601, true, true);
    const unsigned air = sound().playSound(400, true, true);
    // Stopping one id removes only that id from the map but silences all effects. The aircon loop
    // is therefore silent while its entry is still there.
    sound().stopSound(601);
    EXPECT_EQ(sound().getLoopMap().count(601), 0u);
    EXPECT_FALSE(_audio->isEffectPlaying(water));
    EXPECT_FALSE(_audio->isEffectPlaying(air)) << "every effect is stopped as well";
    EXPECT_EQ(sound().getLoopMap().count(400), 1u);

    sound().stopAllSound();
    EXPECT_TRUE(sound().getLoopMap().empty());
    // One call comes from stopSound(601) and one from stopAllSound().
    EXPECT_EQ(_audio->countOf("stopAllEffects"), 2u);

    // Music goes on through stopSound; stopMusic keeps its data.
    sound().playMusic(1);
    sound().stopSound();
    EXPECT_EQ(_audio->currentMusic(), kHome);
    sound().stopMusic();
    EXPECT_EQ(_audio->currentMusic(), "");
    EXPECT_FALSE(_audio->calls().back().releaseData);
}

TEST_F(SoundService, PreloadsAndUnloadsBySceneWithoutEmptyFiles) {
    // Scene 6 has three rows with files: one music and two effects. Each must go to the preload
    // call of its own kind.
    sound().preLoadByScene(6);
    EXPECT_EQ(_audio->preloadedMusic().count(kGame), 1u);
    EXPECT_EQ(_audio->preloadedEffects().count(kClick), 1u);
    EXPECT_EQ(_audio->preloadedEffects().count("sounds/effect/aircon_running.ogg"), 1u);
    EXPECT_EQ(_audio->preloadedEffects().count(kGame), 0u);
    sound().unLoadByScene(6);
    EXPECT_EQ(_audio->countOf("unloadEffect"), 2u) << "music is not unloaded";
    // Scene 7 holds just the two rows without a file, so neither loading nor unloading may record
    // a call.
    _audio->clearCalls();
    sound().preLoadByScene(7);
    sound().unLoadByScene(7);
    EXPECT_TRUE(_audio->calls().empty());

    // Two different values are used so that a mix-up of the effect and music volumes would show.
    sound().setEffectsVolume(0.5f);
    sound().setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(sound().getEffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound().getBackgroundMusicVolume(), 0.25f);
}

}  // namespace
