/*
 * Plays sprite frames one after another. An Animation holds its own references to the frames, plus
 * a delay per frame and a loop count, and the cache keeps such animations by name. Animate runs
 * one on a sprite: startWithTarget clears what the last run left and may save the sprite's
 * picture, update turns the progress into a frame index, and stop puts the saved picture back.
 */
#include "engine/animation.h"

#include <cmath>

#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithSpriteFrameNames(const std::vector<std::string>& names, float delay, unsigned loops) {
    std::vector<SpriteFrame*> frames;
    for (const std::string& n : names) {
        SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame(n);
        if (f) frames.push_back(f);
        else systemLog("anim", "frame animation: no sprite frame \"%s\"; skipped", n.c_str());
    }
    return createWithSpriteFrames(frames, delay, loops);
}

Animation::~Animation() {
    for (SpriteFrame* f : _frames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
}

// The copy holds its own references to the same frames. The restore flag is copied by hand because
// createWithSpriteFrames does not take it.
Animation* Animation::clone() const {
    Animation* a = createWithSpriteFrames(_frames, _delay, _loops);
    a->_restore = _restore;
    return a;
}

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache c;
    return c;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }
void AnimationCache::removeAll() { _animations.clear(); }

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (animation) animation->retain();
    a->_animation = animation ? animation : nullptr;
    a->initWithDuration(animation ? animation->getDuration() : 0);
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (_animation) _animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update sets a picture even when that is frame 0.
    _shown = -1;
    _original.reset();
    Sprite* s = dynamic_cast<Sprite*>(target);
    if (!s && target) systemLog("anim", "Animate runs on a node that is not a sprite; it shows nothing");
    if (s && _animation && _animation->getRestoreOriginalFrame()) _original = s->getSpriteFrame();
}

void Animate::update(float t) {
    Sprite* s = dynamic_cast<Sprite*>(_target);
    if (!s || !_animation || _animation->getFrameCount() == 0) return;
    const int n = (int)_animation->getFrameCount();
    const int total = n * (int)_animation->getLoops();
    // A small tolerance keeps a frame change on the frame where its time is reached.
    int k = (int)std::floor((double)t * total + 1e-4);
    // With 4 frames and 2 loops total is 8: t = 0.5 gives k = 4, frame 0 of the second loop. At t
    // = 1, k would be 8 and wrap to frame 0; held at 7 it ends on frame 3. With 0 loops k falls to
    // -1, and the next line makes it the first frame.
    if (k >= total) k = total - 1;
    if (k < 0) k = 0;
    const int idx = k % n;
    if (idx == _shown) return;
    _shown = idx;
    s->setSpriteFrame(_animation->getFrames()[idx]);
}

void Animate::stop() {
    // The restore reads _target, so it runs before the base class's stop.
    if (_original) {
        if (Sprite* s = dynamic_cast<Sprite*>(_target)) s->setSpriteFrame(_original.get());
        _original.reset();
    }
    ActionInterval::stop();
}

Animate* Animate::clone() const { return create(_animation ? _animation->clone() : nullptr); }

}  // namespace engine
