// INTERIM: stand-ins for the layout reader, the timeline, the skeleton node and the particle node,
// each used only while the engine's own header is missing. Delete once those are in main.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/node.h"

#if __has_include("engine/layout.h")
#include "engine/layout.h"
#else
#define DK_INTERIM_LAYOUT 1
namespace engine {
class LayoutReader {
public:
    static Node* createNode(const std::string& file);
};
}  // namespace engine
#endif

#if __has_include("engine/timeline.h")
#include "engine/timeline.h"
#else
#define DK_INTERIM_TIMELINE 1
namespace engine {
// Plays named frame ranges of a layout file's timeline; values of the tracks are not applied.
class Timeline : public Action {
public:
    static Timeline* createFromFile(const std::string& file);
    void play(const std::string& name, bool loop);
    void gotoFrameAndPause(int frame);
    bool isPlaying() const { return _playing; }
    int getCurrentFrame() const { return static_cast<int>(_frame); }
    bool isAnimationInfoExists(const std::string& name) const { return _anims.count(name) > 0; }
    void setLastFrameCallFunc(std::function<void()> f) { _lastFrame = std::move(f); }
    void clearLastFrameCallFunc() { _lastFrame = nullptr; }
    void setFrameEventCallFunc(std::function<void(const std::string&, Node*)> f) { _event = std::move(f); }
    void clearFrameEventCallFunc() { _event = nullptr; }
    bool isDone() const override { return false; }
    void step(float dt) override;
    Action* clone() const override;

private:
    struct Range {
        int start = 0, end = 0;
    };
    struct Ev {
        int frame;
        std::string name, node;
    };
    float _fps = 60;
    std::map<std::string, Range> _anims;
    std::vector<Ev> _events;
    Range _cur;
    double _frame = 0;
    bool _playing = false, _loop = false;
    std::function<void()> _lastFrame;
    std::function<void(const std::string&, Node*)> _event;
};
}  // namespace engine
#endif

#if __has_include("engine/skeleton.h")
#include "engine/skeleton.h"
#else
#define DK_INTERIM_SKELETON 1
namespace engine {
// Keeps the animation names it is asked to play; draws nothing.
class SkeletonAnimation : public Node {
public:
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    using EventListener = std::function<void(int trackIndex, const std::string& eventName)>;
    void setEventListener(EventListener l) { _eventListener = std::move(l); }
    const std::string& currentAnimation() const { return _current; }

private:
    std::string _current;
    EventListener _eventListener;
};
}  // namespace engine
#endif

#if __has_include("engine/particle.h")
#include "engine/particle.h"
#else
#define DK_INTERIM_PARTICLE 1
namespace engine {
// A particle effect that shows nothing and ends after one second.
class ParticleSystemQuad : public Node {
public:
    static ParticleSystemQuad* create(const std::string& file);
    void setAutoRemoveOnFinish(bool v);
};
}  // namespace engine
#endif
