/*
 * Loads armatures from JSON files and plays their movements on a node. The data manager finds
 * armature data by name and remembers which file each name came from. An Armature fetches its data
 * in init; after that each update lets ArmatureAnimation advance the time and send events, then
 * computePose rebuilds _pose from the rig's parts and the current clip. draw only reads that pose.
 */
#include "engine/armature.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "rig.h"

namespace engine {

using animjson::member;
using animjson::Reader;

// Shared by every Armature of that name. A running State points into movements, so the vector must
// not change once the data is in the manager.
struct ArmatureData {
    std::string name;
    anim::Rig rig;
    std::vector<anim::Clip> movements;
};

// One run of a movement. Each play makes a new State, so comparing pointers tells update whether a
// callback has switched or stopped the movement.
struct ArmatureAnimation::State {
    anim::Playing p;
};

// ---------------- data manager ----------------

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager m;
    return m;
}

// The full path is the key, so two spellings that lead to the same path count as one file. A file
// that is not found goes by the name given.
std::string ArmatureDataManager::fileKey(const std::string& file) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    return full.empty() ? file : full;
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& file) const {
    return _files.count(fileKey(file)) != 0;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    const std::string key = fileKey(file);
    // A loaded file is not read again; to reload it, remove it first.
    if (_files.count(key)) return;
    rapidjson::Document doc;
    std::string err;
    if (!animjson::loadObject(file, doc, err)) {
        systemLog("anim", "armature file \"%s\": %s; nothing added", file.c_str(), err.c_str());
        return;
    }
    Reader r(file);
    const rapidjson::Value* list = member(doc, "armatures");
    if (!list || !list->IsArray()) {
        r.warn("no \"armatures\" array; nothing added");
        return;
    }
    // The entry is made only once the file has parsed and has its array, so a file that failed can
    // be tried again.
    std::vector<std::string>& names = _files[key];
    for (const auto& a : list->GetArray()) {
        auto d = std::make_shared<ArmatureData>();
        d->name = r.getString(a, "name");
        if (d->name.empty()) {
            r.warn("an armature has no name; skipped");
            continue;
        }
        anim::readParts(r, member(a, "parts"), d->rig);
        if (const rapidjson::Value* moves = member(a, "movements")) {
            if (!moves->IsArray()) r.warn("armature \"%s\": \"movements\" should be an array", d->name.c_str());
            else
                for (const auto& m : moves->GetArray()) {
                    anim::Clip clip;
                    clip.name = r.getString(m, "name");
                    clip.loop = r.getBool(m, "loop", false);
                    anim::readClip(r, m, d->rig, false, clip);
                    d->movements.push_back(std::move(clip));
                }
        }
        // The last file to define a name owns it. If a.json and then b.json define "hero", the
        // name leaves a.json's list; otherwise removing a.json would delete the armature that
        // b.json brought.
        auto old = _owner.find(d->name);
        if (old != _owner.end() && old->second != key) {
            auto& other = _files[old->second];
            other.erase(std::remove(other.begin(), other.end(), d->name), other.end());
        }
        if (std::find(names.begin(), names.end(), d->name) == names.end()) names.push_back(d->name);
        _owner[d->name] = key;
        _armatures[d->name] = d;
    }
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = _files.find(fileKey(file));
    if (it == _files.end()) return;
    for (const std::string& n : it->second) {
        _armatures.erase(n);
        _owner.erase(n);
    }
    _files.erase(it);
}

bool ArmatureDataManager::hasArmature(const std::string& name) const { return _armatures.count(name) != 0; }

// Shared ownership lets an armature in use keep its data after its file is removed from the
// manager.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeAll() {
    _armatures.clear();
    _files.clear();
    _owner.clear();
}

// ---------------- movements ----------------

int ArmatureAnimation::getMovementCount() const {
    // Also 0 without an armature or its data, which keeps play and playWithIndex from reaching
    // through a null pointer.
    return _armature && _armature->_data ? (int)_armature->_data->movements.size() : 0;
}

void ArmatureAnimation::playWithIndex(int index) {
    if (index < 0 || index >= getMovementCount()) {
        systemLog("anim", "armature \"%s\": no movement %d (it has %d)", _armature ? _armature->_name.c_str() : "",
                  index, getMovementCount());
        return;
    }
    playClip(index);
}

void ArmatureAnimation::play(const std::string& movementName) {
    const int n = getMovementCount();
    for (int i = 0; i < n; ++i) {
        if (_armature->_data->movements[i].name == movementName) {
            playClip(i);
            return;
        }
    }
    systemLog("anim", "armature \"%s\": no movement \"%s\"", _armature ? _armature->_name.c_str() : "",
              movementName.c_str());
}

// Needs an index already checked against getMovementCount. The pose is computed at once, so the
// movement's first frame shows without waiting for an update.
void ArmatureAnimation::playClip(int index) {
    auto s = std::make_shared<State>();
    s->p.clip = &_armature->_data->movements[index];
    s->p.loop = s->p.clip->loop;
    s->p.setFrame = Director::getInstance().getTotalFrames();
    _state = s;
    _index = index;
    _armature->computePose();
}

// _index stays set. An empty _state with a valid _index is how computePose knows a stopped
// movement from one never played.
void ArmatureAnimation::stop() { _state.reset(); }

bool ArmatureAnimation::isPlaying() const { return _state && !_state->p.completed; }

std::string ArmatureAnimation::getCurrentMovementID() const {
    if (_index < 0 || _index >= getMovementCount()) return std::string();
    return _armature->_data->movements[_index].name;
}

double ArmatureAnimation::getCurrentTime() const { return _state ? _state->p.time : 0.0; }

void ArmatureAnimation::update(double dt, uint64_t frame) {
    // A callback that plays another movement hands over to it within the same update.
    for (int guard = 0; guard < 1000; ++guard) {
        // The local copy keeps this State alive while a callback replaces or drops _state.
        std::shared_ptr<State> s = _state;
        if (!s || s->p.completed) return;
        const std::string id = s->p.clip->name;
        auto report = [&](MovementEventType type) {
            if (_callback) {
                // Called through a copy, so a callback may replace _callback while it runs.
                MovementEventCallback cb = _callback;
                cb(_armature, type, id);
            }
            // False when the callback played or stopped something; s is then out of date and must
            // not be advanced further.
            return _state == s;
        };
        if (!s->p.started) {
            s->p.started = true;
            if (!report(MovementEventType::START)) continue;
        }
        if (s->p.setFrame == frame) return;  // played during this frame: it moves from the next
        const bool looped = s->p.loop;
        // Say a COMPLETE callback calls play: _state is no longer s, so report returns false. If
        // advance then returns false too, the next round sends the new movement's START and
        // returns at the setFrame test.
        if (anim::advance(s->p, s->p.time + dt, nullptr, [&](int) {
                return report(looped ? MovementEventType::LOOP_COMPLETE : MovementEventType::COMPLETE);
            }))
            return;
    }
}

// ---------------- armature node ----------------

Armature::Armature() { _animation._armature = this; }
Armature::~Armature() = default;

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    if (!a->init(name)) {
        // Deleted directly, since the object has not been handed to the autorelease pool yet.
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Armature::init(const std::string& name) {
    _name = name;
    _data = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!_data) {
        systemLog("anim", "no armature \"%s\" (is its file added to the armature data manager?)", name.c_str());
        return false;
    }
    // Size and anchor: the box of the setup pose and of each movement's first frame, with the armature's
    // origin on the node's position.
    const AffineTransform identity;
    anim::PoseBox box;
    auto addPose = [&](std::vector<AnimPart>& pose) {
        anim::computeTransforms(pose, identity);
        for (const AnimPart& p : pose) {
            SpriteFrame* f = p.picture.empty() ? nullptr : frameFor(p.picture);
            // A part without a picture, or whose frame is not found yet, adds nothing to the size,
            // and the box is not measured again later.
            if (!f) continue;
            box.add(p, anim::Picture{nullptr, f->getRect(), f->getOffset(), f->getOriginalSize()});
        }
    };
    std::vector<AnimPart> pose = _data->rig.parts;
    addPose(pose);
    for (const anim::Clip& m : _data->movements) {
        // Each movement starts again from the setup parts, so nothing carries over from the one
        // measured before it.
        pose = _data->rig.parts;
        anim::applyClip(_data->rig, m, 0, pose);
        addPose(pose);
    }
    anim::fitToBox(*this, box, identity, _root);
    // Comes after fitToBox, as the pose is built on _root.
    computePose();
    return true;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The animation goes first, so the pose shows the time just reached and any movement a callback
// has switched to.
void Armature::update(float dt) {
    _animation.update(dt, Director::getInstance().getTotalFrames());
    computePose();
}

// Gives the setup pose before the first play and the clip's pose while there is a State, also
// after the movement has completed.
void Armature::computePose() {
    if (!_data) return;
    if (!_animation._state && _animation._index >= 0) return;  // stopped: keeps the pose it had
    _pose = _data->rig.parts;
    if (_animation._state)
        anim::applyClip(_data->rig, *_animation._state->p.clip, _animation._state->p.clipTime(), _pose);
    anim::computeTransforms(_pose, _root);
}

// The pointer leads into _pose, which computePose overwrites, so do not keep it past the next
// update or play. Null when no part has that name.
const AnimPart* Armature::findPart(const std::string& name) const {
    for (const AnimPart& p : _pose)
        if (p.name == name) return &p;
    return nullptr;
}

// A found frame is kept and used from then on, even if the cache later holds another under that
// name. A missing one is searched for on each call but logged once.
SpriteFrame* Armature::frameFor(const std::string& name) {
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second.get();
    SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame(name);
    if (f) {
        _frames[name] = f;
    } else if (std::find(_missing.begin(), _missing.end(), name) == _missing.end()) {
        _missing.push_back(name);  // looked up again later: its sheet may come after the armature
        systemLog("anim", "armature \"%s\": no sprite frame \"%s\"", _name.c_str(), name.c_str());
    }
    return f;
}

// Parts are drawn in the order of _pose, so later ones cover earlier ones.
void Armature::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (const AnimPart& p : _pose) {
        if (p.picture.empty()) continue;
        SpriteFrame* f = frameFor(p.picture);
        if (!f || !f->getTexture()) continue;
        anim::Picture pic{f->getTexture(), f->getRect(), f->getOffset(), f->getOriginalSize()};
        anim::drawPart(renderer, nodeToWorld, p, pic, _displayedColor, _displayedOpacity);
    }
}

}  // namespace engine
