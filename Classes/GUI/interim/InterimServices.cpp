// INTERIM: see InterimServices.h. Delete with it once the real resource service is in main.
#include "GUI/interim/InterimServices.h"

#include <string>
#include <vector>

#include "Entity/Resource.h"
#include "framework/ConfigDataCenter.h"
#include "engine/engine.h"

using namespace engine;

// The instance is built on the first call and never deleted, so a window destroyed late can still
// ask it for a sweep.
ResourceManager* ResourceManager::getInstance() {
    static ResourceManager* r = new ResourceManager();
    return r;
}
namespace {
// Reads the configuration table afresh on each call; a null document or one that is not an array
// gives an empty list, so loading and removing then do nothing. A matching row with File "a" gives
// "a.plist".
std::vector<std::string> sheetsOf(int scene) {
    std::vector<std::string> out;
    const JsonDocument* doc = ConfigDataCenter::getInstance()->gather();
    if (!doc || !doc->IsArray()) return out;
    for (const auto& row : doc->GetArray()) {
        if (!row.IsObject()) continue;
        Resource r(row);
        if (r.Scene == scene && !r.File.empty()) out.push_back(r.File + ".plist");
    }
    return out;
}
}  // namespace
void ResourceManager::loadResourceByScene(int scene) {
    for (const auto& s : sheetsOf(scene)) SpriteFrameCache::getInstance().addSpriteFramesWithFile(s);
}
// Frames go first, so a texture that nothing else holds counts as unused by the time the delayed
// sweep runs.
void ResourceManager::removeResourceByScene(int scene, bool clear) {
    for (const auto& s : sheetsOf(scene)) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(s);
    if (clear) delayClearMemory();
}
void ResourceManager::delayClearMemory() {
    Scheduler::getInstance().scheduleOnce([](float) { TextureCache::getInstance().removeUnusedTextures(); }, this,
                                          0.02f, "schedule_clear");
}

