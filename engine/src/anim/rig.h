// What skeletons and armatures share: parts in a setup pose, clips of keyframes on named parts, the
// playing of one clip with its events and loop ends, and drawing the posed parts.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "engine/actions.h"
#include "engine/anim_parts.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "json_read.h"

namespace engine {
class Node;
namespace anim {

// Time tolerance: a time within this of a key, an event or an end counts as reaching it.
constexpr double kTimeEps = 1e-6;

struct Ease {
    bool step = false;
    EaseKind kind = EaseKind::Linear;
    float param = 0;
};
// Ease by name ("linear", "step", "sineIn", "quadOut", "backOut", ...); false for an unknown name.
bool easeByName(const std::string& name, Ease& out);

template <class V>
struct Key {
    double t;
    V v;
    Ease ease;
};

struct PartChannels {
    int part = -1;
    std::vector<Key<Vec2>> position;
    std::vector<Key<float>> rotation;
    std::vector<Key<Vec2>> scale;
    std::vector<Key<Color4B>> color;
    std::vector<Key<std::string>> picture;
};

struct ClipEvent {
    double t;
    std::string name;
};

struct Clip {
    std::string name;
    double duration = 0;
    bool loop = false;
    std::vector<PartChannels> channels;
    std::vector<ClipEvent> events;  // by time, equal times in file order
};

struct Rig {
    std::vector<AnimPart> parts;  // setup pose, in drawing order
    std::unordered_map<std::string, int> index;
    int find(const std::string& name) const {
        auto it = index.find(name);
        return it == index.end() ? -1 : it->second;
    }
};

// Reads the "parts" array; a part with a bad or unknown parent hangs on the origin (with a log line).
void readParts(const animjson::Reader& r, const rapidjson::Value* parts, Rig& out);
// Reads a clip object: "duration", "parts" (channels by part name) and, when `withEvents`, "events".
void readClip(const animjson::Reader& r, const rapidjson::Value& obj, const Rig& rig, bool withEvents, Clip& out);

// Pose: a copy of the setup with the clip's values at `time` (0..duration) laid over it.
void applyClip(const Rig& rig, const Clip& clip, double time, std::vector<AnimPart>& pose);
// Fills every part's toNode from the local poses; `root` maps the rig's origin into the node.
void computeTransforms(std::vector<AnimPart>& pose, const AffineTransform& root);

// One clip being played.
struct Playing {
    const Clip* clip = nullptr;
    bool loop = false;
    double time = 0;         // since the start, across loops
    bool started = false;    // start reported
    bool completed = false;  // end of a once-clip reported
    int loopsDone = 0;
    size_t nextEvent = 0;    // events of the current loop already reported
    uint64_t setFrame = 0;   // director frame it was set in; it first advances in a later frame
    // Time within the clip that the pose shows.
    double clipTime() const;
};

// Advances `p` to time `to`, reporting in time order each event passed (onEvent) and each end of the
// clip (onEnd with the number of ends so far: every loop of a looped clip, once for a once-clip). An
// event at time t is reported when the time goes from below t to t or beyond; events at 0 with the
// first advance of a clip (and of each loop). A report that returns false stops the advance at once (the
// caller's state changed) and advance returns false.
bool advance(Playing& p, double to, const std::function<bool(const std::string&)>& onEvent,
             const std::function<bool(int)>& onEnd);

// A picture of a part: a texture rectangle inside an untrimmed size, as sprite frames have them.
struct Picture {
    RefPtr<Texture> texture;
    Rect rect;
    Vec2 offset;
    Size original;
};
// The picture's rectangle in part space (its pivot on the origin).
Rect pictureQuad(const AnimPart& part, const Picture& pic);

// The union of the pictures of a pose in node space.
struct PoseBox {
    Rect box;
    bool any = false;
    void add(const AnimPart& part, const Picture& pic);
};
// Sizes the node to the box and sets root to base moved so the box starts at the node's origin, with the
// anchor on the pose's own origin; an empty box gives size and anchor zero and root base.
void fitToBox(Node& node, const PoseBox& box, const AffineTransform& base, AffineTransform& root);
void drawPart(Renderer& renderer, const AffineTransform& nodeToWorld, const AnimPart& part, const Picture& pic,
              const Color3B& nodeColor, uint8_t nodeOpacity);

}  // namespace anim
}  // namespace engine
