// Audio: background music and sound effects by file, through a replaceable backend.
//
// AudioEngine is the facade the game talks to. It resolves files through FileUtils' search path, hands
// out effect handles and keeps the volumes; the backend makes the sound. The default backend is the
// RecordingAudioBackend (tests, headless runs); the desktop host installs the SDL2_mixer one.
// Game thread only.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Volumes are in [0, 1]; pan in [-1 (left), 1 (right)]; pitch 1 is the file's own.
struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

// What the facade asks of a sound system. `name` is the file as the game gave it, `path` the
// resolved full path (always an existing file). Handles come from the facade and are never 0.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* backendName() const = 0;

    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void preloadMusic(const std::string& name, const std::string& path) = 0;
    virtual void setMusicVolume(float volume) = 0;

    // False when the file cannot be played (unreadable, not a sound); a backend without a device that
    // plays silently answers true.
    virtual bool playEffect(unsigned handle, const std::string& name, const std::string& path,
                            const EffectParams& params) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
    // Applies to the effects already playing (each at its own gain times this volume).
    virtual void setEffectsVolume(float volume) = 0;
};

class RecordingAudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Replaces the backend (the old one is destroyed, which silences it). Null leaves no backend:
    // nothing plays and every effect handle is 0. The current volumes are handed to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }
    // The backend when it is the recording one, else null.
    RecordingAudioBackend* recording() const;

    // --- background music (one at a time; playing a file restarts it) ---
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Keeps the decoded data unless releaseData is set.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void preloadBackgroundMusic(const std::string& file);
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // --- effects ---
    // Returns the effect's handle, or 0 when nothing plays (missing or unplayable file, no backend).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // An unknown or finished handle is ignored.
    void stopEffect(unsigned handle);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    // Back to a fresh recording backend, full volumes and handle 1 next (tests).
    void reset();

private:
    AudioEngine();
    // Full path of an existing file, or "" (with a log line naming what was asked for).
    std::string resolve(const std::string& file, const char* what) const;
    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _lastHandle = 0;
};

// Plays nothing; records every call with the game time it came at (unless installed silent), and keeps
// a model of what is playing: a looped sound plays until stopped, a one-shot one for its nominal
// duration (1 s unless set).
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        // "playMusic", "stopMusic", "preloadMusic", "setMusicVolume", "playEffect", "stopEffect",
        // "stopAllEffects", "preloadEffect", "unloadEffect", "setEffectsVolume".
        std::string op;
        std::string file;  // as the game named it; empty for calls without a file
        std::string path;  // where the search path found it
        unsigned handle = 0;
        EffectParams params;  // loop also for playMusic
        float volume = 0;      // set*Volume
        bool releaseData = false;  // stopMusic
        double time = 0;           // Clock::now() at the call
    };

    // Installs a fresh recording backend in the AudioEngine and returns it.
    static RecordingAudioBackend& install();
    // Installs a fresh one that keeps no call log and forgets each effect once it has ended, so that
    // a process playing silently for hours keeps only what plays now (the headless and Java hosts).
    static RecordingAudioBackend& installSilent();
    bool keepsCalls() const { return _keepsCalls; }

    const char* backendName() const override { return "recording"; }
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() override;
    void preloadMusic(const std::string& name, const std::string& path) override;
    void setMusicVolume(float volume) override;
    bool playEffect(unsigned handle, const std::string& name, const std::string& path,
                    const EffectParams& params) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& name, const std::string& path) override;
    void unloadEffect(const std::string& name, const std::string& path) override;
    void setEffectsVolume(float volume) override;

    // Nominal length of a file (by the name the game uses); 1 s by default.
    void setDuration(const std::string& file, double seconds);
    double durationOf(const std::string& file) const;

    // --- what is playing now (by the virtual clock) ---
    bool isEffectPlaying(unsigned handle) const;
    std::vector<unsigned> playingEffects() const;
    // File of an effect handle that was played ("" for an unknown handle).
    std::string effectFile(unsigned handle) const;
    // Gain times the effects volume for a playing effect; 0 when it is not playing.
    float effectVolume(unsigned handle) const;
    // File of the music playing now, or "".
    std::string currentMusic() const;
    float musicVolume() const { return _musicVolume; }
    const std::set<std::string>& preloadedEffects() const { return _preloadedEffects; }
    const std::set<std::string>& preloadedMusic() const { return _preloadedMusic; }

    // --- the call log (empty when calls are not kept) ---
    const std::vector<Call>& calls() const { return _calls; }
    // Compact lines: "playEffect(a.ogg loop=1 #3)", "stopEffect(#3)", "playMusic(m.ogg loop=1)",
    // "setEffectsVolume(0.5)", "stopAllEffects()"; pitch, pan and gain appear when not 1, 0, 1.
    std::vector<std::string> callStrings() const;
    // Files played as effects / music, in order.
    std::vector<std::string> effectsPlayed() const;
    std::vector<std::string> musicPlayed() const;
    size_t countOf(const std::string& op) const;
    void clearCalls() { _calls.clear(); }

private:
    struct Effect {
        std::string file;
        EffectParams params;
        double start = 0;
        bool stopped = false;
    };
    Call& record(const std::string& op);
    bool playingAt(const Effect& e, double now) const;
    bool musicPlayingNow() const;
    bool _keepsCalls = true;
    Call _unkept;  // the call being made, when none are kept
    std::vector<Call> _calls;
    std::map<unsigned, Effect> _effects;
    std::map<std::string, double> _durations;
    std::set<std::string> _preloadedEffects, _preloadedMusic;
    std::string _music;
    bool _musicLoop = false;
    bool _musicOn = false;
    double _musicStart = 0;
    float _musicVolume = 1.0f, _effectsVolume = 1.0f;
};

}  // namespace engine
