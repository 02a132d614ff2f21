// Design-space globals shared by the game.
#pragma once

// The design size.
extern const float GAME_DEFAULT_W;  // 640
extern const float GAME_DEFAULT_H;  // 960
// Screen pixels per design unit (frame size over design size); set at launch, 0 before.
extern float GAME_DESTINY_X;
extern float GAME_DESTINY_Y;
// Factors of GTools' scale helpers; nothing sets them, so they stay 0.
extern float GAME_SCALE_X;
extern float GAME_SCALE_Y;
