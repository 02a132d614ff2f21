// Plays a parsed input script against the running director at its fixed step, without drawing
// (only `shot` renders the screen). Touches and the back key go through engine::testing::Driver.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "script.h"

namespace engine {
class Node;
class Renderer;
namespace testing {
class Driver;
}
}  // namespace engine

namespace headless {

struct PlayerOptions {
    std::string shotsDir;         // relative shot paths are taken from here ("" = the current folder)
    double timeLimit = 0;         // seconds of game time the script may take; 0 = no limit
    std::ostream* out = nullptr;  // progress lines and the summary; null = silent
};

struct PlayResult {
    bool finished = false;  // every command ran (no error stopped the script)
    int commandsRun = 0;
    int taps = 0, drags = 0, backs = 0, shots = 0;
    int expectsHeld = 0, expectsFailed = 0;
    double gameSeconds = 0;
    // "line 4: ..." for each failed expect and for the error that stopped the script.
    std::vector<std::string> failures;
    bool ok() const { return finished && expectsFailed == 0; }
};

class Player {
public:
    explicit Player(PlayerOptions options);
    ~Player();

    // Runs the commands in order; the first scene is entered first when none is running yet.
    PlayResult run(const std::vector<Command>& commands);

    // Where a tap on the target lands (world point, design units). Returns "" when it is on screen,
    // else why not (no such node, hidden, off the screen).
    std::string locate(const Target& target, engine::Vec2& world) const;

private:
    std::string step(const Command& c, PlayResult& r, std::string& detail);
    std::string waitFor(double seconds);
    std::string shot(const std::string& path, std::string& written);
    std::string pressOutcome();
    PlayerOptions _opt;
    std::unique_ptr<engine::testing::Driver> _driver;
    double _start = 0;
    std::unique_ptr<engine::Renderer> _renderer;
};

// Frames one drag moves over (one frame each).
constexpr int kDragSteps = 12;

}  // namespace headless
