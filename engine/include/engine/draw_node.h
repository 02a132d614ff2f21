// A node that draws shapes: discs, polygons, rectangles, lines and segments.
#pragma once
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    // Line width of drawLine and of polygon borders, in node units.
    static DrawNode* create(float lineWidth);
    bool init() override { return true; }

    // A filled disc: a polygon of `segments` corners (first corner at `angle` radians), stretched
    // by scaleX/scaleY.
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, float scaleX, float scaleY,
                         const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, const Color4F& color) {
        drawSolidCircle(centre, radius, angle, segments, 1.0f, 1.0f, color);
    }
    // A filled disc with enough corners to look round.
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A filled polygon (convex or simple) with an optional border of borderWidth.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color) {
        drawPolygon(points, (int)count, color, 0, Color4F(0, 0, 0, 0));
    }
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A thick segment with round ends, `radius` wide on each side.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A line of the node's line width.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawCircle(const Vec2& centre, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void clear();

    void setLineWidth(float w) { _lineWidth = w; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    bool isEmpty() const { return _shapes.empty(); }

    const char* typeName() const override { return "DrawNode"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Shape {
        std::vector<Vec2> points;  // a closed polygon in node space
        Color4B color;
    };
    void addPolygon(std::vector<Vec2> points, const Color4F& color);
    void addLine(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    std::vector<Shape> _shapes;
    float _lineWidth = 1.0f;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
