/*
 * Plays music and effects by id, gated by a sound-on flag that is loaded from SaveManage at
 * construction and saved back by setSoundOn. An id is looked up in the sound table, and the file
 * found there goes to the audio engine. playSound can also remember a request: _loopHandle,
 * _loopFlag and _rememberedId describe the latest one, which setSoundOn uses to resume a loop,
 * while _loopMap holds looping handles by id for the stop methods.
 */
#include "framework/SoundManage.h"

#include "Entity/SoundList.h"
#include "engine/audio.h"
#include "framework/SaveManage.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

SoundManage::SoundManage() : SoundManage(SoundList::getInstance()) {}

SoundManage::SoundManage(const SoundList* table) : _table(table) {
    // With nothing saved yet, sound starts on.
    _isSoundOn = SaveManage::getInstance()->getBoolSave(SAVE_ID_IS_SOUND_ON, true);
}

// The file of a sound id; empty for an unknown id or a row without a file ("null"), which never
// reaches the audio engine.
std::string SoundManage::fileOf(int soundId) const {
    const Sound* s = _table->getSoundByID(soundId);
    return s ? s->soundFile() : std::string();
}

void SoundManage::playMusic(int soundId) {
    if (!_isSoundOn) return;
    const std::string file = fileOf(soundId);
    if (!file.empty()) audio().playBackgroundMusic(file, true);
}

void SoundManage::stopMusic() { audio().stopBackgroundMusic(false); }

unsigned SoundManage::playSound(int soundId, bool remember, bool loop) {
    if (!_isSoundOn) {
        if (remember) {
            // _loopHandle is left alone here, since no effect was started to give a new one.
            _loopFlag = loop;
            _rememberedId = soundId;
        }
        return 0;
    }
    const Sound* s = _table->getSoundByID(soundId);
    if (!s) return 0;
    const std::string file = s->soundFile();
    // A row without a file gives handle 0, and a remembered request then stores that 0 as well.
    const unsigned handle = file.empty() ? 0 : audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
    if (remember) {
        _loopHandle = handle;
        _loopFlag = loop;
        _rememberedId = soundId;
        if (loop) _loopMap.emplace(soundId, handle);
    }
    return handle;
}

void SoundManage::stopSound() {
    if (_isSoundOn && _loopHandle != 0) {
        audio().stopEffect(_loopHandle);
        // Clearing the handle keeps setSoundOn from resuming an effect that was stopped by
        // request.
        _loopHandle = 0;
    }
    audio().stopAllEffects();
}

void SoundManage::stopSound(int soundId) {
    if (_isSoundOn) {
        auto it = _loopMap.find(soundId);
        if (it != _loopMap.end()) {
            audio().stopEffect(it->second);
            _loopMap.erase(it);
        }
    }
    audio().stopAllEffects();
}

void SoundManage::stopAllSound() {
    for (const auto& entry : _loopMap) audio().stopEffect(entry.second);
    _loopMap.clear();
    audio().stopAllEffects();
}

void SoundManage::setSoundOn(bool on) {
    const bool wasOn = _isSoundOn;
    // Set before the branches, because playSound below would start nothing while the flag is still
    // false.
    _isSoundOn = on;
    if (wasOn) {
        if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic(false);
        // The handle is kept though its effect has stopped: a non-zero value is what tells the
        // next switch-on that there is a loop to resume.
        if (_loopHandle != 0) audio().stopEffect(_loopHandle);
    } else {
        if (on) {
            const std::string music = fileOf(_defaultScene == 0 ? RES_SOUND_MUSIC_HOME : RES_SOUND_MUSIC_GAME);
            if (!music.empty()) audio().playBackgroundMusic(music, true);
        }
        // Playing with remember set again replaces the handle of the stopped effect with the new
        // one.
        if (_loopHandle != 0 && _loopFlag) playSound(_rememberedId, true, true);
    }
    SaveManage::getInstance()->setBoolSave(SAVE_ID_IS_SOUND_ON, on);
}

void SoundManage::setBackgroundMusicVolume(float volume) { audio().setBackgroundMusicVolume(volume); }
float SoundManage::getBackgroundMusicVolume() const { return audio().getBackgroundMusicVolume(); }
void SoundManage::setEffectsVolume(float volume) { audio().setEffectsVolume(volume); }
float SoundManage::getEffectsVolume() const { return audio().getEffectsVolume(); }

void SoundManage::preLoadByScene(int sceneId) {
    for (const Sound* s : _table->getSoundListByScene(sceneId)) {
        const std::string file = s->soundFile();
        if (file.empty()) continue;
        if (s->IsMusic)
            audio().preloadBackgroundMusic(file);
        else
            audio().preloadEffect(file);
    }
}

void SoundManage::unLoadByScene(int sceneId) {
    for (const Sound* s : _table->getSoundListByScene(sceneId)) {
        const std::string file = s->soundFile();
        // Only effects are unloaded; a preloaded music file is left with the audio engine.
        if (!s->IsMusic && !file.empty()) audio().unloadEffect(file);
    }
}
