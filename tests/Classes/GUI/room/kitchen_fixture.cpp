/*
 * Installs the window table, replaces the lottery and the preview with recorders, and finds
 * widgets in two steps, panel first, giving null when scene, panel or widget is absent.
 */
#include "kitchen_fixture.h"

#include "GUI/WindowTable.h"

namespace kitchen_tests {

void KitchenRoomsTest::SetUp() {
    GameTest::SetUp();
    WindowTable::install();
    recordLottery();
    recordPreview();
}

engine::ui::Widget* KitchenRoomsTest::under(const std::string& panel, const std::string& name, engine::Node* root) const {
    if (!root) root = gs ? gs->getCurrentWindow() : nullptr;
    engine::ui::Widget* p = root ? Form::getChildWidgetByName(root, panel) : nullptr;
    return p ? Form::getChildWidgetByName(p, name) : nullptr;
}

}  // namespace kitchen_tests
