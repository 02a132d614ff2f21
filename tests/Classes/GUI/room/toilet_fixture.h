// The toilet played headless in the running game scene with every real window: window 30 after its
// loading screen, its room preview and lottery replaced by recorders (unless a test keeps the real
// lottery), and helpers that touch, drag and rub the sub-rooms' widgets by name.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/GameScene.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/ToiletForm.h"
#include "framework/Player.h"
#include "support/game_fixture.h"

namespace toilet_tests {

class ToiletTest : public GameTest {
protected:
    void SetUp() override;

    // Switches the game scene to the toilet and waits out the 3 s loading screen; with
    // `finishPreview` the recorded preview reports at once.
    void enterToilet(bool finishPreview = true);

    // A widget by name under a panel of `root` (the hub when null).
    engine::ui::Widget* under(engine::Node* root, const std::string& panel, const std::string& name) const;
    engine::ui::Widget* hotSpot(const std::string& name) const { return under(toilet, "Panel_Game", name); }
    // Taps the hub's hot spot and returns the sub-room it opened (a failure naming what took the
    // touch, and null, when none opened).
    template <class T>
    T* open(const std::string& spot) {
        EXPECT_TRUE(driver.tap(worldOf(hotSpot(spot))));
        if (!toilet->getSubForm()) ADD_FAILURE() << "no sub-room opened: " << driver.logText();
        return dynamic_cast<T*>(toilet->getSubForm());
    }

    // Presses at `from` and moves along `path` with a frame after each move, without releasing.
    void pressAndMove(const engine::Vec2& from, const std::vector<engine::Vec2>& path);
    // A zigzag over the rectangle (world space), rows `step` apart, one move every `step` units.
    static std::vector<engine::Vec2> sweep(const engine::Rect& area, float step);
    // Drags a placing item from its picture onto its target and waits out the follow-up.
    void place(engine::ui::Widget* item, engine::ui::Widget* target);

    // Whether the effect was played looped.
    bool playedLooped(const std::string& fileFragment) const;
    // Whether the effect's last play was followed by a stop of it or of every effect.
    bool stoppedAfterPlay(const std::string& fileFragment) const;
    size_t narratorCount() const;
    UIGuideForm* guide() const { return gs ? gs->getGuideForm() : nullptr; }
    bool clickShown() const { return guide()->getClickHand()->isVisible(); }
    bool indicatorShown() const { return guide()->getIndicator()->isVisible(); }

    ToiletForm* toilet = nullptr;
    bool keepRealLottery = false;
};

// A sub-room of the toilet opened from its hot spot, with helpers for its tools and targets.
class ToiletSubRoomTest : public ToiletTest {
protected:
    template <class T>
    T* openSub(const char* spot) {
        enterToilet();
        T* sub = open<T>(spot);
        room = sub;
        return sub;
    }
    engine::ui::Widget* game(const std::string& name) const { return under(room, "Panel_Game", name); }
    engine::ui::Widget* item(const std::string& name) const { return under(room, "Panel_Item", name); }
    engine::ui::Widget* dot2() const { return under(room, "Panel_Location", "Img_Dot_2"); }
    // The current tool arrives 1.0 s after its step starts and rests on Img_Dot_2; `elapsed` of
    // those seconds have passed.
    engine::Vec2 waitForTool(double elapsed) {
        ItemWidget* tool = room->getCurrentTool();
        EXPECT_NE(tool, nullptr);
        if (!tool) return engine::Vec2();
        driver.advance(0.95 - elapsed);
        EXPECT_FALSE(tool->isEnabled()) << "the tool is still on its way";
        driver.advance(0.1);
        EXPECT_TRUE(tool->isEnabled());
        EXPECT_EQ(tool->_itemImage->getPosition(), dot2()->getPosition());
        return worldOf(tool->_itemImage);
    }
    // Rubs each target `moves` times from the tool's rest, waiting for it to fly home between rubs.
    void rubEach(const std::vector<engine::ui::Widget*>& targets, int moves, const engine::Vec2& rest) {
        for (engine::ui::Widget* t : targets) {
            rub(rest, worldOf(t), moves);
            driver.advance(0.7);
        }
    }
    std::vector<engine::ui::Widget*> named(const std::string& stem, int count, const std::string& panel = "Panel_Game") const {
        std::vector<engine::ui::Widget*> out;
        for (int n = 1; n <= count; ++n) out.push_back(under(room, panel, stem + std::to_string(n)));
        return out;
    }
    // Every report the hub got shows as its hot spot's touch; true when the spot is finished.
    bool spotFinished(const char* spot) const { return !hotSpot(spot)->isTouchEnabled(); }
    // Waits out the done voice's second and checks the report reaches the hub then, not before.
    void expectDoneReport(const char* spot) {
        EXPECT_EQ(narratorCount(), 1u) << "the step-finished voice";
        driver.advance(0.95);
        EXPECT_EQ(toilet->getSubForm(), room) << "the report comes 1 s after the end";
        driver.advance(0.1);
        EXPECT_EQ(toilet->getSubForm(), nullptr);
        EXPECT_TRUE(spotFinished(spot));
        driver.frames(1);
        EXPECT_EQ(gs->getCurrentSubFormID(), 0);
        // Only the kitchen sink and the flower pots mark the sub-module finished.
        EXPECT_FALSE(Player::getInstance()->_isCurrentSubModuleFinished);
    }
    bool indicatorAtOneOf(const std::vector<engine::ui::Widget*>& ws) const {
        if (!indicatorShown()) return false;
        for (engine::ui::Widget* w : ws)
            if (guide()->getIndicator()->getPosition() == worldOf(w)) return true;
        return false;
    }

    RoomForm* room = nullptr;
};

}  // namespace toilet_tests
