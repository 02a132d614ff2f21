// Screen layout helpers: points against the window's edges and centre, and the screen's scale
// against the 640 by 960 design.
#pragma once
#include "engine/math.h"

namespace engine {
class Node;
}

extern float KIV_DEFAULT_W;  // 640 until KivLayoutInit
extern float KIV_DEFAULT_H;  // 1280 until KivLayoutInit
extern float KIV_SCALE_X;
extern float KIV_SCALE_Y;

// Column = value % 3 (left, centre, right); row = value / 3 (bottom, middle, top).
enum KivAlignment : int {
    KivAlignBottomLeft = 0,
    KivAlignBottomCenter = 1,
    KivAlignBottomRight = 2,
    KivAlignMiddleLeft = 3,
    KivAlignCenter = 4,
    KivAlignMiddleRight = 5,
    KivAlignTopLeft = 6,
    KivAlignTopCenter = 7,
    KivAlignTopRight = 8,
};

enum EKivScale : int {
    EKivScaleNone = 0,
    EKivScaleX = 1,
    EKivScaleY = 2,
    EKivScaleXY = 3,
};

class KivLayout {
public:
    static void KivLayoutInit();
    // The stored scale, computed first when it is still (about) 0.
    static float KivGetScaleX();
    static float KivGetScaleY();
    static float KivGetCenterX();
    static float KivGetCenterY();
    static engine::Vec2 KivGetCenterXY();
    // The offset placed against the alignment's column and row of the window.
    static engine::Vec2 KivGetScreenPoint(float x, float y, KivAlignment alignment);
    static engine::Vec2 KivGetScreenPoint(const engine::Vec2& offset, KivAlignment alignment);
    static void setRelativePos(engine::Node* node, float x, float y, KivAlignment alignment, EKivScale scale);
    static void setRelativePos(engine::Node* node, const engine::Vec2& offset, KivAlignment alignment,
                               EKivScale scale);
};
