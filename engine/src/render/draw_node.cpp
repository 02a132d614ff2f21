/*
 * Turns circles, lines and rectangles into filled polygons in node coordinates and keeps them
 * until clear(). All shapes end up in addPolygon(); strokes go through addLine(), which makes one
 * quad for each edge. draw() walks the list in insertion order and applies the transform and
 * opacity only then, so moving or fading the node needs no new shapes.
 */
#include "engine/draw_node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586476925;
constexpr unsigned kMaxSegments = 4096;
}  // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

DrawNode* DrawNode::create(float lineWidth) {
    DrawNode* d = create();
    d->setLineWidth(lineWidth);
    return d;
}

void DrawNode::addPolygon(std::vector<Vec2> points, const Color4F& color) {
    // Fewer than three points enclose no area and are dropped.
    if (points.size() < 3) return;
    _shapes.push_back(Shape{std::move(points), color.toColor4B()});
}

void DrawNode::drawSolidCircle(const Vec2& c, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    // Written as a negation so that NaN is refused along with zero and negative radii.
    if (!(radius > 0)) return;
    segments = std::clamp(segments, 3u, kMaxSegments);
    std::vector<Vec2> p(segments);
    // The angle is in radians. Four segments give a step of a quarter turn, so the points lie at
    // 0, 90, 180 and 270 degrees from the start angle.
    const double step = kTwoPi / segments;
    for (unsigned i = 0; i < segments; ++i) {
        double a = angle + step * i;
        p[i] = Vec2((float)(c.x + radius * std::cos(a) * scaleX), (float)(c.y + radius * std::sin(a) * scaleY));
    }
    addPolygon(std::move(p), color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // About one segment for each unit of diameter: radius 20 gives 40, radius 5 is raised from 10
    // to 16, and anything from 64 up stays at 128.
    unsigned seg = (unsigned)std::clamp(std::lround(radius * 2.0f), 16l, 128l);
    drawSolidCircle(pos, radius, 0, seg, 1, 1, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    addPolygon(std::vector<Vec2>(points, points + count), fill);
    // The modulo closes the outline. Each stroke is centred on its edge, so half the border lies
    // outside the fill.
    if (borderWidth > 0)
        for (int i = 0; i < count; ++i) addLine(points[i], points[(i + 1) % count], borderWidth, border);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    addPolygon({o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    const Vec2 p[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    for (int i = 0; i < 4; ++i) addLine(p[i], p[(i + 1) % 4], _lineWidth, color);
}

void DrawNode::addLine(const Vec2& a, const Vec2& b, float width, const Color4F& color) {
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero length would divide by zero below.
    if (!(len > 0) || !(width > 0)) return;
    // The normal of the line, scaled to half the width. From (0,0) to (10,0) with width 2 it is
    // (0,1), giving corners (0,1), (0,-1), (10,-1) and (10,1).
    const double nx = -dy / len * width * 0.5, ny = dx / len * width * 0.5;
    addPolygon({Vec2((float)(a.x + nx), (float)(a.y + ny)), Vec2((float)(a.x - nx), (float)(a.y - ny)),
                Vec2((float)(b.x - nx), (float)(b.y - ny)), Vec2((float)(b.x + nx), (float)(b.y + ny))},
               color);
}

void DrawNode::drawSegment(const Vec2& a, const Vec2& b, float radius, const Color4F& color) {
    if (!(radius > 0)) return;
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // With equal ends the direction is arbitrary, and the two half circles form a dot.
    const double dir = len > 0 ? std::atan2(dy, dx) : 0.0;
    // One convex outline: a half circle around each end.
    const unsigned half = 16;
    std::vector<Vec2> p;
    p.reserve(2 * (half + 1));
    for (unsigned i = 0; i <= half; ++i) {
        // Runs from a quarter turn before the direction to a quarter turn after it; the second
        // loop covers the other half. The long sides arise from joining the two arcs.
        double t = dir - kTwoPi / 4 + kTwoPi / 2 * i / half;
        p.emplace_back((float)(b.x + radius * std::cos(t)), (float)(b.y + radius * std::sin(t)));
    }
    for (unsigned i = 0; i <= half; ++i) {
        double t = dir + kTwoPi / 4 + kTwoPi / 2 * i / half;
        p.emplace_back((float)(a.x + radius * std::cos(t)), (float)(a.y + radius * std::sin(t)));
    }
    addPolygon(std::move(p), color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    addLine(from, to, _lineWidth, color);
}

void DrawNode::drawCircle(const Vec2& c, float radius, float angle, unsigned segments, bool lineToCenter,
                          const Color4F& color) {
    if (!(radius > 0)) return;
    segments = std::clamp(segments, 3u, kMaxSegments);
    const double step = kTwoPi / segments;
    // at(segments) is a full turn past at(0), so the last edge closes the ring.
    auto at = [&](unsigned i) {
        double a = angle + step * i;
        return Vec2((float)(c.x + radius * std::cos(a)), (float)(c.y + radius * std::sin(a)));
    };
    for (unsigned i = 0; i < segments; ++i) addLine(at(i), at(i + 1), _lineWidth, color);
    if (lineToCenter) addLine(at(0), c, _lineWidth, color);
}

void DrawNode::clear() { _shapes.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (const Shape& s : _shapes) {
        Color4B c = s.color;
        // Rounded product of two 0..255 values: 200 at opacity 128 gives 25727 / 255 = 100. Only
        // the copy changes, so the stored alpha survives for the next frame.
        c.a = (uint8_t)((c.a * _displayedOpacity + 127) / 255);
        renderer.drawPolygon(nodeToWorld, s.points.data(), s.points.size(), c, _blend);
    }
}

}  // namespace engine
