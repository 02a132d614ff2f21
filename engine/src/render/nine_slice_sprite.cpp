/*
 * Draws a texture region as a three by three grid of patches, so that borders keep their size
 * while the middle stretches. The create functions build an autoreleased sprite, load its picture
 * and store the cap insets; draw later reads the region, the insets and the content size to place
 * the patches. The insets rectangle is the stretchable centre, measured from the region's top-left
 * corner, and an empty one at the origin means a single stretched quad.
 */
#include "engine/nine_slice_sprite.h"

#include <algorithm>

#include "engine/texture.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    auto* s = new Scale9Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    // A rectangle without area stands for the whole file.
    if (rect.size.width > 0 && rect.size.height > 0)
        s->initWithFile(file, rect);
    else
        s->initWithFile(file);
    s->setCapInsets(capInsets);
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    s->initWithSpriteFrame(frame);
    s->setCapInsets(capInsets);
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    s->initWithSpriteFrameName(name);
    s->setCapInsets(capInsets);
    s->autorelease();
    return s;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture) return;
    const float rw = _rect.size.width, rh = _rect.size.height;
    if (_capInsets.size.width <= 0 && _capInsets.size.height <= 0 && _capInsets.origin == Vec2::ZERO) {
        renderer.drawTexture(nodeToWorld, _texture, _rect, Rect(0, 0, _contentSize.width, _contentSize.height),
                             Color4B(_displayedColor, _displayedOpacity), _blend, _flipX, _flipY);
        return;
    }
    // Caps in texels, kept inside the picture.
    float left = std::clamp(_capInsets.origin.x, 0.0f, rw);
    float top = std::clamp(_capInsets.origin.y, 0.0f, rh);
    // What the left cap and the centre leave over: a region 30 wide with insets x 10 and width 10
    // gives left 10, right 10 and centre 10.
    float right = std::clamp(rw - left - std::max(0.0f, _capInsets.size.width), 0.0f, rw - left);
    float bottom = std::clamp(rh - top - std::max(0.0f, _capInsets.size.height), 0.0f, rh - top);
    const float cw = rw - left - right, ch = rh - top - bottom;
    // Caps on screen, shrunk together when the node is smaller than both caps.
    const float W = std::max(0.0f, _contentSize.width), H = std::max(0.0f, _contentSize.height);
    float l = left, r = right, t = top, b = bottom;
    if (l + r > W && l + r > 0) {
        // One factor for both caps keeps their proportions: caps of 10 and 10 on a node 10 wide
        // give k = 0.5, so 5 and 5, and the centre gets no width.
        float k = W / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > H && t + b > 0) {
        float k = H / (t + b);
        t *= k;
        b *= k;
    }
    const float u[4] = {_rect.origin.x, _rect.origin.x + left, _rect.origin.x + left + cw, _rect.origin.x + rw};
    const float v[4] = {_rect.origin.y, _rect.origin.y + top, _rect.origin.y + top + ch, _rect.origin.y + rh};
    const float x[4] = {0, l, W - r, W};
    const float y[4] = {H, H - t, b, 0};  // node y of the texture rows v[]
    const Color4B color(_displayedColor, _displayedOpacity);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect tex(u[i], v[j], u[i + 1] - u[i], v[j + 1] - v[j]);
            Rect quad(x[i], y[j + 1], x[i + 1] - x[i], y[j] - y[j + 1]);
            // Patches with no area are skipped, for instance a centre squeezed to nothing.
            if (tex.size.width <= 0 || tex.size.height <= 0 || quad.size.width <= 0 || quad.size.height <= 0) continue;
            renderer.drawTexture(nodeToWorld, _texture, tex, quad, color, _blend);
        }
    }
}

}  // namespace engine
