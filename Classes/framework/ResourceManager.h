// Sprite sheets by resource scene (config/Gather.json) and the delayed clear of unused textures.
#pragma once
#include <memory>
#include <vector>

#include "Entity/Resource.h"
#include "engine/ref.h"

class ResourceManager : public engine::Ref {
public:
    // Key of the pending texture clear on the scheduler.
    static constexpr const char* kClearKey = "SCHEDULE_CLEAR";
    static constexpr float kClearDelay = 0.02f;

    // Created on first use from config/Gather.json; never freed.
    static ResourceManager* getInstance();

    // Over the root of a sheet table (null or not an array: no sheets).
    explicit ResourceManager(const JsonValue* root);
    ~ResourceManager() override;

    std::vector<const Resource*> getResourceListByScene(int scene) const;
    // Adds the frames of each sheet of the scene ("<File>.plist"); rows without a file are skipped.
    void loadResourceByScene(int scene);
    // Removes them; with `clear` the texture clear follows as delayClearMemory schedules it.
    void removeResourceByScene(int scene, bool clear);
    // Unused textures leave the cache 0.02 s later; one pending clear at a time.
    void delayClearMemory();
    const Resource* getResourceByResourceID(int id) const;
    void loadResourceByResourceID(int id);
    std::vector<const Resource*> getAllResource() const;

private:
    std::vector<std::unique_ptr<Resource>> _resources;
};
