#include "rewards/rewards1_fixture.h"

#include "Entity/SoundList.h"
#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "framework/Player.h"

using namespace engine;

void Rewards1Test::SetUp() {
    EngineTest::SetUp();
    FileUtils::getInstance().addSearchPath("res", true);
    host = &TestHost::install();
    // These are static members, so values left by one test would otherwise reach the next.
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    SoundManage::getInstance()->setSoundOn(true);
    AudioEngine::getInstance().reset();
    // Stand-ins for the rooms; the celebration and the room lock come from the window table.
    WindowTable::restoreDefaults();
    // Accepts 20, 30 and so on up to 80, plus the two named windows; 25 and 90 are refused.
    // makeForm repeats the same condition, and the two must change together.
    WindowMakers::hasForm = [](int id) {
        return (id % 10 == 0 && id >= 20 && id <= 80) || id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_LOCK_MODULE;
    };
    WindowMakers::makeForm = [this](int id, int arg) -> Form* {
        if (id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_LOCK_MODULE) return WindowTable::make(id, arg);
        if (!(id % 10 == 0 && id >= 20 && id <= 80)) return nullptr;
        roomsMade.push_back(id);
        auto* f = new Rewards1StandIn(static_cast<WINDOW_ID>(id));
        f->init();
        // The pool owns the new form from here, so the receiver must retain it or add it to a
        // parent to keep it.
        f->autorelease();
        return f;
    };
}

void Rewards1Test::TearDown() {
    NotificationCenter::getInstance().removeAllObservers(this);
    Director::getInstance().reset();
    // makeForm captured this fixture, so it must not outlive it.
    WindowMakers::makeForm = nullptr;
    WindowMakers::hasForm = nullptr;
    WindowMakers::makeDailyTaskBoard = nullptr;
    WindowMakers::makeGotItemPopup = nullptr;
    EngineTest::TearDown();
}

void Rewards1Test::startGame() {
    Director::getInstance().runWithScene(GameScene::scene());
    driver.frames(1);
}

bool Rewards1Test::shown(const std::string& path) const {
    Node* n = driver.find(path);
    if (!n || !n->isRunning()) return false;
    // A visible node inside a hidden ancestor does not count as shown.
    for (Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

int Rewards1Test::coins() const { return Player::getInstance()->getCoins(); }

void Rewards1Test::setCoins(int value) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, value); }

int Rewards1Test::saved(SAVE_ID id) const { return SaveManage::getInstance()->getIntSave(id, 0); }

void Rewards1Test::adsOn(bool on) {
    KeyValueStore::getInstance().setBoolForKey(kSaveKeyIsShowAd, on);
    KeyValueStore::getInstance().flush();
}

std::vector<double> Rewards1Test::playTimes(int soundId) const {
    std::vector<double> out;
    const Sound* s = SoundList::getInstance()->getSoundByID(soundId);
    RecordingAudioBackend* rec = AudioEngine::getInstance().recording();
    if (!s || !rec) return out;
    const std::string file = s->soundFile();
    // Matches by file name, so sound ids that share a file are counted together.
    for (const auto& c : rec->calls())
        if (c.op == "playEffect" && c.file == file) out.push_back(c.time);
    return out;
}

int Rewards1Test::played(int soundId) const { return static_cast<int>(playTimes(soundId).size()); }

void Rewards1Test::countPosts(const std::string& name) {
    _posts[name];
    NotificationCenter::getInstance().addObserver(this, name, [this, name](Ref* o) {
        auto* boxed = dynamic_cast<Integer*>(o);
        // A post whose object is null or not an Integer is stored as -1, the same as a boxed -1.
        _posts[name].push_back({Clock::now(), boxed ? boxed->getValue() : -1});
    });
}

int Rewards1Test::posts(const std::string& name) const {
    auto it = _posts.find(name);
    return it == _posts.end() ? 0 : static_cast<int>(it->second.size());
}
