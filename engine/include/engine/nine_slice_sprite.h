// A nine-slice sprite: the corners keep their size, the edges and the centre stretch to fill the
// content size.
#pragma once
#include <string>

#include "engine/sprite.h"

namespace engine {

class Scale9Sprite : public Sprite {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    // `rect` is the part of the picture to use (Rect::ZERO: the whole picture).
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    // The centre piece, in texels from the top-left corner of the picture's rectangle: x and y
    // are the left and top caps, the right and bottom caps are what remains. An empty rectangle
    // (Rect::ZERO) stretches the whole picture.
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& s) { setContentSize(s); }
    const Size& getPreferredSize() const { return getContentSize(); }

    const char* typeName() const override { return "Scale9Sprite"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    Rect _capInsets;
};

}  // namespace engine
