// The renderer's fast paths against its general path: random scenes and a table of edge cases
// drawn both ways must give the same bytes, on the screen and in render textures.
#include <cmath>
#include <functional>
#include <random>

#include "engine/clipping_node.h"
#include "engine/render_texture.h"
#include "render_support.h"

using namespace engine;

namespace {

// Builds each picture twice from identical inputs, once per setting of the renderer's static
// fast-path switch, and compares the resulting byte vectors. One part generates whole frames from
// a seeded generator; another draws small hand-made node trees; the last test checks fixed pixels
// while a frame is still open. The draw callbacks must be repeatable: whatever they build has to
// depend on the seed or on constants alone, since any other difference between the two runs would
// look like a renderer mismatch. Pooled objects are released after each run, once their bytes are
// copied out.
class FastPathsTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        // The switch outlives the test. An exception thrown by a draw callback skips the reset in
        // expectSameBothWays, so it is repeated here, or later tests in the process would run with
        // the fast paths off.
        Renderer::setFastPaths(true);
        RenderTest::TearDown();
    }
};

// Runs `draw` with the fast paths on, then off; the bytes it returns must match.
void expectSameBothWays(const std::function<std::vector<uint8_t>()>& draw, const std::string& what) {
    Renderer::setFastPaths(true);
    const std::vector<uint8_t> fast = draw();
    Renderer::setFastPaths(false);
    const std::vector<uint8_t> general = draw();
    // Restored before the checks, because a failing ASSERT_EQ returns from this function at once.
    Renderer::setFastPaths(true);
    // The scan below is bounded by fast.size() alone and would read past the end of a shorter
    // general vector. The assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(fast.size(), general.size()) << what;
    // Finds the first mismatch so that a failure prints one index, not two whole buffers: {1, 2,
    // 3} against {1, 9, 3} stops at 1, while equal vectors reach size(). For screen bytes, the
    // index divided by the pitch is the row.
    size_t i = 0;
    while (i < fast.size() && fast[i] == general[i]) ++i;
    EXPECT_EQ(i, fast.size()) << what << ": first difference at byte " << i;
}

std::vector<uint8_t> screenBytes(const Renderer& r) {
    // Copies pitch times height, so any padding at the row ends is compared too. The copy has to
    // outlive the renderer, which is a local in the callers.
    return std::vector<uint8_t>(r.getPixels(), r.getPixels() + r.getPitch() * (size_t)r.getHeight());
}

void appendTexels(std::vector<uint8_t>& out, const Texture* t) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(t->getPixels());
    // Four bytes a texel with no gap between rows: an 8x8 texture adds 256 bytes.
    out.insert(out.end(), p, p + (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4);
}

// Texture kinds of the random scenes: opaque; runs of clear, opaque and soft texels along each
// row; any alpha; clear everywhere; premultiplied-looking colour at alpha 0 (adds light).
Texture* randomTexture(std::mt19937& rng) {
    std::uniform_int_distribution<int> side(1, 48), kindOf(0, 4), byte(0, 255);
    // One texture in four is 41 to 88 wide, the others 1 to 48; about one in five is a single row
    // high.
    const int w = rng() % 4 == 0 ? side(rng) + 40 : side(rng), h = rng() % 5 == 0 ? 1 : side(rng);
    const int kind = kindOf(rng);
    // Drawn once, outside the callback, so the number of texels does not change how many random
    // numbers a texture uses up.
    const unsigned salt = rng();
    Image img = rendertest::picture(w, h, [&](int x, int y) {
        const unsigned v = (unsigned)(x * 73 + y * 151) ^ salt;
        Color4B c((uint8_t)(v * 7), (uint8_t)(v >> 3), (uint8_t)(v >> 11), 255);
        if (kind == 1) {
            // With salt & 7 at 0, row 0 has x 0 to 4 clear, 5 to 9 opaque, 10 to 14 soft, then
            // repeats. Each further row shifts the cycle by one run, so row 1 starts opaque.
            const int run = ((x + (int)(salt & 7)) / 5 + y) % 3;
            c.a = run == 0 ? 0 : run == 1 ? 255 : (uint8_t)(v >> 5);
        } else if (kind == 2) {
            c.a = (uint8_t)(v >> 13);
        } else if (kind == 3) {
            c.a = 0;
        }
        return c;
    });
    Texture* t = Texture::createWithImage(img);
    if (kind == 4) {
        // Colour without alpha: premultiplied texels that only add.
        uint32_t* px = t->getPixels();
        // The mask clears the top byte, which holds alpha: 0xFF336699 becomes 0x00336699. It works
        // on the finished texture, so the colour stays, unlike kind 3, which sets alpha 0 in the
        // image.
        for (int i = 0; i < w * h; ++i) px[i] &= 0x00FFFFFFu;
    }
    if (rng() % 4 == 0) t->setAliasTexParameters();
    return t;
}

// The premultiplied mode is listed three times so that it comes up in about three draws of seven.
const BlendFunc kBlends[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_PREMULTIPLIED,
                             BlendFunc::DISABLE, BlendFunc::ADDITIVE, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                             BlendFunc{blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA}};

// A node transform: at (x, y), turned and scaled; positions whole, half or anywhere between.
AffineTransform randomPlacement(std::mt19937& rng, float w, float h, float frameW, float frameH) {
    std::uniform_real_distribution<float> unit(0, 1);
    // Lets the box hang over either edge: with frameW 100 and w 20, x runs from -10 to 109. The
    // floor gives whole positions for even sizes; an odd size adds a half by itself.
    float x = std::floor(unit(rng) * (frameW + w)) - w * 0.5f, y = std::floor(unit(rng) * (frameH + h)) - h * 0.5f;
    const int offset = (int)(rng() % 4);
    const float frac[] = {0, 0.5f, 0.25f, unit(rng)};
    x += frac[offset];
    // The whole, half and quarter offsets are shared by both axes; with offset 3, y draws its own
    // fraction, so x and y differ.
    y += offset == 3 ? unit(rng) : frac[offset];
    float angle = 0, sx = 1, sy = 1;
    // Quarter turns, any turn, scaling alone, or a turn with even scaling; two values of six leave
    // the node upright at its own size.
    switch (rng() % 6) {
    case 0: angle = (float)(rng() % 4) * 90.0f; break;
    case 1: angle = unit(rng) * 360.0f; break;
    case 2: sx = 0.3f + unit(rng) * 2, sy = rng() % 2 ? sx : 0.3f + unit(rng) * 2; break;
    case 3: angle = unit(rng) * 360.0f, sx = sy = 0.5f + unit(rng); break;
    default: break;  // upright, unscaled
    }
    // The angle is a rounded float, so at 90 degrees the cosine comes out as a tiny number instead
    // of 0. Quarter turns therefore give matrices that are only nearly axis-aligned, while angle 0
    // is exact.
    const float rad = angle * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    return {cs * sx, -sn * sx, sn * sy, cs * sy, x, y};
}

Color4B randomColour(std::mt19937& rng) {
    switch (rng() % 5) {
    case 0: return Color4B(255, 255, 255, (uint8_t)(rng() % 256));
    // The order in which these four calls run is unspecified, so a seed may give other colours
    // with another compiler. Both runs in one build share the same code and still agree.
    case 1: return Color4B((uint8_t)rng(), (uint8_t)rng(), (uint8_t)rng(), (uint8_t)rng());
    case 2: return Color4B(255, 255, 255, 0);
    default: return Color4B::WHITE;
    }
}

// One random draw of a texture (a part of it, maybe mirrored), a polygon or textured triangles.
void randomDraw(Renderer& r, std::mt19937& rng, const std::vector<Texture*>& textures, float frameW, float frameH) {
    const BlendFunc bf = kBlends[rng() % (sizeof kBlends / sizeof kBlends[0])];
    const int what = (int)(rng() % 10);
    // Seven draws in ten are textures, two are plain rectangles and one is a pair of triangles.
    if (what < 7) {
        Texture* t = textures[rng() % textures.size()];
        const int tw = t->getPixelsWide(), th = t->getPixelsHigh();
        Rect texRect(0, 0, (float)tw, (float)th);
        if (rng() % 3 == 0 && tw > 2 && th > 2) {
            // Keeps the part inside the texture: for tw 10, x0 is at most 8 and the width then 1
            // or 2. The size check above also keeps the modulus from being zero.
            const int x0 = (int)(rng() % (unsigned)(tw - 1)), y0 = (int)(rng() % (unsigned)(th - 1));
            texRect = Rect((float)x0, (float)y0, (float)(1 + rng() % (unsigned)(tw - x0)), (float)(1 + rng() % (unsigned)(th - y0)));
        }
        // The quad has the size of the texture part, so an unscaled placement maps one texel to
        // one unit.
        const Rect quad(0, 0, texRect.size.width, texRect.size.height);
        const AffineTransform m = randomPlacement(rng, quad.size.width, quad.size.height, frameW, frameH);
        r.drawTexture(m, t, texRect, quad, randomColour(rng), bf, rng() % 4 == 0, rng() % 4 == 0);
    } else if (what < 9) {
        const float w = 1.0f + (float)(rng() % 60), h = 1.0f + (float)(rng() % 60);
        const AffineTransform m = randomPlacement(rng, w, h, frameW, frameH);
        Color4B c = randomColour(rng);
        if (rng() % 2) c.a = 255;
        r.drawRect(m, Rect(0, 0, w, h), c, bf);
    } else {
        Texture* t = textures[rng() % textures.size()];
        const float tw = (float)t->getPixelsWide(), th = (float)t->getPixelsHigh();
        // Each entry is a position followed by a texel coordinate. The first triangle is half of
        // the texture's box, with texture y running against position y. The second touches it only
        // at the origin, reaches outside the box and has a skewed mapping.
        const TexturedVertex v[6] = {{{0, 0}, {0, th}}, {{tw, 0}, {tw, th}}, {{tw, th}, {tw, 0}},
                                     {{0, 0}, {0, th}}, {{tw * 0.5f, th * 1.5f}, {tw * 0.5f, 0}}, {{-tw * 0.3f, th}, {0, 0}}};
        r.drawTriangles(randomPlacement(rng, tw, th, frameW, frameH), t, v, 6, randomColour(rng), bf);
    }
}

// A random frame: maybe an opaque background (whole, part, half a texel off), then draws, render
// targets and clips; the screen and every texture drawn into come back.
std::vector<uint8_t> randomScene(uint32_t seed) {
    // This one generator decides everything in the frame, so both runs must take the same numbers
    // in the same order. Nothing here may branch on the fast-path switch or on drawn pixels.
    // Adding a random call changes what the later parts of every seed look like.
    std::mt19937 rng(seed);
    std::vector<Texture*> textures;
    for (int i = 0; i < 5; ++i) textures.push_back(randomTexture(rng));
    const int w = 1 + (int)(rng() % 120), h = 1 + (int)(rng() % 100);
    const float scale = rng() % 4 == 0 ? 1.5f : 1.0f;
    Renderer r(w, h, scale, scale);
    r.beginFrame(rng() % 3 ? Color4B(20, 30, 40, 255) : Color4B::TRANSPARENT);
    // Draws are placed in units, not pixels: 120 pixels at scale 1.5 are 80 units.
    const float fw = (float)w / scale, fh = (float)h / scale;
    switch (rng() % 4) {
    case 0: {  // an opaque picture over the whole screen or part of it
        Image img = rendertest::picture(w + 2, h + 2, [](int x, int y) {
            return Color4B((uint8_t)(x * 3), (uint8_t)(y * 5), 77, 255);
        });
        Texture* bg = Texture::createWithImage(img);
        const float off[] = {0, -1, 0.5f, 3};
        // The picture is two texels larger than the screen and starts at o - 1. At scale 1 and w
        // 100 it spans -1 to 101 for o 0, -2 to 100 for -1 and -0.5 to 101.5 for 0.5, all covering
        // the width. For 3 it spans 2 to 104 and leaves a strip of the clear visible.
        const float o = off[rng() % 4];
        r.drawTexture(AffineTransform::translation(o - 1, o - 1), bg, Rect(0, 0, (float)w + 2, (float)h + 2),
                      Rect(0, 0, (float)w + 2, (float)h + 2), Color4B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED);
        break;
    }
    case 1: r.drawRect(AffineTransform::IDENTITY, Rect(0, 0, fw * 0.7f, fh), Color4B(200, 10, 10, 255), BlendFunc::DISABLE); break;
    default: break;
    }
    std::vector<Texture*> targets;
    const int draws = 8 + (int)(rng() % 20);
    for (int i = 0; i < draws; ++i) {
        // Of twelve values, 0 draws through a texture, 1 draws through a clip, and the other ten
        // are a single plain draw.
        const int kind = (int)(rng() % 12);
        if (kind == 0) {
            // Into a texture, then that texture onto the screen.
            Texture* target = rng() % 2 ? Texture::createBlank(8 + (int)(rng() % 40), 8 + (int)(rng() % 40))
                                        : textures[rng() % textures.size()];
            // The target may be one of the source textures, so later draws can sample what was
            // drawn into it, and the three draws below may even pick it as their source while it
            // is the target. They are placed by the target's size, not the screen's.
            const float tw = (float)target->getPixelsWide(), th = (float)target->getPixelsHigh();
            r.pushTarget(target);
            for (int k = 0; k < 3; ++k) randomDraw(r, rng, textures, tw, th);
            r.popTarget();
            targets.push_back(target);
            r.drawTexture(randomPlacement(rng, tw, th, fw, fh), target, Rect(0, 0, tw, th), Rect(0, 0, tw, th),
                          randomColour(rng), BlendFunc::ALPHA_PREMULTIPLIED);
        } else if (kind == 1) {
            r.beginStencil(rng() % 2 ? 1.0f : 0.5f);
            randomDraw(r, rng, textures, fw, fh);
            // Ends the stencil shape, inverted half the time; the three draws that follow are
            // clipped by it until endClip.
            r.endStencil(rng() % 2 == 0);
            for (int k = 0; k < 3; ++k) randomDraw(r, rng, textures, fw, fh);
            r.endClip();
        } else {
            randomDraw(r, rng, textures, fw, fh);
        }
    }
    r.endFrame();
    std::vector<uint8_t> out = screenBytes(r);
    // A texture can be listed in targets more than once and in textures as well. Its bytes are
    // then repeated, in the same places in both runs.
    for (Texture* t : targets) appendTexels(out, t);
    for (Texture* t : textures) appendTexels(out, t);
    // Only after the copies above, since the vectors hold plain pointers to pooled textures.
    // Without it the textures of all 800 runs would pile up.
    AutoreleasePool::instance().drain();
    return out;
}

TEST_F(FastPathsTest, RandomScenesGiveTheSameBytesBothWays) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        expectSameBothWays([seed] { return randomScene(seed); }, "seed " + std::to_string(seed));
        // A mismatch is recorded without ending the test, so this stops at the first failing seed;
        // the seed in the message is enough to rebuild that scene.
        if (HasFailure()) break;
    }
}

// A node drawn alone over a clear colour, as the screen's bytes.
std::vector<uint8_t> drawNode(Node* n, int w, int h, const Color4B& clear = Color4B(10, 20, 30, 255)) {
    Renderer r(w, h);
    rendertest::drawAlone(r, n, clear);
    return screenBytes(r);
}

Texture* softTexture(int w, int h) {
    return rendertest::texture(rendertest::picture(w, h, [](int x, int y) {
        // The first three columns are clear, so textures up to three wide are clear everywhere.
        // Beyond them alpha varies by texel: x 10, y 2 gives (370 + 22) % 256 = 136.
        return Color4B((uint8_t)(x * 9), (uint8_t)(y * 13), 99, (uint8_t)(x < 3 ? 0 : (x * 37 + y * 11) % 256));
    }));
}

Texture* opaqueTexture(int w, int h) {
    return rendertest::texture(rendertest::picture(w, h, [](int x, int y) {
        return Color4B((uint8_t)(x * 5), (uint8_t)(y * 7), (uint8_t)(x ^ y), 255);
    }));
}

Sprite* spriteAt(Texture* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    // The position is the sprite's centre: a 64x48 texture at (32, 24) exactly fills a 64x48
    // screen.
    s->setPosition(x, y);
    return s;
}

TEST_F(FastPathsTest, EdgeCasesGiveTheSameBytesBothWays) {
    struct Case {
        const char* what;
        // A factory instead of a node, because the pool is drained after each run and the second
        // run needs a new tree.
        std::function<Node*()> build;
    };
    const Case cases[] = {
        {"sprite partly off every side",
         [] {
             Node* n = Node::create();
             // Spans x -12 to 18 and y 30 to 50, so it crosses the left and top edges of the 64x48
             // screen. The next three cross right and bottom, right and top, then left and bottom.
             n->addChild(spriteAt(softTexture(30, 20), 3, 40));
             n->addChild(spriteAt(softTexture(30, 20), 60, 2));
             n->addChild(spriteAt(opaqueTexture(30, 20), 62.5f, 47.5f));
             n->addChild(spriteAt(opaqueTexture(30, 20), 1, 1));
             return n;
         }},
        {"one-texel sprites at whole, half and other offsets",
         [] {
             Node* n = Node::create();
             // These are centres, so 0.5 puts a one-texel sprite exactly on a pixel (10 to 11),
             // while 1.0 makes it straddle two (10.5 to 11.5).
             const float offs[] = {0.5f, 1.0f, 0.75f, 0.3f};
             for (int i = 0; i < 4; ++i) n->addChild(spriteAt(softTexture(1, 1), 10.0f + i * 5 + offs[i], 10.0f + offs[i]));
             for (int i = 0; i < 4; ++i) n->addChild(spriteAt(opaqueTexture(1, 1), 10.0f + i * 5 + offs[i], 20.0f + offs[i]));
             return n;
         }},
        {"flipped sprites",
         [] {
             Node* n = Node::create();
             // The odd size at a whole centre puts the edges on halves: x 9.5 to 30.5. The second
             // sprite has whole edges in x only, the third in both directions.
             Sprite* a = spriteAt(softTexture(21, 17), 20, 20);
             a->setFlippedX(true);
             Sprite* b = spriteAt(softTexture(21, 17), 40.5f, 20);
             b->setFlippedY(true);
             Sprite* c = spriteAt(opaqueTexture(20, 16), 30, 40);
             c->setFlippedX(true);
             c->setFlippedY(true);
             n->addChild(a);
             n->addChild(b);
             n->addChild(c);
             return n;
         }},
        {"zero opacity over a picture",
         [] {
             Node* n = Node::create();
             n->addChild(spriteAt(opaqueTexture(64, 48), 32, 24));
             Sprite* s = spriteAt(softTexture(20, 20), 30, 30);
             s->setOpacity(0);
             n->addChild(s);
             return n;
         }},
        {"rows of every width around the vector widths",
         [] {
             Node* n = Node::create();
             for (int w = 1; w <= 18; ++w) {
                 // Adding w * 0.5 cancels the centring, so each row here starts at x 2 and its
                 // twin below at 32.5: for w 10 the sprite spans 2 to 12.
                 n->addChild(spriteAt(softTexture(w, 2), 2.0f + w * 0.5f, 62.0f - w * 3.0f));
                 n->addChild(spriteAt(softTexture(w, 2), 32.5f + w * 0.5f, 62.0f - w * 3.0f));
             }
             return n;
         }},
        {"full-screen opaque background, whole and half a texel off",
         [] {
             Node* n = Node::create();
             n->addChild(spriteAt(opaqueTexture(64, 48), 32, 24));
             n->addChild(spriteAt(opaqueTexture(64, 48), 32.5f, 24.5f));
             n->addChild(spriteAt(softTexture(17, 13), 20.5f, 20));
             return n;
         }},
        {"opaque background over part of the screen, then a faded one",
         [] {
             Node* n = Node::create();
             n->addChild(spriteAt(opaqueTexture(30, 30), 20, 25));
             Sprite* s = spriteAt(opaqueTexture(40, 10), 40, 10);
             // The texels are opaque but the sprite is not, so what lies beneath must still show
             // through.
             s->setOpacity(100);
             n->addChild(s);
             return n;
         }},
        {"opaque colour layers",
         [] {
             Node* n = Node::create();
             n->addChild(LayerColor::create(Color4B(200, 100, 50, 255), 40, 30));
             n->addChild(LayerColor::create(Color4B(0, 100, 250, 128)));
             return n;
         }},
        {"first draw inside a clip",
         [] {
             ClippingNode* clip = ClippingNode::create(spriteAt(softTexture(30, 30), 30, 30));
             clip->setAlphaThreshold(0.5f);
             // This draw is opaque and spans the whole screen, yet the stencil lets through only
             // part of it. Treating it as covering the screen would lose the clear colour
             // elsewhere.
             clip->addChild(spriteAt(opaqueTexture(64, 48), 32, 24));
             return static_cast<Node*>(clip);
         }},
        {"sharp texture, upright and scaled",
         [] {
             Node* n = Node::create();
             Texture* t = rendertest::texture(rendertest::picture(9, 7, [](int x, int y) {
                 return Color4B((uint8_t)(x * 20), (uint8_t)(y * 30), 0, (uint8_t)(x % 3 ? 255 : 0));
             }), true);
             n->addChild(spriteAt(t, 10.5f, 10.5f));
             Sprite* s = spriteAt(t, 40.25f, 30);
             // Spans x 29 to 51.5 and y 24.75 to 35.25, so the edges fall between pixels; the
             // unscaled sprite above has whole edges.
             s->setScale(2.5f, 1.5f);
             n->addChild(s);
             return n;
         }},
        {"additive and tinted upright sprites",
         [] {
             Node* n = Node::create();
             Sprite* a = spriteAt(softTexture(25, 25), 20, 20);
             a->setBlendFunc(BlendFunc::ADDITIVE);
             Sprite* b = spriteAt(softTexture(25, 25), 40, 30);
             b->setColor(Color3B(255, 128, 0));
             Sprite* c = spriteAt(opaqueTexture(25, 25), 30, 10);
             c->setOpacity(77);
             n->addChild(a);
             n->addChild(b);
             n->addChild(c);
             return n;
         }},
        {"render texture drawn on the screen",
         [] {
             RenderTexture* rt = RenderTexture::create(40, 30);
             // The texture is filled while the tree is being built. As build runs inside the
             // compared callback, the filling uses the fast-path setting of that run as well.
             rt->begin();
             Sprite* s = spriteAt(softTexture(20, 20), 12, 12);
             rt->drawNode(s);
             Sprite* o = spriteAt(opaqueTexture(10, 10), 30.5f, 20);
             rt->drawNode(o);
             rt->end();
             rt->setPosition(32, 24);
             return static_cast<Node*>(rt);
         }},
        {"nothing drawn", [] { return Node::create(); }},
    };
    for (const Case& c : cases) {
        expectSameBothWays(
            [&] {
                std::vector<uint8_t> px = drawNode(c.build(), 64, 48);
                AutoreleasePool::instance().drain();
                return px;
            },
            c.what);
    }
}

// The clear left for a covering draw is there when the pixels are read before the frame ends.
TEST_F(FastPathsTest, ClearShowsBeforeTheFrameEnds) {
    Renderer r(16, 8);
    r.beginFrame(Color4B(1, 2, 3, 255));
    // Read before any draw, so a clear that is still held back has to become visible through the
    // pixel access itself.
    EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 15, 7)), rendertest::str(Color4B(1, 2, 3, 255)));
    // Covers only the left half of the 16x8 screen: pixel (0, 0) takes the new colour and (12, 3)
    // must keep the clear.
    r.drawRect(AffineTransform::IDENTITY, Rect(0, 0, 8, 8), Color4B(9, 9, 9, 255), BlendFunc::DISABLE);
    EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 0, 0)), rendertest::str(Color4B(9, 9, 9, 255)));
    EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 12, 3)), rendertest::str(Color4B(1, 2, 3, 255)));
    r.beginFrame(Color4B(5, 5, 5, 255));
    // The clear of the 4x4 target must not replace or swallow the screen's own. Pixel (3, 3) lies
    // within the bounds of both, so white landing on the wrong surface would show there.
    r.pushTarget(Texture::createBlank(4, 4));
    r.clear(Color4B::WHITE);
    r.popTarget();
    EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 3, 3)), rendertest::str(Color4B(5, 5, 5, 255)));
    r.endFrame();
}

}  // namespace
