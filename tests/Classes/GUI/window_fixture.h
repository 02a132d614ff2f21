// The game's windows with a recorded task board in place of the real one.
#pragma once
#include "support/game_fixture.h"

class WindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        recordTaskBoards();
    }
};
