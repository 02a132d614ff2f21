#include "support/game_fixture.h"

#include "GUI/WindowMakers.h"

using namespace engine;

void WindowTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::getInstance().addSearchPath("res", true);
    host = &TestHost::install();
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    MiniGTools::getInstance()->resultCallback = nullptr;
    SoundManage::getInstance()->setSoundOn(true);
    AudioEngine::getInstance().reset();
    WindowMakers::makeDailyTaskBoard = [this](std::function<void(bool)> onClose, Vec2) -> Node* {
        boardClose = std::move(onClose);
        ++boardsMade;
        return Node::create();
    };
}

StandInForm* StandInForm::create(int id, int arg) {
    auto* f = new StandInForm(static_cast<WINDOW_ID>(id));
    f->arg = arg;
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}

void WindowTest::provideWindows(std::set<int> ids) {
    WindowMakers::hasForm = [ids](int id) { return ids.count(id) > 0; };
    WindowMakers::makeForm = [this, ids](int id, int arg) -> Form* {
        if (!ids.count(id)) return nullptr;
        madeWindows.push_back({id, arg});
        return StandInForm::create(id, arg);
    };
}

void WindowTest::countPosts(const std::string& name) {
    postTimes[name];
    NotificationCenter::getInstance().addObserver(this, name,
                                                  [this, name](Ref*) { postTimes[name].push_back(Clock::now()); });
}

int WindowTest::posts(const std::string& name) const {
    auto it = postTimes.find(name);
    return it == postTimes.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<AlertDialog*> WindowTest::dialogs() const {
    std::vector<AlertDialog*> out;
    if (Scene* s = Director::getInstance().getRunningScene())
        for (Node* c : s->getChildren())
            if (auto* d = dynamic_cast<AlertDialog*>(c)) out.push_back(d);
    return out;
}

void WindowTest::TearDown() {
    NotificationCenter::getInstance().removeAllObservers(this);
    WindowMakers::makeForm = nullptr;
    WindowMakers::hasForm = nullptr;
    WindowMakers::makeDailyTaskBoard = nullptr;
    WindowMakers::makeGotItemPopup = nullptr;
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
    if (!n) return false;
    for (Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

void WindowTest::adsOn(bool on) {
    KeyValueStore::getInstance().setBoolForKey(kSaveKeyIsShowAd, on);
    KeyValueStore::getInstance().flush();
}

std::string WindowTest::outputPath(const std::string& name) { return testing_support::picturePath(name); }

int WindowTest::saved(SAVE_ID id) const { return SaveManage::getInstance()->getIntSave(id, 0); }
