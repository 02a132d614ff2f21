#include <algorithm>

#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "layout_types.h"

namespace engine {
namespace layout_types {

using ui::TextureResType;

namespace {

constexpr const char* kDefaultFont = "fonts/ARLRDBD.TTF";

// A picture name together with how to look it up: LOCAL for a file, PLIST for a sprite frame. The
// two must be passed on together, since the name alone does not tell which it is.
struct Picture {
    std::string name;
    TextureResType type = TextureResType::LOCAL;
    bool empty() const { return name.empty(); }
};

// "frame" (a sprite frame name) wins over "file".
Picture mainPicture(const LayoutObject& o) {
    std::string frame = o.getString("frame");
    if (!frame.empty()) return {frame, TextureResType::PLIST};
    return {o.getString("file"), TextureResType::LOCAL};
}

// An alignment key: 0 for the word `low`, 1 for `high`, 2 for "center" (absent, or with a log line for an
// unknown word).
int alignment(const LayoutObject& o, const char* key, const char* low, const char* high) {
    std::string a = o.getString(key, "center");
    if (a == low) return 0;
    if (a == high) return 1;
    if (a != "center") systemLog("layout", "layout \"%s\": node \"%s\": unknown %s \"%s\"; center", o.file().c_str(),
                                 o.name().c_str(), key, a.c_str());
    return 2;
}

TextHAlignment hAlign(const LayoutObject& o) {
    // The order must match the numbers alignment() returns: 0 for the low word, 1 for the high
    // one, 2 for center. "right" gives 1 and so RIGHT.
    const TextHAlignment kinds[3] = {TextHAlignment::LEFT, TextHAlignment::RIGHT, TextHAlignment::CENTER};
    return kinds[alignment(o, "hAlign", "left", "right")];
}

TextVAlignment vAlign(const LayoutObject& o) {
    const TextVAlignment kinds[3] = {TextVAlignment::TOP, TextVAlignment::BOTTOM, TextVAlignment::CENTER};
    return kinds[alignment(o, "vAlign", "top", "bottom")];
}

// Touch flag and swallowing, shared by every widget.
ui::Widget* touchKeys(ui::Widget* w, const LayoutObject& o) {
    // Without a "touch" key the widget keeps the setting it was created with, which can differ
    // between widget types. Swallowing has one default, true, for all of them.
    w->setTouchEnabled(o.getBool("touch", w->isTouchEnabled()));
    w->setSwallowTouches(o.getBool("swallow", true));
    return w;
}

Node* createButton(const LayoutObject& o) {
    auto* b = ui::Button::create();
    Picture normal = mainPicture(o);
    // Pressed and disabled pictures are of the same kind as the normal one.
    b->loadTextures(normal.name, o.getString("pressed"), o.getString("disabled"), normal.type);
    // An absent "text" leaves the title alone, yet the font, size and colour are set regardless,
    // so a title given later by code already has its look.
    if (o.has("text")) b->setTitleText(o.getString("text"));
    b->setTitleFontName(o.getString("font", kDefaultFont));
    b->setTitleFontSize(o.getFloat("fontSize", 24));
    b->setTitleColor(o.getColor("textColor", Color3B::WHITE));
    return touchKeys(b, o);
}

Node* createImageView(const LayoutObject& o) {
    auto* iv = ui::ImageView::create();
    Picture p = mainPicture(o);
    // With no picture named, nothing is loaded and the view stays as create() made it.
    if (!p.empty()) iv->loadTexture(p.name, p.type);
    return touchKeys(iv, o);
}

Node* createText(const LayoutObject& o) {
    auto* t = ui::Text::create();
    t->setFontName(o.getString("font", kDefaultFont));
    t->setFontSize(o.getFloat("fontSize", 24));
    Color3B c = o.getColor("textColor", Color3B::WHITE);
    t->setTextColor(Color4B(c.r, c.g, c.b, 255));
    t->setTextHorizontalAlignment(hAlign(o));
    t->setTextVerticalAlignment(vAlign(o));
    if (o.has("outline")) {
        std::vector<float> ol = o.getNumbers("outline", 5);
        if (!ol.empty()) {
            auto ch = [&](int i) { return (uint8_t)std::min(255.f, std::max(0.f, ol[i])); };
            t->enableOutline(Color4B(ch(0), ch(1), ch(2), ch(3)), boundedInt(ol[4], 0));
        }
    }
    t->setString(o.getString("text"));
    return touchKeys(t, o);
}

Node* createTextBMFont(const LayoutObject& o) {
    auto* t = ui::TextBMFont::create();
    // There is no fallback font here: kDefaultFont is a TrueType file, which does not fit a bitmap
    // font.
    if (o.has("font")) t->setFntFile(o.getString("font"));
    t->setString(o.getString("text"));
    return touchKeys(t, o);
}

Node* createTextAtlas(const LayoutObject& o) {
    auto* t = ui::TextAtlas::create();
    Vec2 item = o.getVec2("itemSize", Vec2::ZERO);
    std::string start = o.getString("startChar", "0");
    std::string file = o.getString("file");
    if (!file.empty()) t->setProperty(o.getString("text"), file, boundedInt(item.x), boundedInt(item.y), start);
    return touchKeys(t, o);
}

// Shared by Panel and ListView, since both are handled as a Layout here. It ends with touchKeys,
// so their creators must not call that again.
void panelKeys(ui::Layout* l, const LayoutObject& o) {
    if (o.has("bgColor")) {
        // The fill is switched to a solid colour only when "bgColor" is present; otherwise the
        // panel keeps its own background type. A wrong colour value still turns the fill on, in
        // white.
        l->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(o.getColor("bgColor", Color3B::WHITE));
    }
    int op = o.getInt("bgOpacity", 255);
    l->setBackGroundColorOpacity((uint8_t)std::min(255, std::max(0, op)));
    // Only switches clipping on; an absent or false "clip" leaves the panel's own setting.
    if (o.getBool("clip", false)) l->setClippingEnabled(true);
    touchKeys(l, o);
}

Node* createPanel(const LayoutObject& o) {
    auto* l = ui::Layout::create();
    panelKeys(l, o);
    return l;
}

Node* createListView(const LayoutObject& o) {
    auto* l = ui::ListView::create();
    panelKeys(l, o);
    return l;
}

Node* createLoadingBar(const LayoutObject& o) {
    auto* bar = ui::LoadingBar::create();
    Picture p = mainPicture(o);
    if (!p.empty()) bar->loadTexture(p.name, p.type);
    bar->setPercent(o.getFloat("percent", 100));
    // Only "right" changes the bar; another word, "left" included, keeps the direction the bar was
    // created with and is not logged.
    if (o.getString("direction", "left") == "right") bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    return touchKeys(bar, o);
}

}  // namespace

void registerWidgetTypes(std::map<std::string, LayoutNodeCreator>& t) {
    t["Button"] = createButton;
    t["ImageView"] = createImageView;
    t["Text"] = createText;
    t["TextBMFont"] = createTextBMFont;
    t["TextAtlas"] = createTextAtlas;
    t["Panel"] = createPanel;
    t["ListView"] = createListView;
    t["LoadingBar"] = createLoadingBar;
}

bool setPicture(Node* n, const std::string& picture) {
    // "#hero.png" gives the frame name "hero.png", and "hero.png" without the mark is a file. The
    // size test keeps an empty text away from the index.
    const bool frame = !picture.empty() && picture[0] == '#';
    const std::string name = frame ? picture.substr(1) : picture;
    const TextureResType type = frame ? TextureResType::PLIST : TextureResType::LOCAL;
    if (auto* iv = dynamic_cast<ui::ImageView*>(n)) {
        iv->loadTexture(name, type);
    } else if (auto* b = dynamic_cast<ui::Button*>(n)) {
        b->loadTextureNormal(name, type);
    } else if (auto* s = dynamic_cast<Sprite*>(n)) {
        if (frame)
            s->setSpriteFrame(name);
        else
            s->setTexture(name);
    } else {
        // False speaks of the kind of node only. For a node that can show pictures the result is
        // true whether or not the picture could be loaded.
        return false;
    }
    return true;
}

}  // namespace layout_types
}  // namespace engine
