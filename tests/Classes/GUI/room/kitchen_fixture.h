// The kitchen, its sink, the laundry and the clothes line played headless inside a game scene: the
// game's resources and windows, the room preview and the lottery replaced by recorders.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/GameScene.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/RoomForm.h"
#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

namespace kitchen_tests {

class KitchenRoomsTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a game scene and switches it to the room (after the 3 s loading screen unless the
    // window is built at once); the room's module is unlocked first.
    Form* enterRoom(int windowId);
    // Closes the room preview the room asked for.
    void closePreview();

    // A widget under the named panel of `root` (the current window when null).
    engine::ui::Widget* under(const std::string& panel, const std::string& name, engine::Node* root = nullptr) const;
    engine::ui::Widget* item(const std::string& name, engine::Node* root = nullptr) const {
        return under("Panel_Item", name, root);
    }
    engine::ui::Widget* game(const std::string& name, engine::Node* root = nullptr) const {
        return under("Panel_Game", name, root);
    }
    static engine::Vec2 worldOf(const engine::Node* node);

    // Presses on `from`, one move onto `to`, release; then one frame.
    void dragTo(const engine::Vec2& from, const engine::Vec2& to);
    // Presses at `from`, rubs `moves` times around `over` (10 units to each side), releases there.
    void rub(const engine::Vec2& from, const engine::Vec2& over, int moves);
    // Runs frames until `done` holds (true) or `limit` seconds have passed (false).
    bool advanceUntil(const std::function<bool()>& done, double limit);

    size_t countEffect(const std::string& fileFragment) const;
    std::vector<std::string> audioCalls() const;
    // Whether the looping effect was played and is still not stopped (by handle or with all).
    bool isLoopRunning(const std::string& fileFragment) const;
    static int starsOn(engine::Node* node, int z = RoomForm::kStarZOrder);
    UIGuideForm* guide() const { return gs ? gs->getGuideForm() : nullptr; }

    engine::testing::Driver driver;
    GameScene* gs = nullptr;
    std::vector<int> previewWindows;
    std::function<void(engine::Ref*)> previewDone;
    std::vector<int> lotteryModules;
    std::function<void(engine::Ref*)> closeLottery;
    engine::Node* lastLottery = nullptr;

private:
    decltype(RoomHooks::makeLottery) savedLottery;
    decltype(RoomHooks::makePreview) savedPreview;
};

}  // namespace kitchen_tests
