/*
 * Lies over a locked room, offers the unlock window on a tap, and goes away once the room is
 * permitted. The locked window's id ties the steps together: it is handed to the unlock window,
 * and when an unlock notification comes in, it finds the module whose permission is checked.
 * Removal goes through the running GameScene, while the back button merely posts a notification
 * for others to act on. Touches are switched off for a while after use so that one tap does not
 * open several unlock windows.
 */
#include "GUI/reward/LockModuleForm.h"

#include "Entity/ItemList.h"
#include "GUI/GameScene.h"
#include "GUI/reward/UnlockItemForm.h"

using namespace engine;

namespace {
const char* const kLayout = "ui/UI_Lock.csb";
const char* const kUnlockItem = "ENotify_UnlockItem";
constexpr int kSoundClick = 11;
constexpr int kLayoutTop = 1;
constexpr int kLayoutCentre = 5;
constexpr int kPanelRestTag = 0x10c4;
}  // namespace

LockModuleForm::LockModuleForm() : Form(WINDOW_ID_LOCK_MODULE) {
    _isBackKeyEnabled = false;
    // The handler captures a plain pointer to this window, so the destructor has to remove the
    // observer under the same name.
    NotificationCenter::getInstance().addObserver(this, kUnlockItem, [this](Ref* o) { unlockItem(o); });
}

LockModuleForm::~LockModuleForm() { NotificationCenter::getInstance().removeObserver(this, kUnlockItem); }

bool LockModuleForm::init() { return Form::init(); }

void LockModuleForm::onEnter() {
    Form::onEnter();
    if (_isUICreated) return;
    _isUICreated = true;
    createUI();
}

// The notification's object is ignored and the permission is asked for instead, so unlocking a
// different item leaves this lock in place. A window id without a module does the same.
void LockModuleForm::unlockItem(Ref*) {
    const Module* m = ItemList::getInstance()->getModuleByWindowID(_lockedWindowID);
    if (!m || !Permission::getInstance()->getModulePermission(m->ID)) return;
    // Removing the lock may release its last reference while this method is still running.
    RefPtr<LockModuleForm> keep(this);
    if (GameScene* gs = GameScene::running()) gs->removeLockForm();
}

void LockModuleForm::createUI() {
    _root = LayoutReader::createNode(kLayout);
    addChild(_root);
    if (ui::Widget* panel = findWidget(_root, "Panel_Game"))
        panel->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onPanelTouch(s, t); });
    if (ui::Widget* back = findWidget(_root, "Btn_Back")) {
        GTools::getInstance()->autoLayoutNode(back, kLayoutTop, 0);
        back->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onBackTouch(s, t); });
    }
    if (ui::Widget* lock = findWidget(_root, "Img_Lock")) {
        GTools::getInstance()->autoLayoutNode(lock, kLayoutCentre, 0);
        RefPtr<LockModuleForm> self(this);
        // The pulse begins from the callback at the end of the pop-in, so the two never scale the
        // lock at the same time.
        NodeElasticAppear(lock, [self, lock] { self->PulseNode(lock, 1.1f, 0.9f, 1.5f, true, true); }, 0);
        lock->setTouchEnabled(true);
        lock->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onLockTouch(s, t); });
    }
}

void LockModuleForm::openUnlockWindow() {
    auto* unlock = new UnlockItemForm();
    if (!unlock->init()) {
        unlock->release();
        log("LockModuleForm: the unlock window cannot be made");
        return;
    }
    unlock->autorelease();
    // The id has to be passed on before show(), so the unlock window knows its room by the time it
    // is on the stage.
    unlock->setLockedWindowID(_lockedWindowID);
    unlock->show();
}

void LockModuleForm::onPanelTouch(Ref* sender, ui::Widget::TouchEventType type) {
    auto* panel = dynamic_cast<ui::Widget*>(sender);
    if (!panel) return;
    // Each event rests the panel 0.5 s; an opening rests it 1.0 s from then, so an earlier, shorter
    // rest must not turn it on again before that.
    const bool opens = type == ui::Widget::TouchEventType::ENDED;
    // Stopping the earlier rest by its tag leaves the panel's other actions alone. For a press at
    // 0 s and a release at 0.2 s, the first rest would end at 0.5 s; replaced, the panel stays off
    // until 1.2 s.
    panel->stopActionByTag(kPanelRestTag);
    panel->setTouchEnabled(false);
    auto* rest = Sequence::create(DelayTime::create(opens ? 1.0f : 0.5f),
                                  CallFuncN::create([](Node* n) { static_cast<ui::Widget*>(n)->setTouchEnabled(true); }));
    rest->setTag(kPanelRestTag);
    panel->runAction(rest);
    if (opens) openUnlockWindow();
}

void LockModuleForm::onBackTouch(Ref* sender, ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (type == ui::Widget::TouchEventType::BEGAN) {
        SoundManage::getInstance()->playSound(kSoundClick);
        ButtonAction(button);
    } else if (type == ui::Widget::TouchEventType::ENDED && button) {
        // The wait gives the button's press animation time to show before the room is left.
        delayExecute(button, 0.5f, [] { NotificationCenter::getInstance().postNotification("ENotify_Finish_GoBackMenu"); });
    }
}

void LockModuleForm::onLockTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        SoundManage::getInstance()->playSound(kSoundClick);
    } else if (type == ui::Widget::TouchEventType::ENDED) {
        openUnlockWindow();
        // The lock's own actions are replaced when its pop-in ends and its pulse starts, so the
        // turn back on runs on the layer: a tap during the pop-in must not leave the lock dead.
        auto* lock = dynamic_cast<ui::Widget*>(sender);
        if (!lock) return;
        lock->setTouchEnabled(false);
        // The delayed call runs on the layer, not on the lock, so it needs its own reference to
        // keep the widget valid until it fires.
        RefPtr<ui::Widget> keep(lock);
        delayExecute(this, 1.0f, [keep] { keep->setTouchEnabled(true); });
    }
}
