// The one game fixture: a fresh engine (EngineTest) with the shipped tables and pictures, a
// recording host and audio backend, sound on, the game's class-wide state cleared and every window
// hook empty, as at launch. Helpers for what a test adds: stand-in windows, recorders for the
// lottery, the room preview, the got-item pop-up and the task board, a running game scene, a room
// opened, sounds, notifications, the save, and pictures for a person to look at.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/RoomForm.h"
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "minigame/MiniGTools.h"
#include "support/engine_fixture.h"

// A window of another part of the game, standing in for it.
class StandInForm : public Form {
public:
    static StandInForm* create(int id, int arg);
    // The room lock installs no back-key listener, as the real one.
    explicit StandInForm(WINDOW_ID id) : Form(id) { _isBackKeyEnabled = id != WINDOW_ID_LOCK_MODULE; }
    void closeForm(engine::Ref*) override { ++closes; }
    // Reports to the opener as a sub-window does (true: done), then goes.
    void report(bool done) {
        engine::RefPtr<StandInForm> keep(this);
        if (_subWindowCallback) _subWindowCallback(done);
        removeFromParent();
    }
    int arg = -1;
    int closes = 0;
};

class GameTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- windows ---
    // Every hook from the window table (the real windows), as at launch.
    void useWindowTable();
    // Stand-in windows for these ids, recorded in madeWindows; no other window is made.
    void provideWindows(std::set<int> ids);
    // Real windows from the window table for these ids only.
    void provideTableWindows(std::set<int> ids);
    // Recorders in place of the lottery, the room preview, the got-item pop-up and the task board.
    void recordLottery();
    void recordPreview();
    void recordGotItemPopups();
    void recordTaskBoards();
    // Closes the last recorded preview (a failure when none was asked for).
    void closePreview();

    // --- the game ---
    // Runs a new game scene (the hall opens at once) and lets one frame pass.
    GameScene* startGame();
    GameScene* gameScene() const { return GameScene::running(); }
    // Switches the running game scene (started when none) to the room, its module unlocked, and
    // waits out the 3 s loading screen unless the window is built at once; the room or null.
    Form* openRoom(int windowId);
    HallForm* hall() const;
    NavMenuForm* menu() const;
    UIGuideForm* guide() const;
    // The first node of the path under the running scene, null when none.
    engine::Node* find(const std::string& path) const { return driver.find(path); }
    engine::ui::Widget* widget(const std::string& path) const { return driver.find<engine::ui::Widget>(path); }
    // The node and every parent are visible (and, for shown(), it is running).
    bool visible(const std::string& path) const;
    static bool visible(const engine::Node* node);
    bool shown(const std::string& path) const;
    // The message dialogs on the running scene, in draw order.
    std::vector<AlertDialog*> dialogs() const;
    // Whether the node is on the running scene (attached all the way up).
    static bool attached(const engine::Node* node);
    static engine::Vec2 centre(const engine::Node* node) { return engine::testing::Driver::centreOf(node); }
    // The world point of a node's anchor.
    static engine::Vec2 worldOf(const engine::Node* node);
    // Presses on `from`, moves onto `to` in `steps` moves, releases; then one frame.
    void dragTo(const engine::Vec2& from, const engine::Vec2& to, int steps = 1) { driver.drag(from, to, steps); }
    // Presses at `from`, rubs `moves` times around `over` (10 units to each side), releases there.
    void rub(const engine::Vec2& from, const engine::Vec2& over, int moves);
    // Particles under the node at the draw order (the step stars of a room).
    static int starsOn(engine::Node* node, int z = RoomForm::kStarZOrder);
    // Frames until the condition holds (true) or `limit` seconds have gone (false).
    template <class F>
    bool advanceUntil(F condition, double limit) {
        const double end = engine::Clock::now() + limit;
        while (!condition()) {
            if (engine::Clock::now() > end) return false;
            driver.frames(1);
        }
        return true;
    }

    // --- the save ---
    int coins() const;
    void setCoins(int coins);
    int saved(SAVE_ID id) const;
    void adsOn(bool on);

    // --- sounds and the host ---
    // Calls of a host method so far.
    size_t calls(const std::string& method) const { return host->callCount(method); }
    // The recording audio backend's calls as text, and the effect files played, in order.
    std::vector<std::string> calls() const;
    std::vector<std::string> effectsPlayed() const;
    size_t countEffect(const std::string& fileFragment) const;
    // Sound ids of the effects played since the last clearSounds, in order; 0 for a file the table
    // does not name.
    std::vector<int> soundsPlayed() const;
    int countSound(int id) const;
    void clearSounds();
    static int soundIdOf(const std::string& file);
    // Effects played of a sound id so far, and the game time of each.
    int played(int soundId) const { return static_cast<int>(playTimes(soundId).size()); }
    std::vector<double> playTimes(int soundId) const;
    // Whether the effect was played looped and is not stopped since (by handle or with all).
    bool isLoopRunning(const std::string& fileFragment) const;

    // --- notifications ---
    // Records the posts of a notification from now on: their times and integer payloads (-1 for none).
    void countPosts(const std::string& name);
    int posts(const std::string& name) const;
    std::map<std::string, std::vector<double>> postTimes;
    std::map<std::string, std::vector<int>> postValues;

    // Where a picture for a person to look at is written (the build folder's test_outputs).
    static std::string outputPath(const std::string& name) { return testing_support::picturePath(name); }

    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
    GameScene* gs = nullptr;  // the scene of startGame or openRoom

    std::vector<std::pair<int, int>> madeWindows;  // id, arg of every stand-in made
    std::vector<int> lotteryModules;                // module ids the lottery recorder was asked for
    std::function<void(engine::Ref*)> closeLottery;  // closes the last lottery recorded
    engine::Node* lastLottery = nullptr;
    std::vector<int> previewWindows;                // window ids the preview recorder was asked for
    std::function<void(engine::Ref*)> previewDone;  // ends the last preview recorded
    struct Popup {
        std::string picture;
        int number = 0;
        std::function<void()> onTap;
        engine::Node* node = nullptr;
    };
    std::vector<Popup> popups;            // got-item pop-ups recorded
    std::function<void(bool)> boardClose;  // close callback of the last task board recorded
    int boardsMade = 0;
};
