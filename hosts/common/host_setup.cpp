/*
 * Brings the engine singletons to a running state for a host and puts them back at the end.
 * setUpEngine() comes first, the two picture calls go on either side of the game's launch, and
 * tearDownEngine() comes last. The size parser and the temp folder helpers touch no engine state,
 * so a host can use them before set-up and after teardown.
 */
#include "host_setup.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/texture.h"

namespace hosts {

bool setUpEngine(const EngineSetup& setup) {
    // The resource root and the search path stay the engine's (the game's launch puts "res" first).
    auto& files = engine::FileUtils::getInstance();
    // The folder comes first because the writable path and the store file both lie in it; on
    // failure the store is never opened.
    if (!engine::FileUtils::makeDirectories(setup.saveDir)) {
        engine::log("host: cannot create the save folder %s", setup.saveDir.c_str());
        return false;
    }
    files.setWritablePath(setup.saveDir);
    engine::KeyValueStore::getInstance().setSynced(!setup.throwawaySave);
    engine::KeyValueStore::getInstance().open(engine::FileUtils::join(setup.saveDir, "UserDefault.json"));

    auto& d = engine::Director::getInstance();
    d.setAnimationInterval(1.0f / 60.0f);
    d.setFrameSize((float)setup.frameWidth, (float)setup.frameHeight);
    d.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    d.startAnimation();
    // Nothing plays a sound here and nothing reads the calls: a log of them would grow all the run.
    engine::RecordingAudioBackend::installSilent();
    engine::seedRandom(setup.seed);
    return true;
}

void decodePicturesAhead() { engine::TextureCache::getInstance().decodeAhead(); }

void prefetchPictures() {
    engine::TextureCache::getInstance().prefetchFolders(
        {"imgs/home", "imgs/hall", "imgs/menu", "imgs/task", "imgs/module", "imgs/common", "imgs/dialog", "imgs/guide", "imgs", "skeleton", "ui", "effect", "animation"});
}

void tearDownEngine() {
    engine::Director::getInstance().setRenderer(nullptr);
    engine::Director::getInstance().setAfterFrameHook(nullptr);
    engine::Director::getInstance().reset();
    engine::EventDispatcher::getInstance().reset();
    engine::HostBridge::getInstance().reset();
    engine::AudioEngine::getInstance().reset();
    engine::AppProbe::clear();
}

bool parseFrameSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "640x960" fills three fields and
    // passes, "640x960p" fills four and "640x" two, and both fail. The outputs are written only on
    // success.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3) return false;
    if (x != 'x' && x != 'X') return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

std::string makeFreshTempDir(const std::string& prefix) {
    std::string base = std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/" + prefix + "-XXXXXX";
    // mkdtemp() writes the chosen name over the X's, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* p = mkdtemp(buf.data());
    return p ? std::string(p) : std::string();
}

void removeTree(const std::string& dir) {
    // With an error code remove_all() reports a file system failure there instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace hosts
