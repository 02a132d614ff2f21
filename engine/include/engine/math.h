// 2D math: points, sizes, rectangles, affine transforms and colours.
#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

namespace engine {

// Supplies the plain value types that nodes, layouts and drawing code exchange. Points and sizes
// combine into rectangles, and an affine transform carries points, directions or whole rectangles
// from one space to another. Arithmetic returns new values, while the compound operators of the
// point type change their left side. Equality is exact throughout, and colours come in byte
// channels or in floats.
constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

// A real number as an int within [lo, hi], cut toward zero; one beyond the bounds (infinities
// included) gives the nearer bound, and a NaN counts as 0. For numbers read from files, whose plain
// cast is undefined outside the int range.
inline int boundedInt(double v, int lo = INT_MIN, int hi = INT_MAX) {
    // NaN has to go first: it fails both comparisons below and would reach the cast. It still
    // obeys the bounds afterwards, so with lo = 5 a NaN gives 5.
    if (std::isnan(v)) v = 0;
    // The bounds are compared as doubles, which hold each 32-bit int exactly. With bounds 0 and
    // 255, 300.5 gives 255, -3 gives 0 and 2.9 gives 2.
    if (v <= (double)lo) return lo;
    if (v >= (double)hi) return hi;
    return (int)v;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison; computed positions that may differ by rounding need fuzzyEquals().
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths, without the square root.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The sign tells the side: (1, 0) cross (0, 1) is 1, and swapping the operands gives -1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // A zero vector stays (0, 0) instead of dividing by zero; (3, 4) has length 5 and gives (0.6,
    // 0.8).
    Vec2 normalized() const { float l = length(); return l > 0 ? Vec2(x / l, y / l) : Vec2(); }
    // Tests each axis separately, so the tolerance is a square of half-side eps, with its border
    // included.
    bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }
// Defined after the struct because the type is incomplete inside its own body; inline lets each
// including source share one object.
inline const Vec2 Vec2::ZERO{0, 0};
inline const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};
inline const Size Size::ZERO{0, 0};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    // Assumes a size that is not negative: a negative width puts the maximum below the minimum,
    // and containsPoint() then rejects every point.
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    Vec2 center() const { return {getMidX(), getMidY()}; }
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Overlap is the absence of a gap on either axis. Touching counts: x ranges 0 to 10 and 10
        // to 15 meet, since 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    static const Rect ZERO;
};
inline const Rect Rect::ZERO{0, 0, 0, 0};

// Affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // Defaults form the identity. Brace lists such as the one in translation() depend on this
    // field order.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as suits directions and offsets: under translation(5, 0), apply()
    // moves (1, 2) to (6, 2), while this keeps (1, 2).
    Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect apply(const Rect& r) const;  // bounding box of the transformed rectangle
    // (*this) followed by `then`: then(this(p)).
    AffineTransform concat(const AffineTransform& then) const;
    // An inverse exists only when a*d - b*c is not zero; a scale of 0 on one axis already makes it
    // zero.
    AffineTransform inverse() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static const AffineTransform IDENTITY;
};
inline const AffineTransform AffineTransform::IDENTITY{};

struct Color3B {
    // A default colour is white, not black.
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, GRAY, RED, GREEN, BLUE, YELLOW;
};
inline const Color3B Color3B::WHITE{255, 255, 255};
inline const Color3B Color3B::BLACK{0, 0, 0};
inline const Color3B Color3B::GRAY{166, 166, 166};
inline const Color3B Color3B::RED{255, 0, 0};
inline const Color3B Color3B::GREEN{0, 255, 0};
inline const Color3B Color3B::BLUE{0, 0, 255};
inline const Color3B Color3B::YELLOW{255, 255, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK, TRANSPARENT;
};
inline const Color4B Color4B::WHITE{255, 255, 255, 255};
inline const Color4B Color4B::BLACK{0, 0, 0, 255};
// Equality compares r, g and b even at zero alpha, so (255, 255, 255, 0) differs from this
// constant.
inline const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // The float divisor avoids integer division: 51 becomes 0.2 and 255 becomes 1.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    Color4B toColor4B() const;
};

}  // namespace engine
