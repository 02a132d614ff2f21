#include "engine/director.h"

#include "engine/renderer.h"

#include "engine/actions.h"
#include "engine/clock.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/notification.h"
#include "engine/scheduler.h"

namespace engine {

Director::Director() = default;

void Director::setFrameSize(float w, float h) {
    _frameSize = Size(w, h);
    // The scales are recomputed with EXACT_FIT, so a SHOW_ALL or NO_BORDER choice has to be made
    // after the frame size is set.
    setDesignResolutionSize(_designSize.width, _designSize.height, ResolutionPolicy::EXACT_FIT);
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) return;
    _designSize = Size(w, h);
    _scaleX = _frameSize.width / w;
    _scaleY = _frameSize.height / h;
    // With a 960x640 frame and a 480x480 design the scales are 2 and 1.33. SHOW_ALL uses 1.33 so
    // the whole design fits, while NO_BORDER uses 2 so the frame is filled.
    if (policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    if (policy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
}

void Director::runWithScene(Scene* s) {
    if (!s) return;
    if (_running || !_requests.empty()) {
        replaceScene(s);
        return;
    }
    pushScene(s);
}

bool Director::replaceScene(Scene* s, const Node* from) {
    if (!s) return false;
    if (!from && !_running && _stack.empty() && _requests.empty()) return pushScene(s);
    return request(SceneRequest::Kind::Replace, s, from, "replaceScene");
}

bool Director::pushScene(Scene* s, const Node* from) {
    if (!s) return false;
    return request(SceneRequest::Kind::Push, s, from, "pushScene");
}

bool Director::popScene(const Node* from) { return request(SceneRequest::Kind::Pop, nullptr, from, "popScene"); }

std::vector<Scene*> Director::nextStack() const {
    std::vector<Scene*> stack = _stack;
    for (const SceneRequest& r : _requests) {
        if (r.from && (stack.empty() || stack.back() != r.from)) continue;
        if (r.kind == SceneRequest::Kind::Pop) {
            if (stack.size() > 1) stack.pop_back();
        } else if (r.kind == SceneRequest::Kind::Push || stack.empty()) {
            stack.push_back(r.scene);
        } else {
            stack.back() = r.scene;
        }
    }
    return stack;
}

bool Director::isInNextRunningScene(const Node* from) const {
    const Scene* scene = from ? from->getScene() : nullptr;
    if (!scene) return false;
    const std::vector<Scene*> stack = nextStack();
    return !stack.empty() && stack.back() == scene;
}

bool Director::request(SceneRequest::Kind kind, Scene* s, const Node* from, const char* what) {
    if (from && !isInNextRunningScene(from)) {
        log("%s: asked by a scene that is no longer running; dropped", what);
        return false;
    }
    Scene* asker = from ? from->getScene() : nullptr;
    if (kind == SceneRequest::Kind::Pop && nextStack().size() <= 1) {
        log("popScene: no scene below the running one; ignored");
        return false;
    }
    if (s) s->retain();
    if (asker) asker->retain();
    _requests.push_back({kind, s, asker});
    return true;
}

void Director::release(const SceneRequest& r) {
    if (r.scene) r.scene->release();
    if (r.from) r.from->release();
}

bool Director::hasPendingScene() const { return !_requests.empty(); }

void Director::applyPendingScene() {
    // Requests made by the enter hooks below wait for the next frame.
    std::vector<SceneRequest> requests;
    requests.swap(_requests);
    for (const SceneRequest& r : requests) {
        if (r.from && r.from != _running) {
            // Asked by an exit hook of a scene that has gone since.
            log("scene change asked by a scene that is no longer running; dropped");
            release(r);
            continue;
        }
        if (r.kind == SceneRequest::Kind::Pop) {
            if (_stack.size() > 1) {
                Scene* top = _stack.back();
                _stack.pop_back();
                _running = _stack.back();
                top->onExit();
                top->cleanup();
                _running->onEnter();
                top->release();
            }
        } else if (r.kind == SceneRequest::Kind::Push || _stack.empty()) {
            if (_running) _running->onExit();
            _stack.push_back(r.scene);  // keeps the reference taken with the request
            _running = r.scene;
            r.scene->onEnter();
        } else {
            Scene* old = _stack.back();
            old->onExit();
            old->cleanup();
            _stack.back() = r.scene;
            _running = r.scene;
            r.scene->onEnter();
            old->release();
        }
        if (r.from) r.from->release();
    }
}

void Director::tick(double dt) {
    // While not animating, time stands still and queued scene changes wait too.
    if (!_animating) return;
    applyPendingScene();
    Clock::advance(dt);
    ++_frames;
    Scheduler& sch = Scheduler::getInstance();
    sch.setFrame(_frames);
    sch.runQueuedFunctions();
    ActionManager::getInstance().update((float)dt);
    sch.update((float)dt);
    if (_running) {
        if (_renderer)
            _renderer->renderScene(_running);
        else
            _running->visit(nullptr, AffineTransform::IDENTITY, false);
    }
    if (_afterFrame) _afterFrame();
    // Draining last keeps objects autoreleased during the frame alive through drawing and the
    // _afterFrame hook.
    AutoreleasePool::instance().drain();
}

void Director::advance(double seconds) {
    // Whole frames only. The tolerance is relative so that an interval stored as a float (1/60 s is
    // 0.016666668) still gives 120 frames for 2.0 s, and 2.0 s at 1/60 never becomes 121.
    long frames = (long)(seconds / _interval * (1 + 1e-6) + 1e-6);
    // The remainder is dropped, not carried over: 0.04 s at 1/60 is 2.4 intervals and runs 2
    // frames.
    for (long i = 0; i < frames; ++i) tick(_interval);
}

double Director::getTotalTime() const { return Clock::now(); }

void Director::reset() {
    std::vector<SceneRequest> requests;
    requests.swap(_requests);
    for (const SceneRequest& r : requests) release(r);
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        Scene* s = *it;
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    std::vector<Scene*> stack;
    stack.swap(_stack);
    _running = nullptr;
    for (Scene* s : stack) s->release();
    AutoreleasePool::instance().drain();
    Scheduler::getInstance().reset();
    NotificationCenter::getInstance().reset();
    EventDispatcher::getInstance().reset();
    Clock::reset(0);
    _frames = 0;
    _animating = true;
    _afterFrame = nullptr;
}

}  // namespace engine
