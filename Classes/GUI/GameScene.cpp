/*
 * Keeps one current window in the scene of play and swaps it for another by id. A switch clears
 * away questions, pop-ups, the old window and the room lock, then either builds the new window at
 * once or puts a loading screen in its place, whose timer calls finishLoading to build it.
 * _currentFormID carries the wanted id across that wait, while _currentForm holds the loading
 * screen. WindowAsker lets delayed code check that the window it acts for is still in front before
 * it opens something over it.
 */
#include "GUI/GameScene.h"

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/HallForm.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIDialogForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"

using namespace engine;

namespace {
struct SwitchRow {
    int id;
    bool bannerShown;
    bool popAd;
};
// The windows the game scene switches to, with their banner and pop-up advertisement.
const SwitchRow kSwitchTable[] = {{6, true, false},  {16, true, false}, {20, false, true}, {30, true, false},
                                  {40, true, false}, {50, true, false}, {60, true, false}, {70, true, false},
                                  {71, true, false}, {80, false, false}};

// Null means the id has no row. canBuildWindow refuses such an id and finishLoading stops on it,
// so a new window needs a row here as well as a maker.
const SwitchRow* rowOf(int id) {
    for (const auto& r : kSwitchTable)
        if (r.id == id) return &r;
    return nullptr;
}

bool isQuestion(const Node* n) { return dynamic_cast<const AlertDialog*>(n) || dynamic_cast<const UIDialogForm*>(n); }

// Takes the field by reference so that it is null once the window is gone; the fields are raw
// pointers and would otherwise dangle. A null field is left as it is.
void removeWithCleanup(Form*& f) {
    if (!f) return;
    f->removeFromParentAndCleanup(true);
    f = nullptr;
}
}  // namespace

GameScene* GameScene::scene() {
    auto* s = new GameScene();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

GameScene* GameScene::running() { return dynamic_cast<GameScene*>(Director::getInstance().getRunningScene()); }

GameScene::~GameScene() = default;

bool GameScene::init() {
    if (!Scene::init()) return false;
    // The guide and the menu must stand before showWinForm opens the hall below, because
    // finishLoading sets both up for the new window. If either fails to initialise, its field
    // stays null and the scene runs without it, hence the null checks around them.
    _guideForm = new UIGuideForm();
    if (_guideForm->init()) {
        _guideForm->autorelease();
        addChild(_guideForm, 2);
    } else {
        _guideForm->release();
        _guideForm = nullptr;
    }
    _navForm = new NavMenuForm();
    if (_navForm->init()) {
        _navForm->autorelease();
        addChild(_navForm, 3);
    } else {
        _navForm->release();
        _navForm = nullptr;
    }
    showWinForm(WINDOW_ID_HALL);
    return true;
}

bool GameScene::canBuildWindow(int id) {
    if (!rowOf(id)) return false;
    return id == WINDOW_ID_HALL || WindowMakers::has(id);
}

Form* GameScene::buildWindow(int id) {
    // The hall is always the registry's own; other ids go through WindowMakers, which tests may stand in for.
    if (id == WINDOW_ID_HALL) return WindowTable::make(WINDOW_ID_HALL);
    return WindowMakers::make(id);
}

// An id of -1 or above 84 is dropped silently, and an id without a row or maker is dropped with a
// log line. In both cases the old window stays untouched.
void GameScene::showWinForm(int id) {
    if (id == -1 || id > 84) return;
    // Nothing is torn down for a window the game cannot build.
    if (!canBuildWindow(id)) {
        log("GameScene::showWinForm: window %d is not available", id);
        return;
    }
    SoundManage::getInstance()->stopSound();
    // The pending mark ends here, but isSwitchPending stays true during a loading screen because
    // it also looks at the type of _currentForm.
    _switchPending = false;
    removeQuestions();
    // Pop-ups are dismissed while the window they were opened over still exists, so they settle
    // before it is removed.
    closePopUps();
    removeWithCleanup(_currentForm);
    removeWithCleanup(_lockForm);
    // Set before the branch because finishLoading takes no id and reads this field. During the
    // loading screen getCurrentForm therefore already reports the window to come.
    _currentFormID = static_cast<WINDOW_ID>(id);
    if (id == WINDOW_ID_HALL || id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_LAUNDRY_OUTSIDE) {
        finishLoading();
        return;
    }
    if (auto* loading = GameSceneLoadingForm::create()) {
        _currentForm = loading;
        addChild(loading, 1);
    }
    if (_guideForm) _guideForm->setVisible(false);
    if (_navForm) _navForm->setVisible(false);
}

// Runs directly from showWinForm or from the loading screen's timer. In the second case the first
// removal takes away the loading screen that made the call.
void GameScene::finishLoading() {
    if (_guideForm) _guideForm->setVisible(true);
    if (_navForm) _navForm->setVisible(true);
    removeWithCleanup(_currentForm);
    _isShowPopAd = false;
    const int id = _currentFormID;
    const SwitchRow* row = rowOf(id);
    if (!row) return;
    // The build may give null; the menu, guide and banner are still set for the id, and the steps
    // that need the window check for it.
    _currentForm = buildWindow(id);
    if (id != WINDOW_ID_CELEBRATE && _navForm) _navForm->showAdPanelWith(0);
    if (row->popAd) _isShowPopAd = true;
    if (_currentForm) addChild(_currentForm, 1);
    if (_navForm) {
        if (id == WINDOW_ID_HALL) {
            _navForm->showHallMenu();
            SoundManage::getInstance()->playMusic(2);
        } else if (id == WINDOW_ID_CELEBRATE || id == WINDOW_ID_STUDY_ROOM) {
            _navForm->showNoneMenu();
        } else {
            _navForm->showGameMenu();
        }
    }
    if (_guideForm) _guideForm->autoHideGuide();
    if (_isShowPopAd && _currentForm) _currentForm->showPopAD();
    if (row->bannerShown)
        KivSDK::getInstance()->showBannerAD();
    else
        KivSDK::getInstance()->hideBannerAD();
    // A module that has to be unlocked and lacks its permission gets the lock over its freshly
    // opened window.
    const Module* m = ItemList::getInstance()->getModuleByWindowID(id);
    if (m && m->IsUnlock && !Permission::getInstance()->getModulePermission(m->ID)) addLockForm();
}

void GameScene::addLockForm() {
    removeWithCleanup(_lockForm);
    // The maker is also given the id of the window being locked. Order 4 puts the lock above the
    // menu at 3 and below pop-up windows at 10.
    Form* lock = WindowMakers::make(WINDOW_ID_LOCK_MODULE, _currentFormID);
    if (!lock) return;
    _lockForm = lock;
    addChild(lock, 4);
}

void GameScene::removeLockForm() { removeWithCleanup(_lockForm); }

void GameScene::addPopLayer(Node* node, int z) {
    if (node) addChild(node, z);
}

bool GameScene::addPopUpWindow(Node* window) {
    if (!window) return false;
    if (GameScene* gs = GameScene::running()) {
        gs->addPopLayer(window, 10);
        return true;
    }
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) {
        log("no running scene for a pop-up window");
        return false;
    }
    log("pop-up window shown over a scene that is not the game");
    s->addChild(window, 10);
    return true;
}

void GameScene::removeQuestions() {
    // Gathered first and removed afterwards, since removal changes the child list being walked.
    // The RefPtr keeps each dialog alive until its turn.
    std::vector<RefPtr<Node>> questions;
    for (Node* c : getChildren())
        if (isQuestion(c)) questions.emplace_back(c);
    for (auto& q : questions) q->removeFromParentAndCleanup(true);
}

// Pop-ups are recognised by exclusion: a Form child that is not one of the four windows the scene
// tracks and not a question. There is no separate list to keep in step.
std::vector<Form*> GameScene::popUpWindows() const {
    std::vector<Form*> out;
    for (Node* c : getChildren()) {
        auto* f = dynamic_cast<Form*>(c);
        if (f && f != _currentForm && f != _guideForm && f != _navForm && f != _lockForm && !isQuestion(f))
            out.push_back(f);
    }
    return out;
}

void GameScene::closePopUps() {
    if (_navForm) _navForm->clearPopLayer();
    // Held by RefPtr because one dismiss() may remove other children, or the window itself, while
    // the loop is still running.
    std::vector<RefPtr<Form>> popUps;
    for (Form* f : popUpWindows()) popUps.emplace_back(f);
    for (auto& f : popUps) f->dismiss();
}

bool GameScene::hasPopUp() const {
    return hasQuestion() || !popUpWindows().empty() || (_navForm && _navForm->getPopLayer());
}

bool GameScene::hasQuestion() const {
    for (Node* c : getChildren())
        if (isQuestion(c)) return true;
    return false;
}

bool GameScene::isSwitchPending() const {
    return _switchPending || dynamic_cast<GameSceneLoadingForm*>(_currentForm) != nullptr;
}

void GameScene::hideMenu() {
    if (_navForm) _navForm->setVisible(false);
}

void GameScene::showMenu() {
    if (_navForm) _navForm->setVisible(true);
}

void GameScene::delaySendNotification(const std::string& name) {
    _notificationName = name;
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                   NotificationCenter::getInstance().postNotification(_notificationName);
                               })));
}

WindowAsker WindowAsker::current() {
    WindowAsker a;
    // The RefPtr keeps the window's memory from being reused, so the later pointer comparison
    // cannot mistake a new window for the one that asked.
    if (GameScene* gs = GameScene::running()) a._window = gs->getCurrentWindow();
    return a;
}

bool WindowAsker::isStillCurrent() const {
    GameScene* gs = GameScene::running();
    return gs && _window && gs->getCurrentWindow() == _window.get() && !gs->isSwitchPending();
}

GameScene* WindowAsker::sceneToOpenOn(const char* what) const {
    if (!isStillCurrent()) {
        log("%s: the window that asked for it is left or leaving; it stays shut", what);
        return nullptr;
    }
    GameScene* gs = GameScene::running();
    // The asker can still be current and yet be covered, so this is a second test. The running
    // scene is known to be a GameScene once isStillCurrent() has passed.
    if (gs->hasPopUp()) {
        log("%s: another window covers the one that asked for it; it stays shut", what);
        return nullptr;
    }
    return gs;
}

// ---------------------------------------------------------------------------------------------------

GameSceneLoadingForm* GameSceneLoadingForm::create() {
    return createInitialised<GameSceneLoadingForm>();
}

Scene* GameSceneLoadingForm::scene() {
    Scene* s = Scene::create();
    if (auto* f = create()) s->addChild(f);
    return s;
}

// Resource group 2 is loaded before init() reads the layout and is released by the destructor, so
// it lives as long as this window.
GameSceneLoadingForm::GameSceneLoadingForm() : Form(WINDOW_ID_GAME_SCENE_LOADING) {
    ResourceManager::getInstance()->loadResourceByScene(2);
}

GameSceneLoadingForm::~GameSceneLoadingForm() { ResourceManager::getInstance()->removeResourceByScene(2, true); }

bool GameSceneLoadingForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void GameSceneLoadingForm::createUI() {
    _rootNode = LayoutReader::createNode("ui/UI_Loading.csb");
    addChild(_rootNode, 1);
    auto* tl = Timeline::createFromFile("ui/UI_Loading.csb");
    tl->play("aniLoading", true);
    _rootNode->runAction(tl);
    log("LOADING_TIME=%f", kLoadingTime);
    // The fixed delay alone ends the loading screen; no loading progress is measured.
    delayExecute(this, kLoadingTime, [this] { onTimer(); });
    Node* icon = _rootNode->getChildByName("Img_Icon");
    if (!icon) log("window %d: widget Img_Icon not found", _windowID);
    if (KivSDK::getInstance()->haveNativeAd()) {
        KivSDK::getInstance()->showNativeAdForLoading();
        // Makes room for the native ad: the icon is halved and moved to a quarter of the height,
        // for example to y = 320 in a window 1280 high.
        if (icon) {
            icon->setScale(0.5f);
            icon->setPositionY(getContentSize().height * 0.25f);
        }
    }
}

void GameSceneLoadingForm::onTimer() {
    KivSDK::getInstance()->hideNativeAd();
    // Must stay the last step, as finishLoading removes this window. In a scene that is not a
    // GameScene nothing follows the loading screen.
    if (auto* gs = dynamic_cast<GameScene*>(getScene())) gs->finishLoading();
}
