/*
 * Keeps the picture state of a scene node and draws one rectangle of a texture for it. The static
 * creators build a sprite, run one init function and return it autoreleased. A picture that is
 * set, whether it comes from a file, a texture or a sprite frame, ends up in showFrame(), which
 * stores texture, rectangle, offset and untrimmed size together; draw() later places the trimmed
 * picture from those fields. The sprite owns one reference to its texture, and a missing sprite
 * frame shows a shared placeholder.
 */
#include "engine/sprite.h"

#include "engine/log.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

namespace {
Texture* missingFrameTexture() {
    // Made once, on first use, and then shared. createPlaceholder() returns an autoreleased
    // texture, so the extra retain() keeps it alive for the rest of the run.
    static Texture* t = [] {
        Texture* p = Texture::createPlaceholder(32, 32);
        p->retain();
        return p;
    }();
    return t;
}
}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    s->initWithFile(file, rect);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite();
    s->initWithTexture(texture, rect);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    s->initWithSpriteFrameName(name);
    s->autorelease();
    return s;
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    // "#hero.png" means the sprite frame "hero.png" in the frame cache, not a file. The overload
    // with a rectangle has no such case and takes the name as a file.
    if (!file.empty() && file[0] == '#') return initWithSpriteFrameName(file.substr(1));
    init();
    setTexture(file);
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    init();
    showFrame(TextureCache::getInstance().addImage(file), rect, Vec2::ZERO, rect.size);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    init();
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    init();
    showFrame(texture, rect, Vec2::ZERO, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    init();
    setSpriteFrame(name);
    return true;
}

void Sprite::setTextureOnly(Texture* texture) {
    // Setting the same texture again leaves the reference count alone.
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void Sprite::showFrame(Texture* texture, const Rect& rect, const Vec2& offset, const Size& originalSize) {
    setTextureOnly(texture);
    _rect = rect;
    _offset = offset;
    _originalSize = originalSize;
    // The node takes the untrimmed size, so frames cut to different rectangles still lay out
    // alike.
    setContentSize(originalSize);
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance().addImage(file)); }

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        // Only the texture goes: rectangle and content size stay as they were, and draw() then
        // returns early.
        setTextureOnly(nullptr);
        return;
    }
    Size s = texture->getContentSize();
    showFrame(texture, Rect(0, 0, s.width, s.height), Vec2::ZERO, s);
}

void Sprite::setTextureRect(const Rect& rect) { showFrame(_texture, rect, Vec2::ZERO, rect.size); }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        systemLog("render", "sprite given no sprite frame; showing a placeholder");
        Texture* t = missingFrameTexture();
        showFrame(t, Rect(0, 0, 32, 32), Vec2::ZERO, Size(32, 32));
        return;
    }
    showFrame(frame->getTexture(), frame->getRect(), frame->getOffset(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame(name);
    if (!f) {
        systemLog("render", "sprite frame not found: \"%s\"; showing a placeholder", name.c_str());
        showFrame(missingFrameTexture(), Rect(0, 0, 32, 32), Vec2::ZERO, Size(32, 32));
        return;
    }
    setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _offset, _originalSize);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The size test also keeps the divisions below from dividing by zero.
    if (!_texture || _originalSize.width <= 0 || _originalSize.height <= 0) return;
    // The content size may differ from the one showFrame() set, and the picture is then stretched:
    // content 200 over original 100 gives sx = 2.
    const float sx = _contentSize.width / _originalSize.width, sy = _contentSize.height / _originalSize.height;
    // The (trimmed) rectangle inside the untrimmed frame, mirrored with the picture.
    float x = (_originalSize.width - _rect.size.width) * 0.5f + _offset.x;
    float y = (_originalSize.height - _rect.size.height) * 0.5f + _offset.y;
    // _offset runs from the centre of the untrimmed frame to the centre of the rectangle. With a
    // frame 100 wide, a rectangle 60 wide and an offset of 5, x is (100 - 60) / 2 + 5 = 25;
    // flipped it is 100 - 25 - 60 = 15.
    if (_flipX) x = _originalSize.width - x - _rect.size.width;
    if (_flipY) y = _originalSize.height - y - _rect.size.height;
    Rect quad(x * sx, y * sy, _rect.size.width * sx, _rect.size.height * sy);
    renderer.drawTexture(nodeToWorld, _texture, _rect, quad, Color4B(_displayedColor, _displayedOpacity), _blend,
                         _flipX, _flipY);
}

}  // namespace engine
