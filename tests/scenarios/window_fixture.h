// Shared set-up of the window scenario tests: a fresh engine, a recording host with the host
// contract, sound on, the hall's class-wide state cleared, and a driver.
#pragma once
#include <string>

#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "engine/test_host.h"
#include "engine/testing/driver.h"
#include "minigame/MiniGTools.h"
#include "support/engine_fixture.h"

class WindowTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a new game scene (the hall opens at once) and lets one frame pass.
    GameScene* startGame();
    GameScene* gameScene() const { return GameScene::running(); }
    HallForm* hall() const;
    NavMenuForm* menu() const;
    UIGuideForm* guide() const;
    // The first node of the name under the running scene, null when none.
    engine::Node* find(const std::string& path) const { return driver.find(path); }
    bool visible(const std::string& path) const;
    // Calls of a host method so far.
    size_t calls(const std::string& method) const { return host->callCount(method); }
    void adsOn(bool on);
    // Where screenshots for a person to look at are written.
    static std::string outputPath(const std::string& name);
    int saved(SAVE_ID id) const;

    engine::testing::Driver driver;
    engine::TestHost* host = nullptr;
};
