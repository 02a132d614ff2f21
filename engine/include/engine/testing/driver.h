// A player for tests and the headless host: drives the real director at its fixed step and feeds
// touches and the back key through the event dispatcher, keeping a text log of what it did.
//
// Time: every call that takes time advances the director frame by frame at its animation interval,
// so touches land between frames on the virtual clock exactly as a host would deliver them.
// Points are world points (design units, origin bottom left, y up) unless a name says otherwise.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Node;

namespace testing {

class Driver {
public:
    Driver() = default;

    // Runs frames until `seconds` of game time have passed (at least one frame when above 0).
    void advance(double seconds);
    void frames(int n);

    // A tap: press, one frame, release at the same point, one frame. A name path or node must be on
    // screen: in the running scene, visible with all its ancestors, not scaled to 0, with its centre
    // inside the design area; otherwise nothing is touched, false is returned and the log and
    // lastError() say why. A point tap is always delivered. The result is true only when a touch
    // listener took the press, so a caller that checks it sees every tap that missed.
    [[nodiscard]] bool tap(const std::string& namePath);
    [[nodiscard]] bool tap(Node* node);
    [[nodiscard]] bool tap(const Vec2& worldPoint);

    // Single steps (no frame runs).
    void press(const Vec2& worldPoint);
    void move(const Vec2& worldPoint);
    void release(const Vec2& worldPoint);
    // The system cancels the touch in progress.
    void cancel();

    // Press at `from`, `steps` moves evenly up to `to` with one frame after each, release at `to`
    // and one frame. steps below 1 count as 1.
    void drag(const Vec2& from, const Vec2& to, int steps = 10);
    // The same from the centre of one node (name path) to the centre of another, or to a point.
    bool drag(const std::string& fromPath, const std::string& toPath, int steps = 10);
    bool drag(const std::string& fromPath, const Vec2& to, int steps = 10);
    // Press at the first point, move through the others and release at the last; the moves are
    // spread evenly over `duration` seconds of frames. Fewer than one point does nothing.
    void stroke(const std::vector<Vec2>& points, double duration);

    // The back key pressed and released, then one frame. True when a listener stopped it.
    bool back();

    // A path of names ("Panel_Item/Img_Food_1"): each part is a depth-first search by name under
    // the node the previous part found, starting at the running scene. Null (and a log line) when a
    // part is not found.
    Node* find(const std::string& namePath) const;
    template <class T>
    T* find(const std::string& namePath) const { return dynamic_cast<T*>(find(namePath)); }
    // The node's centre in world coordinates.
    static Vec2 centreOf(const Node* node);
    // Why `node` is not on screen, or "" when it is.
    static std::string whyNotOnScreen(const Node* node);

    // Writes the running scene as a PNG (false with a log line when no picture can be made).
    bool screenshot(const std::string& path);

    // One line per action ("tap Btn_Close at (320, 480) claimed by Btn_Close", ...).
    const std::vector<std::string>& log() const { return _log; }
    std::string logText() const;
    void clearLog() { _log.clear(); }
    const std::string& lastError() const { return _lastError; }
    void note(const std::string& line);

private:
    Vec2 toView(const Vec2& world) const;
    bool fail(const std::string& message);
    std::string claimText() const;
    Node* onScreenNode(const std::string& namePath);

    std::vector<std::string> _log;
    std::string _lastError;
    int _touchId = 0;
    bool _down = false;
    Vec2 _lastView;
};

}  // namespace testing
}  // namespace engine
