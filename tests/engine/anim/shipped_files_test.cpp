// Every particle, skeleton and armature file of the asset pack reads without a complaint.
#include "engine/anim/shipped_files.h"

using namespace engine;
using anim_testing::shippedFilesEndingWith;
using testing_support::LogCapture;

namespace {

// Names come relative to res/, so they resolve only under the resource root that the fixture sets.
std::string text(const std::string& name) { return FileUtils::getInstance().getStringFromFile(name); }

}  // namespace

class ShippedAnimationFiles : public anim_testing::ShippedFilesTest {};

TEST_F(ShippedAnimationFiles, ParticleFilesReadCleanly) {
    for (const std::string& f : shippedFilesEndingWith(".plist")) {
        // Other tools' files share the ending, so the content decides and these are passed over
        // before any log is captured.
        if (text(f).find("\"frames\"") != std::string::npos) continue;  // a sprite sheet
        SCOPED_TRACE(f);
        // Built anew for each file, so a complaint counts against the file that caused it.
        LogCapture log;
        ParticleSystem* p = ParticleSystem::create(f);
        EXPECT_TRUE(p->isLoaded());
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(ShippedAnimationFiles, SkeletonsReadCleanly) {
    for (const std::string& atlas : shippedFilesEndingWith(".atlas")) {
        SCOPED_TRACE(atlas);
        // The 6 is the length of ".atlas": "a/b.atlas" gives "a/b.json", so a skeleton pair must
        // share folder and base name.
        std::string json = atlas.substr(0, atlas.size() - 6) + ".json";
        LogCapture log;
        auto* s = SkeletonAnimation::createWithJsonFile(json, atlas, 1.0f);
        EXPECT_TRUE(s->isLoaded());
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(ShippedAnimationFiles, ArmatureFilesReadCleanly) {
    for (const std::string& f : shippedFilesEndingWith(".json")) {
        // The .json ending also covers the skeletons of the test above; a file without this key is
        // not handed to the armature reader.
        if (text(f).find("\"armatures\"") == std::string::npos) continue;
        SCOPED_TRACE(f);
        LogCapture log;
        ArmatureDataManager::getInstance().addArmatureFileInfo(f);
        EXPECT_TRUE(ArmatureDataManager::getInstance().isArmatureFileLoaded(f));
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    }
}
