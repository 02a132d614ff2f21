// Shared set-up of the window scenario tests: a fresh engine, a recording host with the host
// contract, sound on, the hall's class-wide state cleared, and a driver.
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
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "minigame/MiniGTools.h"
#include "support/engine_fixture.h"

// A window of a later part of the game, standing in for it in these tests.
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

class WindowTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a new game scene (the hall opens at once) and lets one frame pass.
    GameScene* startGame();
    GameScene* gameScene() const { return GameScene::running(); }
    HallForm* hall() const;
    NavMenuForm* menu() const;
    UIGuideForm* guide() const;
    // The first node of the name under the running scene, null when none.
    engine::Node* find(const std::string& path) const { return driver.find(path); }
    bool visible(const std::string& path) const;
    // Calls of a host method so far.
    size_t calls(const std::string& method) const { return host->callCount(method); }
    void adsOn(bool on);
    // Where screenshots for a person to look at are written.
    static std::string outputPath(const std::string& name);
    int saved(SAVE_ID id) const;
    // Stand-in windows are built for these ids (rooms, lock, reward windows).
    void provideWindows(std::set<int> ids);
    // Counts posts of a notification from now on.
    void countPosts(const std::string& name);
    int posts(const std::string& name) const;
    // The message dialogs on the running scene, in draw order.
    std::vector<AlertDialog*> dialogs() const;
    std::vector<std::pair<int, int>> madeWindows;  // id, arg of every stand-in made
    std::function<void(bool)> boardClose;         // close callback of the last task board
    int boardsMade = 0;
    std::map<std::string, std::vector<double>> postTimes;

    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
};
