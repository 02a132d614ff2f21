/*
 * Builds the concrete widgets on top of Widget, drawing each one through protected child nodes
 * that its init() creates. A setter changes the inner node and, where the natural size may differ,
 * passes getVirtualRendererSize() to adaptSize(); onSizeChanged() then fits the inner nodes to
 * _contentSize. File names, types and similar settings are kept in fields beside the nodes, so
 * that copySpecialProperties() can replay them on another widget of the same class. Setters use
 * the inner nodes without a null check, so init() must have succeeded first.
 */
#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "engine/ui.h"

namespace engine {
namespace ui {

namespace {
const Color3B kDisabledGrey(128, 128, 128);

// Shows a picture file or sprite frame in `s`; an empty name shows nothing.
void loadPicture(Sprite* s, const std::string& file, TextureResType type) {
    if (file.empty()) {
        // The cast picks the overload that takes a Texture pointer; setTexture() also accepts a
        // file name, as used below.
        s->setTexture((Texture*)nullptr);
        s->setVisible(false);
        return;
    }
    s->setVisible(true);
    // With PLIST the name is a sprite frame as it stands. Otherwise a leading '#' marks a frame,
    // so "#ok.png" shows the frame "ok.png", and other text is a picture file. Reading file[0]
    // relies on the empty name having returned above.
    if (type == TextureResType::PLIST)
        s->setSpriteFrame(file);
    else if (file[0] == '#')
        s->setSpriteFrame(file.substr(1));
    else
        s->setTexture(file);
}

// Centred text in the fallback font until a font file is given (a missing one is logged).
Label* makeLabel() {
    Label* l = Label::create();
    l->setFontSize(24);
    l->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    return l;
}

// Takes the size from the sprite frame, not from the sprite, because the widgets overwrite the
// sprite's content size when they stretch it. Without a sprite or texture the size is zero.
Size pictureSize(const Sprite* s) {
    if (!s || !s->getTexture()) return Size::ZERO;
    return s->getSpriteFrame()->getOriginalSize();
}

// Moves the anchor to the middle first, so the position names the node's centre and holds for a
// node of any size. In a 200 by 80 area the node lands at (100, 40).
void centre(Node* n, const Size& in) {
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(in.width * 0.5f, in.height * 0.5f);
}
}  // namespace

// ---------------- Button ----------------
Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    _touchEnabled = true;
    _normal = Sprite::create();
    _pressed = Sprite::create();
    _disabled = Sprite::create();
    _pressed->setVisible(false);
    _disabled->setVisible(false);
    // The pictures can share one z-order because refreshState() shows at most one of them; the
    // title goes one step higher to be drawn over it.
    addProtectedChild(_normal, 0);
    addProtectedChild(_pressed, 0);
    addProtectedChild(_disabled, 0);
    _title = makeLabel();
    addProtectedChild(_title, 1);
    return true;
}

// Records the name and type along with loading the picture: refreshState() judges by the name
// whether a picture exists, and a copy is made from both. loadPicture() shows the sprite whatever
// state the button is in, so the load methods call refreshState() afterwards.
void Button::loadInto(Sprite* s, std::string& slot, TextureResType& slotType, const std::string& file,
                      TextureResType type) {
    slot = file;
    slotType = type;
    loadPicture(s, file, type);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadInto(_normal, _normalFile, _normalType, normal, type);
    loadInto(_pressed, _pressedFile, _pressedType, pressed, type);
    loadInto(_disabled, _disabledFile, _disabledType, disabled, type);
    // Only the normal picture gives the button its natural size, so one call after all three loads
    // is enough.
    adaptSize(getVirtualRendererSize());
    refreshState();
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    loadInto(_normal, _normalFile, _normalType, file, type);
    adaptSize(getVirtualRendererSize());
    refreshState();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    loadInto(_pressed, _pressedFile, _pressedType, file, type);
    // A pressed picture has no say in the natural size, so the button keeps its size and the new
    // sprite is stretched to it. The disabled picture is treated the same way.
    onSizeChanged();
    refreshState();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    loadInto(_disabled, _disabledFile, _disabledType, file, type);
    onSizeChanged();
    refreshState();
}

void Button::setTitleText(const std::string& text) { _title->setString(text); onSizeChanged(); }
std::string Button::getTitleText() const { return _title->getString(); }
void Button::setTitleFontName(const std::string& font) { _title->setFontFile(font); onSizeChanged(); }
void Button::setTitleFontSize(float size) { _title->setFontSize(size); onSizeChanged(); }
// Alpha is fixed at 255, and since colour does not change the text's extent no new layout is
// needed.
void Button::setTitleColor(const Color3B& color) { _title->setTextColor(Color4B(color, 255)); }

Size Button::getVirtualRendererSize() const { return _normalFile.empty() ? Size::ZERO : pictureSize(_normal); }

// Pictures with a texture are stretched over the whole button, while the title is only centred and
// keeps its own size, so a long title can reach past the edges.
void Button::onSizeChanged() {
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        if (s->getTexture()) s->setContentSize(_contentSize);
        centre(s, _contentSize);
    }
    centre(_title, _contentSize);
}

void Button::onPressStateChanged() { refreshState(); }

// Picks the picture for state 0 (normal), 1 (pressed) or 2 (disabled). Being disabled wins over
// being highlighted, and a state without its own picture falls back to the normal one. A disabled
// button with no disabled picture therefore shows the normal picture tinted to grey 128.
void Button::refreshState() {
    // A null sprite means init() has not built the pictures yet.
    if (!_normal) return;
    const bool hasPressed = !_pressedFile.empty(), hasDisabled = !_disabledFile.empty();
    _state = !_enabled ? 2 : (isHighlighted() ? 1 : 0);
    _normal->setVisible(!_normalFile.empty() &&
                        (_state == 0 || (_state == 1 && !hasPressed) || (_state == 2 && !hasDisabled)));
    _pressed->setVisible(_state == 1 && hasPressed);
    _disabled->setVisible(_state == 2 && hasDisabled);
    _normal->setColor(_state == 2 && !hasDisabled ? kDisabledGrey : Color3B::WHITE);
    // The sprite's own colour was just replaced, so the button's displayed colour is handed down
    // again to combine the two.
    _normal->updateDisplayedColor(_displayedColor);
}

void Button::copySpecialProperties(const Widget* w) {
    // The cast is unchecked: the caller must pass a Button. The other copySpecialProperties()
    // methods rely on their own class in the same way.
    auto* b = static_cast<const Button*>(w);
    loadInto(_normal, _normalFile, _normalType, b->_normalFile, b->_normalType);
    loadInto(_pressed, _pressedFile, _pressedType, b->_pressedFile, b->_pressedType);
    loadInto(_disabled, _disabledFile, _disabledType, b->_disabledFile, b->_disabledType);
    _title->setFontFile(b->_title->getFontFile());
    _title->setFontSize(b->_title->getFontSize());
    _title->setTextColor(b->_title->getTextColor());
    _title->setString(b->_title->getString());
    adaptSize(getVirtualRendererSize());
}

// ---------------- ImageView ----------------
ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    v->loadTexture(file, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _image = Sprite::create();
    _image->setVisible(false);
    addProtectedChild(_image);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    // The name must be stored before adaptSize() is called, because getVirtualRendererSize()
    // reports zero while _file is empty.
    _file = file;
    _type = type;
    loadPicture(_image, file, type);
    adaptSize(getVirtualRendererSize());
}

Size ImageView::getVirtualRendererSize() const { return _file.empty() ? Size::ZERO : pictureSize(_image); }

void ImageView::onSizeChanged() {
    if (_image->getTexture()) _image->setContentSize(_contentSize);
    centre(_image, _contentSize);
}

void ImageView::copySpecialProperties(const Widget* w) {
    auto* v = static_cast<const ImageView*>(w);
    loadTexture(v->_file, v->_type);
    // The flips are held by the sprite and not by fields of the widget, so they are read from the
    // other widget's sprite.
    _image->setFlippedX(v->_image->isFlippedX());
    _image->setFlippedY(v->_image->isFlippedY());
}

// ---------------- Text ----------------
Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = create();
    // Font and size go straight to the label, so the widget is measured once, by setString(), when
    // all three values are in place.
    t->_label->setFontFile(fontFile);
    t->_label->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _label = makeLabel();
    addProtectedChild(_label);
    textChanged();
    return true;
}

void Text::textChanged() { adaptSize(getVirtualRendererSize()); }

void Text::setString(const std::string& text) {
    _label->setString(text);
    textChanged();
}
const std::string& Text::getString() const { return _label->getString(); }
void Text::setFontName(const std::string& fontFile) {
    _label->setFontFile(fontFile);
    textChanged();
}
const std::string& Text::getFontName() const { return _label->getFontFile(); }
void Text::setFontSize(float size) {
    _label->setFontSize(size);
    textChanged();
}
float Text::getFontSize() const { return _label->getFontSize(); }
void Text::setTextColor(const Color4B& color) { _label->setTextColor(color); }
const Color4B& Text::getTextColor() const { return _label->getTextColor(); }
void Text::enableOutline(const Color4B& color, int width) {
    _label->enableOutline(color, width);
    textChanged();
}
void Text::disableEffect() {
    _label->disableEffect();
    textChanged();
}
void Text::setTextHorizontalAlignment(TextHAlignment h) { _label->setHorizontalAlignment(h); }
void Text::setTextVerticalAlignment(TextVAlignment v) { _label->setVerticalAlignment(v); }
TextHAlignment Text::getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }
TextVAlignment Text::getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }
// The area reaches the label through onSizeChanged(), which uses it as the label's dimensions only
// while _ignoreSize is off.
void Text::setTextAreaSize(const Size& size) { setContentSize(size); }

// With _ignoreSize on, the widget follows the size the label measures. With it off, the widget's
// present size is returned, so a change of text leaves the area as it was.
Size Text::getVirtualRendererSize() const {
    if (!_ignoreSize) return _contentSize;
    return _label->getContentSize();
}

// Keeps label and widget in step in one of two directions. With _ignoreSize on, the label leads: a
// label that measures 260 by 30 makes the widget 260 by 30 and is centred at (130, 15). With it
// off, the widget leads: a 200 by 50 widget gives the label dimensions of 200 by 50.
void Text::onSizeChanged() {
    if (_ignoreSize) {
        // Fixed dimensions left from the other mode must go before the label is measured, or the
        // old box would still shape the result.
        if (_label->getDimensions() != Size::ZERO) _label->setDimensions(0, 0);
        // The qualified call runs Node's own version and bypasses any override, so the size is
        // stored without starting another round of layout from here.
        if (_contentSize != _label->getContentSize()) Node::setContentSize(_label->getContentSize());
    } else if (_label->getDimensions() != _contentSize) {
        _label->setDimensions(_contentSize.width, _contentSize.height);
    }
    centre(_label, _contentSize);
}

void Text::copySpecialProperties(const Widget* w) {
    auto* t = static_cast<const Text*>(w);
    const Label* l = t->_label;
    _label->setFontFile(l->getFontFile());
    _label->setFontSize(l->getFontSize());
    _label->setTextColor(l->getTextColor());
    _label->setAlignment(l->getHorizontalAlignment(), l->getVerticalAlignment());
    // The text is set after font and alignment, and textChanged() then measures the finished label
    // once.
    _label->setString(l->getString());
    textChanged();
}

// ---------------- TextBMFont ----------------
TextBMFont* TextBMFont::create() { return createAutoreleased<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _label = makeLabel();
    addProtectedChild(_label);
    textChanged();
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) { _fntFile = fntFile; }
void TextBMFont::setString(const std::string& text) {
    _label->setString(text);
    textChanged();
}
const std::string& TextBMFont::getString() const { return _label->getString(); }
void TextBMFont::textChanged() { adaptSize(getVirtualRendererSize()); }
Size TextBMFont::getVirtualRendererSize() const { return _label->getContentSize(); }
// The label is centred at its measured size and not stretched, so a larger widget only adds space
// around the text.
void TextBMFont::onSizeChanged() { centre(_label, _contentSize); }

void TextBMFont::copySpecialProperties(const Widget* w) {
    auto* t = static_cast<const TextBMFont*>(w);
    _fntFile = t->_fntFile;
    setString(t->getString());
}

// ---------------- TextAtlas ----------------
TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* t = create();
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    // A plain container for the glyph sprites, which lets onSizeChanged() centre the whole row as
    // one node.
    _glyphs = Node::create();
    addProtectedChild(_glyphs);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    _text = text;
    _charMap = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    rebuild();
}

void TextAtlas::setString(const std::string& text) {
    _text = text;
    rebuild();
}

// Discards the row and builds it anew, one sprite for each character that has a cell in the sheet.
// An empty file name, an item size of zero or less, or a picture that does not load leaves no
// glyphs and a size of zero.
void TextAtlas::rebuild() {
    _glyphs->removeAllChildren();
    _glyphSize = Size::ZERO;
    Texture* tex = nullptr;
    // The positive item sizes are also needed by the divisions below.
    if (!_charMap.empty() && _itemWidth > 0 && _itemHeight > 0) tex = TextureCache::getInstance().addImage(_charMap);
    if (tex) {
        // Whole cells only: a sheet 250 pixels wide with items of 24 has 10 columns, and the last
        // 10 pixels are not used.
        const int cols = tex->getPixelsWide() / _itemWidth, rows = tex->getPixelsHigh() / _itemHeight;
        // Only the first byte of the start text counts. It is read as unsigned, like the
        // characters of _text, so that bytes above 127 do not turn negative.
        const int first = _startChar.empty() ? 0 : (unsigned char)_startChar[0];
        int n = 0;
        for (unsigned char c : _text) {
            const int cell = (int)c - first;
            // Characters outside the sheet are dropped without leaving a gap, as n advances only
            // for drawn ones. With '0' (48) as the start, ',' (44) gives cell -4, so "1,2" is two
            // items wide. The test also skips every character when the picture is smaller than one
            // item, which keeps a zero cols out of the division below.
            if (cell < 0 || cell >= cols * rows) continue;
            // Cells are counted along the rows from the sheet's origin. With start '0', 4 columns
            // and items of 16 by 20, '7' is cell 7, column 3 of row 1, so its rectangle starts at
            // (48, 20).
            Rect r((float)(cell % cols * _itemWidth), (float)(cell / cols * _itemHeight), (float)_itemWidth,
                   (float)_itemHeight);
            Sprite* s = Sprite::createWithTexture(tex, r);
            // With the anchor at zero the position is the glyph's corner, so glyph n starts
            // exactly n item widths along the row.
            s->setAnchorPoint(Vec2::ZERO);
            s->setPosition((float)(n * _itemWidth), 0);
            _glyphs->addChild(s);
            ++n;
        }
        _glyphSize = Size((float)(n * _itemWidth), (float)_itemHeight);
    }
    _glyphs->setContentSize(_glyphSize);
    // These sprites are newer than the widget's current tint and opacity, so both are passed to
    // them by hand.
    for (Node* g : _glyphs->getChildren()) {
        g->updateDisplayedOpacity(_displayedOpacity);
        g->updateDisplayedColor(_displayedColor);
    }
    adaptSize(_glyphSize);
}

void TextAtlas::onSizeChanged() { centre(_glyphs, _contentSize); }
Size TextAtlas::getVirtualRendererSize() const { return _glyphSize; }

void TextAtlas::copySpecialProperties(const Widget* w) {
    auto* t = static_cast<const TextAtlas*>(w);
    setProperty(t->_text, t->_charMap, t->_itemWidth, t->_itemHeight, t->_startChar);
}

// ---------------- Layout ----------------
Layout* Layout::create() { return createAutoreleased<Layout>(); }

Layout* Layout::create(const Size& size) {
    Layout* l = create();
    l->setContentSize(size);
    return l;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    // A panel keeps the size it is given instead of following the natural size of its content.
    _ignoreSize = false;
    _bg = LayerColor::create(Color4B(255, 255, 255, 255));
    _bg->setVisible(false);
    _bg->setContentSize(Size::ZERO);
    // The negative z-order puts the background colour behind the panel's children.
    addProtectedChild(_bg, -1);
    return true;
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    _bgType = type;
    refreshBackground();
}
void Layout::setBackGroundColor(const Color3B& color) {
    _bgColor = color;
    refreshBackground();
}
void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _bgOpacity = opacity;
    refreshBackground();
}
void Layout::setClippingEnabled(bool enabled) {
    // Shared by all panels, so the message appears once per run and names the first panel that
    // asked.
    static bool told = false;
    if (enabled && !told) {
        told = true;
        log("Layout: clipping is not drawn; panel '%s' shows all its children", getName().c_str());
    }
    _clipping = enabled;
}

// Pushes all the stored background settings to the colour layer, so setters and copying can call
// it in any order. Only SOLID makes the layer visible; colour and opacity are still kept up to
// date while it is hidden.
void Layout::refreshBackground() {
    _bg->setVisible(_bgType == BackGroundColorType::SOLID);
    _bg->setColor(_bgColor);
    _bg->setOpacity(_bgOpacity);
    _bg->updateDisplayedColor(_displayedColor);
    _bg->updateDisplayedOpacity(_displayedOpacity);
}

void Layout::onSizeChanged() { _bg->setContentSize(_contentSize); }

void Layout::copySpecialProperties(const Widget* w) {
    auto* l = static_cast<const Layout*>(w);
    _bgType = l->_bgType;
    _bgColor = l->_bgColor;
    _bgOpacity = l->_bgOpacity;
    _clipping = l->_clipping;
    refreshBackground();
}

// ---------------- ListView ----------------
ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() { return Layout::init(); }

void ListView::addChild(Node* child, int localZOrder) {
    if (!child || child->getParent() || child == this) {
        Layout::addChild(child, localZOrder);  // logs and ignores
        return;
    }
    Layout::addChild(child, localZOrder);
    // Only widgets become list items; other nodes are ordinary children. The parent is checked so
    // that a child the base class did not take is not listed.
    if (auto* w = dynamic_cast<Widget*>(child))
        if (w->getParent() == this) _items.push_back(w);
}

void ListView::removeChild(Node* child, bool cleanup) {
    // The entry is erased before the base class runs, because _items holds plain pointers and
    // removal may destroy the child. A child that is not an item simply skips this step.
    auto it = std::find(_items.begin(), _items.end(), child);
    if (it != _items.end()) _items.erase(it);
    Layout::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    _items.clear();
    Layout::removeAllChildrenWithCleanup(cleanup);
}

// Places the item under the lowest existing one, or at the top edge of an empty list. With height
// 300 and margin 10, a first item 50 high covers 250 to 300; the next of that height has its top
// at 240 and covers 190 to 240. The list's size is not changed, so later items can end up below 0.
void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    float top = _contentSize.height;
    bool any = false;
    for (Widget* w : _items) {
        // Searches for the lowest edge instead of taking the last item, since items added through
        // addChild() may stand anywhere.
        float bottom = w->getBoundingBox().getMinY();
        if (!any || bottom < top) top = bottom;
        any = true;
    }
    if (any) top -= _margin;
    Rect box = item->getBoundingBox();
    Vec2 p = item->getPosition();
    // Move the item so its box's left edge is at 0 and its top edge at `top`.
    item->setPosition(p.x - box.getMinX(), p.y + (top - box.getMaxY()));
    addChild(item, item->getLocalZOrder());
}

void ListView::removeItem(long index) {
    if (index < 0 || index >= (long)_items.size()) return;
    removeChild(_items[(size_t)index], true);
}

void ListView::removeAllItems() {
    // Loops over a copy, because removeChild() erases from _items and would upset the iteration.
    // Children that are not widgets stay in the list.
    std::vector<Widget*> items = _items;
    for (Widget* w : items) removeChild(w, true);
}

Widget* ListView::getItem(long index) const {
    if (index < 0 || index >= (long)_items.size()) return nullptr;
    return _items[(size_t)index];
}

std::vector<Widget*> ListView::getItems() const { return _items; }

long ListView::getIndex(Widget* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : (long)(it - _items.begin());
}

void ListView::copySpecialProperties(const Widget* w) {
    Layout::copySpecialProperties(w);
    _margin = static_cast<const ListView*>(w)->_margin;
}

// ---------------- LoadingBar ----------------
LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* b = create();
    b->loadTexture(file);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _bar = Sprite::create();
    _bar->setVisible(false);
    addProtectedChild(_bar);
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    _file = file;
    _type = type;
    loadPicture(_bar, file, type);
    // Keeps the uncropped rectangle before refreshBar() cuts it, as each later crop and the
    // natural size are derived from it.
    _fullRect = _bar->getTexture() ? _bar->getTextureRect() : Rect::ZERO;
    _barSize = _bar->getTexture() ? _fullRect.size : Size::ZERO;
    adaptSize(_barSize);
    refreshBar();
}

void LoadingBar::setPercent(float percent) {
    // Clamps to 0 through 100: -5 becomes 0 and 130 becomes 100. With the arguments in this order,
    // NaN also ends up as 0.
    _percent = std::min(100.0f, std::max(0.0f, percent));
    refreshBar();
}

void LoadingBar::setDirection(Direction d) {
    _direction = d;
    refreshBar();
}

Size LoadingBar::getVirtualRendererSize() const { return _barSize; }

void LoadingBar::onSizeChanged() { refreshBar(); }

// Shows a part of the picture by cropping the texture and shrinking the sprite by the same factor,
// so the visible part is not squashed. For a rectangle at x 10, 200 wide, 25 percent leaves 50:
// LEFT shows 10 to 60, RIGHT shows 160 to 210. In a widget 400 wide that part is drawn 100 wide.
void LoadingBar::refreshBar() {
    if (!_bar || !_bar->getTexture() || _file.empty()) return;
    const float f = _percent / 100.0f;
    // Starting from the full rectangle keeps repeated calls from cropping an already cropped one.
    Rect r = _fullRect;
    r.size.width = _fullRect.size.width * f;
    if (_direction == Direction::RIGHT) r.origin.x = _fullRect.getMaxX() - r.size.width;
    _bar->setTextureRect(r);
    _bar->setContentSize(Size(_contentSize.width * f, _contentSize.height));
    const bool left = _direction == Direction::LEFT;
    // The anchor sits on the edge the bar grows from, so that edge stays put while the width
    // changes.
    _bar->setAnchorPoint(Vec2(left ? 0.0f : 1.0f, 0.5f));
    _bar->setPosition(left ? 0 : _contentSize.width, _contentSize.height * 0.5f);
}

void LoadingBar::copySpecialProperties(const Widget* w) {
    auto* b = static_cast<const LoadingBar*>(w);
    // Direction and percent are set first because loadTexture() ends in refreshBar(), which draws
    // with them.
    _direction = b->_direction;
    _percent = b->_percent;
    loadTexture(b->_file, b->_type);
}

}  // namespace ui
}  // namespace engine
