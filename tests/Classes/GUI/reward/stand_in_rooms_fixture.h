// Shared set-up of the reward window tests: a fresh engine with the shipped tables and pictures, a
// recording host, sound on, the reward window makers installed, and a driver on the virtual clock.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "GUI/Form.h"
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

// A window of another part of the game (a room), standing in for it.
class StandInRoom : public Form {
public:
    explicit StandInRoom(WINDOW_ID id) : Form(id) {}
};

class StandInRoomsTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a new game scene (the hall opens at once), with stand-ins for the room windows.
    void startGame();
    // The running scene's first node of the path, null when none.
    engine::Node* find(const std::string& path) const { return driver.find(path); }
    engine::ui::Widget* widget(const std::string& path) const { return driver.find<engine::ui::Widget>(path); }
    bool shown(const std::string& path) const;

    int coins() const;
    void setCoins(int coins);
    int saved(SAVE_ID id) const;
    void adsOn(bool on);

    // Effects played of a sound id so far, and the game time of each.
    int played(int soundId) const;
    std::vector<double> playTimes(int soundId) const;
    size_t calls(const std::string& method) const { return host->callCount(method); }

    // Counts the posts of a notification from now on (time and integer payload, -1 for none).
    void countPosts(const std::string& name);
    int posts(const std::string& name) const;
    const std::vector<std::pair<double, int>>& postsOf(const std::string& name) { return _posts[name]; }

    // Advances frame by frame until the condition holds or `limit` seconds have gone; true when it held.
    template <class F>
    bool advanceUntil(F condition, double limit) {
        const double end = engine::Clock::now() + limit;
        while (!condition()) {
            if (engine::Clock::now() > end) return false;
            driver.frames(1);
        }
        return true;
    }

    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
    std::vector<int> roomsMade;

private:
    std::map<std::string, std::vector<std::pair<double, int>>> _posts;
};
