/*
 * Puts the engine, the recording host and the hall's class-wide state into a known condition
 * before each window test and drops the scene afterwards. A test changes saves first, then calls
 * startGame(), and finds windows through UIManager or nodes by path.
 */
#include "scenarios/window_fixture.h"

#include <cstdlib>

using namespace engine;

void WindowTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::getInstance().addSearchPath("res", true);
    // Installed after the base set-up, which resets the host bridge and would remove it again.
    host = &TestHost::install();
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    MiniGTools::getInstance()->resultCallback = nullptr;
    SoundManage::getInstance()->setSoundOn(true);
    // Comes after the sound switch, so the recording starts without any calls the switch made.
    AudioEngine::getInstance().reset();
}

void WindowTest::TearDown() {
    Director::getInstance().reset();
    EngineTest::TearDown();
}

GameScene* WindowTest::startGame() {
    GameScene* gs = GameScene::scene();
    Director::getInstance().runWithScene(gs);
    driver.frames(1);
    return gs;
}

HallForm* WindowTest::hall() const {
    // Null both when the window is not open and when the form under this id is of another type.
    return dynamic_cast<HallForm*>(UIManager::getInstance()->findForm(WINDOW_ID_HALL));
}
NavMenuForm* WindowTest::menu() const {
    return dynamic_cast<NavMenuForm*>(UIManager::getInstance()->findForm(WINDOW_ID_NAV_MENU));
}
UIGuideForm* WindowTest::guide() const {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

bool WindowTest::visible(const std::string& path) const {
    Node* n = driver.find(path);
    return n && ui::Widget::create() && [&] {
        // One hidden parent is enough to hide the node, so the whole chain up to the scene is
        // checked.
        for (Node* p = n; p; p = p->getParent())
            if (!p->isVisible()) return false;
        return true;
    }();
}

void WindowTest::adsOn(bool on) {
    KeyValueStore::getInstance().setBoolForKey(kSaveKeyIsShowAd, on);
    KeyValueStore::getInstance().flush();
}

std::string WindowTest::outputPath(const std::string& name) {
    const char* dir = std::getenv("DUSTERKIN_BUILD_DIR");
    std::string base = dir ? dir : ".";
    base += "/test_outputs";
    FileUtils::makeDirectories(base);
    // With the build folder /b and the name hall.png this gives /b/test_outputs/hall.png.
    return base + "/" + name;
}

int WindowTest::saved(SAVE_ID id) const { return SaveManage::getInstance()->getIntSave(id, 0); }
