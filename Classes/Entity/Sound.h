// One row of config/Sound.json.
#pragma once
#include <string>

#include "framework/JsonReader.h"

class Sound {
public:
    explicit Sound(const JsonValue& row);

    // AndroidFile + MusicFile + ".ogg"; empty when the row names no file ("null" or nothing).
    std::string soundFile() const;

    int SoundID = 0;
    std::string SoundKey;
    std::string SoundName;
    int SceneID = 0;
    int IsLoop = 0;
    bool IsMusic = false;
    std::string IosFile;
    std::string AndroidFile;
    std::string MusicFile;
};
