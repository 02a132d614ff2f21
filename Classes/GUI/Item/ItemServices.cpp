// TEMPORARY: see ItemServices.h.
#include "GUI/Item/ItemServices.h"

#include "Entity/AniList.h"
#include "Entity/SoundList.h"
#include "engine/audio.h"

namespace itemsvc {

namespace {
unsigned s_loopHandle = 0;
}

void playSound(int soundId, bool remember, bool loop) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(soundId);
    if (!sound) return;
    const std::string file = sound->soundFile();
    if (file.empty()) return;
    unsigned handle = engine::AudioEngine::getInstance().playEffect(file, loop);
    if (remember) s_loopHandle = handle;
}

void stopSound() {
    if (s_loopHandle) engine::AudioEngine::getInstance().stopEffect(s_loopHandle);
    s_loopHandle = 0;
    engine::AudioEngine::getInstance().stopAllEffects();
}

engine::Node* loadAnimationNode(int aniId) {
    const Ani* ani = AniList::getInstance()->getAniByID(aniId);
    if (!ani) return nullptr;
    return nullptr;  // until the layout reader is in main
}

engine::Timeline* loadTimeline(int aniId, bool play, bool loop) {
    const Ani* ani = AniList::getInstance()->getAniByID(aniId);
    if (!ani) return nullptr;
    engine::Timeline* timeline = engine::Timeline::createFromFile(ani->FilePath);
    if (!timeline) return nullptr;
    timeline->gotoFrameAndPause(0);
    if (play && !ani->AniName.empty()) timeline->play(ani->AniName, loop);
    return timeline;
}

engine::Node* createOneShotParticle(const std::string&) { return nullptr; }  // until particles are in main

}  // namespace itemsvc
