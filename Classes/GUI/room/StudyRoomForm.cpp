/*
 * Runs the study room, where toys whose parts are all collected can be repaired and where two
 * buttons earn coins through the mini games and a reward video. The first entry builds the shelves
 * from the toy list, and each later change is written to the key-value store and then shown by
 * refreshing every shelf from it. A toy is complete when each of its part flags is set, and
 * repaired when the flag under its own key is set. The guide hint depends on the game day and a
 * saved flag for each step; it is hidden before an action starts and run again when that action
 * ends.
 */
#include "GUI/room/StudyRoomForm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/ToyRepairForm.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
constexpr int kSoundButton = 11;
constexpr int kSoundToyRepaired = 14;
constexpr int kSoundOpenRepair = 15;
constexpr int kMsgNoVideo = 5;
constexpr float kButtonDelay = 0.5f;
constexpr float kAfterMiniGames = 1.0f;
constexpr float kPopupDelay = 1.0f;

void postRefresh() { NotificationCenter::getInstance().postNotification("ENotify_Refresh"); }

// Null when the menu is not open or the form found is of another type, so callers test it before
// use.
NavMenuForm* navMenu() { return dynamic_cast<NavMenuForm*>(UIManager::getInstance()->findForm(WINDOW_ID_NAV_MENU)); }
}  // namespace

// The video listener lives as long as the room: added here and taken off in the destructor.
StudyRoomForm::StudyRoomForm() : Form(WINDOW_ID_STUDY_ROOM) { addVideoListener(); }

StudyRoomForm::~StudyRoomForm() {
    removeVideoListener();
    ResourceManager::getInstance()->delayClearMemory();
}

bool StudyRoomForm::init() { return Form::init(); }

void StudyRoomForm::onEnter() {
    Form::onEnter();
    // A later entry (back from the mini games) keeps the room; the result handler runs the guide.
    if (_isUICreated) return;
    createUI();
    _isUICreated = true;
    delayExecute(this, 0.5f, [this] { guideRun(); });
}

// Parts count from 0 in the key, so part 2 of a toy with key "car" gives "car_2". Readers and
// writers of the flag must build the same text; anything beyond 159 characters is cut.
std::string StudyRoomForm::partFlagKey(const Toy* toy, int part) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s_%d", toy->Key.c_str(), part);
    return buf;
}

// One missing part flag is enough for false. A toy with no chips passes the loop untouched and
// counts as complete, while a null toy does not.
bool StudyRoomForm::isToyComplete(const Toy* toy) {
    if (!toy) return false;
    auto& store = KeyValueStore::getInstance();
    for (int j = 0; j < toy->Chips; ++j)
        if (!store.getBoolForKey(partFlagKey(toy, j), false)) return false;
    return true;
}

// Separate from being complete: this flag is set only when a repair reports success. A toy with an
// empty key never counts as repaired.
bool StudyRoomForm::isToyRepaired(const Toy* toy) {
    return toy && !toy->Key.empty() && KeyValueStore::getInstance().getBoolForKey(toy->Key, false);
}

void StudyRoomForm::createUI() {
    _rootWidget = LayoutReader::createNode(kLayoutFile);
    addChild(_rootWidget);
    GTools* tools = GTools::getInstance();
    tools->setWidgetZOrder(_rootWidget, "Img_Bg", 0);
    tools->setWidgetZOrder(_rootWidget, "Panel_Game", 10);
    tools->setWidgetZOrder(_rootWidget, "Panel_Item", 20);
    tools->setWidgetZOrder(_rootWidget, "Panel_Tools", 90);
    tools->setWidgetZOrder(_rootWidget, "Panel_Hero", 99);

    if (ui::Widget* exit = findWidget(_rootWidget, "Img_Exit")) {
        exit->setTouchEnabled(true);
        exit->addTouchEventListener([this](Ref* s, TouchType t) { onExitTouch(s, t); });
    }

    std::vector<int> complete;
    for (const Toy* toy : ItemList::getInstance()->getToyList()) {
        ui::Widget* shelf = findWidget(_rootWidget, toy->UI_Name);
        if (!shelf) continue;  // logged by findWidget; the toy is left off the shelf
        _toyWidgets.push_back(shelf);
        // The tag carries the toy's ID, which the refresh and the repair use to find the toy again
        // from its widget.
        shelf->setTag(toy->ID);
        shelf->setTouchEnabled(true);
        shelf->addTouchEventListener([this](Ref* sender, TouchType type) {
            if (type != TouchType::ENDED) return;
            auto* w = static_cast<ui::Widget*>(sender);
            cancelGuide();
            // Touching any toy on the shelves ends the day-2 hint for good, since the flag is
            // saved.
            SaveManage::getInstance()->setBoolSave(SAVE_ID_GUIDE_STEP2, true);
            delayEnableWidget(w, 0.5f);
            onTouchToyCallback(w);
        });
        hideWidgetItem(shelf);
        if (Node* mark = shelf->getChildByName("Node_Exclamation")) {
            if (Timeline* tl = Timeline::createFromFile(kExclamationFile)) {
                mark->runAction(tl);
                tl->play("animationTips", true);
            }
        }
        if (isToyComplete(toy)) complete.push_back(toy->ID);
    }
    // The picks must come before the refresh, which reads them to decide which exclamation marks
    // to show.
    pickExclamations(complete);
    refreshToysStatus(nullptr);

    if (ui::Widget* mini = findWidget(_rootWidget, "Img_MiniGame")) {
        mini->setTouchEnabled(true);
        mini->addTouchEventListener([this](Ref* s, TouchType t) { onMiniGameTouch(s, t); });
    }
    // The video button stays shown: the day-3 hint points at it and its press ends that hint.
    if (ui::Widget* video = findWidget(_rootWidget, "Img_Video")) {
        video->setTouchEnabled(true);
        video->addTouchEventListener([this](Ref* s, TouchType t) { onVideoTouch(s, t); });
    }
}

// Draws toys at random until two different ones, or the only one, are marked; a repeated draw is
// dropped and drawn again. From 4, 7 and 9, the draws 7, 7, 4 leave 7 and 4. The IDs passed in
// must differ from each other, or the loop could not end. With an empty list no picks are wanted,
// so the remainder by zero is never reached.
void StudyRoomForm::pickExclamations(const std::vector<int>& completeToys) {
    const size_t n = completeToys.size();
    const size_t picks = std::min<size_t>(n, 2);
    GTools* tools = GTools::getInstance();
    while (_exclamationToys.size() < picks) {
        const int id = completeToys[static_cast<size_t>(std::rand()) % n];
        if (tools->findValueInList(_exclamationToys, id) < 0) _exclamationToys.push_back(id);
    }
}

// Sets every shelf from the saved flags alone and keeps no earlier state, so it can be called
// again after any change. The argument is not used.
void StudyRoomForm::refreshToysStatus(Ref*) {
    for (ui::Widget* shelf : _toyWidgets) {
        const Toy* toy = ItemList::getInstance()->getToyByID(shelf->getTag());
        if (!toy) continue;
        const bool complete = isToyComplete(toy);
        if (complete) {
            shelf->setTouchEnabled(true);
            // With cascading off, opacity 0 hides only the shelf's own picture, and the preview
            // child shown below stays visible. The other branch turns both settings back.
            shelf->setCascadeOpacityEnabled(false);
            shelf->setOpacity(0);
            hideWidgetItem(shelf);
            showSubWidgetByName(shelf, "Img_Preview");
        } else {
            // An incomplete toy takes no touches, so a repair can be opened only for a complete
            // one.
            shelf->setTouchEnabled(false);
            shelf->setCascadeOpacityEnabled(true);
            shelf->setOpacity(255);
            for (int j = 0; j < toy->Chips; ++j) {
                char name[32];
                // Picture names count from 1 and flags from 0: part 0 is shown by "Img_Part_1".
                std::snprintf(name, sizeof name, "Img_Part_%d", j + 1);
                if (Node* part = getChildWidgetByName(shelf, name)) part->setVisible(KeyValueStore::getInstance().getBoolForKey(partFlagKey(toy, j), false));
            }
        }
        // The "new" icon marks a toy that is ready but not yet repaired, so it goes out at the
        // first refresh after a successful repair.
        if (Node* icon = getChildWidgetByName(shelf, "Img_Icon_New")) icon->setVisible(complete && !isToyRepaired(toy));
        if (Node* mark = shelf->getChildByName("Node_Exclamation"))
            mark->setVisible(GTools::getInstance()->findValueInList(_exclamationToys, toy->ID) >= 0);
    }
}

UIGuideForm* StudyRoomForm::guideForm() const {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

void StudyRoomForm::cancelGuide() {
    if (UIGuideForm* g = guideForm()) {
        g->hideGuide();
        g->hideClick();
    }
}

// Hides the hint on screen before choosing one, so a hint whose step has since been done does not
// stay up.
void StudyRoomForm::guideRun() {
    cancelGuide();
    onScheduleGuide(0);
}

// Chooses one target by game day; a missing day reads as 0 and is treated like day 1. From day 4
// on no target is chosen.
void StudyRoomForm::onScheduleGuide(float) {
    SaveManage* save = SaveManage::getInstance();
    const int day = save->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    const char* target = nullptr;
    SAVE_ID flag = SAVE_ID_NONE;
    if (day <= 1) {
        target = "Img_MiniGame";
        flag = SAVE_ID_GUIDE_STEP1;
    } else if (day == 2) {
        target = "Img_ET";
        flag = SAVE_ID_GUIDE_STEP2;
    } else if (day == 3) {
        target = KivSDK::getInstance()->isIOS() ? "Img_MiniGame" : "Img_Video";
        flag = SAVE_ID_GUIDE_STEP3;
    }
    // Once a step's flag is saved its hint no longer appears, even while the day stays the same.
    if (!target || save->getBoolSave(flag, false)) return;
    UIGuideForm* g = guideForm();
    ui::Widget* w = getChildWidgetByName(_rootWidget, target);
    if (g && w) g->showClick(GTools::getInstance()->toWorldPoint(w));
}

// ---------------------------------------------------------------------------------------------------
// The toy repair

void StudyRoomForm::onTouchToyCallback(ui::Widget* widget) {
    // One repair at a time: a second toy touched while one is open opens nothing.
    if (_repairForm) return;
    cancelGuide();
    SoundManage::getInstance()->playSound(kSoundOpenRepair);
    ToyRepairForm* repair = ToyRepairForm::create(GTools::getInstance()->toWorldPoint(widget), widget->getTag());
    // Without a repair window nothing is recorded as open, so the next touch can try again.
    if (!repair) return;
    _repairForm = repair;
    // The callback carries its own repair window, which lets the handler tell the current one from
    // one already closed.
    repair->setSubWindowCallback([this, repair](bool done) { onRepairFinished(repair, done); });
    addChild(repair, kRepairZOrder);
    // The coin board stays hidden while the repair is open and comes back when it reports, whether
    // done or not.
    if (NavMenuForm* menu = navMenu()) menu->hideCoinBoard();
}

void StudyRoomForm::onRepairFinished(ToyRepairForm* repair, bool done) {
    // A repair reports once; a late report of a window already gone does nothing.
    if (repair != _repairForm) return;
    // Cleared before anything else, so a second report from the same window is turned away and
    // another toy can be opened.
    _repairForm = nullptr;
    if (NavMenuForm* menu = navMenu()) menu->showCoinBoard();
    if (done) {
        if (const Toy* toy = ItemList::getInstance()->getToyByID(repair->getToyID())) {
            KeyValueStore::getInstance().setBoolForKey(toy->Key, true);
            // A repaired toy loses its exclamation mark. The entry must go before the refresh
            // below, which would otherwise show the mark again.
            auto it = std::find(_exclamationToys.begin(), _exclamationToys.end(), toy->ID);
            if (it != _exclamationToys.end()) _exclamationToys.erase(it);
            if (ui::Widget* shelf = getChildWidgetByName(_rootWidget, toy->UI_Name))
                addParticleOnNode(kRepairedParticle, this, GTools::getInstance()->toWorldPoint(shelf), kRepairZOrder);
            SoundManage::getInstance()->playSound(kSoundToyRepaired);
            refreshToysStatus(nullptr);
            guideRun();
        }
    }
    // Removed last, because the toy's ID is read from the repair above and the window may be gone
    // after this line.
    repair->removeFromParent();
    guideRun();
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void StudyRoomForm::onExitTouch(Ref* sender, TouchType type) {
    auto* w = static_cast<ui::Widget*>(sender);
    if (type == TouchType::BEGAN) {
        ButtonAction(w);
        SoundManage::getInstance()->playSound(kSoundButton);
    } else if (type == TouchType::ENDED) {
        delayEnableWidget(w, kButtonDelay);
        // The room is left only after the button delay, and only when the touch ended on the
        // button; a cancelled touch does nothing here.
        delayExecute(w, kButtonDelay, [] { NotificationCenter::getInstance().postNotification("ENotify_Finish_GoBackMenu"); });
    }
}

void StudyRoomForm::onMiniGameTouch(Ref* sender, TouchType type) {
    auto* w = static_cast<ui::Widget*>(sender);
    if (type == TouchType::BEGAN) {
        ButtonAction(w);
        SoundManage::getInstance()->playSound(kSoundButton);
    } else if (type == TouchType::ENDED) {
        delayEnableWidget(w, kButtonDelay);
        cancelGuide();
        // Saved before the games start, so the guide run on the way back no longer shows the day-1
        // hint.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_GUIDE_STEP1, true);
        delayExecute(w, kButtonDelay, [this] { launchMiniGame(); });
    }
}

void StudyRoomForm::launchMiniGame() {
    // The handler holds the room, so it is alive when the mini games come back.
    RefPtr<StudyRoomForm> self(this);
    launchMiniGames(MiniGameAds::KeptOffPanels, [self](int result) { self->onMiniGameResult(result); }, this);
}

// Handles the return from the mini games, whatever the result. Only success pays coins and shows
// the popup; music and guide resume one second later in either case.
void StudyRoomForm::onMiniGameResult(int result) {
    KivSDK::getInstance()->hideNativeAd();
    if (result == MINI_GAME_RESULT_SUCCESS) {
        // The coins are added at once and do not depend on the popup, which comes a second later
        // and refreshes the room through its callback.
        Player::getInstance()->addCoins(kMiniGameCoins);
        delayExecute(this, kPopupDelay, [this] {
            showRewardPopup("imgs/common/ui_reward_2.png", 0, [this] {
                postRefresh();
                refreshToysStatus(nullptr);
            });
        });
    }
    delayExecute(this, kAfterMiniGames, [this] {
        SoundManage::getInstance()->playMusic(2);
        guideRun();
    });
}

void StudyRoomForm::onVideoTouch(Ref* sender, TouchType type) {
    auto* w = static_cast<ui::Widget*>(sender);
    if (type == TouchType::BEGAN) {
        ButtonAction(w);
        SoundManage::getInstance()->playSound(kSoundButton);
    } else if (type == TouchType::ENDED) {
        delayEnableWidget(w, kButtonDelay);
        cancelGuide();
        // The hint counts as followed once the button is pressed, even if no video turns out to be
        // available.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_GUIDE_STEP3, true);
        // The checks run after the delay and not at the touch, because a question may come up or a
        // video become ready in that half second.
        delayExecute(w, kButtonDelay, [this] {
            // One question at a time: a leave question asked meanwhile covers the room and its buttons.
            GameScene* gs = GameScene::running();
            if (gs && gs->hasQuestion()) {
                log("study room: a question is up; the video button does nothing");
                // The touch has already hidden the guide, so each way out that plays no video has
                // to run it again.
                guideRun();
                return;
            }
            if (KivSDK::getInstance()->canPlayVideo()) {
                // No coins are paid here; they are added when finishVideoWatch receives this same
                // key.
                showRewardVideo(kVideoReward);
            } else {
                // The dialog lies on the scene, not in the room: it holds the room until it closes.
                RefPtr<StudyRoomForm> self(this);
                AlertDialog* d = AlertDialog::createDialog(kMsgNoVideo, false, [self](AlertDialogButtonEnum) { self->guideRun(); });
                if (d) d->show();
            }
        });
    }
}
// Pays only for this room's reward key and ignores any other. The coins are added first, the popup
// follows after a second, and the guide waits for the popup's callback so that the hint does not
// compete with it.
void StudyRoomForm::finishVideoWatch(const std::string& rewardKey) {
    if (rewardKey != kVideoReward) return;
    Player::getInstance()->addCoins(kVideoCoins);
    delayExecute(this, kPopupDelay, [this] {
        showRewardPopup("imgs/common/ui_reward_1.png", 0, [this] {
            postRefresh();
            refreshToysStatus(nullptr);
            guideRun();
        });
    });
}
