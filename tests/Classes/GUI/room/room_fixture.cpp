/*
 * Prepares each room test: the base game setup runs first, then the layout path and recorder are
 * added.
 */
#include "room_fixture.h"

namespace room_tests {

void RoomTest::SetUp() {
    GameTest::SetUp();
    engine::FileUtils::getInstance().addSearchPath("tests/Classes/GUI/room/data/step_room", true);
    recordLottery();
}

}  // namespace room_tests
