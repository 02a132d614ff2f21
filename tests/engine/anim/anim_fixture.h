// Fixture for the animation players: resources from tests/engine/anim/files and a running scene.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/engine_fixture.h"

namespace anim_testing {

// A test whose resource root (and only search path) is `root`; the animation caches are emptied after it.
class RootedTest : public testing_support::EngineTest {
protected:
    explicit RootedTest(std::string root) : _root(std::move(root)) {}
    void SetUp() override {
        EngineTest::SetUp();
        auto& fu = engine::FileUtils::getInstance();
        _oldRoot = fu.getResourceRoot();
        _oldPaths = fu.getSearchPaths();
        fu.setResourceRoot(_root);
        fu.setSearchPaths({""});
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::ArmatureDataManager::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::AnimationCache::getInstance().removeAll();
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(_oldRoot);
        fu.setSearchPaths(_oldPaths);
    }

private:
    std::string _root, _oldRoot;
    std::vector<std::string> _oldPaths;
};

class AnimTest : public RootedTest {
protected:
    AnimTest() : RootedTest(std::string(DUSTERKIN_RES_DIR) + "/tests/engine/anim/files") {}
    void SetUp() override {
        RootedTest::SetUp();
        scene = startScene();
        base = engine::Director::getInstance().getTotalFrames();
    }
    // Frames run since SetUp (or since the last mark()).
    int frameNo() const { return (int)(engine::Director::getInstance().getTotalFrames() - base); }
    void mark() { base = engine::Director::getInstance().getTotalFrames(); }
    // A file written into the test's temporary folder, found through the search path.
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = _tmp + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        return path;
    }

    engine::Scene* scene = nullptr;
    uint64_t base = 0;
};

}  // namespace anim_testing
