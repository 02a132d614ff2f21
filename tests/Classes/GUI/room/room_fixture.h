// Rooms played headless: the game's resources, the guide overlay, a room window over them, and
// the lottery and preview hooks replaced by recorders.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/RoomForm.h"
#include "engine/testing/driver.h"
#include "support/engine_fixture.h"

namespace room_tests {

class RoomTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Effects the recording audio backend was asked to play, by file, in order.
    std::vector<std::string> effectsPlayed() const;
    size_t countEffect(const std::string& fileFragment) const;
    // The world point of a node's anchor.
    static engine::Vec2 worldOf(const engine::Node* node);
    // Drags from a point to a point in `steps` moves.
    void dragTo(const engine::Vec2& from, const engine::Vec2& to, int steps = 1) { driver.drag(from, to, steps); }
    // Presses at `from`, rubs `moves` times around `over` (10 units to each side), releases there.
    void rub(const engine::Vec2& from, const engine::Vec2& over, int moves);
    // Particles under the node at the draw order (the step stars of a room).
    static int starsOn(engine::Node* node, int z);

    engine::testing::Driver driver;
    std::vector<int> lotteryModules;          // module ids the lottery hook was asked for
    std::function<void(engine::Ref*)> closeLottery;  // closes the last lottery built
    engine::Node* lastLottery = nullptr;

private:
    decltype(RoomHooks::makeLottery) _savedLottery;
    decltype(RoomHooks::makePreview) _savedPreview;
};

}  // namespace room_tests
