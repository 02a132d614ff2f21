/*
 * Loads the sound rows once into a vector and answers queries by scanning it in file order. The
 * list owns the sounds; callers get plain pointers they must not delete.
 */
#include "Entity/SoundList.h"

#include "Entity/RecordReader.h"
#include "framework/ConfigDataCenter.h"

SoundList* SoundList::getInstance() {
    static SoundList* s_instance = nullptr;
    if (!s_instance) s_instance = new SoundList(ConfigDataCenter::getInstance()->sound());
    return s_instance;
}

// A null root leaves the list empty, and repeated ids are all stored.
SoundList::SoundList(const JsonValue* root) {
    forEachRecord<Sound>(root, ConfigDataCenter::kSound,
                         [this](std::unique_ptr<Sound> s) { _sounds.push_back(std::move(s)); });
}

SoundList::~SoundList() = default;

const Sound* SoundList::getSoundByID(int soundId) const {
    for (const auto& s : _sounds)
        if (s->SoundID == soundId) return s.get();
    return nullptr;
}

std::vector<const Sound*> SoundList::getSoundListByScene(int sceneId) const {
    std::vector<const Sound*> out;
    for (const auto& s : _sounds)
        if (s->SceneID == sceneId) out.push_back(s.get());
    return out;
}

// Includes rows with a repeated id, which getSoundByID would not reach.
std::vector<const Sound*> SoundList::getAllSounds() const {
    std::vector<const Sound*> out;
    for (const auto& s : _sounds) out.push_back(s.get());
    return out;
}
