/*
 * Loads a skeleton and its atlas from JSON and plays the animations on numbered tracks of a node.
 * Each update moves every track, calling the listeners on the way, and then rebuilds the pose from
 * the setup and the current clips; draw looks up each part's region through the skin. Track
 * entries point at clips inside `_data`, so the tracks are emptied when it is replaced. `_data` is
 * null after a failed load, and the node then shows nothing. Listeners may change tracks in the
 * middle of an update, so updateTrack looks its track up again after calling them.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "rig.h"

namespace engine {

using animjson::member;
using animjson::Reader;

// Filled once by loadSkeleton and const from then on. Playing::clip points into `animations`, so
// this has to outlive the entries that use it.
struct SkeletonData {
    anim::Rig rig;
    std::unordered_map<std::string, anim::Clip> animations;
    // Skin name -> attachment name -> atlas region.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> skins;
    RefPtr<Texture> texture;
    std::unordered_map<std::string, Rect> regions;
};

// Shared so that updateTrack can keep an entry alive while a listener replaces it. The pointer
// also serves as identity: setting the same animation again makes a different entry.
struct SkeletonAnimation::Entry {
    anim::Playing p;
    std::string name;
    double delay = 0;      // queued: seconds after the one before has played its duration once
    double delayLeft = 0;  // first on an empty track: seconds still to wait
};

namespace {

const char* kDefaultSkin = "default";

// Returns false only when the atlas can't be loaded; loadSkeleton goes on either way, and the
// parts and animations still work without pictures.
bool readAtlas(const std::string& atlasFile, SkeletonData& d) {
    rapidjson::Document doc;
    std::string err;
    if (!animjson::loadObject(atlasFile, doc, err)) {
        systemLog("anim", "atlas \"%s\": %s; the skeleton shows no pictures", atlasFile.c_str(), err.c_str());
        return false;
    }
    Reader r(atlasFile);
    // The picture lies beside the atlas; by default it has the atlas's name with ".png".
    std::string full = FileUtils::getInstance().fullPathForFilename(atlasFile);
    std::string image = r.getString(doc, "image");
    if (image.empty()) {
        // The folder is cut off first so that a dot in its name isn't taken for the extension:
        // "art/hero.json" gives "hero.png".
        image = full.substr(animjson::folderOf(full).size());
        size_t dot = image.rfind('.');
        image = (dot == std::string::npos ? image : image.substr(0, dot)) + ".png";
    }
    d.texture = TextureCache::getInstance().addImage(animjson::folderOf(full) + image);
    const rapidjson::Value* regions = member(doc, "regions");
    if (!regions || !regions->IsObject()) {
        r.warn("no \"regions\" object");
        return true;
    }
    for (auto it = regions->MemberBegin(); it != regions->MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& v = it->value;
        float n[4];
        bool ok = v.IsArray() && v.Size() == 4;
        // `ok` is tested before v[i] is touched, and the loop stops at the first bad number, so
        // `n` is complete only when `ok` is still true.
        for (rapidjson::SizeType i = 0; ok && i < 4; ++i) ok = Reader::toFloat(v[i], n[i]);
        if (!ok || n[2] <= 0 || n[3] <= 0) {
            r.warn("region \"%s\" should be [x, y, w, h] with a positive size; skipped", name.c_str());
            continue;
        }
        Rect rect(n[0], n[1], n[2], n[3]);
        // Only logged; the region is kept. A placeholder's size says nothing about the real
        // picture, so it isn't checked against.
        if (d.texture && !d.texture->isPlaceholder() &&
            (rect.getMinX() < 0 || rect.getMinY() < 0 || rect.getMaxX() > d.texture->getPixelsWide() ||
             rect.getMaxY() > d.texture->getPixelsHigh()))
            r.warn("region \"%s\" reaches outside its %dx%d picture", name.c_str(), d.texture->getPixelsWide(),
                   d.texture->getPixelsHigh());
        d.regions[name] = rect;
    }
    return true;
}

// Null means the skeleton file itself failed to load. Parts are read before animations because the
// clips look up part indices in the rig.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& file, const std::string& atlasFile) {
    rapidjson::Document doc;
    std::string err;
    if (!animjson::loadObject(file, doc, err)) {
        systemLog("anim", "skeleton \"%s\": %s; an empty skeleton stands in", file.c_str(), err.c_str());
        return nullptr;
    }
    auto d = std::make_shared<SkeletonData>();
    Reader r(file);
    anim::readParts(r, member(doc, "parts"), d->rig);
    if (const rapidjson::Value* skins = member(doc, "skins")) {
        if (!skins->IsObject()) r.warn("\"skins\" should be an object");
        else
            for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it) {
                std::string name(it->name.GetString(), it->name.GetStringLength());
                // The skin exists from here on even if its value is faulty: setSkin accepts it,
                // and its attachments fall back to the default skin.
                auto& map = d->skins[name];
                if (!it->value.IsObject()) {
                    r.warn("skin \"%s\" should be an object of attachment -> region", name.c_str());
                    continue;
                }
                for (auto a = it->value.MemberBegin(); a != it->value.MemberEnd(); ++a) {
                    if (!a->value.IsString()) {
                        r.warn("skin \"%s\": attachment \"%s\" should name a region", name.c_str(), a->name.GetString());
                        continue;
                    }
                    map[a->name.GetString()] = a->value.GetString();
                }
            }
    }
    if (const rapidjson::Value* anims = member(doc, "animations")) {
        if (!anims->IsObject()) r.warn("\"animations\" should be an object");
        else
            for (auto it = anims->MemberBegin(); it != anims->MemberEnd(); ++it) {
                std::string name(it->name.GetString(), it->name.GetStringLength());
                if (!it->value.IsObject()) {
                    r.warn("animation \"%s\" is not an object; skipped", name.c_str());
                    continue;
                }
                anim::Clip clip;
                clip.name = name;
                anim::readClip(r, it->value, d->rig, true, clip);
                d->animations[name] = std::move(clip);
            }
    }
    readAtlas(atlasFile, *d);
    return d;
}

}  // namespace

// The node is returned even when its files fail to load; it is then empty, and animations set on
// it are refused with a log line.
SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                         float scale) {
    auto* s = new SkeletonAnimation();
    s->initWithJsonFile(skeletonFile, atlasFile, scale);
    s->autorelease();
    return s;
}

// The pose is computed twice: first with the scale alone to measure the box, then with the `_root`
// that fitToBox derives from it. Clearing the skin first makes the box that of the default skin;
// later skins and animations don't resize the node.
bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    _file = skeletonFile;
    // A NaN scale fails this comparison too and becomes 1.
    _scale = scale > 0 ? scale : 1.0f;
    if (!(scale > 0)) systemLog("anim", "skeleton \"%s\": scale %g is not positive; using 1", skeletonFile.c_str(), scale);
    _data = loadSkeleton(skeletonFile, atlasFile);
    _tracks.clear();
    _skin.clear();
    // Size and anchor: the box of the setup pose, with the skeleton's origin on the node's position.
    _pose = _data ? _data->rig.parts : std::vector<AnimPart>();
    AffineTransform scaleOnly{_scale, 0, 0, _scale, 0, 0};
    anim::computeTransforms(_pose, scaleOnly);
    anim::PoseBox box;
    if (_data) {
        for (const AnimPart& p : _pose) {
            std::string region = regionFor(p.picture);
            auto it = _data->regions.find(region);
            if (region.empty() || it == _data->regions.end()) continue;
            // Measuring needs no texture. Atlas regions count as untrimmed, so the original size
            // is the region's own and the offset is zero.
            box.add(p, anim::Picture{nullptr, it->second, Vec2::ZERO, it->second.size});
        }
    }
    anim::fitToBox(*this, box, scaleOnly, _root);
    computePose();
    return true;
}

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return _data && _data->animations.count(name) != 0;
}

// Length of one round in seconds; -1 marks an unknown animation, since 0 is a possible duration.
float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    if (!_data) return -1;
    auto it = _data->animations.find(name);
    return it == _data->animations.end() ? -1.0f : (float)it->second.duration;
}

// Callers check for null before they touch `_tracks`, so a wrong name or track number leaves the
// running animation as it was. `what` is only for the log.
std::shared_ptr<SkeletonAnimation::Entry> SkeletonAnimation::makeEntry(int trackIndex, const std::string& name,
                                                                       bool loop, const char* what) {
    if (trackIndex < 0) {
        systemLog("anim", "skeleton \"%s\": %s \"%s\" on track %d: no such track", _file.c_str(), what, name.c_str(),
                  trackIndex);
        return nullptr;
    }
    const anim::Clip* clip = nullptr;
    if (_data) {
        auto it = _data->animations.find(name);
        if (it != _data->animations.end()) clip = &it->second;
    }
    if (!clip) {
        systemLog("anim", "skeleton \"%s\": %s: no animation \"%s\"", _file.c_str(), what, name.c_str());
        return nullptr;
    }
    auto e = std::make_shared<Entry>();
    e->name = name;
    e->p.clip = clip;
    e->p.loop = loop;
    e->p.setFrame = Director::getInstance().getTotalFrames();
    return e;
}

// Drops the queue and starts from time 0, even for the animation already playing. The pose changes
// at once, but the start listener is first called from the next updateTrack.
bool SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    auto e = makeEntry(trackIndex, name, loop, "setAnimation");
    if (!e) return false;
    Track& t = _tracks[trackIndex];
    t.queue.clear();
    t.current = e;
    computePose();
    return true;
}

bool SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    auto e = makeEntry(trackIndex, name, loop, "addAnimation");
    if (!e) return false;
    e->delay = std::max(0.0f, delay);
    Track& t = _tracks[trackIndex];
    // A finished once-clip stays current, so this branch is for a track that has not played yet;
    // there the delay counts down from now, and the track adds nothing to the pose meanwhile.
    if (!t.current) {
        e->delayLeft = e->delay;
        t.current = e;
        computePose();
    } else {
        // Takes over within an update with the time left over (none when it is due in the frame it was
        // queued in).
        t.queue.push_back(e);
    }
    return true;
}

// The default skin is stored as an empty name and is accepted even when the file has none. No new
// pose is needed, because regionFor is asked at drawing time.
bool SkeletonAnimation::setSkin(const std::string& skinName) {
    std::string name = skinName == kDefaultSkin ? std::string() : skinName;
    if (!name.empty() && (!_data || !_data->skins.count(name))) {
        systemLog("anim", "skeleton \"%s\": no skin \"%s\"", _file.c_str(), skinName.c_str());
        return false;
    }
    _skin = name;
    return true;
}

std::string SkeletonAnimation::getCurrentAnimationName(int trackIndex) const {
    auto it = _tracks.find(trackIndex);
    return it == _tracks.end() || !it->second.current ? std::string() : it->second.current->name;
}

// Counts on across loops and past the end of a once-clip: half a second into the third loop of a 2
// s clip gives 4.5.
double SkeletonAnimation::getTrackTime(int trackIndex) const {
    auto it = _tracks.find(trackIndex);
    return it == _tracks.end() || !it->second.current ? 0.0 : it->second.current->p.time;
}

bool SkeletonAnimation::isCurrent(int index, const std::shared_ptr<Entry>& e) const {
    auto it = _tracks.find(index);
    return it != _tracks.end() && it->second.current == e;
}

void SkeletonAnimation::update(float dt) {
    if (!_data) return;
    const uint64_t frame = Director::getInstance().getTotalFrames();
    std::vector<int> ids;
    // Listeners may add tracks, so the numbers are copied first; a track added during this update
    // waits for the next one.
    for (const auto& kv : _tracks) ids.push_back(kv.first);
    for (int id : ids) updateTrack(id, dt, frame);
    computePose();
}

// Each round handles one entry, and `left` is the time not yet spent. With a 1 s clip at 0.9, dt
// 0.3 and a queued clip without delay, the first uses 0.1 and the next starts with the remaining
// 0.2. The bound on rounds stops a listener that sets a new animation at every start from looping
// forever.
void SkeletonAnimation::updateTrack(int index, double dt, uint64_t frame) {
    double left = dt;
    for (int guard = 0; guard < 1000; ++guard) {
        auto it = _tracks.find(index);
        if (it == _tracks.end() || !it->second.current) return;
        std::shared_ptr<Entry> e = it->second.current;
        // The start and the events at 0 can still be reported in this frame, as the steps below
        // run with no time to spend.
        if (e->p.setFrame == frame) left = 0;  // set during this frame: it starts moving in the next
        if (e->delayLeft > 0) {
            double used = std::min(left, e->delayLeft);
            e->delayLeft -= used;
            left -= used;
            // Still waiting. Otherwise the rest of the frame goes to the clip: a delay of 0.2 with
            // dt 0.5 leaves 0.3.
            if (e->delayLeft > anim::kTimeEps) return;
            e->delayLeft = 0;
        }
        if (!e->p.started) {
            e->p.started = true;
            if (_startListener) {
                // The copy keeps the function alive if the listener replaces or clears
                // `_startListener` while it runs; the other two listeners are copied for the same
                // reason.
                StartListener l = _startListener;
                l(index);
                if (!isCurrent(index, e)) continue;  // the listener set another animation
            }
        }
        double target = e->p.time + left;
        bool takeOver = false;
        {
            Track& t = _tracks[index];
            if (!t.queue.empty()) {
                // Due once the duration has been played one time plus the delay, even for a looped
                // clip. If that moment has passed, the change comes now: a looped 1 s clip at 5.3
                // is cut there, in the middle of its loop.
                double due = std::max(e->p.time, e->p.clip->duration + t.queue.front()->delay);
                if (target + anim::kTimeEps >= due) {
                    // Stops the old clip at the change, so its later events are not sent.
                    target = std::max(due, e->p.time);
                    takeOver = true;
                }
            }
        }
        // Has to be taken before advance, which moves `e->p.time`.
        const double used = target - e->p.time;
        bool alive = anim::advance(
            e->p, target,
            [&](const std::string& name) {
                if (_eventListener) {
                    EventListener l = _eventListener;
                    l(index, name);
                }
                return isCurrent(index, e);
            },
            [&](int loops) {
                if (_completeListener) {
                    CompleteListener l = _completeListener;
                    l(index, loops);
                }
                return isCurrent(index, e);
            });
        if (!alive) continue;  // a listener changed the track: go on with what it holds now
        left = std::max(0.0, left - used);
        if (!takeOver) return;
        Track& t = _tracks[index];
        if (t.current != e || t.queue.empty()) return;
        // The new entry's delay was already counted in `due`, so its delayLeft stays 0 and it
        // starts in the next round.
        t.current = t.queue.front();
        t.queue.pop_front();
    }
}

// Looks in the chosen skin, then in the default skin, and finally takes the attachment name itself
// as the region, so "head" without a skin entry shows region "head". An empty result means no
// picture.
std::string SkeletonAnimation::regionFor(const std::string& attachment) const {
    if (attachment.empty() || !_data) return std::string();
    if (!_skin.empty()) {
        auto s = _data->skins.find(_skin);
        if (s != _data->skins.end()) {
            auto a = s->second.find(attachment);
            if (a != s->second.end()) return a->second;
        }
    }
    auto s = _data->skins.find(kDefaultSkin);
    if (s != _data->skins.end()) {
        auto a = s->second.find(attachment);
        if (a != s->second.end()) return a->second;
    }
    return attachment;
}

// Starts from the setup each time, so values that no current clip keys return to it. A clip
// applied later replaces what an earlier one set for the same channel.
void SkeletonAnimation::computePose() {
    if (!_data) return;
    _pose = _data->rig.parts;
    for (const auto& kv : _tracks) {
        const auto& e = kv.second.current;
        if (!e || e->delayLeft > 0) continue;
        anim::applyClip(_data->rig, *e->p.clip, e->p.clipTime(), _pose);
    }
    anim::computeTransforms(_pose, _root);
}

// The pointer leads into `_pose`, which the next computePose overwrites, so it is for immediate
// use.
const AnimPart* SkeletonAnimation::findPart(const std::string& name) const {
    for (const AnimPart& p : _pose)
        if (p.name == name) return &p;
    return nullptr;
}

// Empty for an unknown part as well as for one without a picture; the name returned may be missing
// from the atlas.
std::string SkeletonAnimation::getPartRegion(const std::string& partName) const {
    const AnimPart* p = findPart(partName);
    return p ? regionFor(p->picture) : std::string();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_data || !_data->texture) return;
    for (const AnimPart& p : _pose) {
        std::string region = regionFor(p.picture);
        if (region.empty()) continue;
        auto it = _data->regions.find(region);
        if (it == _data->regions.end()) {
            // Drawing repeats every frame, so each missing region is remembered and logged once.
            if (std::find(_reportedMissing.begin(), _reportedMissing.end(), region) == _reportedMissing.end()) {
                _reportedMissing.push_back(region);
                systemLog("anim", "skeleton \"%s\": the atlas has no region \"%s\"", _file.c_str(), region.c_str());
            }
            continue;
        }
        anim::Picture pic{_data->texture, it->second, Vec2::ZERO, it->second.size};
        anim::drawPart(renderer, nodeToWorld, p, pic, _displayedColor, _displayedOpacity);
    }
}

}  // namespace engine
