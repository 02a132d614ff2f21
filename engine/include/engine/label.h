// Text drawn with FreeType from a TrueType font file.
#pragma once
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // Font used when a font file cannot be found.
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Replaces the fallback font ("" restores kFallbackFont). Labels built afterwards use it; when
    // no font can be opened at all a label shows a checker box the size of its text.
    static void setFallbackFont(const std::string& path);
    static const std::string& getFallbackFont();

    // The font file a name stands for: found through the search path, else the free font that
    // stands in for it (docs/formats.md, "Fonts"); "" when there is neither.
    static std::string fontPathFor(const std::string& fontFile);
    // The stand-in for a font name ("" when the name has none).
    static std::string standInFont(const std::string& fontFile);

    static Label* create();
    // `fontFile` is found through the search path; a missing one gives a log line and the fallback
    // font. Dimensions of zero size the label to its text; a width above 0 wraps lines at that
    // width, a height above 0 fixes the height (text beyond it is cut off).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A font by file name when one is found, otherwise the fallback font, without a log line.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    bool init() override;
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Colour of the glyphs (the node colour and opacity tint on top of it).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // An outline `width` units wide around every glyph.
    void enableOutline(const Color4B& color, int width);
    void disableOutline();
    void disableEffect() { disableOutline(); }
    int getOutlineSize() const { return _outlineWidth; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setWidth(width); }
    // Lines after wrapping.
    int getStringNumLines() const { return _lines; }
    // True when no font could be loaded (the label shows a checker box instead of its text).
    bool hasFontError() const { return _fontError; }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    const char* typeName() const override { return "Label"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    Texture* getTexture() const { return _texture; }

private:
    static Label* createWithFont(bool systemFont, const std::string& text, const std::string& font, float fontSize,
                                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    void rebuild();

    std::string _text;
    std::string _fontFile;
    bool _systemFont = false;
    float _fontSize = 12;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B(0, 0, 0, 0);
    int _outlineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Size _dimensions;
    int _lines = 0;
    bool _fontError = false;
    bool _building = false;
    Texture* _texture = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
