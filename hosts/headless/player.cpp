/*
 * Carries out a list of script commands against the running game and reports what happened. run()
 * hands each command to step(), which finds its targets in the scene by node name, sends input
 * through the driver, runs frames or asks the game a question. The helpers return an error text,
 * and empty text means success: an error ends the run, while an expectation that does not hold is
 * recorded and the run goes on. Time is read from the engine's clock, counted from the start of
 * the first command.
 */
#include "player.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>

#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/testing/driver.h"

namespace headless {
namespace {

using engine::Node;
using engine::Vec2;

void frame() { engine::Director::getInstance().mainLoop(); }

// Children in drawing order, as the touch listeners see them.
void collect(Node* n, const std::string& name, std::vector<Node*>& out) {
    // A parent is listed before its children, so the first match is the outermost one on its
    // branch.
    if (n->getName() == name) out.push_back(n);
    n->sortAllChildren();
    for (Node* c : n->getChildren()) collect(c, name, out);
}

std::string fmt(double v) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(3);
    o << v;
    return o.str();
}

// Rounded for the report only; the input itself uses the exact position.
std::string point(const Vec2& p) {
    std::ostringstream o;
    o << std::lround(p.x) << "," << std::lround(p.y);
    return o.str();
}

// Nodes called `name` under `root` (depth first, root included).
std::vector<Node*> findAll(Node* root, const std::string& name) {
    std::vector<Node*> out;
    if (root) collect(root, name, out);
    return out;
}

// The node a name@parent@... chain names, or an error.
std::string resolveParent(const std::string& chain, Node*& node) {
    Node* root = engine::Director::getInstance().getRunningScene();
    size_t at = chain.find('@');
    std::string name = chain.substr(0, at);
    if (at != std::string::npos) {
        // The rightmost name is the outermost node. For "A@B" this call finds B in the scene and
        // puts it in root, and the search below then looks for A under B. At each level only the
        // first match is followed, and the starting node itself can match.
        std::string err = resolveParent(chain.substr(at + 1), root);
        if (!err.empty()) return err;
    }
    // With no running scene the list is empty, so that case ends in the error too. The node is set
    // only on success.
    std::vector<Node*> found = findAll(root, name);
    if (found.empty()) return "no node named '" + name + "'" + (at == std::string::npos ? "" : " under '" + chain.substr(at + 1) + "'");
    node = found.front();
    return {};
}

}  // namespace

Player::Player(PlayerOptions options)
    : _opt(std::move(options)), _driver(std::make_unique<engine::testing::Driver>()) {}
Player::~Player() = default;

// Sets world and returns empty text, or returns the reason why the target cannot be touched. A
// target given as a point is only checked against the screen and needs no scene.
std::string Player::locate(const Target& t, Vec2& world) const {
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Rect screen(0, 0, win.width, win.height);
    if (t.isPoint) {
        world = Vec2(t.x, t.y);
        if (!screen.containsPoint(world))
            return "the point " + t.text() + " is off the screen (" + point(Vec2(win.width, win.height)) + ")";
        return {};
    }
    Node* root = engine::Director::getInstance().getRunningScene();
    if (!root) return "no scene is running";
    if (!t.under.empty()) {
        std::string err = resolveParent(t.under, root);
        if (!err.empty()) return err;
    }
    // Several nodes may share a name, as the plates and the foods of the demo scene do; the
    // "under" chain narrows the search to one branch.
    std::vector<Node*> found = findAll(root, t.name);
    std::string where = t.under.empty() ? "" : " under '" + t.under + "'";
    if (found.empty()) return "no node named '" + t.name + "'" + where;
    // The first one on screen; else say why the first one is not.
    for (Node* n : found) {
        if (engine::testing::Driver::whyNotOnScreen(n).empty()) {
            world = engine::testing::Driver::centreOf(n);
            return {};
        }
    }
    return "'" + t.text() + "' is not on screen: " + engine::testing::Driver::whyNotOnScreen(found.front());
}

// " (claimed by X)" from the driver's note of the last press.
std::string Player::pressOutcome() {
    std::string out;
    for (const std::string& line : _driver->log()) {
        size_t colon = line.find(": ");
        // Each matching line replaces the one before, so the last press counts. A note "press at
        // 320,480: claimed by X" gives " (claimed by X)".
        if (line.rfind("press at", 0) == 0 && colon != std::string::npos) out = " (" + line.substr(colon + 2) + ")";
    }
    // Emptied so that the next command reads only its own notes.
    _driver->clearLog();
    return out;
}

std::string Player::waitFor(double seconds) {
    // Whole frames, rounded: the interval is a float (1/60 s is 0.016666668), so counting frames by
    // division alone would fall one short.
    double interval = engine::Director::getInstance().getAnimationInterval();
    long frames = engine::boundedInt(std::round(seconds / interval), 0);
    std::string err;
    if (_opt.timeLimit > 0) {
        // The wait is cut to the frames that remain. With a limit of 10 s and 9.5 s gone, 30
        // frames are left, so a wait of 2 s runs 30 frames instead of 120 and then returns the
        // error. A limit of zero or less means no limit.
        long left = engine::boundedInt(std::round((_opt.timeLimit - (engine::Clock::now() - _start)) / interval));
        if (frames > left) {
            frames = std::max(0L, left);
            err = "the time limit of " + fmt(_opt.timeLimit) + " s was reached";
        }
    }
    for (long i = 0; i < frames; ++i) frame();
    return err;
}

std::string Player::shot(const std::string& path, std::string& written) {
    namespace fs = std::filesystem;
    fs::path p(path);
    // A relative path goes under the shots folder, an absolute one is used as it stands.
    if (p.is_relative() && !_opt.shotsDir.empty()) p = fs::path(_opt.shotsDir) / p;
    std::error_code ec;
    // A folder that cannot be made is not reported here; saving the file then fails and gives the
    // error.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (!_renderer) _renderer = std::make_unique<engine::Renderer>();
    _renderer->matchDirector();
    // The scene is drawn on request, without running a frame, so a shot does not move the game on.
    // The renderer is made for the first shot and kept for later ones.
    _renderer->renderScene(engine::Director::getInstance().getRunningScene());
    written = p.string();
    if (!_renderer->saveScreenshot(written)) return "cannot write the screenshot " + written;
    return {};
}

// The returned text is an error that stops the run; detail is only a note for the report. The
// counters in r go up after a command has worked, so a tap whose target is not found is not
// counted.
std::string Player::step(const Command& c, PlayResult& r, std::string& detail) {
    using K = Command::Kind;
    Vec2 a, b;
    std::string err;
    switch (c.kind) {
    case K::Wait:
        return waitFor(c.seconds);
    case K::Tap:
        if (!(err = locate(c.from, a)).empty()) return err;
        (void)_driver->tap(a);  // pressOutcome() says whether anything took it
        detail = "at " + point(a) + pressOutcome();
        ++r.taps;
        return {};
    case K::Drag: {
        if (!(err = locate(c.from, a)).empty()) return err;
        // Both ends are found before anything is pressed, so a drag without a valid end leaves the
        // game untouched.
        if (!(err = locate(c.to, b)).empty()) return err;
        _driver->drag(a, b, kDragSteps);
        detail = "from " + point(a) + " to " + point(b) + pressOutcome();
        ++r.drags;
        return {};
    }
    case K::Back:
        // A back key that nobody takes is a note, not an error.
        detail = _driver->back() ? "taken" : "nobody took it";
        ++r.backs;
        return {};
    case K::Shot:
        if (!(err = shot(c.path, detail)).empty()) return err;
        detail = "-> " + detail;
        ++r.shots;
        return {};
    case K::Expect: {
        // No answer at all and a different answer both fail the expectation, each with its own
        // reason.
        std::optional<std::string> got = engine::AppProbe::ask(c.question);
        std::string why;
        if (!got)
            why = "nothing in the game answers '" + c.question + "' yet";
        else if (*got != c.answer)
            why = "the game says " + c.question + " " + *got;
        if (why.empty()) {
            ++r.expectsHeld;
            detail = "held";
        } else {
            ++r.expectsFailed;
            detail = "FAILED: " + why;
            r.failures.push_back("line " + std::to_string(c.line) + ": " + c.source + ": " + why);
        }
        // Returns success even when the expectation failed: the failure is already in r, and the
        // commands after it still run.
        return {};
    }
    }
    return {};
}

PlayResult Player::run(const std::vector<Command>& commands) {
    PlayResult r;
    auto& d = engine::Director::getInstance();
    // A launched scene is running only after the next frame. That frame is run before the clock is
    // read, so it does not count towards the time limit.
    if (!d.getRunningScene()) frame();
    _start = engine::Clock::now();
    for (const Command& c : commands) {
        std::string detail;
        std::string err = step(c, r, detail);
        r.gameSeconds = engine::Clock::now() - _start;
        // The half frame of tolerance matches the rounding in waitFor(). A limit of 1.01 s at 1/60
        // s rounds to 61 frames, or 1.017 s, which is still below 1.01 + 0.008. An error from
        // step() is kept as it is.
        if (err.empty() && _opt.timeLimit > 0 && r.gameSeconds > _opt.timeLimit + d.getAnimationInterval() / 2)
            err = "the time limit of " + fmt(_opt.timeLimit) + " s was passed";
        if (_opt.out) {
            *_opt.out << "[line " << c.line << " | " << fmt(r.gameSeconds) << " s] " << c.source;
            if (!err.empty())
                *_opt.out << "  ERROR: " << err;
            else if (!detail.empty())
                *_opt.out << "  " << detail;
            *_opt.out << "\n";
        }
        if (!err.empty()) {
            r.failures.push_back("line " + std::to_string(c.line) + ": " + c.source + ": " + err);
            // The command that failed is not counted as run, so finished stays false below. A
            // failed expectation is counted, so a run can be finished and still have failures.
            break;
        }
        ++r.commandsRun;
    }
    r.finished = r.commandsRun == (int)commands.size();
    if (_opt.out) {
        std::ostream& o = *_opt.out;
        o << (r.ok() ? "OK" : "FAILED") << ": " << r.commandsRun << " of " << commands.size() << " commands, "
          << r.taps << " taps, " << r.drags << " drags, " << r.backs << " backs, " << r.shots << " shots, expects "
          << r.expectsHeld << " held / " << r.expectsFailed << " failed, " << fmt(r.gameSeconds)
          << " s of game time\n";
        for (const std::string& f : r.failures) o << "  " << f << "\n";
    }
    return r;
}

}  // namespace headless
