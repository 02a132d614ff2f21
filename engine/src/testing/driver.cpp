/*
 * Plays the part of a user for tests: it sends touches and the back key to the event dispatcher,
 * runs frames in between, and records what happened in a text log. Callers give world points,
 * nodes or name paths; nodes and paths are resolved to a centre point and end up in the same
 * press, move and release calls. One touch can be down at a time, tracked by _down, and
 * out-of-order calls are noted and ignored. Methods that return false leave the reason in
 * _lastError, which a later success does not clear.
 */
#include "engine/testing/driver.h"

#include <cmath>
#include <cstdio>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {
namespace testing {

namespace {
std::string pointText(const Vec2& p) {
    char buf[64];
    // Rounds to two decimals so that log lines stay short and stable: 33.33333 prints as 33.33.
    std::snprintf(buf, sizeof buf, "(%g, %g)", std::round(p.x * 100) / 100, std::round(p.y * 100) / 100);
    return buf;
}

std::string nodeText(const Node* n) {
    if (!n) return "none";
    if (!n->getName().empty()) return n->getName();
    return std::string("unnamed ") + n->typeName();
}

// Empty parts are dropped, so "/menu//ok/" gives "menu" and "ok", and "" gives no parts at all.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}
}  // namespace

void Driver::note(const std::string& line) { _log.push_back(line); }

std::string Driver::logText() const {
    std::string out;
    for (const std::string& l : _log) {
        out += l;
        out += '\n';
    }
    return out;
}

// Returns false in every case, so callers can report and leave with a single return statement.
bool Driver::fail(const std::string& message) {
    _lastError = message;
    note(message);
    engine::log("Driver: %s", message.c_str());
    return false;
}

void Driver::advance(double seconds) {
    if (seconds <= 0) return;
    Director::getInstance().advance(seconds);
}

void Driver::frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance().mainLoop();
}

Vec2 Driver::toView(const Vec2& world) const {
    // World y runs up from the bottom while view y runs down from the top: in a window 720 high,
    // world y 100 becomes view y 620.
    return Vec2(world.x, Director::getInstance().getWinSize().height - world.y);
}

std::string Driver::claimText() const {
    const EventDispatcher& d = EventDispatcher::getInstance();
    if (!d.wasLastTouchClaimed()) return "not claimed";
    Node* n = d.getLastTouchClaimer();
    // A claimed touch without a node came from a listener that is not tied to the scene graph.
    return n ? "claimed by " + nodeText(n) : "claimed by a fixed-priority listener";
}

// ---------------- touches ----------------
void Driver::press(const Vec2& p) {
    if (_down) {
        note("press at " + pointText(p) + " ignored: a touch is already down");
        return;
    }
    _down = true;
    // Each press gets a new id, which its moves and its release or cancel then share.
    ++_touchId;
    _lastView = toView(p);
    EventDispatcher::getInstance().handleTouch(EventTouch::EventCode::BEGAN, _touchId, _lastView);
    // Noted after the dispatch, because only then is it known who claimed the touch.
    note("press at " + pointText(p) + ": " + claimText());
}

void Driver::move(const Vec2& p) {
    if (!_down) {
        note("move to " + pointText(p) + " ignored: no touch is down");
        return;
    }
    _lastView = toView(p);
    EventDispatcher::getInstance().handleTouch(EventTouch::EventCode::MOVED, _touchId, _lastView);
}

void Driver::release(const Vec2& p) {
    if (!_down) {
        note("release at " + pointText(p) + " ignored: no touch is down");
        return;
    }
    _down = false;
    EventDispatcher::getInstance().handleTouch(EventTouch::EventCode::ENDED, _touchId, toView(p));
    note("release at " + pointText(p));
}

void Driver::cancel() {
    if (!_down) return;
    _down = false;
    // The touch is cancelled where it last was.
    EventDispatcher::getInstance().handleTouch(EventTouch::EventCode::CANCELLED, _touchId, _lastView);
    note("touch cancelled");
}

bool Driver::tap(const Vec2& p) {
    const bool wasDown = _down;
    press(p);
    // Read before the frame and the release, which can dispatch more events. If a touch was
    // already down, press() did nothing, so the claim on record belongs to an earlier touch and
    // must not count.
    const bool claimed = !wasDown && EventDispatcher::getInstance().wasLastTouchClaimed();
    frames(1);
    // With an earlier touch still down, this release ends that one.
    release(p);
    frames(1);
    if (!claimed) _lastError = "tap at " + pointText(p) + (wasDown ? ": a touch was already down" : ": not claimed");
    return claimed;
}

bool Driver::tap(Node* node) {
    if (!node) return fail("tap: no node");
    std::string why = whyNotOnScreen(node);
    if (!why.empty()) return fail("tap " + nodeText(node) + ": " + why);
    note("tap " + nodeText(node));
    return tap(centreOf(node));
}

bool Driver::tap(const std::string& namePath) {
    Node* n = onScreenNode(namePath);
    if (!n) return false;
    note("tap " + namePath);
    return tap(centreOf(n));
}

void Driver::drag(const Vec2& from, const Vec2& to, int steps) {
    // At least one step, as the loop divides by steps. With 4 steps from x 0 to x 100 the moves go
    // to 25, 50, 75 and 100, each followed by a frame.
    if (steps < 1) steps = 1;
    note("drag " + pointText(from) + " -> " + pointText(to) + " in " + std::to_string(steps) + " steps");
    press(from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        const float f = (float)i / (float)steps;
        move(from + (to - from) * f);
        frames(1);
    }
    release(to);
    frames(1);
}

bool Driver::drag(const std::string& fromPath, const std::string& toPath, int steps) {
    Node* a = onScreenNode(fromPath);
    if (!a) return false;
    // Only the start has to be on screen; the target merely has to exist. Both centres are taken
    // before the press, so a target that moves during the drag is not followed.
    Node* b = find(toPath);
    if (!b) return fail("drag to " + toPath + ": not found");
    drag(centreOf(a), centreOf(b), steps);
    return true;
}

bool Driver::drag(const std::string& fromPath, const Vec2& to, int steps) {
    Node* a = onScreenNode(fromPath);
    if (!a) return false;
    drag(centreOf(a), to, steps);
    return true;
}

void Driver::stroke(const std::vector<Vec2>& points, double duration) {
    if (points.empty()) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "stroke of %zu points over %g s", points.size(), duration);
    note(buf);
    const double step = Director::getInstance().getAnimationInterval();
    press(points.front());
    double t = 0;
    const size_t n = points.size();
    for (size_t i = 1; i < n; ++i) {
        // Points are spread evenly over the duration, and the first one is the press itself. Three
        // points over 0.1 s are due at 0, 0.05 and 0.1 s; with a frame interval of 1/60 s that
        // makes three frames before each of the last two.
        const double due = duration * (double)i / (double)(n - 1);
        // The half step rounds to the nearest frame. Since due is computed from the start each
        // time, rounding errors do not add up.
        while (t + step * 0.5 < due) {
            frames(1);
            t += step;
        }
        move(points[i]);
    }
    // A single point has no moves to fill the time, so the touch is simply held for the duration.
    if (n == 1) advance(duration);
    release(points.back());
    frames(1);
}

// ---------------- keys ----------------
bool Driver::back() {
    EventDispatcher& d = EventDispatcher::getInstance();
    d.handleKey(EventKeyboard::KeyCode::KEY_BACK, true);
    d.handleKey(EventKeyboard::KeyCode::KEY_BACK, false);
    const bool stopped = d.wasLastKeyStopped();
    Node* by = d.getLastKeyStopper();
    note(std::string("back: ") + (stopped ? "taken by " + nodeText(by) : "nobody took it"));
    frames(1);
    return stopped;
}

// ---------------- nodes ----------------
Node* Driver::find(const std::string& namePath) const {
    Node* cur = Director::getInstance().getRunningScene();
    if (!cur) {
        engine::log("Driver: find \"%s\": no running scene", namePath.c_str());
        return nullptr;
    }
    std::vector<std::string> parts = splitPath(namePath);
    if (parts.empty()) return nullptr;
    std::string where = "the running scene";
    for (size_t i = 0; i < parts.size(); ++i) {
        Node* next = nullptr;
        if (i == 0) {
            next = cur->findByName(parts[i]);
        } else {
            // Later parts are searched below the previous match, not in the match itself, so "a/a"
            // needs a second node. The first match is final: if the first "panel" has no "ok",
            // another "panel" is not tried.
            for (Node* c : cur->getChildren())
                if ((next = c->findByName(parts[i]))) break;
        }
        if (!next) {
            engine::log("Driver: find \"%s\": \"%s\" not found under %s", namePath.c_str(), parts[i].c_str(), where.c_str());
            return nullptr;
        }
        cur = next;
        where = "\"" + parts[i] + "\"";
    }
    return cur;
}

Node* Driver::onScreenNode(const std::string& namePath) {
    Node* n = find(namePath);
    if (!n) {
        fail(namePath + ": not found");
        return nullptr;
    }
    std::string why = whyNotOnScreen(n);
    if (!why.empty()) {
        fail(namePath + ": " + why);
        return nullptr;
    }
    return n;
}

// Works from the content size in the node's own space, so the anchor point plays no part: a 100 by
// 40 node uses its local point (50, 20).
Vec2 Driver::centreOf(const Node* node) {
    if (!node) return Vec2::ZERO;
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

// An empty result means the node can be used. Only the centre has to lie in the window, edges
// included, so a node that is partly outside passes, and so does one covered by another. Hidden or
// zero-scaled ancestors count, and the text names the first one found going up.
std::string Driver::whyNotOnScreen(const Node* node) {
    if (!node) return "no node";
    Scene* scene = Director::getInstance().getRunningScene();
    const Node* top = node;
    while (top->getParent()) top = top->getParent();
    if (!scene || top != scene) return "not in the running scene";
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return n == node ? "hidden" : "hidden (its ancestor " + nodeText(n) + " is hidden)";
        if (n->getScaleX() == 0 || n->getScaleY() == 0)
            return n == node ? "scaled to 0" : "scaled to 0 (its ancestor " + nodeText(n) + ")";
    }
    Vec2 c = centreOf(node);
    Size win = Director::getInstance().getWinSize();
    if (c.x < 0 || c.y < 0 || c.x > win.width || c.y > win.height) return "off screen at " + pointText(c);
    return "";
}

bool Driver::screenshot(const std::string& path) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return fail("screenshot " + path + ": no running scene");
    // Draws the scene in its present state with its own renderer; no frame is run first, so
    // pending changes need frames() before this call.
    Renderer r;
    r.matchDirector();
    r.renderScene(scene);
    if (!r.saveScreenshot(path)) return fail("screenshot " + path + ": could not be written");
    note("screenshot " + path);
    return true;
}

}  // namespace testing
}  // namespace engine
