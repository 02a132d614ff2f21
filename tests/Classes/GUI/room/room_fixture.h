// Rooms played headless: the game fixture with the small test room's layout on the search path
// and the lottery replaced by a recorder (no room preview).
#pragma once
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/RoomForm.h"
#include "support/game_fixture.h"

namespace room_tests {

class RoomTest : public GameTest {
protected:
    void SetUp() override;
};

}  // namespace room_tests
