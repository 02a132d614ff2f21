// SDL2_mixer backend. Effects play on mixer channels; a handle owns its channel until the channel is
// given to a later effect. Pitch is not supported by the mixer and is ignored.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl_audio.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Maps a 0 to 1 volume onto the mixer's 0 to 128 scale, rounded to nearest: 0.5 gives 64, and a
// gain of 0.5 under an effects volume of 0.5 gives 32.
int mixVolume(float v) { return (int)std::lround(v * MIX_MAX_VOLUME); }

// The device is opened by the first call that plays or preloads something; volume, stop and query
// calls do not open it. _owner maps a channel to its handle and _playing maps a handle back to its
// channel, so code that changes one must keep the other in step.
class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override { close(); }
    const char* backendName() const override { return "sdl"; }

    void playMusic(const std::string& name, const std::string& path, bool loop) override {
        Mix_Music* m = music(path);
        if (!m) return;
        // Here 1 means one play-through, while Mix_PlayChannel below takes 0 for a single play
        // because it counts extra repeats.
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) logOnce("play " + path, formatString("audio: cannot play music %s: %s", path.c_str(), Mix_GetError()));
        _currentMusic = path;
    }

    void stopMusic(bool releaseData) override {
        if (_state != State::Open) return;
        Mix_HaltMusic();
        // Without releaseData the path stays in _currentMusic, so a later stopMusic(true) can
        // still free that file. The cache entry must go together with the data, or the next
        // playMusic would get a freed pointer.
        if (releaseData && !_currentMusic.empty()) {
            auto it = _music.find(_currentMusic);
            if (it != _music.end()) {
                Mix_FreeMusic(it->second);
                _music.erase(it);
            }
            _currentMusic.clear();
        }
    }

    bool isMusicPlaying() override {
        // Mix_PlayingMusic still reports paused music as playing, hence the second test.
        return _state == State::Open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    void preloadMusic(const std::string& name, const std::string& path) override { music(path); }

    void setMusicVolume(float volume) override {
        _musicVolume = volume;
        if (_state == State::Open) Mix_VolumeMusic(mixVolume(volume));
    }

    bool playEffect(unsigned handle, const std::string& name, const std::string& path,
                    const EffectParams& params) override {
        if (!open()) return true;  // silent
        Mix_Chunk* c = chunk(path);
        if (!c) return false;
        int ch = freeChannel();
        if (ch < 0) {
            logOnce("channels", formatString("audio: all %d mixer channels busy, effect %s dropped", _channels, name.c_str()));
            return false;
        }
        Mix_Volume(ch, mixVolume(params.gain * _effectsVolume));
        // Only the side away from the pan is turned down: pan 0.5 gives left 0.5 and right 1, sent
        // as 128 and 255. Full level on both sides is the mixer's setting for no panning.
        if (params.pan == 0.0f) {
            Mix_SetPanning(ch, 255, 255);
        } else {
            float l = params.pan > 0 ? 1.0f - params.pan : 1.0f;
            float r = params.pan < 0 ? 1.0f + params.pan : 1.0f;
            Mix_SetPanning(ch, (Uint8)std::lround(l * 255), (Uint8)std::lround(r * 255));
        }
        if (Mix_PlayChannel(ch, c, params.loop ? -1 : 0) < 0) {
            logOnce("play " + path, formatString("audio: cannot play effect %s: %s", path.c_str(), Mix_GetError()));
            return false;
        }
        // The channel is idle, but its finished effect may still be listed as owner. Dropping that
        // entry keeps a late stopEffect with the old handle from halting the new sound.
        if (_owner[(size_t)ch] != 0) _playing.erase(_owner[(size_t)ch]);
        _owner[(size_t)ch] = handle;
        _playing[handle] = Playing{ch, params.gain};
        return true;
    }

    void stopEffect(unsigned handle) override {
        auto it = _playing.find(handle);
        if (it == _playing.end()) return;
        int ch = it->second.channel;
        if (_owner[(size_t)ch] == handle) {
            Mix_HaltChannel(ch);
            _owner[(size_t)ch] = 0;
        }
        _playing.erase(it);
    }

    void stopAllEffects() override {
        if (_state != State::Open) return;
        Mix_HaltChannel(-1);
        _playing.clear();
        std::fill(_owner.begin(), _owner.end(), 0u);
    }

    void preloadEffect(const std::string& name, const std::string& path) override { chunk(path); }

    void unloadEffect(const std::string& name, const std::string& path) override {
        auto it = _chunks.find(path);
        if (it == _chunks.end()) return;
        // Mix_GetChunk gives the last chunk put on a channel, even after it finished, so idle
        // channels are cleared here too. This has to come before Mix_FreeChunk, while the chunk's
        // samples still exist.
        for (int ch = 0; ch < _channels; ++ch) {
            if (Mix_GetChunk(ch) != it->second) continue;
            Mix_HaltChannel(ch);
            if (_owner[(size_t)ch] != 0) _playing.erase(_owner[(size_t)ch]);
            _owner[(size_t)ch] = 0;
        }
        Mix_FreeChunk(it->second);
        _chunks.erase(it);
    }

    void setEffectsVolume(float volume) override {
        _effectsVolume = volume;
        if (_state != State::Open) return;
        // Finished effects stay in _playing until their channel is reused, so Mix_Playing filters
        // them out. The level is worked out from the stored gain each time, so repeated volume
        // changes do not compound.
        for (const auto& kv : _playing)
            if (_owner[(size_t)kv.second.channel] == kv.first && Mix_Playing(kv.second.channel))
                Mix_Volume(kv.second.channel, mixVolume(kv.second.gain * volume));
    }

private:
    // Silent means that opening failed, and it is final: open() refuses at once, and close()
    // resets only an Open backend.
    enum class State { Unopened, Open, Silent };
    struct Playing {
        int channel;
        float gain;
    };

    // Each kind of trouble with each file is told once.
    void logOnce(const std::string& key, const std::string& line) {
        if (_reported.insert(key).second) log("%s", line.c_str());
    }

    bool open() {
        if (_state == State::Open) return true;
        if (_state == State::Silent) return false;
        // Set before the first attempt, so that each early return below leaves the backend silent
        // and later sounds do not try the device again.
        _state = State::Silent;
        // _initedSubsystem records whether this backend started the audio subsystem itself, so
        // that shutdown undoes only its own start.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                log("audio: no sound device (%s); playing silently", SDL_GetError());
                return false;
            }
            _initedSubsystem = true;
        }
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log("audio: no Ogg decoder (%s)", Mix_GetError());
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: cannot open the sound device (%s); playing silently", Mix_GetError());
            Mix_Quit();
            if (_initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            _initedSubsystem = false;
            return false;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver && std::strcmp(driver, "dummy") == 0) log("audio: dummy sound driver, nothing will be heard");
        _channels = Mix_AllocateChannels(kFirstChannels);
        // _owner keeps one slot per mixer channel, because it is indexed by channel number
        // throughout.
        _owner.assign((size_t)_channels, 0u);
        Mix_VolumeMusic(mixVolume(_musicVolume));
        _state = State::Open;
        return true;
    }

    void close() {
        if (_state != State::Open) return;
        // Playback stops before the data is freed, and the data is freed while the mixer is still
        // open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& kv : _chunks) Mix_FreeChunk(kv.second);
        for (auto& kv : _music) Mix_FreeMusic(kv.second);
        _chunks.clear();
        _music.clear();
        Mix_CloseAudio();
        Mix_Quit();
        if (_initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _state = State::Unopened;
    }

    Mix_Music* music(const std::string& path) {
        return cached(_music, path, "music", [](const char* file) { return Mix_LoadMUS(file); });
    }

    Mix_Chunk* chunk(const std::string& path) {
        return cached(_chunks, path, "effect", [](const char* file) { return Mix_LoadWAV(file); });
    }

    // The loaded file from the cache, loaded on first use; null (logged once) when it does not load.
    template <class T, class Load>
    T* cached(std::map<std::string, T*>& cache, const std::string& path, const char* what, Load load) {
        // A failed load is not cached, so the next request tries the file again.
        if (!open()) return nullptr;
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        T* loaded = load(path.c_str());
        if (!loaded) {
            logOnce("load " + path, formatString("audio: cannot load %s %s: %s", what, path.c_str(), Mix_GetError()));
            return nullptr;
        }
        cache[path] = loaded;
        return loaded;
    }

    // A channel with nothing playing; grows the mixer when all are busy.
    int freeChannel() {
        for (int ch = 0; ch < _channels; ++ch)
            if (!Mix_Playing(ch)) return ch;
        if (_channels >= kMaxChannels) return -1;
        // The old count is also the index of the first new channel: with 32 busy channels the
        // mixer grows to 64 and channel 32 is returned. At 256 there is no more growth and the
        // caller gets -1.
        int first = _channels;
        _channels = Mix_AllocateChannels(std::min(_channels * 2, kMaxChannels));
        _owner.resize((size_t)_channels, 0u);
        return first < _channels ? first : -1;
    }

    State _state = State::Unopened;
    bool _initedSubsystem = false;
    int _channels = 0;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _music;
    std::string _currentMusic;
    std::map<unsigned, Playing> _playing;
    std::vector<unsigned> _owner;  // handle per channel (0: none)
    float _musicVolume = 1.0f, _effectsVolume = 1.0f;
    std::set<std::string> _reported;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() { return std::make_unique<SdlAudioBackend>(); }

}  // namespace engine
