/*
 * Plays the keyframe animation stored under "timeline" in a layout file. readTimeline turns the
 * JSON into a TimelineData with sorted keyframes and events, leaving out bad entries with a log
 * line. When the action starts, bind looks up the named nodes; step then turns elapsed time into
 * whole frames, showFrame sets the nodes' properties for a frame and reachFrame runs the callbacks
 * that belong to it. Callbacks may restart or stop the timeline, so play, pause, stop and
 * gotoFrameAndPause raise _generation, and reachFrame compares it after each callback.
 */
#include "engine/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "layout_json.h"
#include "layout_types.h"

namespace engine {

using layout_json::member;
using layout_json::Value;

namespace {
constexpr const char* kTag = "timeline";
// A step this close to a frame's time reaches the frame (float step lengths).
constexpr double kFrameEpsilon = 1e-4;
// At most this many frames in one step (a hostile step length cannot hang the loop).
constexpr long kMaxFramesPerStep = 1000000;
// Keeps frame numbers far below the int limit, so frame + 1 and differences between frames cannot
// overflow.
constexpr int kMaxFrame = 10000000;

enum class Property { Position, Scale, Rotation, Opacity, Visible, Color, Picture };

// How a keyframe eases towards the next one.
enum class Curve { Engine, Hold, PowerIn, PowerOut, PowerInOut };

// Which value fields count depends on the property: position and scale use v[0] and v[1], colour
// all three, rotation and opacity v[0], visibility `flag`, and picture `text`. `ease` matters only
// with Curve::Engine, `power` only with the Power curves.
struct Keyframe {
    int frame = 0;
    Curve curve = Curve::Engine;
    EaseKind ease = EaseKind::Linear;
    float power = 1;
    float v[3] = {0, 0, 0};
    bool flag = false;
    std::string text;
};

// Stored only when it has at least one key; showFrame relies on this when it takes the first and
// last key without a test.
struct PropertyTrack {
    Property property;
    std::vector<Keyframe> keys;  // by frame; equal frames in file order
};

struct NodeTrack {
    std::string node;
    std::vector<PropertyTrack> properties;
};

// An empty `node` means the event belongs to the node the timeline runs on.
struct FrameEvent {
    int frame;
    std::string name;
    std::string node;
};

// Both ends are played: a range of 10 to 20 shows 11 frames, and its loop goes from 20 back to 10.
struct NamedRange {
    std::string name;
    int start, end;
};

}  // namespace

// Filled once by readTimeline and only read afterwards, which is what lets clones share it. Code
// that changed it during playback would affect every clone and break the node lists that bind()
// builds in the same order.
struct TimelineData {
    float fps = 60;
    int duration = 0;
    std::vector<NamedRange> animations;
    std::vector<NodeTrack> tracks;
    std::vector<FrameEvent> events;  // by frame; equal frames in file order
};

namespace {

struct PropertyName {
    const char* key;
    Property property;
};
// Tracks are read, and later applied, in this order and not in the order of the file. A key that
// is missing here is ignored without a log line.
const PropertyName kProperties[] = {{"position", Property::Position}, {"scale", Property::Scale},
                                    {"rotation", Property::Rotation}, {"opacity", Property::Opacity},
                                    {"visible", Property::Visible},   {"color", Property::Color},
                                    {"picture", Property::Picture}};

// Maps an ease word to its curve. The quad to quint names differ only in the exponent `power`,
// which eased() computes itself; the Engine entries go by `kind`.
struct EaseName {
    const char* name;
    Curve curve;
    EaseKind kind;
    float power;
};
const EaseName kEases[] = {
    {"linear", Curve::Engine, EaseKind::Linear, 0},         {"step", Curve::Hold, EaseKind::Linear, 0},
    {"sineIn", Curve::Engine, EaseKind::SineIn, 0},         {"sineOut", Curve::Engine, EaseKind::SineOut, 0},
    {"sineInOut", Curve::Engine, EaseKind::SineInOut, 0},   {"quadIn", Curve::PowerIn, EaseKind::Linear, 2},
    {"quadOut", Curve::PowerOut, EaseKind::Linear, 2},      {"quadInOut", Curve::PowerInOut, EaseKind::Linear, 2},
    {"cubicIn", Curve::PowerIn, EaseKind::Linear, 3},       {"cubicOut", Curve::PowerOut, EaseKind::Linear, 3},
    {"cubicInOut", Curve::PowerInOut, EaseKind::Linear, 3}, {"quartIn", Curve::PowerIn, EaseKind::Linear, 4},
    {"quartOut", Curve::PowerOut, EaseKind::Linear, 4},     {"quartInOut", Curve::PowerInOut, EaseKind::Linear, 4},
    {"quintIn", Curve::PowerIn, EaseKind::Linear, 5},       {"quintOut", Curve::PowerOut, EaseKind::Linear, 5},
    {"quintInOut", Curve::PowerInOut, EaseKind::Linear, 5}, {"expoIn", Curve::Engine, EaseKind::ExpoIn, 0},
    {"expoOut", Curve::Engine, EaseKind::ExpoOut, 0},       {"expoInOut", Curve::Engine, EaseKind::ExpoInOut, 0},
    {"backIn", Curve::Engine, EaseKind::BackIn, 0},         {"backOut", Curve::Engine, EaseKind::BackOut, 0},
    {"backInOut", Curve::Engine, EaseKind::BackInOut, 0},   {"elasticIn", Curve::Engine, EaseKind::ElasticIn, 0},
    {"elasticOut", Curve::Engine, EaseKind::ElasticOut, 0}, {"elasticInOut", Curve::Engine, EaseKind::ElasticInOut, 0},
    {"bounceIn", Curve::Engine, EaseKind::BounceIn, 0},     {"bounceOut", Curve::Engine, EaseKind::BounceOut, 0},
    {"bounceInOut", Curve::Engine, EaseKind::BounceInOut, 0},
};

double eased(const Keyframe& k, double t) {
    switch (k.curve) {
        case Curve::Hold: return 0;
        case Curve::PowerIn: return std::pow(t, k.power);
        case Curve::PowerOut: return 1 - std::pow(1 - t, k.power);
        case Curve::PowerInOut:
            return t < 0.5 ? 0.5 * std::pow(2 * t, k.power) : 1 - 0.5 * std::pow(2 - 2 * t, k.power);
        case Curve::Engine: break;
    }
    // Linear is answered here in double precision; easeValue takes a float.
    if (k.ease == EaseKind::Linear) return t;
    return easeValue(k.ease, (float)t);
}

// `out` may already hold the rejected number when this returns false, -5 for instance, so callers
// must drop the whole entry and not go on with their default.
bool readFrame(const Value& v, const char* key, int& out) {
    const Value* f = member(v, key);
    return f && layout_json::asInt(*f, out) && out >= 0 && out <= kMaxFrame;
}

// Needs exactly `n` numbers. On failure `out` may be partly filled; readTrack then throws the
// keyframe away.
bool readNumbers(const Value& v, int n, float* out) {
    if (!v.IsArray() || (int)v.Size() != n) return false;
    for (int i = 0; i < n; ++i)
        if (!layout_json::asFloat(v[i], out[i])) return false;
    return true;
}

// The value of a keyframe for its property; false when it has the wrong type.
bool readValue(Property p, const Value& v, Keyframe& k) {
    switch (p) {
        case Property::Position: return readNumbers(v, 2, k.v);
        case Property::Scale:
            if (v.IsNumber()) {
                if (!layout_json::asFloat(v, k.v[0])) return false;
                // A single number scales both axes, so 2 is stored as (2, 2) and showFrame needs
                // only one case.
                k.v[1] = k.v[0];
                return true;
            }
            return readNumbers(v, 2, k.v);
        case Property::Rotation: return layout_json::asFloat(v, k.v[0]);
        case Property::Opacity:
            if (!layout_json::asFloat(v, k.v[0])) return false;
            k.v[0] = std::min(255.f, std::max(0.f, k.v[0]));
            return true;
        case Property::Visible:
            if (!v.IsBool()) return false;
            k.flag = v.GetBool();
            return true;
        case Property::Color:
            if (!readNumbers(v, 3, k.v)) return false;
            // Clamped here so that the keys lie in 0-255; values between two keys are clamped
            // again in showFrame because some curves overshoot.
            for (float& c : k.v) c = std::min(255.f, std::max(0.f, c));
            return true;
        case Property::Picture:
            if (!v.IsString()) return false;
            k.text.assign(v.GetString(), v.GetStringLength());
            return true;
    }
    return false;
}

// Reads the property lists of one node into `track`. Errors cost as little as possible: a bad
// keyframe is dropped, a list of the wrong type is skipped, and the other properties are still
// read.
void readTrack(const std::string& file, const std::string& node, const Value& obj, NodeTrack& track) {
    for (const PropertyName& pn : kProperties) {
        const Value* keys = member(obj, pn.key);
        if (!keys) continue;
        if (!keys->IsArray()) {
            systemLog(kTag, "timeline of \"%s\": track \"%s\" %s is not a list; left out", file.c_str(), node.c_str(),
                      pn.key);
            continue;
        }
        PropertyTrack pt{pn.property, {}};
        for (const Value& kv : keys->GetArray()) {
            Keyframe k;
            const Value* v = member(kv, "v");
            if (!readFrame(kv, "f", k.frame) || !v || !readValue(pn.property, *v, k)) {
                systemLog(kTag, "timeline of \"%s\": track \"%s\" %s has a keyframe without a valid \"f\" or \"v\"; left out",
                          file.c_str(), node.c_str(), pn.key);
                continue;
            }
            // There is nothing between visible and hidden or between two pictures, so these keys
            // hold their value until the next one. An "ease" on them is skipped without a log
            // line.
            if (pn.property == Property::Visible || pn.property == Property::Picture) k.curve = Curve::Hold;
            if (const Value* e = member(kv, "ease"); e && k.curve != Curve::Hold) {
                bool known = false;
                if (e->IsString())
                    for (const EaseName& en : kEases)
                        if (std::string(e->GetString()) == en.name) {
                            k.curve = en.curve;
                            k.ease = en.kind;
                            k.power = en.power;
                            known = true;
                            break;
                        }
                if (!known)
                    systemLog(kTag, "timeline of \"%s\": track \"%s\" %s frame %d: unknown ease; linear", file.c_str(),
                              node.c_str(), pn.key, k.frame);
            }
            pt.keys.push_back(std::move(k));
        }
        // Stable, so keys on the same frame stay in file order. With keys at 0, 10 and 10, frames
        // up to 9 move towards the first key at 10 and frame 10 shows the second, which gives a
        // deliberate jump in value.
        std::stable_sort(pt.keys.begin(), pt.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
        if (!pt.keys.empty()) track.properties.push_back(std::move(pt));
    }
}

// Builds the data from the "timeline" object. Each section may be missing or wrong without
// spoiling the others, and lastFrame gathers the highest frame used in them to give the duration.
std::shared_ptr<TimelineData> readTimeline(const std::string& file, const Value& tl) {
    auto data = std::make_shared<TimelineData>();
    int lastFrame = 0;
    if (const Value* fps = member(tl, "fps")) {
        float f;
        if (layout_json::asFloat(*fps, f) && f > 0 && f <= 1000)
            data->fps = f;
        else
            systemLog(kTag, "timeline of \"%s\": \"fps\" is not a number in (0, 1000]; 60 used", file.c_str());
    }
    if (const Value* anims = member(tl, "animations")) {
        if (!anims->IsArray()) systemLog(kTag, "timeline of \"%s\": \"animations\" is not a list", file.c_str());
        // Stands in for a section of the wrong type, so the loop below runs zero times instead of
        // calling GetArray on a value that is not a list.
        static const Value kNone(rapidjson::kArrayType);
        for (const Value& a : (anims->IsArray() ? *anims : kNone).GetArray()) {
            const Value* name = member(a, "name");
            NamedRange r{"", 0, 0};
            if (!name || !name->IsString() || !readFrame(a, "start", r.start) || !readFrame(a, "end", r.end) ||
                r.end < r.start) {
                systemLog(kTag, "timeline of \"%s\": an animation without a name or a valid start <= end; left out",
                          file.c_str());
                continue;
            }
            r.name = name->GetString();
            // Names must be unique because play() finds a range by name. The test sits before
            // lastFrame is updated, so a dropped duplicate does not lengthen the timeline.
            bool dup = std::any_of(data->animations.begin(), data->animations.end(),
                                   [&](const NamedRange& o) { return o.name == r.name; });
            if (dup) {
                systemLog(kTag, "timeline of \"%s\": animation \"%s\" appears twice; the first is used", file.c_str(),
                          r.name.c_str());
                continue;
            }
            lastFrame = std::max(lastFrame, r.end);
            data->animations.push_back(std::move(r));
        }
    }
    if (const Value* tracks = member(tl, "tracks")) {
        if (!tracks->IsObject()) {
            systemLog(kTag, "timeline of \"%s\": \"tracks\" is not an object", file.c_str());
        } else {
            for (auto it = tracks->MemberBegin(); it != tracks->MemberEnd(); ++it) {
                NodeTrack t;
                t.node.assign(it->name.GetString(), it->name.GetStringLength());
                if (!it->value.IsObject()) {
                    systemLog(kTag, "timeline of \"%s\": track \"%s\" is not an object", file.c_str(), t.node.c_str());
                    continue;
                }
                readTrack(file, t.node, it->value, t);
                // The keys are sorted and a stored property has at least one, so back() is its
                // latest frame.
                for (const PropertyTrack& p : t.properties) lastFrame = std::max(lastFrame, p.keys.back().frame);
                if (!t.properties.empty()) data->tracks.push_back(std::move(t));
            }
        }
    }
    if (const Value* events = member(tl, "events")) {
        if (!events->IsArray()) systemLog(kTag, "timeline of \"%s\": \"events\" is not a list", file.c_str());
        static const Value kNone(rapidjson::kArrayType);
        for (const Value& e : (events->IsArray() ? *events : kNone).GetArray()) {
            FrameEvent fe{0, "", ""};
            const Value* name = member(e, "name");
            if (!readFrame(e, "f", fe.frame) || !name || !name->IsString() || name->GetStringLength() == 0) {
                systemLog(kTag, "timeline of \"%s\": an event without a valid \"f\" or \"name\"; left out", file.c_str());
                continue;
            }
            fe.name = name->GetString();
            if (const Value* node = member(e, "node")) {
                if (node->IsString())
                    fe.node = node->GetString();
                else
                    systemLog(kTag, "timeline of \"%s\": event \"%s\": \"node\" is not a text", file.c_str(),
                              fe.name.c_str());
            }
            lastFrame = std::max(lastFrame, fe.frame);
            data->events.push_back(std::move(fe));
        }
        // reachFrame searches this list by frame and needs it sorted; events on the same frame
        // fire in file order. bind() numbers its nodes by position here, so the order must not
        // change later.
        std::stable_sort(data->events.begin(), data->events.end(),
                         [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
    }
    data->duration = lastFrame;
    // "duration" can lengthen the timeline but not cut it: 30 with a last key at frame 45 still
    // gives 45.
    if (const Value* d = member(tl, "duration")) {
        int dur;
        if (layout_json::asInt(*d, dur) && dur >= 0 && dur <= kMaxFrame)
            data->duration = std::max(dur, lastFrame);
        else
            systemLog(kTag, "timeline of \"%s\": \"duration\" is not a frame number; %d used", file.c_str(), lastFrame);
    }
    return data;
}

// Finds the last key whose frame is not after `frame`, or null when all come later. With keys at
// 0, 10, 10 and 20, frame 9 gives the key at 0 and frame 10 the second key at 10. The keys must be
// sorted.
const Keyframe* keyAtOrBefore(const std::vector<Keyframe>& keys, int frame) {
    auto it = std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Keyframe& k) { return f < k.frame; });
    return it == keys.begin() ? nullptr : &*(it - 1);
}

}  // namespace

// ---------------- Timeline ----------------

Timeline::Timeline() : _data(std::make_shared<TimelineData>()) {}
Timeline::~Timeline() = default;

// Returns a timeline even when the file is missing or has no usable "timeline" object; it is then
// empty, with duration 0 and no animations, so play() on it returns false. The result is
// autoreleased, so a caller that wants to keep it must retain it or run it.
Timeline* Timeline::createFromFile(const std::string& file) {
    auto* t = new Timeline();
    t->autorelease();
    rapidjson::Document doc;
    if (!layout_json::loadObject(file, doc, kTag)) return t;
    const Value* tl = member(doc, "timeline");
    if (!tl || !tl->IsObject()) {
        systemLog(kTag, "layout file \"%s\" has no \"timeline\" object; empty timeline", file.c_str());
        return t;
    }
    t->_data = readTimeline(file, *tl);
    return t;
}

int Timeline::getDuration() const { return _data->duration; }
float Timeline::getFrameRate() const { return _data->fps; }

// `start` and `end` are written only when the name is found.
bool Timeline::getAnimationRange(const std::string& name, int& start, int& end) const {
    for (const NamedRange& r : _data->animations)
        if (r.name == name) {
            start = r.start;
            end = r.end;
            return true;
        }
    return false;
}

bool Timeline::isAnimationInfoExists(const std::string& name) const {
    int s, e;
    return getAnimationRange(name, s, e);
}

void Timeline::gotoFrameAndPause(int frame) {
    // Clamped to the timeline's duration, not to the animation being played: with a duration of
    // 45, frame 60 shows 45 and -3 shows 0.
    int f = std::min(std::max(frame, 0), _data->duration);
    if (f != frame) systemLog(kTag, "gotoFrameAndPause(%d): outside 0..%d; frame %d shown", frame, _data->duration, f);
    // Raised before the frame is shown, so that a reachFrame whose callback called this gives up
    // and does not play on. Events of the shown frame are not fired.
    ++_generation;
    _playing = false;
    _firstFramePending = false;
    _pendingFrames = 0;
    showFrame(f);
}

// Starts a named range from its first frame, whatever was playing before. It may be called before
// the timeline runs on a node: the frame is remembered, and startWithTarget shows it. An unknown
// name also ends the current playback.
bool Timeline::play(const std::string& name, bool loop) {
    int start, end;
    if (!getAnimationRange(name, start, end)) {
        systemLog(kTag, "play: no animation \"%s\"; playback stopped at frame %d", name.c_str(), _frame);
        pause();
        return false;
    }
    ++_generation;
    _start = start;
    _end = end;
    _loop = loop;
    _playing = true;
    // The start frame is shown at once, but its events wait for the next step(), so callbacks set
    // right after play() still get them.
    _firstFramePending = true;
    _pendingFrames = 0;
    showFrame(start);
    return true;
}

// Leaves the current frame on screen and drops the collected part of a frame along with start
// events not yet fired. Playing again goes through play(), which begins at the start of a range.
void Timeline::pause() {
    ++_generation;
    _playing = false;
    _firstFramePending = false;
    _pendingFrames = 0;
}

void Timeline::startWithTarget(Node* target) {
    // Must come first: bind() searches below _target, and showFrame changes nothing until the
    // nodes are bound.
    Action::startWithTarget(target);
    bind();
    showFrame(_frame);
}

void Timeline::stop() {
    // Makes a reachFrame that is still running callbacks return false, so step() does not go on
    // with the lists that unbind() clears.
    ++_generation;
    _playing = false;
    _firstFramePending = false;
    _pendingFrames = 0;
    unbind();
    Action::stop();
}

// The copy shares the keyframe data and takes over the playback position, even in the middle of an
// animation. Callbacks are not copied, and the nodes are looked up anew when the copy is started
// on its own target.
Timeline* Timeline::clone() const {
    auto* t = new Timeline();
    t->autorelease();
    t->_data = _data;
    t->_frame = _frame;
    t->_start = _start;
    t->_end = _end;
    t->_playing = _playing;
    t->_loop = _loop;
    t->_firstFramePending = _firstFramePending;
    t->_pendingFrames = _pendingFrames;
    t->setTag(getTag());
    return t;
}

void Timeline::bind() {
    // Starting again on another target must not add to the old lists, whose positions have to
    // match those in _data.
    unbind();
    Node* root = _target;
    if (!root) return;
    auto find = [&](const std::string& name) -> Node* {
        Node* n = root->findByName(name);
        // Nodes that are found stay in _held until unbind(). The root is left out, as it is the
        // node this action itself runs on.
        if (n && n != root) _held.emplace_back(n);
        return n;
    };
    for (const NodeTrack& t : _data->tracks) {
        Node* n = find(t.node);
        if (!n)
            systemLog(kTag, "no node \"%s\" under \"%s\"; its track is not played", t.node.c_str(),
                      root->getName().c_str());
        // Null is stored too, so that position i here always belongs to track i; showFrame skips
        // the null entries.
        _trackNodes.push_back(n);
    }
    for (const FrameEvent& e : _data->events) {
        Node* n = e.node.empty() ? nullptr : find(e.node);
        // An event that names no node, or one that is not found, is reported with the root.
        _eventNodes.push_back(n ? n : root);
    }
    // Forgets which pictures were shown, since the nodes may be different ones now.
    _shownPicture.assign(_data->tracks.size(), std::string());
    _bound = true;
}

void Timeline::unbind() {
    _bound = false;
    _trackNodes.clear();
    _eventNodes.clear();
    _held.clear();
    _shownPicture.clear();
}

void Timeline::showFrame(int frame) {
    // Kept even when nothing is bound, so a frame chosen before the start is shown by
    // startWithTarget.
    _frame = frame;
    // A node that dies while running its actions marks them stopped without stopping them: its
    // pointers must not be used any more.
    if (!_bound || isStopped()) return;
    for (size_t i = 0; i < _data->tracks.size(); ++i) {
        Node* n = _trackNodes[i];
        if (!n) continue;
        for (const PropertyTrack& p : _data->tracks[i].properties) {
            const Keyframe* k = keyAtOrBefore(p.keys, frame);
            const Keyframe* next = nullptr;
            double t = 0;
            // `k` is null only before the first key. `next` stays null there, on the last key and
            // on a held key, which makes mix() return the key's plain value.
            if (!k) {
                k = &p.keys.front();  // before the first keyframe: its value
            } else if (k != &p.keys.back() && k->curve != Curve::Hold) {
                next = k + 1;
                // The divisor cannot be 0: `k` is the last key at or before `frame`, so `next`
                // lies after it. With x = 100 at frame 10 and 200 at frame 20, frame 15 gives 0.5
                // and x = 150 when linear, or 0.25 and x = 125 with quadIn.
                t = eased(*k, (double)(frame - k->frame) / (double)(next->frame - k->frame));
            }
            auto mix = [&](int c) { return next ? (float)(k->v[c] + (next->v[c] - k->v[c]) * t) : k->v[c]; };
            switch (p.property) {
                case Property::Position: n->setPosition(mix(0), mix(1)); break;
                case Property::Scale: n->setScale(mix(0), mix(1)); break;
                case Property::Rotation: n->setRotation(mix(0)); break;
                case Property::Opacity:
                    // Back and elastic curves leave the range 0 to 1, so a mix of two valid
                    // opacities can fall outside 0-255 and must be clamped before the cast.
                    n->setOpacity((uint8_t)std::lround(std::min(255.f, std::max(0.f, mix(0)))));
                    break;
                case Property::Visible: n->setVisible(k->flag); break;
                case Property::Color: {
                    auto c = [&](int i) { return (uint8_t)std::lround(std::min(255.f, std::max(0.f, mix(i)))); };
                    n->setColor(Color3B(c(0), c(1), c(2)));
                    break;
                }
                case Property::Picture:
                    // A picture is set only when it changes, not on every frame. The text is
                    // stored before the attempt, so a node that shows no pictures logs once per
                    // change and not once per frame.
                    if (_shownPicture[i] != k->text) {
                        _shownPicture[i] = k->text;
                        if (!layout_types::setPicture(n, k->text))
                            systemLog(kTag, "node \"%s\" (%s) shows no picture; picture keyframe ignored",
                                      n->getName().c_str(), n->typeName());
                    }
                    break;
            }
        }
    }
}

// Fires the events of a frame and, at the end of the range, the last-frame callback. False means a
// callback changed the playback; the caller must then return at once, because frame, range and
// time may no longer be the ones it was working with.
bool Timeline::reachFrame(int frame) {
    const unsigned generation = _generation;
    // Only the frame of the probe event is compared, so this finds all events on the frame by
    // binary search.
    auto range = std::equal_range(_data->events.begin(), _data->events.end(), FrameEvent{frame, "", ""},
                                  [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
    for (auto it = range.first; it != range.second; ++it) {
        if (!_frameEventCallback) continue;
        FrameEventCallback cb = _frameEventCallback;  // the callback may replace or clear itself
        // The position in the sorted event list is also the position in _eventNodes.
        Node* node = _bound ? _eventNodes[(size_t)(it - _data->events.begin())] : _target;
        cb(it->name, node);
        // The remaining events belong to the playback that the callback has just ended, so they
        // are not fired.
        if (_generation != generation) return false;
    }
    if (frame == _end) {
        // Cleared before the callback runs, so that a callback which calls play() for the next
        // animation is not undone afterwards.
        if (!_loop) _playing = false;
        // A looping animation gets this call at the end of every round. The copy lets the callback
        // replace itself while it runs.
        if (_lastFrameCallback) {
            LastFrameCallback cb = _lastFrameCallback;
            cb();
            if (_generation != generation) return false;
        }
    }
    return true;
}

void Timeline::step(float dt) {
    if (!_playing || !_target || isStopped()) return;
    // A callback may drop the last reference to this timeline; this one keeps it alive until
    // step() returns.
    RefPtr<Timeline> keep(this);
    if (_firstFramePending) {
        _firstFramePending = false;
        // play() has already shown this frame; only its events are due. In a range of one frame
        // this is the last frame as well, so without a loop playback ends here.
        if (!reachFrame(_frame)) return;
    }
    // Time is collected in frames, and the fraction is kept for later steps: at 60 fps a step of
    // 0.025 s adds 1.5, so one frame is shown and 0.5 remains. Infinite, NaN and negative steps
    // add nothing.
    if (std::isfinite(dt) && dt > 0) _pendingFrames += (double)dt * _data->fps;
    long frames = 0;
    while (_playing && _pendingFrames >= 1 - kFrameEpsilon) {
        _pendingFrames -= 1;
        // Clears the tiny remainder left by rounding: 0.99995 counts as a frame and would leave
        // -0.00005, and such errors could add up over many steps.
        if (std::fabs(_pendingFrames) < kFrameEpsilon) _pendingFrames = 0;
        if (++frames > kMaxFramesPerStep) {
            // Drops the time that is left, or the next step would run into the same limit again.
            _pendingFrames = 0;
            break;
        }
        // Goes through the frames one by one even in a long step, so no event is jumped over. Past
        // the end it wraps to the start; only a loop gets there, because reachFrame clears
        // _playing at the end of a single run.
        showFrame(_frame >= _end ? _start : _frame + 1);
        if (!reachFrame(_frame)) return;
    }
}

}  // namespace engine
