/*
 * An audio backend that produces no sound: it notes each command it gets and works out what would
 * be playing from the engine clock and the durations it was told. Commands both append to the call
 * list and change a small model of the current music and the effects by handle. Questions about
 * playing are answered from that model, and the text and count queries from the list. In silent
 * mode the list stays empty while the model goes on working.
 */
#include <algorithm>
#include <iterator>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

// The engine owns the backend; the reference returned is only good while the engine keeps it
// installed.
RecordingAudioBackend& RecordingAudioBackend::install() {
    auto* b = new RecordingAudioBackend();
    AudioEngine::getInstance().setBackend(std::unique_ptr<AudioBackend>(b));
    b->clearCalls();  // the volume hand-over is not the caller's doing
    return *b;
}

RecordingAudioBackend& RecordingAudioBackend::installSilent() {
    RecordingAudioBackend& b = install();
    b._keepsCalls = false;
    return b;
}

// Returns the entry for the caller to fill in, which must happen before the next record(). In
// silent mode all commands share one scratch entry, reset here so that no field carries over from
// the command before.
RecordingAudioBackend::Call& RecordingAudioBackend::record(const std::string& op) {
    if (_keepsCalls) {
        _calls.emplace_back();
    } else {
        _unkept = Call();
    }
    Call& c = _keepsCalls ? _calls.back() : _unkept;
    c.op = op;
    c.time = Clock::now();
    return c;
}

void RecordingAudioBackend::setDuration(const std::string& file, double seconds) {
    _durations[file] = seconds;
}

// A file without a set duration counts as 1 second long. The lookup happens at each question, so
// setDuration also affects sounds already started.
double RecordingAudioBackend::durationOf(const std::string& file) const {
    auto it = _durations.find(file);
    return it == _durations.end() ? 1.0 : it->second;
}

// The end itself no longer counts: an effect started at 10 with duration 1 plays at 10.9 but not
// at 11. A looped one plays until it is stopped.
bool RecordingAudioBackend::playingAt(const Effect& e, double now) const {
    if (e.stopped) return false;
    if (e.params.loop) return true;
    return now < e.start + durationOf(e.file);
}

void RecordingAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    Call& c = record("playMusic");
    c.file = name;
    c.path = path;
    c.params.loop = loop;
    _music = name;
    _musicLoop = loop;
    _musicOn = true;
    // Taken from the call, so that the list and the model agree on the starting moment.
    _musicStart = c.time;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record("stopMusic").releaseData = releaseData;
    _musicOn = false;
    // _music keeps its name after a stop, so this also works for music that has already ended.
    if (releaseData) _preloadedMusic.erase(_music);
}

bool RecordingAudioBackend::musicPlayingNow() const {
    if (!_musicOn) return false;
    return _musicLoop || Clock::now() < _musicStart + durationOf(_music);
}

bool RecordingAudioBackend::isMusicPlaying() { return musicPlayingNow(); }

std::string RecordingAudioBackend::currentMusic() const { return musicPlayingNow() ? _music : std::string(); }

void RecordingAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
    Call& c = record("preloadMusic");
    c.file = name;
    c.path = path;
    _preloadedMusic.insert(name);
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume").volume = volume;
    _musicVolume = volume;
}

// Accepts every effect. A handle used twice is logged, and the new effect replaces the old one.
bool RecordingAudioBackend::playEffect(unsigned handle, const std::string& name, const std::string& path,
                                       const EffectParams& params) {
    Call& c = record("playEffect");
    c.file = name;
    c.path = path;
    c.handle = handle;
    c.params = params;
    if (_effects.count(handle)) log("audio: recording backend got handle %u twice", handle);
    // Stopping only marks an effect, so without this sweep the map would grow with each effect
    // played. When calls are kept, finished effects stay too and effectFile can still name them.
    if (!_keepsCalls) {
        for (auto it = _effects.begin(); it != _effects.end();)
            it = playingAt(it->second, c.time) ? std::next(it) : _effects.erase(it);
    }
    _effects[handle] = Effect{name, params, c.time, false};
    return true;
}

// An unknown handle is still recorded but changes nothing else.
void RecordingAudioBackend::stopEffect(unsigned handle) {
    record("stopEffect").handle = handle;
    auto it = _effects.find(handle);
    if (it != _effects.end()) it->second.stopped = true;
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    for (auto& kv : _effects) kv.second.stopped = true;
}

void RecordingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    Call& c = record("preloadEffect");
    c.file = name;
    c.path = path;
    _preloadedEffects.insert(name);
}

void RecordingAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    Call& c = record("unloadEffect");
    c.file = name;
    c.path = path;
    _preloadedEffects.erase(name);
    // Like a mixer freeing the sample: whatever plays it stops.
    for (auto& kv : _effects)
        if (kv.second.file == name) kv.second.stopped = true;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    _effectsVolume = volume;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned handle) const {
    auto it = _effects.find(handle);
    return it != _effects.end() && playingAt(it->second, Clock::now());
}

std::vector<unsigned> RecordingAudioBackend::playingEffects() const {
    std::vector<unsigned> out;
    // One reading of the clock judges all effects at the same moment.
    double now = Clock::now();
    for (const auto& kv : _effects)
        if (playingAt(kv.second, now)) out.push_back(kv.first);
    return out;
}

std::string RecordingAudioBackend::effectFile(unsigned handle) const {
    auto it = _effects.find(handle);
    return it == _effects.end() ? std::string() : it->second.file;
}

// Gain times the common effects volume, so 0.5 at volume 0.8 gives 0.4; an effect that is over or
// unknown gives 0. The check also guarantees that at() finds the handle.
float RecordingAudioBackend::effectVolume(unsigned handle) const {
    if (!isEffectPlaying(handle)) return 0;
    return _effects.at(handle).params.gain * _effectsVolume;
}

// One line per call, such as "playEffect(shot.wav loop=0 pitch=1.2 #7)". Pitch, pan and gain
// appear only when they differ from their neutral values, and paths are left out.
std::vector<std::string> RecordingAudioBackend::callStrings() const {
    std::vector<std::string> out;
    out.reserve(_calls.size());
    for (const Call& c : _calls) {
        std::string s = c.op + "(";
        if (c.op == "playEffect") {
            s += formatString("%s loop=%d", c.file.c_str(), c.params.loop ? 1 : 0);
            if (c.params.pitch != 1.0f) s += formatString(" pitch=%g", c.params.pitch);
            if (c.params.pan != 0.0f) s += formatString(" pan=%g", c.params.pan);
            if (c.params.gain != 1.0f) s += formatString(" gain=%g", c.params.gain);
            s += formatString(" #%u", c.handle);
        } else if (c.op == "playMusic") {
            s += formatString("%s loop=%d", c.file.c_str(), c.params.loop ? 1 : 0);
        } else if (c.op == "stopEffect") {
            s += formatString("#%u", c.handle);
        } else if (c.op == "stopMusic") {
            if (c.releaseData) s += "release";
        } else if (c.op == "setMusicVolume" || c.op == "setEffectsVolume") {
            s += formatString("%g", c.volume);
        } else {
            // Preloads and unloads show their name; stopAllEffects sets no file and comes out as
            // "stopAllEffects()".
            s += c.file;
        }
        out.push_back(s + ")");
    }
    return out;
}

// Names in the order played, with repeats; stopped and finished effects are included because the
// call list is read, not the model.
std::vector<std::string> RecordingAudioBackend::effectsPlayed() const {
    std::vector<std::string> out;
    for (const Call& c : _calls)
        if (c.op == "playEffect") out.push_back(c.file);
    return out;
}

std::vector<std::string> RecordingAudioBackend::musicPlayed() const {
    std::vector<std::string> out;
    for (const Call& c : _calls)
        if (c.op == "playMusic") out.push_back(c.file);
    return out;
}

// `op` must match the recorded method name exactly, as in "playEffect"; in silent mode the count
// is 0.
size_t RecordingAudioBackend::countOf(const std::string& op) const {
    return (size_t)std::count_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.op == op; });
}

}  // namespace engine
