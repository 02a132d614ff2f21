// The director: the scene stack, the design resolution and the fixed-step frame loop.
#pragma once
#include <functional>
#include <vector>

#include "engine/math.h"

namespace engine {

class Node;
class Scene;
class Renderer;

enum class ResolutionPolicy { EXACT_FIT, SHOW_ALL, NO_BORDER };

class Director {
public:
    static Director& getInstance() {
        static Director d;
        return d;
    }

    // Scene changes take effect at the start of the next frame, all those asked for in one frame in
    // the order they were asked; the new scene is already the running scene when its nodes' enter
    // hooks run. A pop that would leave no scene is refused with a log line.
    //
    // A request made with `from` (a node of the asking scene, or the scene itself) acts on that scene
    // only: it replaces it, pushes over it or pops it. When the asking scene is not the one that will
    // be running at that point (an earlier request of the frame changes it, or `from` is in no scene)
    // the request is dropped with a log line. Each answers whether the request was taken.
    // A request without `from` acts on whichever scene is on top when it runs.
    void runWithScene(Scene* s);
    bool replaceScene(Scene* s, const Node* from = nullptr);
    bool pushScene(Scene* s, const Node* from = nullptr);
    bool popScene(const Node* from = nullptr);
    Scene* getRunningScene() const { return _running; }
    // Whether `from` lies in the scene that will be running once the waiting changes have run: a
    // request asked with it would be taken.
    bool isInNextRunningScene(const Node* from) const;
    // Whether scene changes wait for the next frame.
    bool hasPendingScene() const;
    size_t sceneStackSize() const { return _stack.size(); }
    // The scene a pop would uncover, or null when the running scene is the only one.
    Scene* getSceneBelowRunning() const { return _stack.size() >= 2 ? _stack[_stack.size() - 2] : nullptr; }

    // Frame (window) size in pixels and the design size the game lays out in.
    void setFrameSize(float w, float h);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    // Screen pixels per design unit on each axis.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Window size in design units.
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void setAnimationInterval(double seconds) { _interval = seconds; }
    double getAnimationInterval() const { return _interval; }
    // A stopped loop advances nothing.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // One frame at the animation interval.
    void mainLoop() { tick(_interval); }
    // One frame of dt seconds: pending scene change, queued calls, actions, updates, timers, a visit
    // of the running scene (drawing when a renderer is set), then the autorelease pool drains.
    void tick(double dt);
    // Runs frames at the animation interval until `seconds` of game time have passed.
    void advance(double seconds);
    uint64_t getTotalFrames() const { return _frames; }
    double getTotalTime() const;

    void setRenderer(Renderer* r) { _renderer = r; }
    Renderer* getRenderer() const { return _renderer; }
    // Called after each frame's visit (hosts present the picture here).
    void setAfterFrameHook(std::function<void()> f) { _afterFrame = std::move(f); }
    bool hasAfterFrameHook() const { return (bool)_afterFrame; }

    // Ends every scene and resets the clock, timers, actions and state (tests, shutdown).
    void reset();

private:
    Director();
    void applyPendingScene();
    Scene* _running = nullptr;
    struct SceneRequest {
        enum class Kind { Replace, Push, Pop };
        Kind kind;
        Scene* scene;  // retained; null for a pop
        Scene* from;   // retained; null when any scene on top will do
    };
    // The stack as it will be once the waiting requests have run.
    std::vector<Scene*> nextStack() const;
    // Queues a request when `from` is in the scene that will be on top, else drops it with a log line
    // (the scene it brought is not kept).
    bool request(SceneRequest::Kind kind, Scene* s, const Node* from, const char* what);
    static void release(const SceneRequest& r);
    std::vector<SceneRequest> _requests;
    std::vector<Scene*> _stack;
    Size _frameSize{640, 960};
    Size _designSize{640, 960};
    float _scaleX = 1, _scaleY = 1;
    double _interval = 1.0 / 60.0;
    bool _animating = true;
    uint64_t _frames = 0;
    Renderer* _renderer = nullptr;
    std::function<void()> _afterFrame;
};

}  // namespace engine
