// The study room played headless in a running game scene: the game fixture with the study room as
// the only window and a recorded got-item pop-up.
#pragma once
#include <string>

#include "GUI/room/StudyRoomForm.h"
#include "GUI/room/ToyRepairForm.h"
#include "support/game_fixture.h"

class Toy;

namespace study_room_tests {

class StudyRoomTest : public GameTest {
protected:
    void SetUp() override;

    // Runs a game scene, switches it to the study room and waits for the room's first entry.
    StudyRoomForm* openStudyRoom();
    // Wins parts 0 .. n - 1 of the toy (all of them when n < 0).
    static void winParts(int toyId, int n = -1);
    static const Toy* toy(int id);
    engine::ui::Widget* shelf(int toyId) const;
    engine::ui::Widget* child(engine::Node* root, const std::string& name) const;
    // Touches a complete toy on the shelf and lets the repair come in (zoom and tray: 2 s).
    ToyRepairForm* openRepair(int toyId);
    // The click hand is showing at the world point of the named widget of the room.
    bool clickHandOn(const std::string& name) const;
    bool clickHandShown() const;
    static engine::Vec2 world(const engine::Node* node) { return worldOf(node); }
    // Moves from a point to a point in small steps, one frame each, without pressing or releasing.
    void glide(const engine::Vec2& from, const engine::Vec2& to, int steps);

    GameScene* game = nullptr;
    StudyRoomForm* room = nullptr;
};

}  // namespace study_room_tests
