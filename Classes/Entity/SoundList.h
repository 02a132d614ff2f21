// The sound table (config/Sound.json), loaded once on first use.
#pragma once
#include <memory>
#include <vector>

#include "Entity/Sound.h"
#include "engine/ref.h"

class SoundList : public engine::Ref {
public:
    static SoundList* getInstance();

    explicit SoundList(const JsonValue* root);
    ~SoundList() override;

    // The first sound in file order with the id, or null.
    const Sound* getSoundByID(int soundId) const;
    std::vector<const Sound*> getSoundListByScene(int sceneId) const;
    std::vector<const Sound*> getAllSounds() const;

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};
