// One room of the home with its locks, price, lottery prizes and preview (config/Module.json).
#pragma once
#include <string>
#include <vector>

#include "framework/JsonReader.h"

class Module {
public:
    explicit Module(const JsonValue& row);
    virtual ~Module();

    int ID = 0;
    std::string Name;
    std::string MoudleName;  // shown on the task board and in the unlock window
    std::string Key;         // saved bool: opened by the coin unlock
    std::string UnlockKey;   // saved bool: opened in the hall by a day's unlock
    bool IsUnlock = false;   // lockable
    int Price = 0;
    int WindowID = 0;
    std::vector<int> SubWindowID;
    std::vector<int> EnterRoomSoundID;
    std::vector<int> FinishJobSoundID;
    std::string Icon;
    int BonusMin = 0;
    int BonusMax = 0;  // prizes stay below it
    std::vector<std::string> GirlAction;
    std::vector<int> Sound1;
    int Sound2 = 0;
};
