// Every particle, skeleton and armature file of the asset pack reads without a complaint.
#include <algorithm>
#include <filesystem>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::LogCapture;
namespace fs = std::filesystem;

namespace {

const std::string kRes = std::string(DUSTERKIN_RES_DIR) + "/res";

// Returns names relative to kRes: with kRes "/x/res", the file "/x/res/a/b.plist" gives
// "a/b.plist", the + 1 cutting the slash as well. A missing folder gives an empty list. The size
// check keeps the subtraction from wrapping round on a path shorter than the ending.
std::vector<std::string> filesEndingWith(const std::string& ext) {
    std::vector<std::string> out;
    if (!fs::is_directory(kRes)) return out;
    for (const auto& e : fs::recursive_directory_iterator(kRes)) {
        std::string p = e.path().string();
        if (e.is_regular_file() && p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(p.substr(kRes.size() + 1));
    }
    // The directory iterator promises no order; sorting gives the files in the same order on each
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

std::string text(const std::string& name) { return FileUtils::getInstance().getStringFromFile(name); }

}  // namespace

class ShippedAnimationFiles : public testing_support::EngineTest {
protected:
    // The file utilities are one shared instance, so the old root and search paths are saved
    // before they are replaced.
    void SetUp() override {
        EngineTest::SetUp();
        auto& fu = FileUtils::getInstance();
        _oldRoot = fu.getResourceRoot();
        _oldPaths = fu.getSearchPaths();
        fu.setResourceRoot(kRes);
        fu.setSearchPaths({""});
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Armature data sits in a shared manager and would otherwise stay loaded for later tests.
        ArmatureDataManager::getInstance().removeAll();
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(_oldRoot);
        fu.setSearchPaths(_oldPaths);
    }
    std::string _oldRoot;
    std::vector<std::string> _oldPaths;
};

TEST_F(ShippedAnimationFiles, ParticleFilesReadCleanly) {
    for (const std::string& f : filesEndingWith(".plist")) {
        if (text(f).find("\"frames\"") != std::string::npos) continue;  // a sprite sheet
        SCOPED_TRACE(f);
        // A new capture for each file, so a complaint counts against the file named in the trace.
        LogCapture log;
        ParticleSystem* p = ParticleSystem::create(f);
        EXPECT_TRUE(p->isLoaded());
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(ShippedAnimationFiles, SkeletonsReadCleanly) {
    for (const std::string& atlas : filesEndingWith(".atlas")) {
        SCOPED_TRACE(atlas);
        // 6 is the length of ".atlas": "a/b.atlas" becomes "a/b.json", so a skeleton needs both
        // files under the same name.
        std::string json = atlas.substr(0, atlas.size() - 6) + ".json";
        LogCapture log;
        auto* s = SkeletonAnimation::createWithJsonFile(json, atlas, 1.0f);
        EXPECT_TRUE(s->isLoaded());
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(ShippedAnimationFiles, ArmatureFilesReadCleanly) {
    for (const std::string& f : filesEndingWith(".json")) {
        // Skeletons use the ending .json too, so the content decides which files are armatures.
        if (text(f).find("\"armatures\"") == std::string::npos) continue;
        SCOPED_TRACE(f);
        LogCapture log;
        ArmatureDataManager::getInstance().addArmatureFileInfo(f);
        EXPECT_TRUE(ArmatureDataManager::getInstance().isArmatureFileLoaded(f));
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}
