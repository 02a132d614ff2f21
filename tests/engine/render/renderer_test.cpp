// Pixel-exact checks of the software renderer on small frames: coverage, rotation, blending,
// tint and opacity through the tree, nine-slice, and the same bytes on every run.
#include <cmath>
#include <functional>
#include <random>

#include "render_support.h"

using namespace engine;
using rendertest::drawAlone;
using rendertest::screenPixel;
using rendertest::str;

namespace {

class RasterTest : public rendertest::RenderTest {};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// Columns of a frame row that are not the clear colour.
std::vector<int> inkColumns(const Renderer& r, int row, const Color4B& clear = kBlack) {
    std::vector<int> cols;
    for (int x = 0; x < r.getWidth(); ++x)
        if (screenPixel(r, x, row) != clear) cols.push_back(x);
    return cols;
}

// A pixel is drawn when its centre lies inside the shape; a centre on the left or top edge is
// inside, on the right or bottom edge outside.
TEST_F(RasterTest, SpriteCoversThePixelsWhoseCentresItContains) {
    struct Case {
        float x;
        int firstColumn;
    };
    const Case cases[] = {{2.0f, 2}, {2.5f, 2}, {2.51f, 3}, {2.49f, 2}, {-3.0f, 0}};
    Renderer r(10, 10);
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(4, 4, kRed)));
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(c.x, 3);
        drawAlone(r, s);
        std::vector<int> expected;
        const int first = std::max(0, c.firstColumn), last = (int)std::ceil(c.x + 4 - 0.5f);  // exclusive
        for (int x = first; x < last; ++x) expected.push_back(x);
        for (int row = 0; row < 10; ++row) {
            // World rows 3..7 (y up) are screen rows 3..6 from the top of a 10-pixel frame.
            const bool inside = row >= 3 && row < 7;
            EXPECT_EQ(inkColumns(r, row), inside ? expected : std::vector<int>()) << "x " << c.x << " row " << row;
        }
        if (c.x == 2.0f) {
            EXPECT_EQ(r.getPixelsTouched(), 16u);
        }
    }
}

// Two shapes sharing an edge at a fractional place never both draw a pixel: with additive
// blending any pixel drawn twice would show the sum.
TEST_F(RasterTest, ShapesSharingAnEdgeDrawEachPixelOnce) {
    Renderer r(16, 16);
    r.beginFrame(Color4B::TRANSPARENT);
    const Color4B grey(100, 100, 100, 100);
    const Vec2 left[4] = {{1.3f, 1.1f}, {7.37f, 2.2f}, {8.61f, 14.9f}, {0.7f, 13.4f}};
    const Vec2 right[4] = {{7.37f, 2.2f}, {15.2f, 0.9f}, {14.8f, 15.3f}, {8.61f, 14.9f}};
    r.drawPolygon(AffineTransform::IDENTITY, left, 4, grey, BlendFunc::ADDITIVE);
    r.drawPolygon(AffineTransform::IDENTITY, right, 4, grey, BlendFunc::ADDITIVE);
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color4B c = screenPixel(r, x, y);
            ASSERT_TRUE(c.a == 0 || c.a == 100) << x << "," << y << " " << str(c);
            drawn += c.a == 100;
        }
    EXPECT_GT(drawn, 150);
}

// A 2x2 picture (red, green / blue, white) drawn 4 times larger: the corners of the square land
// where the rotation (clockwise) or mirroring takes them.
TEST_F(RasterTest, RotatedAndMirroredSpriteCorners) {
    struct Case {
        float rotation;
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {0, false, false, kRed, kGreen, kBlue, kWhite},  {90, false, false, kBlue, kRed, kWhite, kGreen},
        {180, false, false, kWhite, kBlue, kGreen, kRed}, {270, false, false, kGreen, kWhite, kRed, kBlue},
        {-90, false, false, kGreen, kWhite, kRed, kBlue}, {0, true, false, kGreen, kRed, kWhite, kBlue},
        {0, false, true, kBlue, kWhite, kRed, kGreen},    {90, true, false, kWhite, kGreen, kBlue, kRed},
    };
    const Color4B quad[4] = {kRed, kGreen, kBlue, kWhite};
    Image img = rendertest::picture(2, 2, [&](int x, int y) { return quad[y * 2 + x]; });
    Renderer r(16, 16);
    for (const Case& c : cases) {
        for (bool sharp : {true, false}) {
            Sprite* s = Sprite::createWithTexture(rendertest::texture(img, sharp));
            s->setPosition(8, 8);
            s->setScale(4);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flipX);
            s->setFlippedY(c.flipY);
            drawAlone(r, s);
            SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " flip " << c.flipX << c.flipY
                                            << (sharp ? " nearest" : " bilinear"));
            EXPECT_EQ(str(screenPixel(r, 4, 4)), str(c.topLeft));
            EXPECT_EQ(str(screenPixel(r, 11, 4)), str(c.topRight));
            EXPECT_EQ(str(screenPixel(r, 4, 11)), str(c.bottomLeft));
            EXPECT_EQ(str(screenPixel(r, 11, 11)), str(c.bottomRight));
            // Just outside the square, on each side.
            for (auto [x, y] : {std::pair{3, 4}, {12, 11}, {4, 3}, {11, 12}})
                EXPECT_EQ(str(screenPixel(r, x, y)), str(kBlack)) << x << "," << y;
            EXPECT_EQ(r.getPixelsTouched(), 64u);
        }
    }
}

// An 8x8 square turned 45 degrees is the diamond |dx| + |dy| < 4 * sqrt(2) around its centre.
TEST_F(RasterTest, SpriteTurnedFortyFiveDegreesIsADiamond) {
    Renderer r(16, 16);
    Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(8, 8, kWhite)));
    s->setPosition(8, 8);
    s->setRotation(45);
    drawAlone(r, s);
    const double half = 4 * std::sqrt(2.0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - 8, dy = (16 - (y + 0.5)) - 8;
            const bool inside = std::fabs(dx) + std::fabs(dy) < half;
            EXPECT_EQ(str(screenPixel(r, x, y)), str(inside ? kWhite : kBlack)) << x << "," << y;
        }
}

// Half-transparent red over opaque blue, reached through the picture's alpha, the node's
// opacity or its colour: premultiplied (128, 0, 0, 128) over blue gives (128, 0, 127, 255).
TEST_F(RasterTest, HalfTransparentSpriteBlendsPremultiplied) {
    struct Case {
        const char* how;
        Color4B picture;
        uint8_t opacity;
        Color3B color;
    };
    const Case cases[] = {
        {"picture alpha", Color4B(255, 0, 0, 128), 255, Color3B::WHITE},
        {"opacity", kRed, 128, Color3B::WHITE},
        {"colour and opacity", Color4B(255, 255, 255, 255), 128, Color3B::RED},
        {"colour and picture alpha", Color4B(255, 255, 255, 128), 255, Color3B::RED},
    };
    for (const Case& c : cases) {
        for (float scale : {1.0f, 1.7f}) {
            Renderer r(8, 8);
            Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(4, 4, c.picture)));
            s->setPosition(4, 4);
            s->setScale(scale);
            s->setOpacity(c.opacity);
            s->setColor(c.color);
            drawAlone(r, s, kBlue);
            EXPECT_EQ(str(screenPixel(r, 4, 4)), str(Color4B(128, 0, 127, 255))) << c.how << " scale " << scale;
            EXPECT_EQ(str(screenPixel(r, 0, 0)), str(kBlue)) << c.how;
            // Into a transparent target the colour stays premultiplied; the picture read back is straight.
            r.beginFrame(Color4B::TRANSPARENT);
            s->visit(&r, AffineTransform::IDENTITY, true);
            EXPECT_EQ(str(screenPixel(r, 4, 4)), str(Color4B(128, 0, 0, 128))) << c.how;
            Image shot;
            ASSERT_TRUE(r.readScreen(shot));
            EXPECT_EQ(str(shot.getPixel(4, 4)), str(Color4B(255, 0, 0, 128))) << c.how;
        }
    }
}

// Every blend the renderer knows, on one source and destination pixel (both premultiplied).
TEST_F(RasterTest, BlendFunctionsOnOnePixel) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;  // premultiplied result
    };
    // Source straight (200, 100, 0, 128) is premultiplied (100, 50, 0, 128); destination (0, 60, 120, 160).
    const Case cases[] = {
        {"normal", BlendFunc::ALPHA_PREMULTIPLIED, Color4B(100, 80, 60, 208)},
        {"one/zero", BlendFunc::DISABLE, Color4B(100, 50, 0, 128)},
        {"additive", BlendFunc::ADDITIVE, Color4B(100, 110, 120, 255)},
        {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(50, 55, 60, 144)},
        {"zero/one", BlendFunc{blend::ZERO, blend::ONE}, Color4B(0, 60, 120, 160)},
        {"dst colour/zero", BlendFunc{blend::DST_COLOR, blend::ZERO}, Color4B(0, 12, 0, 80)},
    };
    for (const Case& c : cases) {
        Renderer r(2, 2);
        r.beginFrame(Color4B::TRANSPARENT);
        // Straight (0, 96, 191, 160) premultiplies to (0, 60, 120, 160).
        r.clear(Color4B(0, 96, 191, 160));
        ASSERT_EQ(str(screenPixel(r, 0, 0)), str(Color4B(0, 60, 120, 160)));
        r.drawRect(AffineTransform::IDENTITY, Rect(0, 0, 2, 2), Color4B(200, 100, 0, 128), c.blend);
        EXPECT_EQ(str(screenPixel(r, 1, 1)), str(c.expected)) << c.name;
    }
}

// Opacity and colour reach the children only where the parent cascades them.
TEST_F(RasterTest, OpacityAndColourCascadeThroughTheTree) {
    struct Case {
        const char* name;
        bool cascadeOpacity, cascadeColor;
        Color4B expected;
    };
    const Case cases[] = {
        {"nothing cascades", false, false, kWhite},
        {"opacity cascades", true, false, Color4B(128, 128, 128, 255)},
        {"colour cascades", false, true, Color4B(255, 0, 255, 255)},
        {"both cascade", true, true, Color4B(128, 0, 128, 255)},
    };
    for (const Case& c : cases) {
        Renderer r(4, 4);
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setCascadeColorEnabled(c.cascadeColor);
        parent->setOpacity(128);
        parent->setColor(Color3B(255, 0, 255));
        Node* middle = Node::create();
        middle->setCascadeOpacityEnabled(c.cascadeOpacity);
        middle->setCascadeColorEnabled(c.cascadeColor);
        parent->addChild(middle);
        Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(4, 4, kWhite)));
        s->setAnchorPoint(Vec2::ZERO);
        middle->addChild(s);
        drawAlone(r, parent);
        EXPECT_EQ(str(screenPixel(r, 1, 1)), str(c.expected)) << c.name;
        // A child added later gets the same.
        Sprite* late = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(4, 4, kWhite)));
        late->setAnchorPoint(Vec2::ZERO);
        s->removeFromParent();
        middle->addChild(late);
        drawAlone(r, parent);
        EXPECT_EQ(str(screenPixel(r, 1, 1)), str(c.expected)) << c.name << " (added later)";
    }
}

// Children below z 0 draw before their parent, the others after, equal z in order of arrival.
TEST_F(RasterTest, ChildrenDrawInZOrder) {
    Renderer r(4, 4);
    auto square = [](const Color4B& c) {
        Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(4, 4, c)));
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    };
    Sprite* parent = square(kRed);
    Sprite* below = square(kGreen);
    Sprite* first = square(kBlue);
    Sprite* second = square(kWhite);
    parent->addChild(second, 1);
    parent->addChild(below, -1);
    drawAlone(r, parent);
    EXPECT_EQ(str(screenPixel(r, 0, 0)), str(kWhite));
    second->setLocalZOrder(0);
    parent->addChild(first, 0);  // same z, arrives later: drawn over
    drawAlone(r, parent);
    EXPECT_EQ(str(screenPixel(r, 0, 0)), str(kBlue));
    first->setVisible(false);
    second->setVisible(false);
    drawAlone(r, parent);
    EXPECT_EQ(str(screenPixel(r, 0, 0)), str(kRed));
}

// Draw-node shapes on whole pixels: exactly the pixels whose centres they contain.
TEST_F(RasterTest, DrawNodeShapesCoverTheirPixels) {
    struct Case {
        const char* name;
        std::function<void(DrawNode*)> draw;
        int pixels;
    };
    const Color4F white(1, 1, 1, 1);
    const Case cases[] = {
        {"solid rect", [&](DrawNode* d) { d->drawSolidRect(Vec2(1, 1), Vec2(5, 4), white); }, 12},
        {"line 2 wide", [&](DrawNode* d) { d->setLineWidth(2); d->drawLine(Vec2(0, 5), Vec2(8, 5), white); }, 16},
        {"rect outline 2 wide", [&](DrawNode* d) { d->setLineWidth(2); d->drawRect(Vec2(2, 2), Vec2(10, 10), white); }, 64 - 4},  // flat ends overlap at the corners
        {"triangle", [&](DrawNode* d) {
             const Vec2 p[3] = {{0, 0}, {8, 0}, {0, 8}};
             d->drawSolidPoly(p, 3, white);
         }, 28},  // x + y < 7
        {"polygon with border", [&](DrawNode* d) {
             const Vec2 p[4] = {{4, 4}, {8, 4}, {8, 8}, {4, 8}};
             d->drawPolygon(p, 4, white, 2, white);
         }, 16 + 4 * 4},  // one pixel more on each side, not at the corners
        {"dot", [&](DrawNode* d) { d->drawDot(Vec2(8, 8), 3, white); }, 32},
    };
    for (const Case& c : cases) {
        Renderer r(16, 16);
        DrawNode* d = DrawNode::create();
        c.draw(d);
        r.beginFrame(Color4B::TRANSPARENT);
        d->visit(&r, AffineTransform::IDENTITY, true);
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Color4B p = screenPixel(r, x, y);
                ASSERT_TRUE(p.a == 0 || p == kWhite) << c.name << " " << x << "," << y << " " << str(p);
                n += p.a != 0;
            }
        EXPECT_EQ(n, c.pixels) << c.name;
    }
    // The node's opacity fades its shapes.
    Renderer r(4, 4);
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(4, 4), Color4F(1, 0, 0, 1));
    d->setOpacity(51);
    drawAlone(r, d, Color4B::TRANSPARENT);
    EXPECT_EQ(str(screenPixel(r, 1, 1)), str(Color4B(51, 0, 0, 51)));
}

// Textured triangles (as skeleton parts draw) map texels as a sprite of the same quad does, and
// texture coordinates past the picture only repeat its edge texels.
TEST_F(RasterTest, TexturedTrianglesMatchTheSpriteOfTheSameQuad) {
    Image img = rendertest::picture(4, 4, [](int x, int y) {
        return Color4B((uint8_t)(x * 60), (uint8_t)(y * 60), (uint8_t)(255 - x * 30), 255);
    });
    for (bool sharp : {true, false}) {
        Texture* tex = rendertest::texture(img, sharp);
        const AffineTransform t{2, 0, 0, 2, 1, 3};  // scale 2, then move by (1, 3)
        Renderer a(12, 12), b(12, 12);
        a.beginFrame();
        a.drawTexture(t, tex, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), kWhite, BlendFunc::ALPHA_PREMULTIPLIED);
        b.beginFrame();
        // Node space y up; texture rows y down.
        const TexturedVertex v[6] = {{{0, 0}, {0, 4}}, {{4, 0}, {4, 4}}, {{4, 4}, {4, 0}},
                                     {{0, 0}, {0, 4}}, {{4, 4}, {4, 0}}, {{0, 4}, {0, 0}}};
        b.drawTriangles(t, tex, v, 6, kWhite, BlendFunc::ALPHA_PREMULTIPLIED);
        EXPECT_EQ(a.getPixelsTouched(), 64u);
        EXPECT_EQ(b.getPixelsTouched(), 64u);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(str(screenPixel(a, x, y)), str(screenPixel(b, x, y))) << x << "," << y << " sharp " << sharp;

        // Coordinates far outside the picture: only its own texels show.
        const TexturedVertex wild[3] = {{{0, 0}, {-50, 90}}, {{12, 0}, {70, 90}}, {{0, 12}, {-50, -40}}};
        Renderer c(12, 12);
        c.beginFrame(Color4B::TRANSPARENT);
        c.drawTriangles(AffineTransform::IDENTITY, tex, wild, 3, kWhite, BlendFunc::ALPHA_PREMULTIPLIED);
        int drawn = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const Color4B p = screenPixel(c, x, y);
                const bool inside = x < y;  // centre below the line x + y = 12
                ASSERT_EQ(p.a, inside ? 255 : 0) << x << "," << y;
                drawn += inside;
                if (sharp && inside) {
                    bool isTexel = false;
                    for (int ty = 0; ty < 4; ++ty)
                        for (int tx = 0; tx < 4; ++tx) isTexel |= p == img.getPixel(tx, ty);
                    ASSERT_TRUE(isTexel) << x << "," << y << " " << str(p);
                }
            }
        EXPECT_EQ(drawn, 66);
    }
}

// Textured drawing touches exactly the pixels the same untextured shape does, for many random
// transforms, picture sizes, texture rectangles (reaching past the picture too) and texture
// coordinates: sampling never writes outside the shape.
TEST_F(RasterTest, TexturedDrawsCoverExactlyTheirShape) {
    std::mt19937 rng(20261226);
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    const int W = 24, H = 20;
    Renderer a(W, H), b(W, H);
    auto sameCoverage = [&](const char* what, int round) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t ta = screenPixel(a, x, y).a, pa = screenPixel(b, x, y).a;
                ASSERT_TRUE(ta == 0 || ta == 255) << what << " round " << round;
                ASSERT_EQ(ta != 0, pa != 0) << what << " round " << round << " pixel " << x << "," << y;
            }
    };
    for (int round = 0; round < 400; ++round) {
        const int tw = 1 + (int)(rng() % 9), th = 1 + (int)(rng() % 9);
        Texture* tex = rendertest::texture(rendertest::picture(tw, th, [&](int x, int y) {
            return Color4B((uint8_t)(x * 25), (uint8_t)(y * 25), 99, 255);
        }), round % 2 == 0);
        const double rot = uni(-3.2, 3.2), sx = uni(-3, 3), sy = uni(-3, 3);
        const AffineTransform t{(float)(std::cos(rot) * sx), (float)(-std::sin(rot) * sx), (float)(std::sin(rot) * sy),
                                (float)(std::cos(rot) * sy), (float)uni(0, W), (float)uni(0, H)};
        const Rect texRect((float)uni(-2, tw), (float)uni(-2, th), (float)uni(0.2, tw + 2), (float)uni(0.2, th + 2));
        const Rect quad((float)uni(-6, 2), (float)uni(-6, 2), (float)uni(0.5, 9), (float)uni(0.5, 9));
        a.beginFrame(Color4B::TRANSPARENT);
        a.drawTexture(t, tex, texRect, quad, Color4B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED, round % 3 == 0, round % 5 == 0);
        b.beginFrame(Color4B::TRANSPARENT);
        b.drawRect(t, quad, Color4B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED);
        sameCoverage("quad", round);

        TexturedVertex v[3];
        Vec2 p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = Vec2((float)uni(-4, W + 4), (float)uni(-4, H + 4));
            v[i] = {p[i], Vec2((float)uni(-60, 60), (float)uni(-60, 60))};
        }
        if (round % 4 == 1) v[1].uv.y = v[0].uv.y;  // one axis holding still along an edge
        a.beginFrame(Color4B::TRANSPARENT);
        a.drawTriangles(AffineTransform::IDENTITY, tex, v, 3, Color4B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED);
        b.beginFrame(Color4B::TRANSPARENT);
        b.drawPolygon(AffineTransform::IDENTITY, p, 3, Color4B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED);
        sameCoverage("triangle", round);
        AutoreleasePool::instance().drain();
    }
}

// Nine-slice: corners keep their texels, edges stretch one way, the centre both ways.
TEST_F(RasterTest, NineSliceKeepsCornersAndStretchesTheRest) {
    Color4B cells[9];
    for (int i = 0; i < 9; ++i) cells[i] = Color4B((uint8_t)(20 * i + 10), (uint8_t)(250 - 20 * i), 77, 255);
    Image img = rendertest::picture(3, 3, [&](int x, int y) { return cells[y * 3 + x]; });
    writePng("nine.png", img);
    Scale9Sprite* s = Scale9Sprite::create("nine.png", Rect::ZERO, Rect(1, 1, 1, 1));
    s->getTexture()->setAliasTexParameters();
    s->setContentSize(Size(9, 7));
    s->setAnchorPoint(Vec2::ZERO);
    Renderer r(9, 7);
    drawAlone(r, s);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const int cx = x == 0 ? 0 : (x == 8 ? 2 : 1), cy = y == 0 ? 0 : (y == 6 ? 2 : 1);
            EXPECT_EQ(str(screenPixel(r, x, y)), str(cells[cy * 3 + cx])) << x << "," << y;
        }
    // Smaller than its caps: the caps shrink together and nothing is drawn outside the node.
    s->setContentSize(Size(1, 1));
    drawAlone(r, s);
    EXPECT_EQ(inkColumns(r, 6), std::vector<int>{0});
    EXPECT_EQ(inkColumns(r, 5), std::vector<int>());
}

// A scene with bilinear, rotated, scaled, tinted and faded sprites, a disc, a polygon and an
// additive sprite gives the same bytes on every run and every machine.
TEST_F(RasterTest, SameSceneSamePixels) {
    auto render = [] {
        Node* root = Node::create();
        Image soft = rendertest::picture(16, 12, [](int x, int y) {
            return Color4B((uint8_t)(x * 16), (uint8_t)(y * 20), (uint8_t)(255 - x * 10), (uint8_t)(40 + x * 13));
        });
        const float rotations[] = {0, 33.3f, 90, 147.25f, -61};
        for (int i = 0; i < 5; ++i) {
            Sprite* s = Sprite::createWithTexture(rendertest::texture(soft, i == 3));
            s->setPosition(10.0f + i * 11.3f, 12.0f + i * 9.7f);
            s->setScale(0.7f + i * 0.35f, 1.1f + i * 0.2f);
            s->setRotation(rotations[i]);
            s->setOpacity((uint8_t)(255 - i * 30));
            s->setColor(Color3B(255, (uint8_t)(255 - i * 40), 200));
            if (i == 4) s->setBlendFunc(BlendFunc::ADDITIVE);
            root->addChild(s);
        }
        DrawNode* d = DrawNode::create();
        d->drawSolidCircle(Vec2(40, 20), 13.3f, 0.2f, 50, Color4F(0.2f, 0.9f, 0.4f, 0.6f));
        const Vec2 star[5] = {{5, 60}, {30, 40}, {55, 62}, {20, 45}, {45, 35}};
        d->drawPolygon(star, 5, Color4F(1, 1, 0, 0.5f), 1.5f, Color4F(0, 0, 1, 1));
        root->addChild(d);
        Renderer r(64, 64);
        drawAlone(r, root, Color4B(30, 40, 50, 255));
        std::vector<uint8_t> px(r.getPixels(), r.getPixels() + r.getPitch() * r.getHeight());
        return px;
    };
    const std::vector<uint8_t> a = render(), b = render();
    EXPECT_EQ(a, b);
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (uint8_t v : a) h = (h ^ v) * 1099511628211ull;
    EXPECT_EQ(h, 15989932796680934708ull) << "hash of the pixels";
}

// A node hidden while its parent (or the parent's parent) moves is drawn where the parent now puts
// it once it shows again, and so are its own children.
TEST_F(RasterTest, NodeShownAgainFollowsWhatItsParentsDidWhileHidden) {
    Renderer r(16, 16);
    for (int depth = 0; depth < 2; ++depth) {
        Scene* scene = Scene::create();
        Node* grand = Node::create();
        Node* parent = Node::create();
        Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(2, 2, kRed)));
        Sprite* inner = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(1, 1, kGreen)));
        s->setAnchorPoint(Vec2::ZERO);
        inner->setAnchorPoint(Vec2::ZERO);
        s->addChild(inner);
        scene->addChild(grand);
        grand->addChild(parent);
        parent->addChild(s);
        r.renderScene(scene);
        ASSERT_EQ(inkColumns(r, 15), (std::vector<int>{0, 1})) << "depth " << depth;
        s->setVisible(false);
        r.renderScene(scene);
        (depth == 0 ? parent : grand)->setPosition(6, 0);
        r.renderScene(scene);
        ASSERT_EQ(inkColumns(r, 15), std::vector<int>()) << "depth " << depth;
        s->setVisible(true);
        r.renderScene(scene);
        EXPECT_EQ(inkColumns(r, 15), (std::vector<int>{6, 7})) << "depth " << depth;
        EXPECT_EQ(str(screenPixel(r, 6, 15)), str(kGreen)) << "the hidden node's child follows too, depth " << depth;
    }
}

}  // namespace
