// Render textures: drawing with and without clearing, a transparent disc stamped with ONE/ZERO,
// read-back, PNG and JPEG files with their completion callback, and the layer shown in a scene.
#include <cmath>

#include "render_support.h"

using namespace engine;
using rendertest::str;
using rendertest::texel;

namespace {

class RenderTextureTest : public rendertest::RenderTest {
protected:
    // The eraser of the dirt layers: a transparent black 50-corner disc drawn with ONE/ZERO.
    DrawNode* eraser(float radius) {
        DrawNode* d = DrawNode::create(2.0f);
        d->drawSolidCircle(Vec2::ZERO, radius, 0, 50, 1.0f, 1.0f, Color4F(0, 0, 0, 0));
        d->setBlendFunc(BlendFunc::DISABLE);
        return d;
    }
    static Sprite* square(int w, int h, const Color4B& c) {
        Sprite* s = Sprite::createWithTexture(rendertest::texture(rendertest::solidPicture(w, h, c)));
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    }
};

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

TEST_F(RenderTextureTest, NewTextureIsTransparentAndCentredOnItsPosition) {
    RenderTexture* rt = RenderTexture::create(6, 4);
    std::vector<uint8_t> px;
    rt->readPixels(px);
    ASSERT_EQ(px.size(), 6u * 4 * 4);
    for (uint8_t v : px) ASSERT_EQ(v, 0);
    EXPECT_EQ(rt->getContentSize().width, 6);
    EXPECT_EQ(rt->getContentSize().height, 4);
    rt->setPosition(100, 50);
    Node* parent = Node::create();
    parent->addChild(rt);
    // The picture's lower-left corner is the origin of the sprite's space.
    Vec2 p = rt->getSprite()->convertToNodeSpace(Vec2(100, 50));
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 2);
    // Sizes that cannot be made fall back to one pixel with a log line.
    testing_support::LogCapture log;
    RenderTexture* bad = RenderTexture::create(0, -3);
    EXPECT_EQ(bad->getTexture()->getPixelsWide(), 1);
    EXPECT_TRUE(log.contains("render texture of 0x-3"));
}

// Drawing without clearing keeps what is there; clearing replaces everything.
TEST_F(RenderTextureTest, BeginKeepsBeginWithClearReplaces) {
    RenderTexture* rt = RenderTexture::create(8, 4);
    Sprite* left = square(4, 4, kRed);
    rt->begin();
    rt->drawNode(left);
    rt->end();
    Sprite* right = square(4, 4, kBlue);
    right->setPosition(4, 0);
    rt->begin();
    rt->drawNode(right);
    rt->end();
    EXPECT_EQ(str(texel(rt->getTexture(), 0, 0)), str(kRed));
    EXPECT_EQ(str(texel(rt->getTexture(), 7, 3)), str(kBlue));
    // drawNode outside begin/end begins and ends by itself.
    Sprite* corner = square(1, 1, Color4B(0, 255, 0, 255));
    rt->drawNode(corner);
    EXPECT_FALSE(rt->isDrawing());
    EXPECT_EQ(str(texel(rt->getTexture(), 0, 3)), str(Color4B(0, 255, 0, 255)));  // lower-left: last row
    rt->beginWithClear(0, 0, 0, 0.5f);
    rt->end();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(str(texel(rt->getTexture(), x, 2)), str(Color4B(0, 0, 0, 128)));
}

// A node drawn into a texture lands at its own position in the texture's space, whatever its
// parent, and keeps its place in the scene afterwards.
TEST_F(RenderTextureTest, NodeDrawsInTheTexturesOwnSpace) {
    Node* parent = Node::create();
    parent->setPosition(300, 200);
    parent->setScale(3);
    Sprite* s = square(2, 2, kRed);
    s->setPosition(1, 1);
    parent->addChild(s);
    parent->visit(nullptr, AffineTransform::IDENTITY, true);
    const AffineTransform before = s->getCachedWorldTransform();
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->drawNode(s);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texel(rt->getTexture(), x, y).a, (x >= 1 && x < 3 && y >= 1 && y < 3) ? 255 : 0) << x << "," << y;
    const AffineTransform after = s->getCachedWorldTransform();
    EXPECT_FLOAT_EQ(after.tx, before.tx);
    EXPECT_FLOAT_EQ(after.ty, before.ty);
    EXPECT_FLOAT_EQ(after.a, before.a);
}

// The eraser replaces every pixel whose centre lies inside its 50-corner polygon by (0, 0, 0, 0)
// and leaves every other pixel exactly as it was, also where the disc reaches past the edges.
TEST_F(RenderTextureTest, TransparentDiscWithOneZeroClearsExactlyWhatItCovers) {
    struct Case {
        const char* where;
        float x, y;
    };
    const Case cases[] = {
        {"inside", 20, 20},          {"over the lower-left corner", 3, 2},   {"past the left edge", -6.5f, 20},
        {"past the top edge", 20, 46.3f}, {"wholly outside", 60, 60},         {"just outside the right edge", 50.01f, 10},
    };
    const float radius = 10;
    const double inner = radius * std::cos(3.14159265358979 / 50) - 1e-3, outer = radius + 1e-3;
    const Color4B fill(51, 102, 153, 255);
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(40, 40);
        rt->beginWithClear(0.2f, 0.4f, 0.6f, 1.0f);
        rt->end();
        DrawNode* d = eraser(radius);
        d->setPosition(c.x, c.y);
        rt->begin();
        rt->drawNode(d);
        rt->end();
        int cleared = 0, mustClear = 0;
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 40; ++col) {
                const double px = col + 0.5, py = 40 - (row + 0.5);
                const double dist = std::hypot(px - c.x, py - c.y);
                const Color4B t = texel(rt->getTexture(), col, row);
                const bool isCleared = t == Color4B(0, 0, 0, 0);
                ASSERT_TRUE(isCleared || t == fill) << c.where << " " << col << "," << row << " " << str(t);
                if (dist < inner) {
                    ASSERT_TRUE(isCleared) << c.where << " " << col << "," << row;
                }
                if (dist > outer) {
                    ASSERT_FALSE(isCleared) << c.where << " " << col << "," << row;
                }
                cleared += isCleared;
                mustClear += dist < inner;
            }
        EXPECT_GE(cleared, mustClear) << c.where;
        if (c.x == 60) {
            EXPECT_EQ(cleared, 0);
        }
        if (c.x == 20 && c.y == 20) {
            EXPECT_NEAR(cleared, 3.14159 * radius * radius, 6.0);
        }
    }
}

// Stamps only ever remove dirt: the share of covered pixels falls with every stamp and a
// faint pixel counts as covered.
TEST_F(RenderTextureTest, ErasingOnlyRemovesCoverage) {
    RenderTexture* rt = RenderTexture::create(30, 20);
    Image dirt = rendertest::picture(30, 20, [](int x, int y) {
        return Color4B(90, 60, 30, (uint8_t)((x + y) % 3 == 0 ? 0 : (x == 29 ? 1 : 200)));
    });
    Sprite* s = Sprite::createWithTexture(rendertest::texture(dirt));
    s->setPosition(15, 10);
    rt->begin();
    rt->drawNode(s);
    rt->end();
    auto covered = [&] {
        std::vector<uint8_t> px;
        const size_t counted = rt->readPixels(px);
        int n = 0;
        for (size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
        EXPECT_EQ(counted, (size_t)n);
        EXPECT_EQ(rt->countCoveredPixels(), (size_t)n);
        return n;
    };
    int expected = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) expected += (x + y) % 3 != 0;
    int last = covered();
    EXPECT_EQ(last, expected);
    DrawNode* d = eraser(4);
    for (float x : {3.0f, 9.0f, 9.5f, 40.0f, 27.0f}) {
        d->setPosition(x, 9);
        rt->drawNode(d);
        const int now = covered();
        EXPECT_LE(now, last);
        last = now;
    }
    EXPECT_LT(last, expected);
}

// The layer shows upright on the screen, and a world point converted through its display lands
// on the texel the eraser clears.
TEST_F(RenderTextureTest, LayerShowsUprightAndErasesUnderAWorldPoint) {
    Scene* scene = startScene();
    RenderTexture* rt = RenderTexture::create(40, 20);
    Sprite* top = square(40, 10, kRed);
    top->setPosition(0, 10);
    rt->drawNode(top);
    rt->setPosition(100, 200);
    scene->addChild(rt, 10);
    Renderer screen(640, 960);
    screen.renderScene(scene);
    // The layer covers world x 80..120, y 190..210: its upper half is red.
    EXPECT_EQ(str(rendertest::screenPixel(screen, 85, 960 - 205)), str(kRed));
    EXPECT_EQ(str(rendertest::screenPixel(screen, 85, 960 - 195)), str(Color4B(0, 0, 0, 255)));

    const Vec2 world(110, 206);
    const Vec2 inLayer = rt->getSprite()->convertToNodeSpace(world);
    EXPECT_FLOAT_EQ(inLayer.x, 30);
    EXPECT_FLOAT_EQ(inLayer.y, 16);
    DrawNode* d = eraser(2);
    d->setPosition(inLayer);
    rt->drawNode(d);
    EXPECT_EQ(texel(rt->getTexture(), 30, 20 - 16).a, 0);
    EXPECT_EQ(texel(rt->getTexture(), 35, 20 - 16).a, 255);
    screen.renderScene(scene);
    EXPECT_EQ(str(rendertest::screenPixel(screen, 110, 960 - 206)), str(Color4B(0, 0, 0, 255)));
    EXPECT_EQ(str(rendertest::screenPixel(screen, 115, 960 - 206)), str(kRed));
}

TEST_F(RenderTextureTest, ReadBackPremultipliedAndAsAStraightPicture) {
    RenderTexture* rt = RenderTexture::create(2, 1);
    Sprite* s = Sprite::createWithTexture(
        rendertest::texture(rendertest::picture(2, 1, [](int x, int) { return x ? Color4B(0, 200, 100, 51) : kRed; })));
    s->setAnchorPoint(Vec2::ZERO);
    rt->drawNode(s);
    std::vector<uint8_t> px;
    rt->readPixels(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 0, 255, 0, 40, 20, 51}));
    Image* img = rt->newImage();
    EXPECT_EQ(str(img->getPixel(0, 0)), str(kRed));
    EXPECT_EQ(str(img->getPixel(1, 0)), str(Color4B(0, 200, 100, 51)));
    img->release();
}

// PNG keeps alpha; a relative name is taken inside the writable folder and folders are made.
TEST_F(RenderTextureTest, SavesPngWithAlpha) {
    RenderTexture* rt = RenderTexture::create(3, 2);
    Sprite* s = Sprite::createWithTexture(rendertest::texture(
        rendertest::picture(3, 2, [](int x, int y) { return Color4B((uint8_t)(x * 100), (uint8_t)(y * 200), 7, (uint8_t)(60 + x * 90)); })));
    s->setAnchorPoint(Vec2::ZERO);
    rt->drawNode(s);
    ASSERT_TRUE(rt->saveToFile("shots/layer.png"));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(_tmp + "/shots/layer.png"));
    Image* mem = rt->newImage();
    ASSERT_EQ(back.getWidth(), 3);
    ASSERT_EQ(back.getHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(str(back.getPixel(x, y)), str(mem->getPixel(x, y))) << x << "," << y;
    mem->release();
    testing_support::LogCapture log;
    writeText("plain.txt", "not a folder");
    EXPECT_FALSE(rt->saveToFile(_tmp + "/plain.txt/x.png"));
    EXPECT_FALSE(log.lines().empty());
}

// JPEG has no alpha: what the layer shows over black. The callback comes on the next frame with
// the full path, and never when the render texture is gone by then.
TEST_F(RenderTextureTest, SavesJpegWithoutAlphaAndCallsBackNextFrame) {
    startScene();
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->retain();
    Sprite* s = square(8, 16, Color4B(255, 0, 0, 128));
    rt->drawNode(s);
    int calls = 0;
    std::string path;
    RenderTexture* who = nullptr;
    ASSERT_TRUE(rt->saveToFile("photo/capture.jpg", Image::Format::JPEG, [&](RenderTexture* r, const std::string& p) {
        ++calls;
        who = r;
        path = p;
    }));
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(who, rt);
    EXPECT_EQ(path, _tmp + "/photo/capture.jpg");
    frames(2);
    EXPECT_EQ(calls, 1);
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    const Color4B left = back.getPixel(3, 8), right = back.getPixel(12, 8);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(right.a, 255);
    EXPECT_NEAR(left.r, 128, 8);
    EXPECT_LE(left.g, 8);
    EXPECT_LE(right.r + right.g + right.b, 12);

    // Gone before the frame: no call.
    ASSERT_TRUE(rt->saveToFile("photo/second.jpg", [&](RenderTexture*, const std::string&) { ++calls; }));
    rt->release();
    AutoreleasePool::instance().drain();
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(FileUtils::exists(_tmp + "/photo/second.jpg"));
}

// Ending one render texture while another drawn later is still open ends the right one; one
// destroyed while drawing leaves the others drawing.
TEST_F(RenderTextureTest, InterleavedDrawingKeepsEachTarget) {
    RenderTexture* a = RenderTexture::create(2, 2);
    RenderTexture* b = RenderTexture::create(2, 2);
    a->begin();
    b->begin();
    a->end();
    b->drawNode(square(2, 2, kRed));
    EXPECT_TRUE(b->isDrawing());
    b->end();
    EXPECT_EQ(texel(a->getTexture(), 0, 0).a, 0);
    EXPECT_EQ(str(texel(b->getTexture(), 0, 0)), str(kRed));

    RenderTexture* c = new RenderTexture();
    c->initWithWidthAndHeight(2, 2);
    a->begin();
    c->begin();
    b->begin();
    delete c;
    b->end();
    a->drawNode(square(2, 2, kBlue));
    a->end();
    EXPECT_EQ(str(texel(a->getTexture(), 1, 1)), str(kBlue));
    EXPECT_EQ(str(texel(b->getTexture(), 1, 1)), str(kRed));
}

// A layer that was opaque and then erased shows what lies under the erased part.
TEST_F(RenderTextureTest, ErasedOpaqueLayerShowsWhatIsBehind) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    rt->setPosition(4, 4);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    Renderer r(8, 8);
    rendertest::drawAlone(r, rt, kBlue);
    EXPECT_EQ(str(rendertest::screenPixel(r, 4, 4)), str(Color4B(255, 255, 255, 255)));
    DrawNode* d = eraser(3);
    d->setPosition(4, 4);
    rt->drawNode(d);
    rendertest::drawAlone(r, rt, kBlue);
    EXPECT_EQ(str(rendertest::screenPixel(r, 4, 4)), str(kBlue));
    EXPECT_EQ(str(rendertest::screenPixel(r, 0, 0)), str(Color4B(255, 255, 255, 255)));
}

}  // namespace
