// A node that draws a picture: a whole texture, a rectangle of it or a sprite frame.
#pragma once
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a texture or frame).
    static Sprite* create();
    // A picture file, or with a leading '#' the sprite frame of that name. A missing picture or
    // frame gives a log line and a checker placeholder.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    // Shows the whole texture; the content size becomes the texture's size.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture; }
    // Shows a rectangle of the texture (texels, y from the top); content size = its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    // Shows a frame; content size = the frame's original (untrimmed) size.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // A new frame describing what the sprite shows.
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool v) { _flipX = v; }
    void setFlippedY(bool v) { _flipY = v; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    const char* typeName() const override { return "Sprite"; }
    // The picture fills the content size: a content size other than the frame's original size
    // stretches it.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void setTextureOnly(Texture* texture);
    void showFrame(Texture* texture, const Rect& rect, const Vec2& offset, const Size& originalSize);

    Texture* _texture = nullptr;
    Rect _rect;
    Vec2 _offset;
    Size _originalSize;
    bool _flipX = false, _flipY = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
