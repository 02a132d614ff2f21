// The bedroom and the balcony played headless inside a running game scene with every real window,
// the room preview and the lottery replaced by recorders (or, where a test asks, the real windows).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/GameScene.h"
#include "GUI/room/RoomForm.h"
#include "room_fixture.h"

class BalconyFlowerForm;

namespace game_room_tests {

class GameRoomTest : public room_tests::RoomTest {
protected:
    void SetUp() override;

    // Switches the game scene to the room and waits out the 3 s loading screen.
    Form* openRoom(int windowId);
    // The real lottery window in place of the recorder.
    void useRealLottery();

    engine::ui::Widget* under(engine::Node* root, const std::string& panel, const std::string& name) const;
    engine::ui::Widget* item(const std::string& name) const { return under(room, "Panel_Item", name); }
    engine::ui::Widget* game(const std::string& name) const { return under(room, "Panel_Game", name); }
    engine::ui::Widget* tools(const std::string& name) const { return under(room, "Panel_Tools", name); }
    UIGuideForm* guide() const { return gs->getGuideForm(); }
    // Where the tools and the can rest while in use.
    engine::Vec2 restPoint() const;

    // Steps frame by frame until `done` holds (at most `limit` seconds); the seconds it took.
    double waitUntil(const std::function<bool()>& done, double limit = 5.0);
    // Drags a put-back item onto its place and lets it land.
    void place(engine::ui::Widget* picture, engine::ui::Widget* target, double after = 0.0);
    // Rubs the current tool over the target `moves` times from its rest point.
    void rubFromRest(engine::ui::Widget* target, int moves) { rub(restPoint(), worldOf(target), moves); }

    // The flower pot window open over the balcony, or null.
    BalconyFlowerForm* openFlowerWindow() const;
    // Plays an open flower pot window from its first tool to its report (about 16 s).
    void growFlower(BalconyFlowerForm* flower);
    // One stroke of the watering can, and the time its hit takes.
    void waterOnce();
    static std::vector<engine::Vec2> circle(engine::Vec2 centre, float radius);

    // Ends the last preview built.
    void endPreview() {
        if (previewDone) previewDone(nullptr);
    }

    Form* room = nullptr;
};

// Frames of the shipped gesture tool animations at 60 per second.
constexpr double kToolEnter = 1.0;          // 0.5 s pause and 0.5 s move
constexpr double kTriggerTime = 20 / 60.0;  // "aniTrigger"
constexpr double kHitTime = 40 / 60.0;      // "aniHit"
constexpr double kTapToHit = 10 / 60.0;     // a tap counts once no second tap can follow

}  // namespace game_room_tests
