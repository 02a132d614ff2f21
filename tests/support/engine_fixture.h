// Shared fixture: a fresh director, clock, timers and store for each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

// The build folder (DUSTERKIN_BUILD_DIR, set by CTest), else the current folder.
std::string buildDir();
// The whole file as it is on disk, empty when it cannot be read.
std::string slurp(const std::string& path);
// The end-to-end scripts of tests/e2e, sorted by name.
std::vector<std::filesystem::path> e2eScripts();

// Makes a unique empty folder under the system temp folder.
std::string makeTempDir(const std::string& prefix);

// Where a test writes a picture for a person to look at: test_outputs/ in the build folder
// (DUSTERKIN_BUILD_DIR, set by CTest), else a fresh temp folder; never the source tree.
std::string picturePath(const std::string& name);

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& needle) const;

private:
    std::vector<std::string> _lines;
    engine::LogSink _old;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs a new scene and enters it (one frame).
    engine::Scene* startScene();
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop();
    }
    std::string _tmp;
};

}  // namespace testing_support
