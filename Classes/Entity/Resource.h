// One sprite sheet of config/Gather.json and the resource scene it belongs to.
#pragma once
#include <string>

#include "framework/JsonReader.h"

// Resource scenes the game loads and frees.
enum Resource_EnumID : int {
    Resource_Preload = 1,  // listed by the loading screens, never loaded
    Resource_Loading = 2,
    Resource_Home = 3,
};

class Resource {
public:
    explicit Resource(const JsonValue& row);

    int ID = 0;
    std::string Name;
    std::string Dir;
    std::string File;  // sheet path without ".plist"; "null" reads empty, and an empty file is skipped
    int Scene = 0;
};
