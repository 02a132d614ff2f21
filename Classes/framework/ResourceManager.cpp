/*
 * Holds the sheet table and turns a scene number or resource id into sprite frame loads and
 * removals. Records are read once in the constructor and owned by _resources; lookups hand out
 * plain pointers to them. Removing a scene drops its frames first and can then schedule a delayed
 * sweep of unused textures, tied to this object as the scheduler target.
 */
#include "framework/ResourceManager.h"

#include "Entity/RecordReader.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "framework/ConfigDataCenter.h"

namespace {
std::string sheetOf(const Resource& r) { return r.File + ".plist"; }
}  // namespace

ResourceManager* ResourceManager::getInstance() {
    static ResourceManager* s_instance = nullptr;
    if (!s_instance) s_instance = new ResourceManager(ConfigDataCenter::getInstance()->gather());
    return s_instance;
}

ResourceManager::ResourceManager(const JsonValue* root) {
    // Nothing changes _resources after this, so the pointers the lookups return stay valid as long
    // as the manager does.
    forEachRecord<Resource>(root, ConfigDataCenter::kGather,
                            [this](std::unique_ptr<Resource> r) { _resources.push_back(std::move(r)); });
}

// A clear may still be pending with this object as its target, so it is withdrawn before the
// object goes.
ResourceManager::~ResourceManager() { engine::Scheduler::getInstance().unscheduleAllForTarget(this); }

std::vector<const Resource*> ResourceManager::getResourceListByScene(int scene) const {
    std::vector<const Resource*> out;
    for (const auto& r : _resources)
        if (r->Scene == scene) out.push_back(r.get());
    return out;
}

void ResourceManager::loadResourceByScene(int scene) {
    for (const Resource* r : getResourceListByScene(scene))
        if (!r->File.empty()) engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetOf(*r));
}

void ResourceManager::removeResourceByScene(int scene, bool clear) {
    for (const Resource* r : getResourceListByScene(scene))
        if (!r->File.empty()) engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheetOf(*r));
    // Comes after the loop so that the scene's frames have already been removed when the textures
    // are checked for use.
    if (clear) delayClearMemory();
}

void ResourceManager::delayClearMemory() {
    engine::Scheduler::getInstance().schedule(
        [](float) { engine::TextureCache::getInstance().removeUnusedTextures(); }, this, kClearDelay, 0, 0, false,
        kClearKey);
}

const Resource* ResourceManager::getResourceByResourceID(int id) const {
    // If two rows share an id, the one earlier in _resources wins.
    for (const auto& r : _resources)
        if (r->ID == id) return r.get();
    return nullptr;
}

void ResourceManager::loadResourceByResourceID(int id) {
    const Resource* r = getResourceByResourceID(id);
    if (r && !r->File.empty()) engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetOf(*r));
}

std::vector<const Resource*> ResourceManager::getAllResource() const {
    std::vector<const Resource*> out;
    for (const auto& r : _resources) out.push_back(r.get());
    return out;
}
