/*
 * Defines the design-space globals with their values before launch.
 */
#include "framework/GameDefine.h"

const float GAME_DEFAULT_W = 640.0f;
const float GAME_DEFAULT_H = 960.0f;
float GAME_DESTINY_X = 0.0f;
float GAME_DESTINY_Y = 0.0f;
float GAME_SCALE_X = 0.0f;
float GAME_SCALE_Y = 0.0f;
