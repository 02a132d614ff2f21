// INTERIM: see InterimEngine.h. Delete with it once the engine's own pieces are in main.
#include "GUI/interim/InterimEngine.h"

#include <rapidjson/document.h>

#include "engine/engine.h"
#include "engine/ui.h"

using namespace engine;

namespace {
using JV = rapidjson::Value;

// An empty file is reported as missing, because the text is all there is to judge by. Parse copies
// the strings into doc, so doc stays valid after text is gone.
bool readDoc(const std::string& file, rapidjson::Document& doc) {
    const std::string text = FileUtils::getInstance().getStringFromFile(file);
    if (text.empty()) {
        log("layout: missing file %s", file.c_str());
        return false;
    }
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("layout: %s is not JSON", file.c_str());
        return false;
    }
    return true;
}

// Here and in num and flag, a value of the wrong type counts as absent: a fontSize written as the
// string "30" yields the default.
std::string str(const JV& o, const char* k, const std::string& def = "") {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : def;
}
float num(const JV& o, const char* k, float def) {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : def;
}
bool flag(const JV& o, const char* k, bool def) {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : def;
}
// On false a and b are left untouched, so a caller may read them only after true. Elements past
// the second are ignored.
bool pair(const JV& o, const char* k, float& a, float& b) {
    auto it = o.FindMember(k);
    if (it == o.MemberEnd() || !it->value.IsArray() || it->value.Size() < 2) return false;
    a = it->value[0].GetFloat();
    b = it->value[1].GetFloat();
    return true;
}
bool colour(const JV& o, const char* k, Color3B& c) {
    auto it = o.FindMember(k);
    if (it == o.MemberEnd() || !it->value.IsArray() || it->value.Size() < 3) return false;
    c = Color3B(static_cast<uint8_t>(it->value[0].GetInt()), static_cast<uint8_t>(it->value[1].GetInt()),
                static_cast<uint8_t>(it->value[2].GetInt()));
    return true;
}
}  // namespace

#ifdef DK_INTERIM_LAYOUT
namespace {
// Builds one node and, by recursion, its children. The type picks the class and default anchor;
// the shared properties are applied afterwards to whatever was created, so an unknown type still
// yields a plain positioned node. Null comes back for a value that is not an object.
Node* build(const JV& o) {
    if (!o.IsObject()) return nullptr;
    const std::string type = str(o, "type", "Node");
    const std::string file = str(o, "file"), frame = str(o, "frame");
    // A frame takes precedence over a file and switches the lookup to PLIST, for a button's
    // pressed and disabled pictures too.
    const std::string pic = frame.empty() ? file : frame;
    const auto res = frame.empty() ? ui::TextureResType::LOCAL : ui::TextureResType::PLIST;
    Node* n = nullptr;
    bool centred = true;
    if (type == "ImageView" || type == "Sprite") {
        n = ui::ImageView::create(pic, res);
    } else if (type == "Button") {
        auto* b = ui::Button::create(pic, str(o, "pressed"), str(o, "disabled"), res);
        b->setTouchEnabled(true);
        n = b;
    } else if (type == "Text") {
        auto* t = ui::Text::create(str(o, "text"), str(o, "font", "fonts/ARLRDBD.TTF"), num(o, "fontSize", 24));
        Color3B c(255, 255, 255);
        // The result can be ignored: without a textColor, c keeps its white.
        colour(o, "textColor", c);
        t->setTextColor(Color4B(c.r, c.g, c.b, 255));
        float w, h;
        if (pair(o, "size", w, h)) t->setTextAreaSize(Size(w, h));
        n = t;
    } else if (type == "TextBMFont") {
        n = ui::TextBMFont::create(str(o, "text"), file);
    } else if (type == "Panel" || type == "ListView") {
        auto* p = type == "Panel" ? ui::Layout::create() : ui::ListView::create();
        Color3B c;
        if (colour(o, "bgColor", c)) {
            p->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            p->setBackGroundColor(c);
            p->setBackGroundColorOpacity(static_cast<uint8_t>(num(o, "bgOpacity", 255)));
        }
        n = p;
        centred = false;
    } else {
        n = Node::create();
        centred = false;
    }
    n->setName(str(o, "name"));
    n->setTag(static_cast<int>(num(o, "tag", -1)));
    float a, b;
    n->setAnchorPoint(centred ? Vec2(0.5f, 0.5f) : Vec2(0, 0));
    if (pair(o, "anchor", a, b)) n->setAnchorPoint(Vec2(a, b));
    // For Text the size has already gone to the text area above, so it is not applied again as
    // content size.
    if (pair(o, "size", a, b) && type != "Text") {
        if (auto* w = dynamic_cast<ui::Widget*>(n); w && (type == "Panel" || type == "ListView")) w->ignoreContentAdaptWithSize(false);
        n->setContentSize(Size(a, b));
    }
    if (pair(o, "pos", a, b)) n->setPosition(a, b);
    auto sc = o.FindMember("scale");
    if (sc != o.MemberEnd()) {
        // One number scales both axes; [2, 1] doubles the width alone.
        if (sc->value.IsNumber()) n->setScale(sc->value.GetFloat());
        else if (pair(o, "scale", a, b)) n->setScale(a, b);
    }
    n->setRotation(num(o, "rotation", 0));
    n->setVisible(flag(o, "visible", true));
    n->setOpacity(static_cast<uint8_t>(num(o, "opacity", 255)));
    Color3B c;
    if (colour(o, "color", c)) n->setColor(c);
    n->setLocalZOrder(static_cast<int>(num(o, "z", 0)));
    if (auto* w = dynamic_cast<ui::Widget*>(n)) {
        // Without a touch entry only a Button accepts touches; an explicit false overrides the
        // setTouchEnabled(true) made above.
        w->setTouchEnabled(flag(o, "touch", type == "Button"));
        w->setSwallowTouches(flag(o, "swallow", true));
    }
    auto ch = o.FindMember("children");
    if (ch != o.MemberEnd() && ch->value.IsArray())
        for (const auto& c2 : ch->value.GetArray())
            if (Node* k = build(c2)) n->addChild(k, k->getLocalZOrder());
    return n;
}
}  // namespace

// A failure yields an empty node instead of null, whether the file cannot be read, has no root, or
// has a root that is not an object.
Node* LayoutReader::createNode(const std::string& file) {
    rapidjson::Document doc;
    if (!readDoc(file, doc)) return Node::create();
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd()) {
        log("layout: %s has no root", file.c_str());
        return Node::create();
    }
    Node* n = build(root->value);
    return n ? n : Node::create();
}
#endif

#ifdef DK_INTERIM_TIMELINE
// A file that cannot be used gives an idle timeline without animations, for which play just logs.
Timeline* Timeline::createFromFile(const std::string& file) {
    auto* t = new Timeline();
    t->autorelease();
    rapidjson::Document doc;
    if (!readDoc(file, doc)) return t;
    auto tl = doc.FindMember("timeline");
    if (tl == doc.MemberEnd() || !tl->value.IsObject()) return t;
    t->_fps = num(tl->value, "fps", 60);
    // A rate of zero would freeze playback, and a negative one would run it backwards, away from
    // the end frame.
    if (t->_fps <= 0) t->_fps = 60;
    auto an = tl->value.FindMember("animations");
    if (an != tl->value.MemberEnd() && an->value.IsArray())
        for (const auto& a : an->value.GetArray())
            if (a.IsObject())
                t->_anims[str(a, "name")] = {static_cast<int>(num(a, "start", 0)), static_cast<int>(num(a, "end", 0))};
    auto ev = tl->value.FindMember("events");
    if (ev != tl->value.MemberEnd() && ev->value.IsArray())
        for (const auto& e : ev->value.GetArray())
            if (e.IsObject()) t->_events.push_back({static_cast<int>(num(e, "f", 0)), str(e, "name"), str(e, "node")});
    return t;
}

Action* Timeline::clone() const {
    auto* t = new Timeline(*this);
    // The copy takes over the ranges, callbacks and playback position, but not the target, in
    // whose tree step looks up event nodes.
    t->_target = nullptr;
    t->autorelease();
    return t;
}

// An unknown name changes nothing: whatever was playing goes on.
void Timeline::play(const std::string& name, bool loop) {
    auto it = _anims.find(name);
    if (it == _anims.end()) {
        log("timeline: no animation %s", name.c_str());
        return;
    }
    _cur = it->second;
    _frame = _cur.start;
    _loop = loop;
    _playing = true;
}

void Timeline::gotoFrameAndPause(int frame) {
    _frame = frame;
    _playing = false;
}

void Timeline::step(float dt) {
    if (!_playing) return;
    const double before = _frame;
    _frame += dt * _fps;
    // An event fires when its frame lies after the old position and up to the new one. At 60 fps a
    // step of 0.05 s from 10 to 13 fires frames 11, 12 and 13; 10 is not repeated.
    for (const auto& e : _events)
        if (e.frame > before && e.frame <= _frame && e.frame <= _cur.end && _event) {
            Node* n = _target ? _target->findByName(e.node) : nullptr;
            // Called through a copy, since the callback may replace or clear _event and so destroy
            // the function it is running in.
            auto f = _event;
            f(e.name, n);
        }
    if (_frame >= _cur.end) {
        if (_loop) {
            // Subtracting the length keeps the overshoot: in a range of 10 to 40, frame 43 becomes
            // 13. The minimum of 1 stops a range of zero length from looping forever.
            const double len = std::max(1, _cur.end - _cur.start);
            while (_frame >= _cur.end) _frame -= len;
        } else {
            _frame = _cur.end;
            // Cleared before the callback, so that a play() made inside it stays in force.
            _playing = false;
            if (_lastFrame) {
                auto f = _lastFrame;
                f();
            }
        }
    }
}
#endif

#ifdef DK_INTERIM_SKELETON
SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string&, const std::string&, float) {
    auto* s = new SkeletonAnimation();
    s->autorelease();
    return s;
}
bool SkeletonAnimation::setAnimation(int, const std::string& name, bool) {
    _current = name;
    return true;
}
// The queued name is dropped, so currentAnimation() keeps the one last set.
bool SkeletonAnimation::addAnimation(int, const std::string&, bool, float) { return true; }
#endif

#ifdef DK_INTERIM_PARTICLE
ParticleSystemQuad* ParticleSystemQuad::create(const std::string&) {
    auto* p = new ParticleSystemQuad();
    p->autorelease();
    return p;
}
// With false nothing is scheduled, and the node stays until something else removes it.
void ParticleSystemQuad::setAutoRemoveOnFinish(bool v) {
    if (v) runAction(Sequence::create(DelayTime::create(1.0f), RemoveSelf::create()));
}
#endif
