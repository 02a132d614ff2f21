// Clipping nodes: the stencil's alpha against the threshold decides which pixels the children
// may draw; inverted, nested, and missing stencils.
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

}  // namespace
