// The game's windows with a recorded task board in place of the real one; and the game with the real
// pop-ups, room lock and task board over stand-in rooms.
#pragma once
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "support/game_fixture.h"

class WindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        recordTaskBoards();
    }
};

// The pop-up windows, the room lock, the unlock window and the task board from the window table;
// the rooms and the celebration stand in.
class PopUpWindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WindowTable::restoreDefaults();
        WindowMakers::hasForm = [](int id) { return isStandIn(id) || WindowTable::has(id); };
        WindowMakers::makeForm = [](int id, int arg) -> Form* {
            return isStandIn(id) ? StandInForm::create(id, arg) : WindowTable::make(id, arg);
        };
    }
    static bool isStandIn(int id) {
        return id == WINDOW_ID_PARLOUR || id == WINDOW_ID_KITCHEN || id == WINDOW_ID_CELEBRATE;
    }
    // The window of the id registered now, when it is on the running scene.
    Form* shownWindow(int id) const {
        Form* f = UIManager::getInstance()->findForm(static_cast<WINDOW_ID>(id));
        return f && attached(f) ? f : nullptr;
    }
};
