// One toy on the study room's shelf (config/Toy.json).
#pragma once
#include <string>

#include "framework/JsonReader.h"

class Toy {
public:
    explicit Toy(const JsonValue& row);
    virtual ~Toy();

    int ID = 0;
    std::string Name;
    int Type = 0;     // 0 sewing, 1 cleaning, 2 chips
    std::string Key;  // repaired flag; parts under "%s_%d"
    int Chips = 0;    // parts to win
    int PartCount = 0;  // chips of the chip-fitting play
    std::string Icon;
    std::string UI_Name;
    std::string Node_Name;
    std::string RepiareMask;  // sprite frame of a cleaning toy's dirt
};
