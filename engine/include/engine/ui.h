// UI widgets: touchable nodes with pictures and text that layout files are made of.
//
// Touch rules of a widget:
// - A widget takes part only while it is in the running scene, touch enabled and enabled. It claims
//   a touch that begins on it (hitTest) and, by default, swallows it; widgets drawn in front are
//   asked first (scene-graph priority of the widget node).
// - hitTest(world point) is true when the point lies in the widget's content rectangle through its
//   world transform, the widget and all its ancestors are visible and the widget's scale is not 0.
// - Events: BEGAN at the claim, MOVED for every move, then ENDED when the finger is lifted inside
//   the widget (hitTest at the end point) and CANCELED when it is lifted outside or the system
//   cancels the touch. The began, move and end points are recorded in world coordinates before the
//   listener is called.
// - Turning touch off (setTouchEnabled(false) or setEnabled(false)) while a touch sequence of the
//   widget is underway ends that sequence at once: no further MOVED, ENDED or CANCELED (also when
//   the widget does it in its own MOVED callback). The one exception: a widget turned off from
//   inside its own BEGAN callback keeps that whole sequence and still gets its MOVED and its ENDED
//   or CANCELED, whatever is turned on or off during it. Turning touch on again never revives an
//   ended sequence. A widget that leaves the running scene mid-touch gets nothing further.
// - One touch event listener per widget; adding a new one replaces the old one (also from inside a
//   callback; the new one gets the following events).
//
// Pictures are given as a file path or, with TextureResType::PLIST (or a leading '#'), a sprite
// frame name; an empty name shows nothing. A missing picture gives a log line and the renderer's
// placeholder, never a crash.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"

namespace engine {

class EventListenerTouchOneByOne;
class LayerColor;
class Scale9Sprite;
class Sprite;
class Touch;
class Event;

namespace ui {

enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // --- touch ---
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A disabled widget takes no touches (a button shows its disabled picture, or grey).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void addTouchEventListener(const ccWidgetTouchCallback& callback);
    // A claiming widget stops the touch from going to listeners behind it (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }
    // Points of the current or last touch sequence, world coordinates.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    // True while a touch sequence of this widget is underway.
    bool isTouchInProgress() const { return _sequenceLive; }
    // True while the finger is down inside the widget (a button shows its pressed picture).
    bool isHighlighted() const { return _highlighted; }
    virtual bool hitTest(const Vec2& worldPoint) const;
    // This node and every ancestor visible.
    bool isVisibleInTree() const;

    // --- size ---
    // true (the default for pictures and text): the content size follows the picture or the text.
    // false: the custom size stays, and the picture is stretched to it (text wraps in it).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // Gives the widget a custom size (and so stops it following its content).
    void setContentSize(const Size& size) override;
    const Size& getCustomSize() const { return _customSize; }
    // Size of what the widget shows before any custom size (picture or text size).
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // --- copying ---
    // A new widget of the same kind with the same properties, pictures, text, flags and touch event
    // listener; `deep` also copies the children (widgets by their clone, sprites and labels with
    // their picture and text, any other node as a plain node with the same properties and
    // children); a shallow copy has no children. The copy is not in any scene.
    Widget* clone(bool deep = true) const;

    const char* typeName() const override { return "Widget"; }
    void onEnter() override;
    void onExit() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    virtual Widget* createCloneInstance() const { return Widget::create(); }
    // Copies this kind's own properties onto `w` (of the same kind).
    virtual void copySpecialProperties(const Widget* w) {}
    void copyProperties(const Widget* w);
    // Nodes the widget draws itself (pictures, text, background), behind its children; not
    // children, so name searches and child lists never see them.
    void addProtectedChild(Node* n, int z = 0);
    void removeProtectedChild(Node* n);
    const std::vector<Node*>& getProtectedChildren() const { return _protected; }
    // Content size changed: lay out the protected children.
    virtual void onSizeChanged() {}
    // The content size the widget takes when it follows its content.
    void adaptSize(const Size& contentSize);
    // Visual state hooks (pressed/normal/disabled).
    virtual void onPressStateChanged() {}

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _ignoreSize = true;
    Size _customSize;

private:
    bool onTouchBegan(Touch* t, Event* e);
    void onTouchMoved(Touch* t, Event* e);
    void onTouchEnded(Touch* t, Event* e);
    void onTouchCancelled(Touch* t, Event* e);
    void endSequence(TouchEventType type);
    void fire(TouchEventType type);
    void stopSequenceSilently();
    void touchTurnedOff();
    void setHighlighted(bool h);

    ccWidgetTouchCallback _touchCallback;
    EventListenerTouchOneByOne* _listener = nullptr;
    bool _swallow = true;
    bool _sequenceLive = false;
    bool _inOwnBegan = false;
    bool _sequenceKept = false;  // turned off in its own BEGAN
    bool _highlighted = false;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    std::vector<Node*> _protected;
};

// A picture: normal, pressed and disabled; grey when disabled and no disabled picture is given.
// A title text in the middle.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normalFile; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer() const { return _title; }

    // The picture shown now: 0 normal, 1 pressed, 2 disabled (a button without a pressed or
    // disabled picture shows its normal one, grey when disabled).
    int getDisplayState() const { return _state; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "Button"; }

protected:
    Widget* createCloneInstance() const override { return Button::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;
    void onPressStateChanged() override;

private:
    void loadInto(Sprite* s, std::string& slot, TextureResType& slotType, const std::string& file,
                  TextureResType type);
    void refreshState();

    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    std::string _normalFile, _pressedFile, _disabledFile;
    TextureResType _normalType = TextureResType::LOCAL, _pressedType = TextureResType::LOCAL,
                   _disabledType = TextureResType::LOCAL;
    int _state = 0;
};

// One picture from a file or a sprite frame.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFile() const { return _file; }
    TextureResType getResType() const { return _type; }
    Sprite* getRenderer() const { return _image; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "ImageView"; }

protected:
    Widget* createCloneInstance() const override { return ImageView::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    Sprite* _image = nullptr;
    std::string _file;
    TextureResType _type = TextureResType::LOCAL;
};

// Text in a TrueType font file.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableOutline(const Color4B& color, int width);
    void disableEffect();
    void setTextHorizontalAlignment(TextHAlignment h);
    void setTextVerticalAlignment(TextVAlignment v);
    TextHAlignment getTextHorizontalAlignment() const;
    TextVAlignment getTextVerticalAlignment() const;
    // A fixed text area (wrapping at its width) instead of the text's own size.
    void setTextAreaSize(const Size& size);
    Label* getRenderer() const { return _label; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "Text"; }

protected:
    Widget* createCloneInstance() const override { return Text::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    void textChanged();
    Label* _label = nullptr;
};

// Text in a bitmap font. There is no bitmap-font renderer: the text is drawn with the fallback
// TrueType font at size 24 (the node's scale sizes it); the file name is kept for copies and tools.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const;
    Label* getRenderer() const { return _label; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "TextBMFont"; }

protected:
    Widget* createCloneInstance() const override { return TextBMFont::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    void textChanged();
    Label* _label = nullptr;
    std::string _fntFile;
};

// Text drawn from a picture of equal cells: the cell of character c is number (c - startChar),
// counted left to right, top to bottom. Characters outside the picture are skipped.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    bool init() override;

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getCharMapFile() const { return _charMap; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "TextAtlas"; }

protected:
    Widget* createCloneInstance() const override { return TextAtlas::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    void rebuild();
    Node* _glyphs = nullptr;
    std::string _text, _charMap, _startChar;
    int _itemWidth = 0, _itemHeight = 0;
    Size _glyphSize;
};

// A panel: a sized container with an optional solid background. Clipping is not drawn (a layout
// that asks for it gets a log line once). Touch enabled, it claims and swallows touches on its area.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };
    static Layout* create();
    static Layout* create(const Size& size);
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _bgType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _bgColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return _clipping; }

    const char* typeName() const override { return "Layout"; }

protected:
    Widget* createCloneInstance() const override { return Layout::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    void refreshBackground();
    LayerColor* _bg = nullptr;
    BackGroundColorType _bgType = BackGroundColorType::NONE;
    Color3B _bgColor = Color3B::WHITE;
    uint8_t _bgOpacity = 255;
    bool _clipping = false;
};

// A plain list container. pushBackCustomItem places the new item once, below the items before it
// (top down, from the list's top edge); nothing is re-arranged afterwards, so dragging an item or
// changing its draw order never moves the others. Children added with addChild (layout files) are
// items too and keep their positions.
class ListView : public Layout {
public:
    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    // Removes the item at that index (out of range: nothing).
    void removeItem(long index);
    void removeAllItems();
    Widget* getItem(long index) const;
    // The widget children in order of arrival.
    std::vector<Widget*> getItems() const;
    long getIndex(Widget* item) const;
    void setItemsMargin(float m) { _margin = m; }
    float getItemsMargin() const { return _margin; }

    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    const char* typeName() const override { return "ListView"; }

protected:
    Widget* createCloneInstance() const override { return ListView::create(); }
    void copySpecialProperties(const Widget* w) override;

private:
    std::vector<Widget*> _items;  // children, not owned
    float _margin = 0;
};

// A bar picture shown from the left (or right) edge up to a percentage of its width.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };
    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0-100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction d);
    Direction getDirection() const { return _direction; }

    Size getVirtualRendererSize() const override;
    const char* typeName() const override { return "LoadingBar"; }

protected:
    Widget* createCloneInstance() const override { return LoadingBar::create(); }
    void copySpecialProperties(const Widget* w) override;
    void onSizeChanged() override;

private:
    void refreshBar();
    Sprite* _bar = nullptr;
    std::string _file;
    TextureResType _type = TextureResType::LOCAL;
    Size _barSize;
    Rect _fullRect;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
};

}  // namespace ui
}  // namespace engine
