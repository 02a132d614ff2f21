// TEMPORARY: see ItemServices.h.
#include "GUI/Item/ItemServices.h"

#include "Entity/AniList.h"
#include "Entity/SoundList.h"
#include "engine/audio.h"

#if !__has_include("engine/timeline.h")
// Nothing makes a timeline until the real one exists.
namespace engine {
Timeline* Timeline::createFromFile(const std::string&) { return nullptr; }
void Timeline::gotoFrameAndPause(int) {}
void Timeline::play(const std::string&, bool) {}
bool Timeline::isPlaying() const { return false; }
int Timeline::getCurrentFrame() const { return 0; }
void Timeline::setLastFrameCallFunc(std::function<void()>) {}
void Timeline::clearLastFrameCallFunc() {}
void Timeline::setFrameEventCallFunc(std::function<void(const std::string&, Node*)>) {}
void Timeline::clearFrameEventCallFunc() {}
bool Timeline::isAnimationInfoExists(const std::string&) const { return false; }
}  // namespace engine
#endif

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
