// TEMPORARY stand-ins for services that are still being written elsewhere (sound service, game
// utilities, layout and timeline loading, particles). Delete this file once those are in main and
// call them directly.
#pragma once
#include <functional>
#include <string>

#include "engine/actions.h"
#include "engine/node.h"

#if __has_include("engine/timeline.h")
#include "engine/timeline.h"
#else
// Declarations of the planned timeline only, so that the items compile before it exists.
namespace engine {
class Timeline : public Action {
public:
    static Timeline* createFromFile(const std::string& file);
    void gotoFrameAndPause(int frame);
    void play(const std::string& name, bool loop);
    bool isPlaying() const;
    int getCurrentFrame() const;
    void setLastFrameCallFunc(std::function<void()> fn);
    void clearLastFrameCallFunc();
    void setFrameEventCallFunc(std::function<void(const std::string&, Node*)> fn);
    void clearFrameEventCallFunc();
    bool isAnimationInfoExists(const std::string& name) const;
};
}  // namespace engine
#endif

namespace itemsvc {

// SoundManage::playSound(id, remember, loop)
void playSound(int soundId, bool remember, bool loop);
// SoundManage::stopSound()
void stopSound();

// GTools::toWorldPoint: the node's position in world coordinates (through its parent).
inline engine::Vec2 toWorldPoint(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
// GTools::toWorldRect: the node's bounding box in world coordinates; zero for null.
inline engine::Rect toWorldRect(const engine::Node* node) {
    return node ? node->getWorldBoundingBox() : engine::Rect();
}

// AniList::getAnimationByID: a new node from the animation's node file, or null.
engine::Node* loadAnimationNode(int aniId);
// AniList::getActionTimeByID: the animation's timeline at frame 0, paused unless `play`.
engine::Timeline* loadTimeline(int aniId, bool play, bool loop);

// A particle effect of the file that removes itself when it has finished, or null.
engine::Node* createOneShotParticle(const std::string& file);

}  // namespace itemsvc
