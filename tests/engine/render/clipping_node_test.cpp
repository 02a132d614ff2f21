// Clipping nodes: the stencil's alpha against the threshold decides which pixels the children
// may draw; inverted, nested, and missing stencils.
#include <random>

#include "render_support.h"

using namespace engine;
using rendertest::screenPixel;
using rendertest::str;

namespace {

class ClippingTest : public rendertest::RenderTest {};

const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);
// Alphas of the stencil's eight columns.
const uint8_t kStencilAlpha[8] = {0, 1, 64, 127, 128, 200, 254, 255};

// A 10x3 frame; the stencil covers columns 1..8 of the middle row; the child fills the frame red.
ClippingNode* clipOverRow(float threshold, bool inverted) {
    Image img = rendertest::picture(8, 1, [](int x, int) { return Color4B(255, 255, 255, kStencilAlpha[x]); });
    Sprite* stencil = Sprite::createWithTexture(rendertest::texture(img, true));
    stencil->setAnchorPoint(Vec2::ZERO);
    stencil->setPosition(1, 1);
    ClippingNode* clip = ClippingNode::create(stencil);
    if (threshold >= 0) clip->setAlphaThreshold(threshold);
    clip->setInverted(inverted);
    clip->addChild(LayerColor::create(kRed, 10, 3));
    return clip;
}

TEST_F(ClippingTest, StencilAlphaAgainstThreshold) {
    struct Case {
        const char* name;
        float threshold;  // below 0: the default
        bool inverted;
        const char* middleRow;  // one letter a column: r red, . black
        bool outsideRed;        // rows 0 and 2 and the columns the stencil misses
    };
    const Case cases[] = {
        {"default threshold: everything the stencil covers", -1, false, ".rrrrrrrr.", false},
        {"threshold 0: any alpha above 0", 0, false, "..rrrrrrr.", false},
        {"threshold 0.5: alpha above half", 0.5f, false, ".....rrrr.", false},
        {"threshold 0.99", 0.99f, false, ".......rr.", false},
        {"threshold 0, inverted", 0, true, "rr.......r", true},
        {"default, inverted", -1, true, "r........r", true},
    };
    for (const Case& c : cases) {
        Renderer r(10, 3);
        ClippingNode* clip = clipOverRow(c.threshold, c.inverted);
        rendertest::drawAlone(r, clip);
        std::string row;
        for (int x = 0; x < 10; ++x) {
            const Color4B p = screenPixel(r, x, 1);
            ASSERT_TRUE(p == kRed || p == kBlack) << c.name << " column " << x << " " << str(p);
            row += p == kRed ? 'r' : '.';
        }
        EXPECT_EQ(row, c.middleRow) << c.name;
        for (int y : {0, 2})
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(screenPixel(r, x, y) == kRed, c.outsideRed) << c.name << " " << x << "," << y;
    }
}

// The stencil itself never shows, and drawing after the clipping node is not clipped.
TEST_F(ClippingTest, StencilIsNotDrawnAndClipEndsWithTheNode) {
    Renderer r(10, 3);
    Node* root = Node::create();
    ClippingNode* clip = clipOverRow(0, false);
    clip->removeAllChildren();
    root->addChild(clip);
    LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 10, 1);
    root->addChild(after);
    rendertest::drawAlone(r, root);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(str(screenPixel(r, x, 1)), str(kBlack)) << x;
        EXPECT_EQ(str(screenPixel(r, x, 2)), str(Color4B(0, 0, 255, 255))) << x;
    }
}

// Nested clips pass only where both stencils pass; a clip without a stencil shows nothing
// (everything when inverted).
TEST_F(ClippingTest, NestedAndMissingStencils) {
    Renderer r(10, 3);
    ClippingNode* outer = clipOverRow(0, false);
    outer->removeAllChildren();
    DrawNode* half = DrawNode::create();
    half->drawSolidRect(Vec2(0, 0), Vec2(5, 3), Color4F(1, 1, 1, 1));
    ClippingNode* inner = ClippingNode::create(half);
    inner->addChild(LayerColor::create(kRed, 10, 3));
    outer->addChild(inner);
    rendertest::drawAlone(r, outer);
    std::string row;
    for (int x = 0; x < 10; ++x) row += screenPixel(r, x, 1) == kRed ? 'r' : '.';
    EXPECT_EQ(row, "..rrr.....");

    for (bool inverted : {false, true}) {
        ClippingNode* none = ClippingNode::create();
        none->setInverted(inverted);
        none->addChild(LayerColor::create(kRed, 10, 3));
        rendertest::drawAlone(r, none);
        EXPECT_EQ(screenPixel(r, 4, 1) == kRed, inverted);
    }
}

// A clipping node moved in its parent moves its stencil with it.
TEST_F(ClippingTest, StencilFollowsTheClippingNode) {
    Renderer r(10, 3);
    ClippingNode* clip = clipOverRow(0, false);
    Node* parent = Node::create();
    parent->addChild(clip);
    clip->setPosition(-2, 0);
    // The child moves as well, so it must cover the frame from its new place.
    clip->removeAllChildren();
    LayerColor* fill = LayerColor::create(kRed, 20, 3);
    fill->setPosition(-5, 0);
    clip->addChild(fill);
    rendertest::drawAlone(r, parent);
    std::string row;
    for (int x = 0; x < 10; ++x) row += screenPixel(r, x, 1) == kRed ? 'r' : '.';
    EXPECT_EQ(row, "rrrrrrr...");
}

// Two nested clips with rectangle stencils, each inverted or not, over many random rectangles
// drawn one after another by the same renderer (so no mark may linger from an earlier frame):
// a pixel shows the child exactly when both clips pass it.
TEST_F(ClippingTest, NestedRectangleClipsMatchTheirDefinition) {
    const int W = 16, H = 12;
    std::mt19937 rng(7);
    Renderer r(W, H);
    struct Box {
        int x0, y0, x1, y1;  // world units, y up
        bool inside(int col, int row) const {
            const int y = H - 1 - row;
            return col >= x0 && col < x1 && y >= y0 && y < y1;
        }
    };
    auto randomBox = [&] {
        int x0 = (int)(rng() % (W + 4)) - 2, y0 = (int)(rng() % (H + 4)) - 2;
        return Box{x0, y0, x0 + (int)(rng() % 12), y0 + (int)(rng() % 10)};
    };
    auto stencil = [](const Box& b) {
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(Vec2((float)b.x0, (float)b.y0), Vec2((float)b.x1, (float)b.y1), Color4F(1, 1, 1, 1));
        return d;
    };
    for (int round = 0; round < 300; ++round) {
        const Box ob = randomBox(), ib = randomBox();
        const bool oinv = rng() % 2, iinv = rng() % 2;
        ClippingNode* outer = ClippingNode::create(stencil(ob));
        outer->setInverted(oinv);
        ClippingNode* inner = ClippingNode::create(stencil(ib));
        inner->setInverted(iinv);
        inner->addChild(LayerColor::create(kRed, W, H));
        outer->addChild(inner);
        // Drawing after the clips (and beside them) is not clipped.
        Node* root = Node::create();
        root->addChild(outer);
        DrawNode* after = DrawNode::create();
        after->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F(0, 0, 1, 1));
        root->addChild(after);
        rendertest::drawAlone(r, root);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool shows = (ob.inside(x, y) != oinv) && (ib.inside(x, y) != iinv);
                Color4B expected = shows ? kRed : kBlack;
                if (x == 0 && y == H - 1) expected = Color4B(0, 0, 255, 255);
                ASSERT_EQ(str(screenPixel(r, x, y)), str(expected))
                    << "round " << round << " pixel " << x << "," << y << " outer " << ob.x0 << "," << ob.y0 << "-"
                    << ob.x1 << "," << ob.y1 << (oinv ? " inverted" : "") << " inner " << ib.x0 << "," << ib.y0
                    << "-" << ib.x1 << "," << ib.y1 << (iinv ? " inverted" : "");
            }
        AutoreleasePool::instance().drain();
    }
}

// A clip drawn into a render texture uses the texture's own pixels, then the screen's again.
TEST_F(ClippingTest, ClipInsideARenderTexture) {
    RenderTexture* rt = RenderTexture::create(6, 4);
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(1, 1), Vec2(3, 3), Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(d);
    clip->addChild(LayerColor::create(kRed, 6, 4));
    rt->drawNode(clip);
    int red = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) red += rendertest::texel(rt->getTexture(), x, y) == kRed;
    EXPECT_EQ(red, 4);
    EXPECT_EQ(str(rendertest::texel(rt->getTexture(), 1, 1)), str(kRed));
    Renderer r(10, 3);
    rendertest::drawAlone(r, clipOverRow(0, false));
    EXPECT_EQ(str(screenPixel(r, 5, 1)), str(kRed));
    EXPECT_EQ(str(screenPixel(r, 5, 0)), str(kBlack));
}

}  // namespace
