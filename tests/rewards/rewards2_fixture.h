// Shared set-up of the reward window tests: a running game scene over a recording host and audio,
// sound on, a stand-in got-item pop-up, and helpers for sounds, notifications and windows.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

namespace rewards2_tests {

// The windows this fixture's makers build: 17, 18, 19, 82 and 83.
bool rewardWindowOnly(int id);

class RewardWindowTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a new game scene (the hall opens at once) and lets one frame pass.
    GameScene* startGame();
    // Sound ids asked for as effects since the last clearSounds, in order.
    std::vector<int> soundsPlayed() const;
    int countSound(int id) const;
    void clearSounds();
    // Sound id of a played file (0 when the table has no such file).
    static int soundIdOf(const std::string& file);
    size_t calls(const std::string& method) const { return host->callCount(method); }
    void countPosts(const std::string& name);
    int posts(const std::string& name) const;
    int coins() const;
    void setCoins(int n);
    // Message ids of the message dialogs on the running scene.
    std::vector<int> dialogs() const;
    // Whether the node is on a running scene (attached all the way up).
    static bool attached(const engine::Node* node);
    // The centre of a node in world coordinates.
    static engine::Vec2 centre(const engine::Node* node) { return engine::testing::Driver::centreOf(node); }

    struct Popup {
        std::string picture;
        int number = 0;
        std::function<void()> onTap;
        engine::Node* node = nullptr;
    };
    std::vector<Popup> popups;
    std::map<std::string, int> postCounts;
    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
};

}  // namespace rewards2_tests
