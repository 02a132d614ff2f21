// A skeletal animation: parts posed by named animations on tracks, pictures from an atlas, skins that
// swap the pictures, and listeners for starts, completions and named events. Format: docs/formats.md
// ("Skeletons").
//
// Timing: the node advances in its per-frame update while it is in the running scene. An animation set
// during a frame starts at time 0 and first advances in the next frame, so an event at time t comes in
// the frame in which t seconds of the virtual clock have passed since it was set. Time left over when a
// queued animation takes over flows into it within the same frame.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim_parts.h"
#include "engine/node.h"

namespace engine {

struct SkeletonData;

class SkeletonAnimation : public Node {
public:
    // A skeleton file with its atlas, every length multiplied by `scale`. A missing or broken file gives a
    // log line and a node that shows and plays nothing (every call on it logs and does nothing).
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    bool initWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    ~SkeletonAnimation() override;

    // Plays an animation on a track at once, replacing what the track played and dropping its queue.
    // An unknown name gives a log line and changes nothing; returns whether it was set.
    bool setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues an animation behind the last one of the track: it takes over `delay` seconds after the one
    // before it has played its duration once (a looped one goes on looping meanwhile, a once-animation
    // holds its last frame). On an empty track it starts after `delay`. Unknown name: log, no change.
    bool addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    // Picks the skin whose pictures the parts show; "" or "default" is the default skin. Unknown name:
    // log, no change.
    bool setSkin(const std::string& skinName);
    const std::string& getSkin() const { return _skin; }

    bool hasAnimation(const std::string& name) const;
    // Duration in seconds, or -1 for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    // Name of the animation a track plays or holds ("" when none), and its time in seconds since it
    // started (across loops).
    std::string getCurrentAnimationName(int trackIndex) const;
    double getTrackTime(int trackIndex) const;
    // True when the skeleton and its atlas were read.
    bool isLoaded() const { return _data != nullptr; }

    // Listeners are called from the update, in time order. A listener may set or queue animations,
    // change listeners or remove the node.
    using StartListener = std::function<void(int trackIndex)>;
    // Called at the end of a once-animation, and at the end of every loop of a looped one (loopCount
    // counts the ends so far).
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const std::string& eventName)>;
    void setStartListener(StartListener l) { _startListener = std::move(l); }
    void setCompleteListener(CompleteListener l) { _completeListener = std::move(l); }
    void setEventListener(EventListener l) { _eventListener = std::move(l); }

    // The parts as posed now, in drawing order.
    const std::vector<AnimPart>& getParts() const { return _pose; }
    const AnimPart* findPart(const std::string& name) const;
    // The atlas region a part shows under the current skin ("" when it shows nothing).
    std::string getPartRegion(const std::string& partName) const;

    const char* typeName() const override { return "Skeleton"; }
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Entry;
    struct Track {
        std::shared_ptr<Entry> current;
        std::deque<std::shared_ptr<Entry>> queue;
    };
    std::shared_ptr<Entry> makeEntry(int trackIndex, const std::string& name, bool loop, const char* what);
    void updateTrack(int index, double dt, uint64_t frame);
    bool isCurrent(int index, const std::shared_ptr<Entry>& e) const;
    void computePose();
    std::string regionFor(const std::string& attachment) const;

    std::shared_ptr<const SkeletonData> _data;
    std::string _file;
    float _scale = 1;
    std::string _skin;
    std::map<int, Track> _tracks;
    std::vector<AnimPart> _pose;
    AffineTransform _root;
    StartListener _startListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
    std::vector<std::string> _reportedMissing;
};

}  // namespace engine
