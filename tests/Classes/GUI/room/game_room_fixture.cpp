/*
 * Drives a running game scene through simulated drags, taps and strokes, and finds the widgets to
 * aim at by panel and name. SetUp must run first, because the later helpers use the scene it
 * starts, and openRoom must then set the current room that restPoint and openFlowerWindow search.
 * growFlower chains the drag, tap and watering helpers with waits built from the header's
 * animation times, checking the step index after the shovel and the seed bag.
 */
#include "game_room_fixture.h"

#include <cmath>

#include "GUI/WindowTable.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/room/BalconyFlowerForm.h"
#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "engine/audio.h"
#include "framework/Permission.h"

using engine::RefPtr;
using engine::Vec2;
using engine::ui::Widget;

namespace game_room_tests {

void GameRoomTest::SetUp() {
    RoomTest::SetUp();
    WindowTable::install();
    recordPreview();
    gs = GameScene::scene();
    ASSERT_NE(gs, nullptr);
    engine::Director::getInstance().runWithScene(gs);
    driver.frames(2);
}

// The current window is stored in room even when its ID differs from the requested one; only the
// return value tells the caller that the switch failed.
Form* GameRoomTest::openRoom(int windowId) {
    // Opened for coins already: no room lock over the room.
    if (const Module* module = ItemList::getInstance()->getModuleByWindowID(windowId))
        Permission::getInstance()->unlockModule(module->ID);
    gs->showWinForm(windowId);
    driver.advance(3.0);
    driver.frames(1);
    room = gs->getCurrentWindow();
    return room && room->getWindowID() == windowId ? room : nullptr;
}

void GameRoomTest::useRealLottery() {
    // Still records the module, the close callback and the window, so tests can read the same
    // fields whichever lottery is in place.
    RoomHooks::makeLottery = [this](int module, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
        lotteryModules.push_back(module);
        closeLottery = onClose;
        lastLottery = LotteryForm::create(module, onClose);
        return lastLottery;
    };
}

Widget* GameRoomTest::under(engine::Node* root, const std::string& panel, const std::string& name) const {
    if (!root) return nullptr;
    Widget* p = Form::getChildWidgetByName(root, panel);
    return p ? Form::getChildWidgetByName(p, name) : nullptr;
}

// Falls back to the origin when no room is open or the dot is missing.
Vec2 GameRoomTest::restPoint() const {
    Widget* dot = under(room, "Panel_Location", "Img_Dot_2");
    return dot ? worldOf(dot) : Vec2();
}

double GameRoomTest::waitUntil(const std::function<bool()>& done, double limit) {
    const double step = 1.0 / 60.0;
    double waited = 0;
    // The condition is tested before each frame, so one that already holds costs no frame and
    // returns 0. The result counts simulated time in steps of 1/60 s, not wall time.
    while (!done() && waited < limit) {
        driver.frames(1);
        waited += step;
    }
    return waited;
}

void GameRoomTest::place(Widget* picture, Widget* target, double after) {
    dragTo(worldOf(picture), worldOf(target));
    if (after > 0) driver.advance(after);
}

BalconyFlowerForm* GameRoomTest::openFlowerWindow() const {
    if (!room) return nullptr;
    for (engine::Node* c : room->getChildren())
        if (auto* f = dynamic_cast<BalconyFlowerForm*>(c)) return f;
    return nullptr;
}

std::vector<Vec2> GameRoomTest::circle(Vec2 centre, float radius) {
    std::vector<Vec2> points;
    // Runs to 40 inclusive, giving 41 points whose last closes the loop. With centre (320, 500)
    // and radius 90 it starts at (320, 590) and reaches about (230, 500) at k = 10.
    for (int k = 0; k <= 40; ++k) {
        const double a = 2.0 * M_PI * k / 40.0;
        points.emplace_back(centre.x - radius * float(std::sin(a)), centre.y + radius * float(std::cos(a)));
    }
    return points;
}

void GameRoomTest::waterOnce() {
    driver.stroke(circle(Vec2(320, 500), 90), 0.4);
    // 20/60 + 40/60 + 0.05 is about 1.05 s, just past the trigger and hit animations.
    driver.advance(kHitTime + kTriggerTime + 0.05);
}

void GameRoomTest::growFlower(BalconyFlowerForm* flower) {
    ASSERT_NE(flower, nullptr);
    Widget* tools = Form::getChildWidgetByName(flower, "Panel_Tools");
    Widget* items = Form::getChildWidgetByName(flower, "Panel_Item");
    ASSERT_TRUE(tools && items);
    // Positions are read once here and reused for all three tools.
    const Vec2 rest = worldOf(Form::getChildWidgetByName(Form::getChildWidgetByName(flower, "Panel_Location"), "Img_Dot_2"));
    const Vec2 soil = worldOf(Form::getChildWidgetByName(items, "Img_Soil"));
    const Vec2 pot = worldOf(Form::getChildWidgetByName(items, "Panel_Item_Collision"));
    // Shovel: onto the soil, one tap.
    driver.advance(kToolEnter + 0.05);
    dragTo(rest, soil);
    driver.advance(kTriggerTime + 0.05);
    EXPECT_TRUE(driver.tap(soil));
    driver.advance(kTapToHit + kHitTime + 0.55);
    ASSERT_EQ(flower->getStepIndex(), 1) << "the seed bag after the shovel";
    // Seed bag: onto the pot, one tap.
    driver.advance(kToolEnter + 0.05);
    dragTo(rest, pot);
    driver.advance(kTriggerTime + 0.05);
    EXPECT_TRUE(driver.tap(pot));
    driver.advance(kTapToHit + kHitTime + 1.05);
    ASSERT_EQ(flower->getStepIndex(), 2) << "the watering can after the seed bag";
    // Watering can: onto the pot, four strokes.
    driver.advance(kToolEnter + 0.05);
    dragTo(rest, pot);
    driver.advance(kTriggerTime + 0.05);
    for (int i = 0; i < 4; ++i) waterOnce();
    // The result 2 s after the last hit's end, the report 1 s later: the balcony removes the window.
    RefPtr<BalconyFlowerForm> keep(flower);
    // The window is removed from its parent during this wait, so the reference above keeps the
    // pointer valid for the condition and the check after it.
    waitUntil([&] { return flower->getParent() == nullptr; }, 4.0);
    ASSERT_EQ(flower->getParent(), nullptr) << "reported and removed";
}

}  // namespace game_room_tests
