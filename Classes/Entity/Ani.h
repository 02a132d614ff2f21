// One animation: a node file of the UI editor and the timeline animation to play (config/Ani.json).
#pragma once
#include <string>

#include "framework/JsonReader.h"

class Ani {
public:
    explicit Ani(const JsonValue& row);
    virtual ~Ani();

    int ID = 0;
    std::string FilePath;
    std::string FileName;  // armature name inside FilePath
    std::string AniName;   // empty: none
};
