// The engine set-up the hosts share: what a host that plays silently keeps of its sounds.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine.h"
#include "host_setup.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using HostSetupTest = EngineTest;

// The headless and Java hosts play no sound: hours of play keep no log of sound calls. Torn down, the
// engine has a recording backend again for a test that reads the calls.
TEST_F(HostSetupTest, SoundsOfAHostThatPlaysSilentlyAreNotKept) {
    hosts::EngineSetup setup;
    setup.saveDir = _tmp + "/save";
    setup.throwawaySave = true;
    ASSERT_TRUE(hosts::setUpEngine(setup));
    std::ofstream(_tmp + "/a.ogg") << "x";
    const std::string sound = _tmp + "/a.ogg";

    AudioEngine& audio = AudioEngine::getInstance();
    RecordingAudioBackend* rec = audio.recording();
    ASSERT_NE(rec, nullptr);
    audio.playBackgroundMusic(sound, true);
    unsigned first = 0;
    for (int i = 0; i < 500; ++i) {
        const unsigned h = audio.playEffect(sound);
        if (!first) first = h;
        audio.stopEffect(h);
    }
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(rec->calls().empty()) << rec->calls().size() << " calls kept";
    EXPECT_EQ(rec->effectFile(first), "");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "what plays now is still known";

    hosts::tearDownEngine();
    rec = audio.recording();
    ASSERT_NE(rec, nullptr);
    audio.playEffect(sound);
    EXPECT_EQ(rec->countOf("playEffect"), 1u);
}

}  // namespace
