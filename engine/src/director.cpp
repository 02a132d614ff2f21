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

Director& Director::getInstance() {
    static Director d;
    return d;
}

Director::Director() = default;

void Director::setFrameSize(float w, float h) {
    _frameSize = Size(w, h);
    setDesignResolutionSize(_designSize.width, _designSize.height, ResolutionPolicy::EXACT_FIT);
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) return;
    _designSize = Size(w, h);
    _scaleX = _frameSize.width / w;
    _scaleY = _frameSize.height / h;
    if (policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    if (policy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
}

void Director::runWithScene(Scene* s) {
    if (!s) return;
    if (_running || _next) {
        replaceScene(s);
        return;
    }
    pushScene(s);
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    if (!_running && _stack.empty() && !_next) {
        pushScene(s);
        return;
    }
    s->retain();
    if (_next) _next->release();
    _next = s;
    _nextIsPush = false;
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    s->retain();
    if (_next) _next->release();
    _next = s;
    _nextIsPush = true;
}

void Director::popScene() {
    if (_stack.size() <= 1) {
        log("popScene: no scene below the running one; ignored");
        return;
    }
    _popPending = true;
}

void Director::applyPendingScene() {
    if (_popPending) {
        _popPending = false;
        if (_stack.size() > 1) {
            Scene* top = _stack.back();
            _stack.pop_back();
            _running = _stack.back();
            top->onExit();
            top->cleanup();
            _running->onEnter();
            top->release();
        }
    }
    if (!_next) return;
    Scene* next = _next;
    _next = nullptr;
    if (_nextIsPush || _stack.empty()) {
        if (_running) _running->onExit();
        _stack.push_back(next);  // keeps the reference taken in pushScene
        _running = next;
        next->onEnter();
    } else {
        Scene* old = _stack.back();
        old->onExit();
        old->cleanup();
        _stack.back() = next;
        _running = next;
        next->onEnter();
        old->release();
    }
}

void Director::tick(double dt) {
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
    AutoreleasePool::instance().drain();
}

void Director::advance(double seconds) {
    // Whole frames only. The tolerance is relative so that an interval stored as a float (1/60 s is
    // 0.016666668) still gives 120 frames for 2.0 s, and 2.0 s at 1/60 never becomes 121.
    long frames = (long)(seconds / _interval * (1 + 1e-6) + 1e-6);
    for (long i = 0; i < frames; ++i) tick(_interval);
}

double Director::getTotalTime() const { return Clock::now(); }

void Director::reset() {
    if (_next) {
        _next->release();
        _next = nullptr;
    }
    _popPending = false;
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
