/*
 * Computes a design size that follows the window's shape and places nodes against its edges or
 * centre. KivLayoutInit fills the global size and scales, which the getters and setRelativePos
 * then read.
 */
#include "framework/KivLayout.h"

#include <cmath>

#include "engine/director.h"
#include "engine/node.h"

float KIV_DEFAULT_W = 640;
float KIV_DEFAULT_H = 1280;
float KIV_SCALE_X = 0;
float KIV_SCALE_Y = 0;

namespace {
engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }
}  // namespace

void KivLayout::KivLayoutInit() {
    const engine::Size s = winSize();
    // The limit is 640 / 960. A wider window keeps the height of 960 and grows in width: 768 by
    // 1024 gives 720 by 960 and an X scale of 1.125. Otherwise the width stays 640 and the height
    // follows.
    if (s.height > 0 && s.width / s.height > 0.6666667f) {
        KIV_DEFAULT_W = s.width / s.height * 960;
        KIV_DEFAULT_H = 960;
    } else {
        KIV_DEFAULT_W = 640;
        KIV_DEFAULT_H = s.width > 0 ? s.height / s.width * 640 : 960;
    }
    KIV_SCALE_X = KIV_DEFAULT_W / 640;
    KIV_SCALE_Y = KIV_DEFAULT_H / 960;
}

float KivLayout::KivGetScaleX() {
    if (std::fabs(KIV_SCALE_X) <= 0.01f) KivLayoutInit();
    return KIV_SCALE_X;
}

float KivLayout::KivGetScaleY() {
    if (std::fabs(KIV_SCALE_Y) <= 0.01f) KivLayoutInit();
    return KIV_SCALE_Y;
}

float KivLayout::KivGetCenterX() { return winSize().width / 2; }
float KivLayout::KivGetCenterY() { return winSize().height / 2; }
engine::Vec2 KivLayout::KivGetCenterXY() { return engine::Vec2(KivGetCenterX(), KivGetCenterY()); }

engine::Vec2 KivLayout::KivGetScreenPoint(float x, float y, KivAlignment alignment) {
    const engine::Size s = winSize();
    const int a = static_cast<int>(alignment);
    // Alignment 5 gives column 2 and row 1, so the offset (-20, 10) in a 640 by 960 window lands
    // at (620, 490).
    const int column = a % 3, row = a / 3;
    const float px = column == 0 ? x : column == 1 ? s.width / 2 + x : s.width + x;
    const float py = row == 0 ? y : row == 1 ? s.height / 2 + y : s.height + y;
    return engine::Vec2(px, py);
}

engine::Vec2 KivLayout::KivGetScreenPoint(const engine::Vec2& offset, KivAlignment alignment) {
    return KivGetScreenPoint(offset.x, offset.y, alignment);
}

void KivLayout::setRelativePos(engine::Node* node, float x, float y, KivAlignment alignment, EKivScale scale) {
    if (!node) return;
    node->setPosition(KivGetScreenPoint(x, y, alignment));
    // Replaces the node's scale with the stored one. KivLayoutInit or a scale getter must have run
    // before, since the stored scales start at 0.
    if (scale == EKivScaleX || scale == EKivScaleXY) node->setScaleX(KIV_SCALE_X);
    if (scale == EKivScaleY || scale == EKivScaleXY) node->setScaleY(KIV_SCALE_Y);
}

void KivLayout::setRelativePos(engine::Node* node, const engine::Vec2& offset, KivAlignment alignment,
                               EKivScale scale) {
    setRelativePos(node, offset.x, offset.y, alignment, scale);
}
