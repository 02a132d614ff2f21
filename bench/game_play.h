// The real game played from the end-to-end scripts (tests/e2e/*.txt), as the headless player plays it:
// a fresh save folder, the game's launch, then the script's commands at 1/60 s frames.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/renderer.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game_entry.h"
#include "host_setup.h"
#include "player.h"
#include "script.h"

namespace gameplay {

// The end-to-end scripts, sorted by name.
inline std::vector<std::string> e2eScripts() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::string(DUSTERKIN_RES_DIR) + "/tests/e2e", ec))
        if (e.path().extension() == ".txt") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The script's commands, its shots left out (they are not frames of the game).
inline std::vector<headless::Command> loadScript(const std::string& path) {
    std::string text;
    engine::FileUtils::readFile(path, text);
    std::vector<headless::ScriptError> errors;
    std::vector<headless::Command> out;
    for (const headless::Command& c : headless::parseScript(text, errors))
        if (c.kind != headless::Command::Kind::Shot) out.push_back(c);
    return out;
}

// Forgets every picture and sprite sheet the last play left, so each play starts as a fresh process does.
inline void dropCaches() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::TextureCache::getInstance().removeDecodedPictures();
}

// How a play's save is written: unsynced, as the headless player's own temporary save folder, or
// synced to the disk on every flush, as on a child's device.
enum class Save { Throwaway, Synced };

struct PlayOptions {
    std::ostream* progress = nullptr;  // gets the player's line for each command it has run
    Save save = Save::Throwaway;
    bool drawsFrames = false;  // `before` sets up a draw after every frame
    std::string startingSave;  // the save file's text before the launch; empty: a fresh save
};

// One play of a script: set-up, launch, play, tear-down. `before` runs after the launch (hooks and a
// renderer go on here). The save folder is a fresh temporary one. Returns the player's result.
template <class Before>
headless::PlayResult play(const std::vector<headless::Command>& script, Before before, const PlayOptions& options = {}) {
    const std::string save = hosts::makeFreshTempDir("dk-bench");
    if (!options.startingSave.empty()) std::ofstream(save + "/UserDefault.json") << options.startingSave;
    hosts::EngineSetup setup;
    setup.saveDir = save;
    setup.throwawaySave = options.save == Save::Throwaway;
    hosts::setUpEngine(setup);
    engine::TestHost::install();
    // As the hosts do: pictures are decoded ahead only where frames are drawn (a shot, or a draw after
    // every frame as the desktop host's).
    const bool draws = options.drawsFrames || headless::drawsPictures(script);
    if (draws) hosts::decodePicturesAhead();
    hosts::gameEntry().launch();
    engine::seedRandom(setup.seed);
    before();
    auto& director = engine::Director::getInstance();
    if (draws || director.hasAfterFrameHook() || director.getRenderer()) hosts::prefetchPictures();
    headless::PlayResult r = headless::Player({"", 0, options.progress}).run(script);
    // The host's tear-down without clearing the probes: the game installs them once a process.
    auto& d = director;
    d.setRenderer(nullptr);
    d.setAfterFrameHook(nullptr);
    d.reset();
    engine::EventDispatcher::getInstance().reset();
    engine::HostBridge::getInstance().reset();
    engine::AudioEngine::getInstance().reset();
    dropCaches();
    hosts::removeTree(save);
    return r;
}

}  // namespace gameplay
