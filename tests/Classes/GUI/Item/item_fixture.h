// The game fixture with a small room for item tests: targets above, tools on a shelf below, driven by the headless
// driver. Every callback of an item writes a line to `events`.
#pragma once
#include <string>
#include <vector>

#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

namespace item_tests {

class ItemRoomTest : public GameTest {
protected:
    void SetUp() override;

    engine::ui::Widget* widget(const std::string& name) const;
    // Makes the item over the named image and records its callbacks.
    ItemWidget* makeItem(const std::string& image, int itemId, EGameItemType type = GAME_ITEM_NORMAL,
                         const std::string& normal = "", const std::string& touch = "");
    void record(ItemWidget* item);
    // Events without the drag moves.
    std::vector<std::string> eventsWithoutMoves() const;

    engine::Scene* scene = nullptr;
    engine::Node* room = nullptr;
    std::vector<std::string> events;
    std::string _sounds;  // folder of stand-in sound files
};

}  // namespace item_tests
