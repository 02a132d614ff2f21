// The kitchen, its sink, the laundry and the clothes line played headless inside a game scene with
// every real window, the room preview and the lottery replaced by recorders.
#pragma once
#include <string>

#include "GUI/Item/ItemWidget.h"
#include "support/game_fixture.h"

namespace kitchen_tests {

class KitchenRoomsTest : public GameTest {
protected:
    void SetUp() override;

    // Runs a new game scene and switches it to the room (openRoom).
    Form* enterRoom(int windowId) {
        gs = nullptr;
        return openRoom(windowId);
    }

    // A widget under the named panel of `root` (the current window when null).
    engine::ui::Widget* under(const std::string& panel, const std::string& name, engine::Node* root = nullptr) const;
    engine::ui::Widget* item(const std::string& name, engine::Node* root = nullptr) const {
        return under("Panel_Item", name, root);
    }
    engine::ui::Widget* game(const std::string& name, engine::Node* root = nullptr) const {
        return under("Panel_Game", name, root);
    }
    UIGuideForm* guide() const { return gs ? gs->getGuideForm() : nullptr; }
};

}  // namespace kitchen_tests
