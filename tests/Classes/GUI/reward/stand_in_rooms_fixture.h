// The reward windows over the game scene: the game fixture with the window table's windows, and
// stand-ins for the rooms (recorded in roomsMade).
#pragma once
#include <vector>

#include "GUI/Form.h"
#include "support/game_fixture.h"

// A room window, standing in for it.
class StandInRoom : public Form {
public:
    explicit StandInRoom(WINDOW_ID id) : Form(id) {}
};

class StandInRoomsTest : public GameTest {
protected:
    void SetUp() override;

    std::vector<int> roomsMade;
};
