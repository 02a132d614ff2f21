// Frame animations: sprite frames shown one after another at a fixed delay, played on a sprite by the
// Animate action, and a cache of animations by name.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions.h"
#include "engine/ref.h"
#include "engine/sprite_frame.h"

namespace engine {

class Animation : public Ref {
public:
    // `delay` seconds per frame, the whole run `loops` times (at least once).
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops = 1);
    // Frames by name from the sprite-frame cache; a name the cache does not hold is skipped with a log line.
    static Animation* createWithSpriteFrameNames(const std::vector<std::string>& names, float delay,
                                                 unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return _frames; }
    size_t getFrameCount() const { return _frames.size(); }
    void setDelayPerUnit(float d) { _delay = d > 0 ? d : 0; }
    float getDelayPerUnit() const { return _delay; }
    void setLoops(unsigned n) { _loops = n > 0 ? n : 1; }
    unsigned getLoops() const { return _loops; }
    // Frames x delay x loops.
    float getDuration() const { return (float)_frames.size() * _delay * (float)_loops; }
    // Whether Animate puts back the sprite's own frame when it ends.
    void setRestoreOriginalFrame(bool v) { _restore = v; }
    bool getRestoreOriginalFrame() const { return _restore; }
    Animation* clone() const;

private:
    std::vector<SpriteFrame*> _frames;
    float _delay = 0;
    unsigned _loops = 1;
    bool _restore = false;
};

class AnimationCache {
public:
    static AnimationCache& getInstance();
    // Keeps the animation under `name`, replacing one kept before.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation of that name, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();
    size_t count() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

// Shows the animation's frames on the target sprite: frame i from i x delay on, the last frame at the end.
// On a target that is not a sprite it does nothing (with a log line).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animation* getAnimation() const { return _animation; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // Index of the frame shown last (-1 before the first).
    int getCurrentFrameIndex() const { return _shown; }

private:
    Animation* _animation = nullptr;
    RefPtr<SpriteFrame> _original;
    int _shown = -1;
};

}  // namespace engine
