/*
 * Checks and cleans audio requests, then hands them to a replaceable backend that does the actual
 * work. File names are resolved to full paths first, and a name that cannot be resolved does not
 * reach the backend. The music and effects volumes are kept here as well, so they outlast a change
 * of backend.
 */
#include "engine/audio.h"

#include <cmath>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {
namespace {

// Volumes outside [0, 1] are clamped; a value that is not a number keeps the old one.
bool sanitizeVolume(float& v, float old, const char* what) {
    // This test comes first because every ordered comparison with NaN is false, so the clamps
    // below would let it through.
    if (std::isnan(v)) {
        log("audio: %s volume is not a number; keeping %g", what, old);
        v = old;
        return false;
    }
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return true;
}

// For pitch, limited to 0.01 to 100 with fallback 1, an input of 0 gives 0.01, 250 gives 100 and
// NaN gives 1.
float sanitized(float v, float lo, float hi, float fallback) {
    if (std::isnan(v)) return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine a;
    return a;
}

AudioEngine::AudioEngine() : _backend(std::make_unique<RecordingAudioBackend>()) {}

// Null is accepted and turns playback into a no-op, with playEffect returning 0. A new backend
// gets the stored volumes at once, so it starts at the levels already set.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = std::move(backend);
    if (_backend) {
        _backend->setMusicVolume(_musicVolume);
        _backend->setEffectsVolume(_effectsVolume);
    }
}

RecordingAudioBackend* AudioEngine::recording() const {
    return dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

// The old backend is destroyed here, so pointers obtained from recording() become invalid. Handles
// start again at 1 and may repeat ones given out earlier.
void AudioEngine::reset() {
    _backend = std::make_unique<RecordingAudioBackend>();
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    _lastHandle = 0;
}

// An empty result means failure and has already been logged, so callers just return.
std::string AudioEngine::resolve(const std::string& file, const char* what) const {
    if (file.empty()) {
        log("audio: %s with an empty file name, nothing played", what);
        return {};
    }
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) log("audio: %s: file \"%s\" not found", what, file.c_str());
    return full;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!_backend) return;
    std::string path = resolve(file, "playBackgroundMusic");
    if (path.empty()) return;
    _backend->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (_backend) _backend->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() const { return _backend && _backend->isMusicPlaying(); }

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (!_backend) return;
    std::string path = resolve(file, "preloadBackgroundMusic");
    if (!path.empty()) _backend->preloadMusic(file, path);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (!sanitizeVolume(volume, _musicVolume, "music")) return;
    _musicVolume = volume;
    if (_backend) _backend->setMusicVolume(volume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!_backend) return 0;
    std::string path = resolve(file, "playEffect");
    if (path.empty()) return 0;
    EffectParams p;
    p.loop = loop;
    p.pitch = sanitized(pitch, 0.01f, 100.0f, 1.0f);
    p.pan = sanitized(pan, -1.0f, 1.0f, 0.0f);
    p.gain = sanitized(gain, 0.0f, 1.0f, 1.0f);
    // After the largest unsigned value the first increment wraps to 0 and the second gives 1. The
    // number is used up even if the backend then refuses the effect.
    if (++_lastHandle == 0) ++_lastHandle;  // 0 means "no effect"
    return _backend->playEffect(_lastHandle, file, path, p) ? _lastHandle : 0;
}

void AudioEngine::stopEffect(unsigned handle) {
    if (_backend && handle != 0) _backend->stopEffect(handle);
}

void AudioEngine::stopAllEffects() {
    if (_backend) _backend->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (!_backend) return;
    std::string path = resolve(file, "preloadEffect");
    if (!path.empty()) _backend->preloadEffect(file, path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!_backend || file.empty()) return;
    // Unloading what was never found is not worth a log line.
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path.empty()) _backend->unloadEffect(file, path);
}

void AudioEngine::setEffectsVolume(float volume) {
    if (!sanitizeVolume(volume, _effectsVolume, "effects")) return;
    _effectsVolume = volume;
    if (_backend) _backend->setEffectsVolume(volume);
}

}  // namespace engine
