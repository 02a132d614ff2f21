/*
 * Puts the engine and the game's shared singletons into a known state before a test and undoes it
 * afterwards, with helpers to drive and inspect the game in between. The game asks for windows
 * through global hooks; the helpers fill these with lambdas that log the request in the fixture
 * and keep the latest callback for the test to fire. Those lambdas and the notification observers
 * hold the fixture's address, so they must be gone before it is destroyed. Sound queries read back
 * the recording audio backend's call list, and scene queries walk the running scene's node tree.
 */
#include "support/game_fixture.h"

#include <algorithm>

#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "Entity/SoundList.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "framework/Permission.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "framework/SoundManage.h"
#include "framework/UIManager.h"
#include "support/json_fixture.h"

using namespace engine;

namespace {
// Every window hook empty, as before the window table is installed at launch.
void clearWindowHooks() {
    WindowMakers::makeForm = nullptr;
    WindowMakers::hasForm = nullptr;
    WindowMakers::makeDailyTaskBoard = nullptr;
    WindowMakers::makeGotItemPopup = nullptr;
    RoomHooks::makeLottery = nullptr;
    RoomHooks::makePreview = nullptr;
}
}  // namespace

StandInForm* StandInForm::create(int id, int arg) {
    auto* f = new StandInForm(static_cast<WINDOW_ID>(id));
    f->arg = arg;
    if (!f->init()) {
        // Drops the reference that `new` gave, so a form whose init fails is not leaked; on
        // success autorelease hands that reference over, and the caller must retain the form or
        // add it to a parent to keep it.
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}

void GameTest::SetUp() {
    EngineTest::SetUp();
    game_tests::useShippedResources();
    host = &TestHost::install();
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    MiniGTools::getInstance()->resultCallback = nullptr;
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    SoundManage::getInstance()->setSoundOn(true);
    AudioEngine::getInstance().reset();  // a fresh recording, without the switch's own calls
    clearWindowHooks();
}

void GameTest::TearDown() {
    // Observers from countPosts are registered under this fixture and write into its maps, so they
    // have to go before the fixture does.
    NotificationCenter::getInstance().removeAllObservers(this);
    clearWindowHooks();
    MiniGTools::getInstance()->resultCallback = nullptr;
    MiniGTools::getInstance()->isShowAdLeaveGameHook = nullptr;  // a test may have set one over its locals
    closeLottery = nullptr;
    previewDone = nullptr;
    boardClose = nullptr;
    popups.clear();
    Director::getInstance().reset();
    EngineTest::TearDown();
    AudioEngine::getInstance().reset();
}

void GameTest::useWindowTable() { WindowTable::restoreDefaults(); }

void GameTest::provideWindows(std::set<int> ids) {
    // The hooks outlive this call, so they copy ids instead of referring to the parameter. A later
    // provideWindows or provideTableWindows replaces both hooks, so the id sets do not add up.
    WindowMakers::hasForm = [ids](int id) { return ids.count(id) > 0; };
    WindowMakers::makeForm = [this, ids](int id, int arg) -> Form* {
        if (!ids.count(id)) return nullptr;
        // Logged before the form is created, and after the id check: with ids {5}, a request for 7
        // returns null and leaves no entry.
        madeWindows.push_back({id, arg});
        return StandInForm::create(id, arg);
    };
}

void GameTest::provideTableWindows(std::set<int> ids) {
    // An id must be both listed and in the table to be reported as available. Windows made through
    // these hooks are not logged in madeWindows.
    WindowMakers::hasForm = [ids](int id) { return ids.count(id) > 0 && WindowTable::has(id); };
    WindowMakers::makeForm = [ids](int id, int arg) -> Form* {
        return ids.count(id) ? WindowTable::make(id, arg) : nullptr;
    };
}

void GameTest::recordLottery() {
    RoomHooks::makeLottery = [this](int module, std::function<void(Ref*)> onClose) -> Node* {
        lotteryModules.push_back(module);
        closeLottery = onClose;
        // Kept as a plain pointer without a reference, so lastLottery is usable only while the
        // game holds the node.
        lastLottery = Node::create();
        lastLottery->setName("Test_Lottery");
        return lastLottery;
    };
}

void GameTest::recordPreview() {
    RoomHooks::makePreview = [this](int windowId, std::function<void(Ref*)> onDone) -> Node* {
        previewWindows.push_back(windowId);
        previewDone = onDone;
        auto* n = Node::create();
        n->setName("Test_Preview");
        return n;
    };
}

void GameTest::recordGotItemPopups() {
    WindowMakers::makeGotItemPopup = [this](const std::string& picture, std::function<void()> onTap, int number) {
        Node* n = Node::create();
        n->setName("GotItemPopup");
        popups.push_back({picture, number, std::move(onTap), n});
        return n;
    };
}

void GameTest::recordTaskBoards() {
    WindowMakers::makeDailyTaskBoard = [this](std::function<void(bool)> onClose, Vec2) -> Node* {
        boardClose = std::move(onClose);
        ++boardsMade;
        return Node::create();
    };
}

void GameTest::closePreview() {
    ASSERT_TRUE(previewDone) << "no preview was opened";
    // The member is emptied before the call because the callback may open another preview, which
    // stores a new previewDone; clearing it afterwards would wipe that one.
    auto done = previewDone;
    previewDone = nullptr;
    done(nullptr);
}

GameScene* GameTest::startGame() {
    gs = GameScene::scene();
    Director::getInstance().runWithScene(gs);
    driver.frames(1);
    return gs;
}

Form* GameTest::openRoom(int windowId) {
    // The unlock comes before the window is requested. An id without a module row skips it and is
    // still opened.
    if (const Module* m = ItemList::getInstance()->getModuleByWindowID(windowId)) Permission::getInstance()->unlockModule(m->ID);
    // A remembered scene is reused only while it is the running one; otherwise a new scene is
    // started and given two frames first.
    if (!gs || gs != GameScene::running()) {
        gs = GameScene::scene();
        if (!gs) return nullptr;
        Director::getInstance().runWithScene(gs);
        driver.frames(2);
    }
    gs->showWinForm(windowId);
    if (windowId != WINDOW_ID_LAUNDRY_OUTSIDE) driver.advance(3.0);
    driver.frames(1);
    // Null means that another window is current after the wait, so callers should check the result
    // before using it.
    return gs->getCurrentForm() == windowId ? gs->getCurrentWindow() : nullptr;
}

HallForm* GameTest::hall() const { return dynamic_cast<HallForm*>(UIManager::getInstance()->findForm(WINDOW_ID_HALL)); }

NavMenuForm* GameTest::menu() const {
    return dynamic_cast<NavMenuForm*>(UIManager::getInstance()->findForm(WINDOW_ID_NAV_MENU));
}

UIGuideForm* GameTest::guide() const {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

bool GameTest::visible(const std::string& path) const { return visible(driver.find(path)); }

// Looks at visibility flags alone: a detached node, or one outside the screen, still counts as
// visible when its flags are set. Null counts as not visible.
bool GameTest::visible(const Node* node) {
    if (!node) return false;
    for (const Node* p = node; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

bool GameTest::shown(const std::string& path) const {
    Node* n = driver.find(path);
    return n && n->isRunning() && visible(path);
}

std::vector<AlertDialog*> GameTest::dialogs() const {
    std::vector<AlertDialog*> out;
    // Searches the scene's direct children; a dialog nested deeper is not found.
    if (Scene* s = Director::getInstance().getRunningScene())
        for (Node* c : s->getChildren())
            if (auto* d = dynamic_cast<AlertDialog*>(c)) out.push_back(d);
    return out;
}

bool GameTest::attached(const Node* node) {
    const Node* top = node;
    while (top && top->getParent()) top = top->getParent();
    // The scene itself counts as attached. Null gives false, and so does any node while no scene
    // is running.
    return top && top == Director::getInstance().getRunningScene();
}

Vec2 GameTest::worldOf(const Node* node) {
    // A node's position is in its parent's space, so the parent does the conversion; a node
    // without a parent has its position returned unchanged.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void GameTest::rub(const Vec2& from, const Vec2& over, int moves) {
    driver.press(from);
    driver.frames(1);
    for (int i = 0; i < moves; ++i) {
        // Even steps go left and odd ones right: with over.x = 100 and three moves the pointer
        // visits 90, 110 and 90, then is released at 100. A frame runs after each move so the game
        // can react to it separately.
        driver.move(Vec2(over.x + (i % 2 ? 10.f : -10.f), over.y));
        driver.frames(1);
    }
    driver.release(over);
    driver.frames(1);
}

int GameTest::starsOn(Node* node, int z) {
    int n = 0;
    for (Node* c : node->getChildren())
        if (dynamic_cast<ParticleSystem*>(c) && c->getLocalZOrder() == z) ++n;
    return n;
}

int GameTest::coins() const { return Player::getInstance()->getCoins(); }

// Writes the save entry directly, without going through Player, which coins() reads from.
void GameTest::setCoins(int value) { SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, value); }

int GameTest::saved(SAVE_ID id) const { return SaveManage::getInstance()->getIntSave(id, 0); }

void GameTest::adsOn(bool on) {
    KeyValueStore::getInstance().setBoolForKey(kSaveKeyIsShowAd, on);
    KeyValueStore::getInstance().flush();
}

std::vector<std::string> GameTest::calls() const {
    auto* rec = AudioEngine::getInstance().recording();
    // Without a recording backend the list is empty, which looks the same as no calls made.
    return rec ? rec->callStrings() : std::vector<std::string>{};
}

std::vector<std::string> GameTest::effectsPlayed() const {
    auto* rec = AudioEngine::getInstance().recording();
    return rec ? rec->effectsPlayed() : std::vector<std::string>{};
}

size_t GameTest::countEffect(const std::string& fragment) const {
    size_t n = 0;
    // Adds one per matching play, however often the fragment occurs in that file name.
    for (const auto& e : effectsPlayed()) n += e.find(fragment) != std::string::npos;
    return n;
}

// The first table row naming the file wins. If two ids share a file, soundsPlayed and countSound
// credit the first, while playTimes compares files and so reports the plays for both.
int GameTest::soundIdOf(const std::string& file) {
    for (const Sound* s : SoundList::getInstance()->getAllSounds())
        if (s->soundFile() == file) return s->SoundID;
    return 0;
}

std::vector<int> GameTest::soundsPlayed() const {
    std::vector<int> out;
    auto* rec = AudioEngine::getInstance().recording();
    if (!rec) return out;
    for (const auto& c : rec->calls())
        if (c.op == "playEffect") out.push_back(soundIdOf(c.file));
    return out;
}

int GameTest::countSound(int id) const {
    int n = 0;
    for (int s : soundsPlayed()) n += s == id;
    return n;
}

void GameTest::clearSounds() {
    // Empties the whole call list, so calls, played, playTimes and isLoopRunning also forget what
    // came before; a loop started earlier no longer counts as running.
    if (auto* rec = AudioEngine::getInstance().recording()) rec->clearCalls();
}

std::vector<double> GameTest::playTimes(int soundId) const {
    std::vector<double> out;
    const Sound* s = SoundList::getInstance()->getSoundByID(soundId);
    RecordingAudioBackend* rec = AudioEngine::getInstance().recording();
    if (!s || !rec) return out;
    const std::string file = s->soundFile();
    for (const auto& c : rec->calls())
        if (c.op == "playEffect" && c.file == file) out.push_back(c.time);
    return out;
}

bool GameTest::isLoopRunning(const std::string& fragment) const {
    const auto c = calls();
    // Searches backwards for the latest matching play, which alone decides: a later unlooped play
    // of the same effect gives false even if an earlier loop has not been stopped.
    auto play = std::find_if(c.rbegin(), c.rend(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos;
    });
    if (play == c.rend() || play->find("loop=1") == std::string::npos) return false;
    // The handle runs from '#' up to, but not including, the first ')'. A play text with "#7"
    // there is therefore ended by "stopEffect(#7)".
    const std::string handle = play->substr(play->find('#'), play->find(')') - play->find('#'));
    // base() of a reverse iterator points one past the element found, so the scan starts with the
    // call right after the play and ignores earlier stops.
    for (auto it = play.base(); it != c.end(); ++it)
        if (*it == "stopAllEffects()" || *it == "stopEffect(" + handle + ")") return false;
    return true;
}

void GameTest::countPosts(const std::string& name) {
    // Creates empty entries at once, so a test finds both lists even when nothing is posted.
    postTimes[name];
    postValues[name];
    NotificationCenter::getInstance().addObserver(this, name, [this, name](Ref* o) {
        auto* boxed = dynamic_cast<Integer*>(o);
        postTimes[name].push_back(Clock::now());
        // A payload that is not an Integer is also stored as -1, so that value does not prove that
        // nothing was sent. Both lists grow together, so the same index describes the same post.
        postValues[name].push_back(boxed ? boxed->getValue() : -1);
    });
}

int GameTest::posts(const std::string& name) const {
    // Uses find so that asking adds no entry; a name that was not passed to countPosts gives 0,
    // just like one with no posts.
    auto it = postTimes.find(name);
    return it == postTimes.end() ? 0 : static_cast<int>(it->second.size());
}
