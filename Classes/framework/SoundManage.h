// Music and effects by sound id (config/Sound.json), the saved sound-on flag and one remembered loop.
#pragma once
#include <map>
#include <string>

#include "engine/ref.h"
#include "framework/KivSingleton.h"

// The SoundID column of config/Sound.json. Any id of the table may be passed; the names below are
// the ones the code shares.
enum RES_SOUND_ID : int {
    RES_SOUND_NONE = 0,
    RES_SOUND_MUSIC_HOME = 1,
    RES_SOUND_MUSIC_GAME = 2,
    RES_SOUND_BUTTON_CLICK = 11,
    RES_SOUND_JOB_COMPLETE = 14,
    RES_SOUND_SMALL_TAP = 15,
    RES_SOUND_TOOL_JOB_DONE = 29,
    RES_SOUND_FORM_OPEN = 33,
    RES_SOUND_FORM_CLOSE = 34,
    RES_SOUND_STEP_FINISH_FIRST = 1208,  // narrator voices 1208 to 1213
    RES_SOUND_STEP_FINISH_LAST = 1213,
};

class SoundList;

class SoundManage : public kiv::Singleton<SoundManage, engine::Ref> {
public:
    // Over the shipped sound table.
    SoundManage();
    // Over another table (not owned; it must outlive the service).
    explicit SoundManage(const SoundList* table);

    bool isSoundOn() const { return _isSoundOn; }
    // Switching off stops the music and the remembered loop; switching on starts music 1 (default
    // scene 0) or 2 and resumes the remembered loop. The flag is saved every time.
    void setSoundOn(bool on);
    void setDefaultScene(int scene) { _defaultScene = scene; }
    int getDefaultScene() const { return _defaultScene; }

    // Looped background music, when sound is on and the id names a file.
    void playMusic(int soundId);
    void stopMusic();
    // Plays an effect when sound is on; with `remember` it becomes the remembered sound (also with
    // sound off, where only the id and loop flag are kept). Returns the effect handle, 0 for none.
    unsigned playSound(int soundId, bool remember = false, bool loop = false);
    // Stops the remembered effect (when sound is on) and then every effect.
    void stopSound();
    // Stops one remembered looping effect by id (when sound is on), then every effect.
    void stopSound(int soundId);
    // Stops every remembered looping effect and every effect.
    void stopAllSound();

    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    void preLoadByScene(int sceneId);
    void unLoadByScene(int sceneId);

    // The remembered request (for tests and diagnostics).
    unsigned getLoopHandle() const { return _loopHandle; }
    bool getLoopFlag() const { return _loopFlag; }
    int getRememberedId() const { return _rememberedId; }
    const std::map<int, unsigned>& getLoopMap() const { return _loopMap; }

private:
    std::string fileOf(int soundId) const;

    const SoundList* _table = nullptr;
    bool _isSoundOn = true;
    unsigned _loopHandle = 0;
    bool _loopFlag = false;
    int _rememberedId = 0;
    std::map<int, unsigned> _loopMap;  // an id keeps its first handle
    int _defaultScene = 0;
};
