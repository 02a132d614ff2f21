// A layout file's timeline (format in docs/formats.md) played as an action on the layout's root.
//
// Playback rules:
// - Frames are whole numbers; the timeline counts time in frames at its frame rate on the virtual
//   clock. After play(), the animation's first frame is shown at once and frame start + k is
//   reached by the step in which k / fps seconds have passed (a step within 1e-4 of a frame's
//   time counts as reaching it, so float step lengths do not drift).
// - Frame events fire once each time playback reaches their frame, in file order, also for frames
//   a long step skips over. The first frame's events fire in the first step after play().
// - At the animation's last frame its events fire, then the last-frame callback runs. A once
//   animation has stopped by then (isPlaying() is false inside the callback), so the callback may
//   start another animation; a looped one goes on with its first frame.
// - Callbacks may set, clear, play, pause or stop from inside; what follows in the same step
//   belongs to the old playback and is dropped.
// - Tracks and events bind by node name under the node the timeline runs on (depth-first, that
//   node included) when it is run; stopping the action (stopAllActions) stops playback.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/ref.h"

namespace engine {

class Node;
struct TimelineData;

class Timeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    // Event name and the node the event names (the timeline's node when it names none or a
    // missing one).
    using FrameEventCallback = std::function<void(const std::string& eventName, Node* node)>;

    // The "timeline" of a layout file, paused at frame 0. A missing file, bad JSON or a file with
    // no timeline gives a log line and an empty timeline (no animations, duration 0); never null.
    static Timeline* createFromFile(const std::string& file);
    ~Timeline() override;

    // Shows the frame (clamped to 0..duration) and stops playback there.
    void gotoFrameAndPause(int frame);
    // Plays the named animation from its first frame, looped or once. An unknown name gives a log
    // line, stops playback where it is and returns false.
    bool play(const std::string& name, bool loop);
    // Stops playback at the current frame.
    void pause();
    bool isPlaying() const { return _playing; }
    // Whether the animation playing (or last played) loops.
    bool isLooping() const { return _loop; }
    int getCurrentFrame() const { return _frame; }
    // Last frame of the timeline.
    int getDuration() const;
    float getFrameRate() const;
    bool isAnimationInfoExists(const std::string& name) const;
    // Frame range of a named animation; false when there is none.
    bool getAnimationRange(const std::string& name, int& start, int& end) const;

    void setLastFrameCallFunc(LastFrameCallback callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameEventCallback = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }

    // --- action ---
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Stays on its node until stopped.
    bool isDone() const override { return false; }
    // Same data, frame and playback state; no callbacks, not bound to nodes.
    Timeline* clone() const override;

private:
    Timeline();
    void bind();
    void unbind();
    void showFrame(int frame);
    // Events of the frame, then the end of the animation; false when a callback changed playback.
    bool reachFrame(int frame);

    std::shared_ptr<const TimelineData> _data;
    // Per track and per event: its node under the target (null: not found). Nodes other than the
    // target are held, so a node removed while the timeline runs stays valid.
    std::vector<Node*> _trackNodes;
    std::vector<Node*> _eventNodes;
    std::vector<RefPtr<Node>> _held;
    std::vector<std::string> _shownPicture;
    bool _bound = false;

    int _frame = 0;
    int _start = 0, _end = 0;
    bool _playing = false;
    bool _loop = false;
    bool _firstFramePending = false;
    double _pendingFrames = 0;  // time since the current frame was reached, in frames
    unsigned _generation = 0;   // bumped by every change of playback
    LastFrameCallback _lastFrameCallback;
    FrameEventCallback _frameEventCallback;
};

}  // namespace engine
