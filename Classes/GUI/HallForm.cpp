/*
 * Runs the hall and its day cycle. Tapping an unlocked room by day plays its story dialog and then
 * switches to the room's window; each return builds a new hall, which picks up from the static
 * _status and the save. Once the day's tasks are done, a notification starts the change to night,
 * which leads to the study room, and the next hall turns night into a new day with fresh tasks.
 * _transitionRunning, _nightComing and _roomOnItsWay keep these paths from starting on top of each
 * other.
 */
#include "GUI/HallForm.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIDialogForm.h"
#include "GUI/UIGuideForm.h"
#include "framework/KivUtils.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

// Static because a window switch destroys the hall. _status is 0 before the first scene has been
// played, 1 by day and 2 by night; _taskCount counts trips out of the hall since the last new day.
int HallForm::_status = 0;
int HallForm::_taskCount = 0;

namespace {
const char* const kFinishTask = "ENotify_FinishDailyTask";
const char* const kGuideKey = "onScheduleGuide";
const char* const kStartEffect = "effect/start/effect_start.plist";
constexpr int kModules = 6;

SaveManage* save() { return SaveManage::getInstance(); }
// Maps modules 1 to 6 onto save ids 5 to 10, so those ids must stay consecutive and in module
// order. Module 0 has no flag; callers rule it out first.
SAVE_ID finishedFlagOf(int module) { return static_cast<SAVE_ID>(module + 4); }
bool isModuleId(int m) { return m >= 1 && m <= kModules; }

const DailyTask* todayRecord() { return ItemList::getInstance()->getDailyTaskByID(HallForm::dayInUse()); }

// The day's newly unlocked module, 0 when none.
int newUnlockModule() {
    // An unlock id outside 1 to 6 counts as no new module.
    const DailyTask* t = todayRecord();
    return t && isModuleId(t->NewUnlockID) ? t->NewUnlockID : 0;
}

UIGuideForm* guide() { return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE)); }
}  // namespace

Scene* HallForm::scene() { return sceneWith<HallForm>(); }

HallForm::HallForm() : Form(WINDOW_ID_HALL) {
    NotificationCenter::getInstance().addObserver(this, kFinishTask, [this](Ref* o) { finishDailyTask(o); });
}

HallForm::~HallForm() {
    // The observer and the scheduled guide both capture this hall, so they have to go before it
    // does.
    NotificationCenter::getInstance().removeObserver(this, kFinishTask);
    unschedule(kGuideKey);
    ResourceManager::getInstance()->delayClearMemory();
}

bool HallForm::init() { return Form::init(); }

void HallForm::onEnter() {
    Form::onEnter();
    // The UI is built on the first entry rather than in init(), because createUI may start an
    // animation that looks up the GameScene through getScene(). Later entries only show the banner
    // again.
    if (!_isUICreated) {
        _isUICreated = true;
        createUI();
    }
    showBanner();
}

int HallForm::dayInUse() {
    const int d = save()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    // Saved days 0 and 1 both give day 1, days 2 to 6 give themselves, and 7 or more give 7. Day 7
    // stands for the endless phase, whose tasks are drawn at random.
    return d < 2 ? 1 : (d > 6 ? 7 : d);
}

// Days 1 to 6 take their tasks from the item table, day 7 from the list newDayStep stored. Entries
// that name no existing module are dropped with a log line, so callers may use the result directly
// as module ids.
std::vector<int> HallForm::todayTasks() {
    std::vector<int> raw;
    const int day = dayInUse();
    if (day == 7) {
        const std::string text = KeyValueStore::getInstance().getStringForKey("SAVE_ID_DAILY_TASK", "");
        log("TASK=%s", text.c_str());
        raw = kiv::KivUtils::SplitStringToInt(text, ",");
    } else if (const DailyTask* t = ItemList::getInstance()->getDailyTaskByID(day)) {
        raw = t->Tasks;
    }
    std::vector<int> out;
    for (int m : raw) {
        if (isModuleId(m) && ItemList::getInstance()->getModuleByID(m))
            out.push_back(m);
        else
            log("hall: task list of day %d names no module %d; skipped", day, m);
    }
    return out;
}

int HallForm::windowOfModule(int module) {
    switch (module) {
        case 1: return WINDOW_ID_PARLOUR;
        case 2: return WINDOW_ID_KITCHEN;
        case 3: return WINDOW_ID_TOILET;
        case 4: return WINDOW_ID_LAUNDRY;
        case 5: return WINDOW_ID_BALCONY;
        case 6: return WINDOW_ID_BEDROOM;
        default: return 0;
    }
}

void HallForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Hall.csb");
    addChild(_root);
    const std::pair<const char*, int> orders[] = {{"Img_Bg", 0}, {"Panel_Room", 1}, {"Img_House", 10}};
    for (const auto& [name, z] : orders)
        if (findWidget(_root, name)) GTools::getInstance()->setWidgetZOrder(_root, name, z);
    _bgPanel = findWidget(_root, "Panel_Bg");
    _gamePanel = findWidget(_root, "Panel_Game");
    _touchPanel = findWidget(_root, "Panel_Touch");

    char name[32];
    for (int k = 1; k <= kModules; ++k) {
        std::snprintf(name, sizeof name, "Img_NewTask_%d", k);
        if (ui::Widget* mark = findWidget(_gamePanel, name)) {
            RepeatButtonAction(mark);
            mark->setVisible(false);
        }
    }
    // Room 0 gets a tag but no lock and no task mark, so _locks and _taskMarks hold module k at
    // index k - 1, while _modulePanels below holds it at index k.
    for (int k = 0; k <= kModules; ++k) {
        std::snprintf(name, sizeof name, "Img_Room_%d", k);
        ui::Widget* room = findWidget(_gamePanel, name);
        if (room) room->setTag(k);
        if (k == 0) continue;
        ui::Widget* lock = room ? findWidget(room, "Img_Lock") : nullptr;
        // Pushed even when null: a skipped entry would shift the later modules to wrong indexes.
        _locks.push_back(lock);
        Node* mark = nullptr;
        if (lock) {
            lock->setTag(k);
            lock->setVisible(false);
            auto* task = SkeletonAnimation::createWithJsonFile("skeleton/task/task.json", "skeleton/task/task.atlas", 1.0f);
            task->setAnimation(0, "animation", true);
            task->setTag(k);
            task->setPosition(lock->getPosition());
            task->setVisible(false);
            room->addChild(task);
            mark = task;
        }
        _taskMarks.push_back(mark);
    }
    for (int k = 0; k <= kModules; ++k) {
        std::snprintf(name, sizeof name, "Panel_Module_%d", k);
        ui::Widget* p = findWidget(_touchPanel, name);
        _modulePanels.push_back(p);
        if (!p) continue;
        p->setTag(k);
        p->addTouchEventListener([this](Ref* s, TouchType t) { onTouchModuleItemCallback(s, t); });
    }
    // Needs the lock and mark lists filled above. It decides which of the images hidden so far are
    // shown.
    refreshLock(nullptr);
    _timeline = Timeline::createFromFile("ui/UI_Hall.csb");
    _root->runAction(_timeline);
    if (_bgPanel)
        if (ui::Widget* eye = findWidget(_bgPanel, "Img_Sun_Eye"))
            eye->runAction(RepeatForever::create(Sequence::create(DelayTime::create(3.0f), Show::create(),
                                                                  DelayTime::create(0.5f), Hide::create())));

    // True means today's board has already been shown, so this is a return to the hall. It first
    // stands in the remembered state, and half a second later acts on it: by day it offers the
    // board or the rate dialog, by night it starts the new day. A _status of 0 here, as after a
    // restart of the game, simply begins the day.
    if (save()->getBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false)) {
        setSceneStatus(_status);
        delayExecute(this, 0.5f, [this] {
            if (_status == 1) {
                if (checkFinishDailyTask())
                    showTaskBoard();
                else
                    showRateAppDialog();
            } else if (_status == 2 && !_transitionRunning) {
                playSceneAnimation(3);
            } else if (_status == 0 && !_transitionRunning) {
                playSceneAnimation(0);
            }
        });
    } else {
        if (!_transitionRunning) {
            if (_status == 0 || _status == 1)
                playSceneAnimation(0);
            else if (_status == 2)
                playSceneAnimation(3);
        }
        // The board has not been shown today, so it follows once the scene has settled, and the
        // count of trips starts afresh.
        delayExecute(this, 1.5f, [this] { showTaskBoard(); });
        _taskCount = 0;
    }
}

void HallForm::refreshLock(Ref*) {
    const std::vector<int> tasks = todayTasks();
    for (size_t i = 0; i < _locks.size(); ++i) {
        ui::Widget* lock = _locks[i];
        if (!lock) continue;
        const int m = lock->getTag();
        const Module* mod = ItemList::getInstance()->getModuleByID(m);
        // A module is locked when it needs unlocking and its key has not been set; the key is
        // written when its day begins.
        const bool locked = mod && mod->IsUnlock && !KeyValueStore::getInstance().getBoolForKey(mod->UnlockKey, false);
        lock->setVisible(locked);
        if (Node* mark = i < _taskMarks.size() ? _taskMarks[i] : nullptr) {
            const bool today = std::find(tasks.begin(), tasks.end(), m) != tasks.end();
            // Requires an unlocked module, so a room never shows its lock and its task mark
            // together. The mark goes once the module's finished flag rises above 0.
            mark->setVisible(mod && !locked && today && isModuleId(m) && save()->getIntSave(finishedFlagOf(m), 0) <= 0);
        }
    }
    // Shows the new-task image of the day's new module until it is finished. With NewUnlockID 3,
    // Img_NewTask_3 is shown while save id 7 is 0 and the other five stay hidden.
    const int unlock = newUnlockModule();
    char name[32];
    for (int k = 1; k <= kModules; ++k) {
        std::snprintf(name, sizeof name, "Img_NewTask_%d", k);
        if (ui::Widget* mark = getChildWidgetByName(_gamePanel, name))
            mark->setVisible(k == unlock && save()->getIntSave(finishedFlagOf(k), 0) == 0);
    }
}

// Turns the present and the wanted state into an animation kind: equal states replay the standing
// loop, different ones start the transition. Pairs not listed, such as 0 to 2, do nothing, and a
// running transition is not interrupted.
void HallForm::setSceneStatus(int wanted) {
    if (_transitionRunning) return;
    if ((_status == 1 || _status == 0) && wanted == 1)
        playSceneAnimation(0);
    else if (_status == 2 && wanted == 2)
        playSceneAnimation(1);
    else if (_status == 2 && wanted == 1)
        playSceneAnimation(3);
    else if (_status == 1 && wanted == 2)
        playSceneAnimation(2);
}

// Kinds 0 and 1 are the standing day and night: they set _status and end a transition. Kinds 2 and
// 3 are the changes to night and to day: they raise _transitionRunning and leave _status alone
// until nightStep or newDayStep calls kind 1 or 0.
void HallForm::playSceneAnimation(int kind) {
    GameScene* gs = dynamic_cast<GameScene*>(getScene());
    switch (kind) {
        case 0: {
            _transitionRunning = false;
            if (_timeline) _timeline->play("ani_Day_Stand", true);
            _status = 1;
            // Up to saved day 6 the start of the day unlocks that day's new module. This must come
            // before refreshLock, or its lock would still be drawn.
            if (save()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0) <= 6) {
                const DailyTask* t = todayRecord();
                const Module* m = t ? ItemList::getInstance()->getModuleByID(t->NewUnlockID) : nullptr;
                if (m) {
                    KeyValueStore::getInstance().setBoolForKey(m->UnlockKey, true);
                    KeyValueStore::getInstance().flush();
                }
            }
            refreshLock(nullptr);
            cancelGuide();
            // The hint waits 5 s and then one 1.5 s interval, so it points at a room after about
            // 6.5 s of standing by day.
            delayExecute(this, 5.0f, [this] {
                cancelGuide();
                schedule([this](float dt) { onScheduleGuide(dt); }, 1.5f, kGuideKey);
            });
            break;
        }
        case 1:
            cancelGuide();
            _transitionRunning = false;
            if (_timeline) _timeline->play("ani_Night_Stand", true);
            _status = 2;
            break;
        case 2:
            cancelGuide();
            SoundManage::getInstance()->playSound(300);
            // While this is set, room taps, setSceneStatus and a finished-task request are
            // ignored. The menu hidden next comes back in nightStep's delayed part.
            _transitionRunning = true;
            if (gs) gs->hideMenu();
            if (_timeline && _timeline->play("ani_Day_To_Night", false)) {
                _timeline->setLastFrameCallFunc([this] { nightStep(); });
            } else {
                // Without the animation the night comes at once rather than never.
                log("hall: no ani_Day_To_Night; night at once");
                nightStep();
            }
            break;
        case 3:
            cancelGuide();
            SoundManage::getInstance()->playSound(301);
            _transitionRunning = true;
            if (gs) gs->hideMenu();
            if (_timeline && _timeline->play("ani_Night_To_Day", false)) {
                _timeline->setLastFrameCallFunc([this] { newDayStep(); });
            } else {
                log("hall: no ani_Night_To_Day; new day at once");
                newDayStep();
            }
            break;
        default:
            break;
    }
}

void HallForm::nightStep() {
    playSceneAnimation(1);
    if (Node* study = getChildWidgetByName(_gamePanel, "Img_Room_0"))
        addParticleOnNode(kStartEffect, this, GTools::getInstance()->toWorldPoint(study), 100);
    // The same timeline now loops the standing night, so the callback set for the transition must
    // not stay on it.
    if (_timeline) _timeline->clearLastFrameCallFunc();
    delayExecute(this, 0.5f, [this] {
        GameScene* gs = dynamic_cast<GameScene*>(getScene());
        ++_taskCount;
        if (!gs) return;
        gs->showMenu();
        gs->setPlayingModuleID(WINDOW_ID_STUDY_ROOM);
        // The switch removes this window: nothing of it is touched afterwards.
        gs->showWinForm(WINDOW_ID_STUDY_ROOM);
    });
}

void HallForm::newDayStep() {
    // The day change reaches the save whole, in one flush at the end of the step.
    KeyValueStore::Batch batch(KeyValueStore::getInstance());
    // d is the day that ends. The day number, board flag and finished flags change together, so
    // the new day starts with its board due and its tasks open.
    const int d = save()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    save()->setIntSave(SAVE_ID_INT_GAME_DAYS, d + 1);
    save()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    for (int m = 1; m <= kModules; ++m) save()->setIntSave(finishedFlagOf(m), 0);
    // Matches dayInUse: an old day of 5 becomes 6 and still uses the table, while 6 becomes 7, the
    // first day that reads the stored list.
    if (d > 5) {
        std::vector<int> ids;
        while (ids.size() < 3) {
            // Draws from 1 to 6 again until the value is not yet in the list. Three different
            // values out of six always exist, so the loop can end.
            int v = randomInt() % kModules + 1;
            while (GTools::getInstance()->findValueInList(ids, v) != -1) v = randomInt() % kModules + 1;
            ids.push_back(v);
        }
        char text[32];
        std::snprintf(text, sizeof text, "{%d,%d,%d}", ids[0], ids[1], ids[2]);
        KeyValueStore::getInstance().setStringForKey("SAVE_ID_DAILY_TASK", text);
        KeyValueStore::getInstance().flush();
    }
    NotificationCenter::getInstance().postNotification("ENotify_Refresh");
    // Comes after the day number is saved, because kind 0 looks up the current day's record to
    // unlock its module and redraw the locks.
    playSceneAnimation(0);
    _taskCount = 0;
    delayExecute(this, 0.1f, [this] {
        showTaskBoard();
        if (auto* gs = dynamic_cast<GameScene*>(getScene())) gs->showMenu();
    });
    if (_timeline) _timeline->clearLastFrameCallFunc();
}

void HallForm::onTouchModuleItemCallback(Ref* sender, TouchType type) {
    if (type != TouchType::ENDED || _transitionRunning || _nightComing) return;
    auto* panel = dynamic_cast<ui::Widget*>(sender);
    if (!panel) return;
    delayEnableWidget(panel, 0.5f);
    SoundManage::getInstance()->playSound(11);
    const int k = panel->getTag();
    if (k >= 1 && k <= kModules) {
        ui::Widget* lock = static_cast<size_t>(k - 1) < _locks.size() ? _locks[static_cast<size_t>(k - 1)] : nullptr;
        // The lock's visibility, set by refreshLock, is the test for a locked room; no save is
        // read here. Panel 0 passes this whole block and gets no more than the tap sound.
        if (lock && lock->isVisible()) {
            if (auto* d = AlertDialog::createDialog(12, false, nullptr)) d->show();
            return;
        }
        if (_status == 1) {
            // The hint must not point at the hall behind the story.
            cancelGuide();
            if (UIGuideForm* g = guide()) g->hideIndicator();
            addParticleOnNode(kStartEffect, this, GTools::getInstance()->toWorldPoint(panel), 100);
            // All panels are switched off, so a second tap cannot start another room during the
            // half second before openRoom.
            for (ui::Widget* p : _modulePanels)
                if (p) p->setTouchEnabled(false);
            // From here the hall is on its way to the room: leave requests and the night wait for it.
            _roomOnItsWay = true;
            if (auto* gs = dynamic_cast<GameScene*>(getScene())) gs->setSwitchPending(true);
            delayExecute(this, 0.5f, [this, k] { openRoom(k); });
        }
    }
}

void HallForm::openRoom(int k) {
    auto* dialog = new UIDialogForm();
    if (!dialog->init()) {
        dialog->release();
        // Without a dialog there will be no switch, so both marks are taken back; otherwise
        // windows would be held off and the night would keep waiting.
        _roomOnItsWay = false;
        if (auto* gs = dynamic_cast<GameScene*>(getScene())) gs->setSwitchPending(false);
        return;
    }
    dialog->autorelease();
    dialog->setSceneID(k);
    // showWinForm removes the hall while the callback is still running. This reference keeps the
    // hall alive until the callback is done with it.
    RefPtr<HallForm> self(this);
    dialog->setSubWindowCallback([self, k](bool done) {
        if (!done) return;
        GameScene* gs = dynamic_cast<GameScene*>(self->getScene());
        const int window = windowOfModule(k);
        // Tested before the switch, since showWinForm would only log and return for a window it
        // cannot build, and the hall would go on waiting for it.
        if (gs && window && GameScene::canBuildWindow(window)) {
            gs->showWinForm(window);
            ++_taskCount;
            return;
        }
        // The room did not open, so the hall is no longer leaving: delayed windows and the night
        // are allowed again.
        if (gs) gs->setSwitchPending(false);
        self->_roomOnItsWay = false;
        if (window) {
            // The room cannot open: the hall takes taps again.
            log("hall: room window %d is not available", window);
            for (ui::Widget* p : self->_modulePanels)
                if (p) p->setTouchEnabled(true);
        }
        ++_taskCount;
    });
    dialog->show();
    if (auto* gs = dynamic_cast<GameScene*>(getScene())) gs->setPlayingModuleID(k);
}

void HallForm::finishDailyTask(Ref*) {
    // A room already taken keeps its road; the done day's board comes again at the next visit.
    if (_roomOnItsWay) {
        log("hall: a room is on its way; the night waits for the next board");
        return;
    }
    // From the board's close the hall is on its way to night: room cards are not taken.
    if (_status == 1 && !_transitionRunning) _nightComing = true;
    delayExecute(this, 0.5f, [this] {
        // Cleared before the early return, so taps do not stay blocked when a transition has
        // started in the meantime.
        _nightComing = false;
        if (_transitionRunning) return;
        if (_status == 1)
            playSceneAnimation(2);
        else if (_status == 2)
            playSceneAnimation(1);
    });
}

void HallForm::showTaskBoard() {
    // Marked as shown before the menu is asked. The check further down sees an absent board only
    // because observers have run by the time postNotification returns; it then takes the mark
    // back, so the next hall tries again.
    save()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
    // A board the menu kept shut (the hall covered or on its way out) is still to come today.
    GameScene* gs = dynamic_cast<GameScene*>(getScene());
    if (gs && gs->getNavForm() && !gs->getNavForm()->getPopLayer())
        save()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
}

// A single flag of 0 leaves the day unfinished. An empty task list counts as finished.
bool HallForm::checkFinishDailyTask() {
    for (int m : todayTasks())
        if (save()->getIntSave(finishedFlagOf(m), 0) == 0) return false;
    return true;
}

void HallForm::showRateAppDialog() {
    // Offered from day 3 until the player has chosen to rate, and only when _taskCount is 1, 6, 11
    // and so on, which means after the first trip of the day and every fifth one after it.
    if (dayInUse() < 3 || save()->getBoolSave(SAVE_ID_BOOL_IS_RATE_OK, false) || _taskCount % 5 != 1) return;
    // One question at a time, and none for a hall on its way to a room.
    GameScene* gs = dynamic_cast<GameScene*>(getScene());
    if (gs && (gs->isSwitchPending() || gs->hasPopUp())) {
        log("hall: the rate offer waits for another visit");
        return;
    }
    auto* d = AlertDialog::createRateDialog([](AlertDialogButtonEnum b) {
        // Any other button leaves the flag unset, so the offer can return on a later visit.
        if (b == ALERT_BUTTON_RATE) SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_RATE_OK, true);
    });
    if (d) d->show();
}

void HallForm::cancelGuide() {
    if (UIGuideForm* g = guide()) {
        g->hideGuide();
        g->hideClick();
    }
    unschedule(kGuideKey);
}

void HallForm::onScheduleGuide(float) {
    if (_status != 1) return;
    std::vector<Node*> candidates;
    const int unlock = newUnlockModule();
    // The new module comes first while it is unfinished. Its lock widget may already be hidden,
    // but its position still marks the room. With no new module, unlock is 0 and matches no lock,
    // since their tags run from 1 to 6.
    for (ui::Widget* lock : _locks)
        if (lock && lock->getTag() == unlock && save()->getIntSave(finishedFlagOf(unlock), 0) == 0)
            candidates.push_back(lock);
    if (candidates.empty())
        for (Node* mark : _taskMarks)
            if (mark && mark->isVisible()) candidates.push_back(mark);
    if (!candidates.empty())
        if (UIGuideForm* g = guide())
            g->showIndicator(GTools::getInstance()->toWorldPoint(candidates[static_cast<size_t>(randomInt()) % candidates.size()]));
    // The schedule would repeat every 1.5 s; removing it here makes the hint a single one until
    // showGuide or a new standing day starts it again.
    unschedule(kGuideKey);
}

// Restarts the hint without the 5 s wait that playSceneAnimation puts in front of it.
void HallForm::showGuide() {
    cancelGuide();
    schedule([this](float dt) { onScheduleGuide(dt); }, 1.5f, kGuideKey);
}
