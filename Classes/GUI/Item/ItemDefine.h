// Kinds of item the factory makes.
#pragma once

enum EGameItemType : int {
    GAME_ITEM_NORMAL = 0,
    GAME_ITEM_LIQUID_DETERGENT = 4,
};
