// The study room played headless in a running game scene over the test host and the recording
// audio backend, with a stand-in got-item pop-up.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GUI/GameScene.h"
#include "GUI/room/StudyRoomForm.h"
#include "GUI/room/ToyRepairForm.h"
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

class Toy;
class UIGuideForm;

namespace study_room_tests {

class StudyRoomTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a game scene, switches it to the study room and waits for the room's first entry.
    StudyRoomForm* openStudyRoom();
    // Wins parts 0 .. n - 1 of the toy (all of them when n < 0).
    static void winParts(int toyId, int n = -1);
    static const Toy* toy(int id);
    engine::ui::Widget* shelf(int toyId) const;
    engine::ui::Widget* child(engine::Node* root, const std::string& name) const;
    // Touches a complete toy on the shelf and lets the repair come in (zoom and tray: 2 s).
    ToyRepairForm* openRepair(int toyId);
    UIGuideForm* guide() const;
    // The click hand is showing at the world point of the named widget of the room.
    bool clickHandOn(const std::string& name) const;
    bool clickHandShown() const;

    std::vector<int> soundsPlayed() const;
    int countSound(int id) const;
    void clearSounds();
    void countPosts(const std::string& name);
    int posts(const std::string& name) const;
    int coins() const;
    static bool attached(const engine::Node* node);
    static engine::Vec2 centre(const engine::Node* node) { return engine::testing::Driver::centreOf(node); }
    static engine::Vec2 world(const engine::Node* node);
    // Moves from a point to a point in small steps, one frame each, without pressing or releasing.
    void glide(const engine::Vec2& from, const engine::Vec2& to, int steps);

    struct Popup {
        std::string picture;
        int number = 0;
        std::function<void()> onTap;
    };
    std::vector<Popup> popups;
    std::map<std::string, int> postCounts;
    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
    GameScene* game = nullptr;
    StudyRoomForm* room = nullptr;
};

}  // namespace study_room_tests
