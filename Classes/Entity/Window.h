// One window row of config/Window.json (kept, not read by the game).
#pragma once
#include <string>

#include "framework/JsonReader.h"

class Window {
public:
    explicit Window(const JsonValue& row);
    virtual ~Window();

    int WindowID = 0;
    std::string Name;  // every text: "null" reads empty
    std::string Key;
    std::string Json;
    std::string Atlas;
    std::string BadStatusAnimation;
    std::string FixedStatusAnimation;
    std::string ClickAnimation;
};
