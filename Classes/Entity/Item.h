// One interactive object of a room (config/Item.json).
#pragma once
#include <string>
#include <vector>

#include "framework/JsonReader.h"

class Item {
public:
    explicit Item(const JsonValue& row);
    virtual ~Item();

    int ID = 0;
    int Scene = 0;
    std::string Name;
    bool IsUnlock = false;
    std::string ItemKey;
    std::string Image;      // "null" reads empty
    std::string BlockName;  // "null" reads empty
    int AniType = 0;        // 0 picture item, else animation item
    int CollisionType = 0;
    int TriggerAnimation = 0;
    float StandScale = 0;
    float TouchScale = 0;
    int TriggerType = 0;  // 0 fly and trigger, 1 wipe, 2 fly then gestures
    int ArmatureID = 0;
    int TipsArmatureID = 0;
    int GestureID = 0;
    std::vector<int> SoundID;  // pick-up, trigger/loop/hit, release, gesture arrival
    int SoundTriggerType = 0;
};
