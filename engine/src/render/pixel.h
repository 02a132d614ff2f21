// Pixel helpers shared by the renderer's sources: premultiplied RGBA8888 stored as uint32_t with
// the bytes R, G, B, A in memory order (little-endian: R in the low byte).
#pragma once
#include <cstdint>

#include "engine/math.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the renderer assumes a little-endian machine"
#endif

namespace engine {
namespace pixel {

// Exact round(a * b / 255) for 8-bit values.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight colour from a premultiplied one (a > 0), rounded.
inline uint8_t unpremultiply(uint32_t c, uint32_t a) {
    uint32_t v = (c * 255 + a / 2) / a;
    return (uint8_t)(v > 255 ? 255 : v);
}

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
inline uint32_t red(uint32_t p) { return p & 0xFF; }
inline uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t blue(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t alpha(uint32_t p) { return p >> 24; }

// Premultiplied pixel of a straight colour.
inline uint32_t premultiply(const Color4B& c) {
    return pack(mul255(c.r, c.a), mul255(c.g, c.a), mul255(c.b, c.a), c.a);
}

// Every channel times f / 255, rounded exactly as mul255 (two channels per lane pair).
inline uint32_t scale(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ga = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ga;
}

// Source over destination, both premultiplied.
inline uint32_t over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    return s + scale(d, 255 - sa);
}

// Per-channel product with a premultiplied modulation colour m.
inline uint32_t modulate(uint32_t p, uint32_t m) {
    return pack(mul255(red(p), red(m)), mul255(green(p), green(m)), mul255(blue(p), blue(m)),
                mul255(alpha(p), alpha(m)));
}

// a + (b - a) * f / 256 per channel, f in 0..256.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ga = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ga;
}

}  // namespace pixel
}  // namespace engine
