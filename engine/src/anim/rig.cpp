/*
 * Reads parts and keyframe clips from JSON, poses the parts at a given time, and moves a playing
 * clip forward while reporting its events and ends. Parts must be read before clips, because
 * readClip turns part names into indices through the rig. For a frame, applyClip writes local
 * values into a pose and computeTransforms turns them into toNode matrices, which PoseBox and
 * drawPart then use. Faulty entries are logged and then skipped or given a default, so the rest
 * still loads.
 */
#include "rig.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {
namespace anim {

using animjson::member;
using animjson::Reader;

// An unknown name leaves `out` untouched, which is how readKeys falls back to the default linear
// ease. The quad and cubic names share three kinds and differ only in the param, 2 or 3.
bool easeByName(const std::string& name, Ease& out) {
    struct Named {
        const char* name;
        EaseKind kind;
        float param;
    };
    static const Named kNames[] = {
        {"linear", EaseKind::Linear, 0},       {"quadIn", EaseKind::In, 2},
        {"quadOut", EaseKind::Out, 2},         {"quadInOut", EaseKind::InOut, 2},
        {"cubicIn", EaseKind::In, 3},          {"cubicOut", EaseKind::Out, 3},
        {"cubicInOut", EaseKind::InOut, 3},    {"sineIn", EaseKind::SineIn, 0},
        {"sineOut", EaseKind::SineOut, 0},     {"sineInOut", EaseKind::SineInOut, 0},
        {"expoIn", EaseKind::ExpoIn, 0},       {"expoOut", EaseKind::ExpoOut, 0},
        {"expoInOut", EaseKind::ExpoInOut, 0}, {"backIn", EaseKind::BackIn, 0},
        {"backOut", EaseKind::BackOut, 0},     {"backInOut", EaseKind::BackInOut, 0},
        {"elasticIn", EaseKind::ElasticIn, 0}, {"elasticOut", EaseKind::ElasticOut, 0},
        {"elasticInOut", EaseKind::ElasticInOut, 0}, {"bounceIn", EaseKind::BounceIn, 0},
        {"bounceOut", EaseKind::BounceOut, 0}, {"bounceInOut", EaseKind::BounceInOut, 0},
    };
    // A flag rather than a curve: sample then holds the earlier key's value until the next key is
    // reached.
    if (name == "step") {
        out = Ease{true, EaseKind::Linear, 0};
        return true;
    }
    for (const Named& n : kNames) {
        if (name == n.name) {
            out = Ease{false, n.kind, n.param};
            return true;
        }
    }
    return false;
}

// A parent is looked up among the parts already read, so its index is below the child's and no
// cycle can form. computeTransforms depends on that order.
void readParts(const Reader& r, const rapidjson::Value* parts, Rig& out) {
    out.parts.clear();
    out.index.clear();
    if (!parts) return;
    if (!parts->IsArray()) {
        r.warn("\"parts\" should be an array");
        return;
    }
    for (const auto& v : parts->GetArray()) {
        if (!v.IsObject()) {
            r.warn("a part is not an object; skipped");
            continue;
        }
        AnimPart p;
        p.name = r.getString(v, "name");
        // The first use of a name wins and a skipped part takes no index: names a, a, b give a
        // index 0 and b index 1.
        if (p.name.empty() || out.index.count(p.name)) {
            r.warn("a part has no name or a name used before (\"%s\"); skipped", p.name.c_str());
            continue;
        }
        std::string parent = r.getString(v, "parent");
        if (!parent.empty()) {
            p.parent = out.find(parent);
            if (p.parent < 0)
                r.warn("part \"%s\": parent \"%s\" is not an earlier part; hung on the origin", p.name.c_str(),
                       parent.c_str());
        }
        p.position = r.getVec2(v, "pos", Vec2::ZERO);
        p.rotation = r.getFloat(v, "rotation", 0);
        Vec2 s = r.getVec2(v, "scale", Vec2(1, 1), true);
        p.scaleX = s.x;
        p.scaleY = s.y;
        p.color = r.getColor(v, "color", Color4B::WHITE);
        p.picture = r.getString(v, "picture");
        p.pivot = r.getVec2(v, "pivot", Vec2(0.5f, 0.5f));
        // The size before the push is the index the part will get. The name has to be copied into
        // the map before `p` is moved from.
        out.index[p.name] = (int)out.parts.size();
        out.parts.push_back(std::move(p));
    }
}

namespace {

// Appends the usable keys to `out` and leaves it sorted by time, as the binary search in sample
// requires. `conv` returns false to reject a value, which drops that key alone.
template <class V, class Conv>
void readKeys(const Reader& r, const rapidjson::Value& keys, const char* what, const std::string& part, double duration,
              std::vector<Key<V>>& out, Conv conv) {
    if (!keys.IsArray()) {
        r.warn("part \"%s\": \"%s\" should be an array of keys", part.c_str(), what);
        return;
    }
    for (const auto& k : keys.GetArray()) {
        float t = 0;
        const rapidjson::Value* tv = member(k, "t");
        const rapidjson::Value* vv = member(k, "v");
        V value{};
        if (!tv || !Reader::toFloat(*tv, t) || t < 0 || !vv || !conv(*vv, value)) {
            r.warn("part \"%s\": a \"%s\" key has a bad \"t\" or \"v\"; skipped", part.c_str(), what);
            continue;
        }
        Ease ease;
        std::string en = r.getString(k, "ease", "linear");
        if (!easeByName(en, ease)) r.warn("part \"%s\": unknown ease \"%s\"; linear", part.c_str(), en.c_str());
        // A key past the end moves to the end: in a 2 s clip, keys at 2 and 3 both land on 2. The
        // stable sort keeps their file order, so the later one is shown at the end.
        out.push_back(Key<V>{std::min((double)t, duration), value, ease});
    }
    std::stable_sort(out.begin(), out.end(), [](const Key<V>& a, const Key<V>& b) { return a.t < b.t; });
}

// `keys` must not be empty; applyClip checks that first. Times before the first key or after the
// last hold that key's value. Between two keys the earlier key's ease applies: values 10 at 0 s
// and 20 at 2 s, read at 0.5 s, give u = 0.25 and, when linear, 12.5.
template <class V, class Lerp>
V sample(const std::vector<Key<V>>& keys, double t, Lerp lerp) {
    // Finds the first key later than t plus the tolerance, so the key before it is the last one
    // reached. Of several keys at the same time, the last in order counts.
    auto it = std::upper_bound(keys.begin(), keys.end(), t + kTimeEps,
                               [](double x, const Key<V>& k) { return x < k.t; });
    if (it == keys.begin()) return keys.front().v;
    if (it == keys.end()) return keys.back().v;
    const Key<V>& a = *(it - 1);
    const Key<V>& b = *it;
    if (a.ease.step || b.t <= a.t) return a.v;
    float u = (float)((t - a.t) / (b.t - a.t));
    return lerp(a.v, b.v, easeValue(a.ease.kind, u, a.ease.param));
}

Vec2 lerpVec(const Vec2& a, const Vec2& b, float u) { return a + (b - a) * u; }
// Rotation uses this too and takes no shortest way round: halfway from 350 to 10 degrees is 180.
float lerpFloat(float a, float b, float u) { return a + (b - a) * u; }
Color4B lerpColor(const Color4B& a, const Color4B& b, float u) {
    auto ch = [u](uint8_t x, uint8_t y) {
        // An ease may overshoot, so the clamp comes before the cast: 200 to 255 at u = 1.2 gives
        // 266, which would wrap to 10.
        return (uint8_t)std::clamp((int)std::lround(x + (y - x) * u), 0, 255);
    };
    return Color4B(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a));
}

}  // namespace

// `rig` must already hold its parts, and `out.name` must be set because the warnings print it. The
// duration is read first since key and event times are cut to it; a missing or negative one
// becomes 0 and puts them all at 0.
void readClip(const Reader& r, const rapidjson::Value& obj, const Rig& rig, bool withEvents, Clip& out) {
    out.duration = std::max(0.0f, r.getFloat(obj, "duration", 0));
    out.channels.clear();
    out.events.clear();
    if (const rapidjson::Value* parts = member(obj, "parts")) {
        if (!parts->IsObject()) {
            r.warn("clip \"%s\": \"parts\" should be an object of part names", out.name.c_str());
        } else {
            for (auto it = parts->MemberBegin(); it != parts->MemberEnd(); ++it) {
                std::string name(it->name.GetString(), it->name.GetStringLength());
                int idx = rig.find(name);
                if (idx < 0 || !it->value.IsObject()) {
                    r.warn("clip \"%s\": no part \"%s\" (or not an object); ignored", out.name.c_str(), name.c_str());
                    continue;
                }
                PartChannels ch;
                ch.part = idx;
                const rapidjson::Value& v = it->value;
                auto vec = [](const rapidjson::Value& x, Vec2& o) { return Reader::toVec2(x, o, false); };
                auto vecOrScalar = [](const rapidjson::Value& x, Vec2& o) { return Reader::toVec2(x, o, true); };
                auto num = [](const rapidjson::Value& x, float& o) { return Reader::toFloat(x, o); };
                auto col = [](const rapidjson::Value& x, Color4B& o) { return Reader::toColor(x, o); };
                auto text = [](const rapidjson::Value& x, std::string& o) {
                    if (!x.IsString()) return false;
                    o.assign(x.GetString(), x.GetStringLength());
                    return true;
                };
                // An absent channel stays empty, and applyClip then leaves that value of the pose
                // alone.
                if (auto* k = member(v, "pos")) readKeys(r, *k, "pos", name, out.duration, ch.position, vec);
                if (auto* k = member(v, "rotation")) readKeys(r, *k, "rotation", name, out.duration, ch.rotation, num);
                if (auto* k = member(v, "scale")) readKeys(r, *k, "scale", name, out.duration, ch.scale, vecOrScalar);
                if (auto* k = member(v, "color")) readKeys(r, *k, "color", name, out.duration, ch.color, col);
                if (auto* k = member(v, "picture")) readKeys(r, *k, "picture", name, out.duration, ch.picture, text);
                out.channels.push_back(std::move(ch));
            }
        }
    }
    if (!withEvents) return;
    if (const rapidjson::Value* events = member(obj, "events")) {
        if (!events->IsArray()) {
            r.warn("clip \"%s\": \"events\" should be an array", out.name.c_str());
            return;
        }
        for (const auto& e : events->GetArray()) {
            float t = -1;
            const rapidjson::Value* tv = member(e, "t");
            std::string name = r.getString(e, "name");
            if (!tv || !Reader::toFloat(*tv, t) || t < 0 || name.empty()) {
                r.warn("clip \"%s\": an event has no \"name\" or a bad \"t\"; skipped", out.name.c_str());
                continue;
            }
            if (t > out.duration + kTimeEps)
                r.warn("clip \"%s\": event \"%s\" at %g s lies after the end (%g s); sent at the end",
                       out.name.c_str(), name.c_str(), t, out.duration);
            // The cut to the duration matters to advance, which ends a loop only after all its
            // events are sent; an event beyond the end would hold the loop there.
            out.events.push_back(ClipEvent{std::min((double)t, out.duration), name});
        }
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.t < b.t; });
    }
}

// Keyed values are worked out from the setup, not from what `pose` holds, so repeated calls don't
// add up. Values without keys stay as they are, which lets several clips be laid over one pose; to
// drop old values, the caller resets the pose first.
void applyClip(const Rig& rig, const Clip& clip, double time, std::vector<AnimPart>& pose) {
    if (pose.size() != rig.parts.size()) pose = rig.parts;
    for (const PartChannels& ch : clip.channels) {
        if (ch.part < 0 || ch.part >= (int)pose.size()) continue;
        const AnimPart& setup = rig.parts[ch.part];
        AnimPart& p = pose[ch.part];
        // Position and rotation add to the setup, scale multiplies it, colour and picture replace
        // it. A setup rotation of 30 with a sampled 15 gives 45; a setup scale of 2 with 0.5 gives
        // 1.
        if (!ch.position.empty()) p.position = setup.position + sample(ch.position, time, lerpVec);
        if (!ch.rotation.empty()) p.rotation = setup.rotation + sample(ch.rotation, time, lerpFloat);
        if (!ch.scale.empty()) {
            Vec2 s = sample(ch.scale, time, lerpVec);
            p.scaleX = setup.scaleX * s.x;
            p.scaleY = setup.scaleY * s.y;
        }
        if (!ch.color.empty()) p.color = sample(ch.color, time, lerpColor);
        if (!ch.picture.empty())
            p.picture = sample(ch.picture, time, [](const std::string& a, const std::string&, float) { return a; });
    }
}

void computeTransforms(std::vector<AnimPart>& pose, const AffineTransform& root) {
    for (size_t i = 0; i < pose.size(); ++i) {
        AnimPart& p = pose[i];
        float cr = 1, sr = 0;
        if (p.rotation != 0) {
            float rad = degToRad(p.rotation);
            cr = std::cos(rad);
            sr = std::sin(rad);
        }
        // Clockwise in a y-up space after scaling, as a node turns.
        AffineTransform local{cr * p.scaleX, -sr * p.scaleX, sr * p.scaleY, cr * p.scaleY, p.position.x, p.position.y};
        // Only a parent with a lower index has its toNode ready in this pass; any other part hangs
        // on `root`. Children receive `root` through their parent.
        const AffineTransform& parent =
            p.parent >= 0 && p.parent < (int)i ? pose[p.parent].toNode : root;
        p.toNode = local.concat(parent);
    }
}

double Playing::clipTime() const {
    if (!clip) return 0;
    const double d = clip->duration;
    if (d <= kTimeEps) return 0;
    if (!loop) return std::min(time, d);
    double t = time - loopsDone * d;
    return std::clamp(t, 0.0, d);
}

// The state is updated before each report, so a listener sees the time of its event, and an event
// that stops the advance is not sent again. A looped 1 s clip with an event at 0.5, going from 0
// to 1.7, reports the event, end 1, then the event at 1.5.
bool advance(Playing& p, double to, const std::function<bool(const std::string&)>& onEvent,
             const std::function<bool(int)>& onEnd) {
    if (!p.clip) return true;
    const Clip& c = *p.clip;
    const double d = c.duration;
    // A clip of almost no length is played as a once-clip, since its loop ends would not move time
    // forward.
    const bool looped = p.loop && d > kTimeEps;
    if (to < p.time) to = p.time;
    // Events and ends in time order; `nextEvent` counts the events of the current loop already sent.
    for (int guard = 0; guard < 100000; ++guard) {
        const double base = looped ? p.loopsDone * d : 0.0;
        while (p.nextEvent < c.events.size()) {
            const ClipEvent& e = c.events[p.nextEvent];
            const double at = base + e.t;
            if (at > to + kTimeEps) break;
            p.time = std::max(p.time, at);
            ++p.nextEvent;
            if (onEvent && !onEvent(e.name)) return false;
        }
        if (p.nextEvent < c.events.size()) break;
        const double end = base + d;
        if (!looped) {
            // Time runs on past the end of a once-clip, so the end is due again on later calls;
            // `completed` keeps it to one report.
            if (!p.completed && end <= to + kTimeEps) {
                p.completed = true;
                p.loopsDone = 1;
                p.time = std::max(p.time, end);
                if (onEnd && !onEnd(1)) return false;
            }
            break;
        }
        if (end > to + kTimeEps) break;
        ++p.loopsDone;
        // Reset before the report, so the next round sends the new loop's events, those at 0
        // included, after this end.
        p.nextEvent = 0;
        p.time = std::max(p.time, end);
        if (onEnd && !onEnd(p.loopsDone)) return false;
    }
    // An event or end reached within the tolerance may already have put the time slightly past
    // `to`; it must not go back.
    p.time = std::max(p.time, to);
    return true;
}

// Centres the trimmed rectangle in the original size, adds the offset, then moves the pivot, a
// share of the original size, to the origin. Original 100x50, rect 60x30, offset (5, 0) and pivot
// (0.5, 0.5) give a corner at (-25, -15).
Rect pictureQuad(const AnimPart& part, const Picture& pic) {
    const float w = pic.original.width, h = pic.original.height;
    float x = (w - pic.rect.size.width) * 0.5f + pic.offset.x;
    float y = (h - pic.rect.size.height) * 0.5f + pic.offset.y;
    return Rect(x - part.pivot.x * w, y - part.pivot.y * h, pic.rect.size.width, pic.rect.size.height);
}

void PoseBox::add(const AnimPart& part, const Picture& pic) {
    Rect r = part.toNode.apply(pictureQuad(part, pic));
    // The first rectangle is taken as it is, so the initial box, which holds no picture, stays out
    // of the union.
    box = any ? box.unionWithRect(r) : r;
    any = true;
}

// `base` should carry no translation of its own, because the shift replaces tx and ty. A box at
// (-20, -10) of size 100x50 gives a shift of (20, 10) and an anchor of (0.2, 0.2).
void fitToBox(Node& node, const PoseBox& pose, const AffineTransform& base, AffineTransform& root) {
    const Rect& box = pose.box;
    root = base;
    if (pose.any && box.size.width > 0 && box.size.height > 0) {
        root.tx = -box.origin.x;
        root.ty = -box.origin.y;
        node.setContentSize(box.size);
        node.setAnchorPoint(Vec2(-box.origin.x / box.size.width, -box.origin.y / box.size.height));
    } else {
        node.setContentSize(Size::ZERO);
        node.setAnchorPoint(Vec2::ZERO);
    }
}

void drawPart(Renderer& renderer, const AffineTransform& nodeToWorld, const AnimPart& part, const Picture& pic,
              const Color3B& nodeColor, uint8_t nodeOpacity) {
    if (!pic.texture || part.color.a == 0 || nodeOpacity == 0) return;
    // Adding 127 rounds to nearest, and 255 leaves the other factor unchanged.
    auto mul = [](uint8_t a, uint8_t b) { return (uint8_t)((a * b + 127) / 255); };
    Color4B c(mul(part.color.r, nodeColor.r), mul(part.color.g, nodeColor.g), mul(part.color.b, nodeColor.b),
              mul(part.color.a, nodeOpacity));
    renderer.drawTexture(part.toNode.concat(nodeToWorld), pic.texture.get(), pic.rect, pictureQuad(part, pic), c,
                         BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace anim
}  // namespace engine
