// The three mini games with their pictures and targets, by game index.
#pragma once
#include <string>

struct MiniGameEntry {
    std::string name;
    std::string listIcon;
    std::string unused;
    std::string nameTitle;
    std::string preview;
    int target;
};

constexpr int MINI_GAME_COUNT = 3;
extern const MiniGameEntry miniGameEntries[MINI_GAME_COUNT];

// The target of a game index; 0 for an index out of range.
int miniGameTarget(int gameIndex);
