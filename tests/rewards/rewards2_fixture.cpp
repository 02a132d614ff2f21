/*
 * Runs reward window tests in a real game scene where only five window kinds can be made and the
 * got-item popup is replaced by a plain node. Each popup request is kept in popups with its tap
 * closure, so a test can inspect it and run the tap itself. Sounds come from the recording audio
 * backend and notifications from per-name counters, and TearDown undoes the global hooks.
 */
#include "rewards/rewards2_fixture.h"

#include "Entity/SoundList.h"
#include "GUI/HallForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"

using namespace engine;

namespace rewards2_tests {

// Both hasForm and makeForm ask this function, so a window is reported as available exactly when a
// request for it is passed on to the table.
bool rewardWindowOnly(int id) {
    switch (id) {
        case WINDOW_ID_REWARD:
        case WINDOW_ID_PHOTO:
        case WINDOW_ID_PAY_CHECK:
        case WINDOW_ID_VIDEO_REWARD:
        case WINDOW_ID_VIDEO_GET_GIFT: return true;
        default: return false;
    }
}

void RewardWindowTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::getInstance().addSearchPath("res", true);
    host = &TestHost::install();
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    // The callback sits on a shared singleton, so one left by an earlier test could fire in this
    // one.
    MiniGTools::getInstance()->resultCallback = nullptr;
    SoundManage::getInstance()->setSoundOn(true);
    AudioEngine::getInstance().reset();
    // Only the earn-coins, photo, gate, video gift and gift box windows, from the window table.
    WindowMakers::makeForm = [](int id, int arg) -> Form* {
        return rewardWindowOnly(id) ? WindowTable::make(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [](int id) { return rewardWindowOnly(id); };
    WindowMakers::makeGotItemPopup = [this](const std::string& picture, std::function<void()> onTap, int number) {
        Node* n = Node::create();
        n->setName("GotItemPopup");
        // The closure is moved into the record and not run here; nothing happens on a tap until a
        // test calls it.
        popups.push_back({picture, number, std::move(onTap), n});
        return n;
    };
}

void RewardWindowTest::TearDown() {
    NotificationCenter::getInstance().removeAllObservers(this);
    WindowMakers::makeForm = nullptr;
    WindowMakers::hasForm = nullptr;
    WindowMakers::makeGotItemPopup = nullptr;
    // The stored tap closures are dropped before the director resets, while the scene they may
    // refer to is still there.
    popups.clear();
    Director::getInstance().reset();
    EngineTest::TearDown();
}

GameScene* RewardWindowTest::startGame() {
    GameScene* gs = GameScene::scene();
    Director::getInstance().runWithScene(gs);
    driver.frames(1);
    return gs;
}

// Returns the first listed sound with this file, or 0 when none has it.
int RewardWindowTest::soundIdOf(const std::string& file) {
    for (const Sound* s : SoundList::getInstance()->getAllSounds())
        if (s->soundFile() == file) return s->SoundID;
    return 0;
}

std::vector<int> RewardWindowTest::soundsPlayed() const {
    std::vector<int> out;
    auto* rec = AudioEngine::getInstance().recording();
    if (!rec) return out;
    for (const auto& c : rec->calls())
        if (c.op == "playEffect") out.push_back(soundIdOf(c.file));
    return out;
}

int RewardWindowTest::countSound(int id) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (int s : soundsPlayed()) n += s == id;
    return n;
}

void RewardWindowTest::clearSounds() {
    if (auto* rec = AudioEngine::getInstance().recording()) rec->clearCalls();
}

void RewardWindowTest::countPosts(const std::string& name) {
    postCounts[name];
    NotificationCenter::getInstance().addObserver(this, name, [this, name](Ref*) { ++postCounts[name]; });
}

int RewardWindowTest::posts(const std::string& name) const {
    auto it = postCounts.find(name);
    return it == postCounts.end() ? 0 : it->second;
}

int RewardWindowTest::coins() const { return Player::getInstance()->getCoins(); }

void RewardWindowTest::setCoins(int n) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, n); }

// Looks only at direct children of the running scene; a dialog nested deeper is not found.
std::vector<int> RewardWindowTest::dialogs() const {
    std::vector<int> out;
    if (Scene* s = Director::getInstance().getRunningScene())
        for (Node* c : s->getChildren())
            if (auto* d = dynamic_cast<AlertDialog*>(c)) out.push_back(d->getMsgID());
    return out;
}

// Climbs to the topmost ancestor and compares it with the running scene, so a node in a removed
// subtree gives false. The null check on top also keeps a null node from matching when no scene
// runs.
bool RewardWindowTest::attached(const Node* node) {
    const Node* top = node;
    while (top && top->getParent()) top = top->getParent();
    return top && top == Director::getInstance().getRunningScene();
}

}  // namespace rewards2_tests
