/*
 * Holds the constant table of the mini games and a range-checked lookup of their targets.
 */
#include "minigame/MiniGameEntries.h"

// The row order is the game index, so MiniHitMouseScene's _gameIndex 0 is the first row.
const MiniGameEntry miniGameEntries[MINI_GAME_COUNT] = {
    {"HitMouse", "Minigames/HitMouse/mini_game_hitmouse.png", "", "Minigames/HitMouse/ui_name_hitmouse.png",
     "Minigames/HitMouse/mini_preview_hitmouse.png", 40},
    {"FindCat", "Minigames/FindCat/mini_game_findcat.png", "", "Minigames/FindCat/ui_name_findcat.png",
     "Minigames/FindCat/mini_preview_findcat.png", 20},
    {"Fishing", "Minigames/Fishing/mini_game_fishingt.png", "", "Minigames/Fishing/ui_name_fishing.png",
     "Minigames/Fishing/mini_preview_fishing.png", 35},
};

// Index 1 gives 20; -1 and 3 give 0 without reading the table.
int miniGameTarget(int gameIndex) {
    return gameIndex >= 0 && gameIndex < MINI_GAME_COUNT ? miniGameEntries[gameIndex].target : 0;
}
