/*
 * Gives each test a director, random sequence and save store of its own, with helpers for temp
 * folders, scripts, pictures and log lines. EngineTest::SetUp() resets the engine singletons and
 * points the store into a new temp folder; time then moves only as a test runs frames through the
 * director's main loop.
 */
#include "support/engine_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <stdlib.h>

#include <cstdlib>

namespace testing_support {

std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp() writes the unique ending over the six X characters, so it needs a writable buffer
    // that ends in a zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* p = mkdtemp(buf.data());
    // On failure the shared /tmp itself is returned, which is neither unique nor empty.
    return p ? std::string(p) : std::string("/tmp");
}

std::string buildDir() {
    const char* b = std::getenv("DUSTERKIN_BUILD_DIR");
    return b && *b ? b : ".";
}

std::string slurp(const std::string& path) {
    std::string out;
    engine::FileUtils::readFile(path, out);
    return out;
}

std::vector<std::filesystem::path> e2eScripts() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(DUSTERKIN_RES_DIR) / "tests" / "e2e"))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    // A directory iterator gives its entries in no fixed order; sorting keeps the run order the
    // same everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

std::string picturePath(const std::string& name) {
    // Worked out once per process, so that all pictures share one folder; without the static, each
    // call with no build folder set would make another temp folder.
    static const std::string base = [] {
        const char* dir = std::getenv("DUSTERKIN_BUILD_DIR");
        if (!dir || !*dir) return makeTempDir("dk-pictures");
        std::string out = std::string(dir) + "/test_outputs";
        engine::FileUtils::makeDirectories(out);
        return out;
    }();
    return base + "/" + name;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to put the old sink back.
    // Captures that overlap must end in reverse order, or a sink of a dead capture stays
    // installed.
    _old = engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
        _lines.push_back(tag.empty() ? line : "[" + tag + "] " + line);
    });
}

LogCapture::~LogCapture() { engine::setLogSink(_old); }

bool LogCapture::contains(const std::string& needle) const {
    for (const auto& l : _lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void EngineTest::SetUp() {
    auto& d = engine::Director::getInstance();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    d.setFrameSize(640, 960);
    // The design size equals the frame size, so one design unit is one pixel and positions are not
    // scaled.
    d.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::EXACT_FIT);
    // A fixed seed makes random choices repeat from run to run.
    engine::seedRandom(1);
    _tmp = makeTempDir("dk-test");
    engine::FileUtils::getInstance().setWritablePath(_tmp);
    engine::KeyValueStore::getInstance().open(_tmp + "/UserDefault.json");
    // A fresh recording audio backend and no host: tests install a TestHost when they need one.
    engine::AudioEngine::getInstance().reset();
    engine::HostBridge::getInstance().reset();
}

void EngineTest::TearDown() { engine::Director::getInstance().reset(); }

engine::Scene* EngineTest::startScene() {
    auto* s = engine::Scene::create();
    engine::Director::getInstance().runWithScene(s);
    frames(1);
    return s;
}

}  // namespace testing_support
