/*
 * Offers a locked room for coins: shows its icon, name and price, takes the payment and announces
 * the unlocked room. The locked window's id must be set before the first entry into a scene, since
 * createUI then looks up _module, on which the purchase depends. A tap on the item compares coins
 * with the price and goes on to unlockModuleWithCoins, which saves the purchase, opens the success
 * pop-up and closes this window. The room itself is told through the ENotify_UnlockItem
 * notification, not by a direct call.
 */
#include "GUI/reward/UnlockItemForm.h"

#include <cstdio>

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/reward/BuySuccessForm.h"
#include "framework/Player.h"

using namespace engine;

namespace {
const char* const kLayout = "ui/UI_UnlockItem.csb";
constexpr int kSoundClick = 11;
constexpr int kMessageNotEnoughCoins = 3;
}  // namespace

UnlockItemForm::UnlockItemForm() : Form(WINDOW_ID_UNLOCK_ITEM) {}

UnlockItemForm::~UnlockItemForm() = default;

bool UnlockItemForm::init() { return Form::init(); }

void UnlockItemForm::onEnter() {
    Form::onEnter();
    if (_isUICreated) return;
    // Entering a scene again must not build a second layout over the first.
    _isUICreated = true;
    createUI();
}

void UnlockItemForm::onExit() { Form::onExit(); }

// With neither a game scene nor any running scene the window is not added, and nothing is logged.
void UnlockItemForm::show() {
    if (GameScene* gs = GameScene::running()) {
        gs->addPopLayer(this, 10);
    } else if (Scene* s = Director::getInstance().getRunningScene()) {
        log("UnlockItemForm::show: no game scene; shown on the running scene");
        s->addChild(this, 10);
    }
}

void UnlockItemForm::closeForm(Ref* sender) {
    // Runs on repeated calls too; only the animation below is limited to one.
    Form::closeForm(sender);
    // One closing animation; a second close (back key, another button) would replay it.
    if (_closing) return;
    _closing = true;
    closeFormAction(_root, true, "Panel_Game", "Img_Center", nullptr);
}

void UnlockItemForm::createUI() {
    _root = LayoutReader::createNode(kLayout);
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();

    _module = ItemList::getInstance()->getModuleByWindowID(_lockedWindowID);
    // The window still opens without a module, with an empty name and price 0, but the item's
    // handlers return early and nothing can be bought.
    if (!_module) log("UnlockItemForm: no module for window %d", _lockedWindowID);
    if (auto* icon = dynamic_cast<ui::ImageView*>(findWidget(_root, "Img_Item_Icon")))
        if (_module) icon->loadTexture(_module->Icon);
    if (auto* name = dynamic_cast<ui::Text*>(findWidget(_root, "Txt_Name"))) name->setString(_module ? _module->MoudleName : "");
    if (auto* gold = dynamic_cast<ui::Text*>(findWidget(_root, "Txt_Gold"))) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", _module ? _module->Price : 0);
        gold->setString(buf);
    }

    struct Button {
        const char* name;
        float delay;
        // A pointer to a member function, so one loop can wire all three buttons; it is called on
        // this window with ->*.
        void (UnlockItemForm::*handler)(Ref*, ui::Widget::TouchEventType);
    };
    const Button buttons[] = {{"Img_Item", 0.3f, &UnlockItemForm::onItemTouch},
                              {"Btn_More", 0.4f, &UnlockItemForm::onMoreTouch},
                              {"Btn_Close", 0.5f, &UnlockItemForm::onCloseTouch}};
    for (const Button& b : buttons) {
        ui::Widget* w = findWidget(_root, b.name);
        if (!w) continue;
        // Copied because the listener runs long after createUI has returned, when the local table
        // no longer exists.
        auto handler = b.handler;
        w->addTouchEventListener([this, handler](Ref* s, ui::Widget::TouchEventType t) { (this->*handler)(s, t); });
        delayShowNode(w, b.delay, FORM_SHOW_SPEED_NORMAL, false);
    }
    showFormAction(_root, "Panel_Game", "Img_Center", 1.0f);
}

void UnlockItemForm::pressed(Ref* sender) {
    ButtonAction(dynamic_cast<Node*>(sender));
    SoundManage::getInstance()->playSound(kSoundClick);
}

void UnlockItemForm::onItemTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        pressed(sender);
        return;
    }
    // A touch that slides off and is cancelled buys nothing.
    if (type != ui::Widget::TouchEventType::ENDED) return;
    // The button goes off for half a second so that a quick second tap does not start another
    // purchase.
    delayEnableWidget(dynamic_cast<ui::Widget*>(sender), 0.5f);
    if (!_module) return;
    // Having exactly the price is enough: with a price of 100, 100 coins pass and 99 lead to the
    // dialog.
    if (Player::getInstance()->getCoins() < _module->Price) {
        RefPtr<UnlockItemForm> self(this);
        // The dialog's callback holds the window, which may otherwise be gone when a button is
        // pressed. Only OK closes the window; any other answer leaves it open.
        if (auto* d = AlertDialog::createDialog(kMessageNotEnoughCoins, false, [self](AlertDialogButtonEnum b) {
                if (b == ALERT_BUTTON_OK) self->closeForm(nullptr);
            }))
            d->show();
        return;
    }
    unlockModuleWithCoins();
}

void UnlockItemForm::onMoreTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        pressed(sender);
        return;
    }
    if (type != ui::Widget::TouchEventType::ENDED) return;
    delayEnableWidget(dynamic_cast<ui::Widget*>(sender), 0.5f);
    RefPtr<UnlockItemForm> self(this);
    delayExecute(this, 0.2f, [self] {
        // The close starts before the shop is asked for, so observers of the notification find
        // this window already closing.
        self->closeForm(nullptr);
        NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm");
    });
}

void UnlockItemForm::onCloseTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        pressed(sender);
        return;
    }
    if (type != ui::Widget::TouchEventType::ENDED) return;
    RefPtr<UnlockItemForm> self(this);
    // Touch is not switched off here, so two quick taps can queue two closes; the _closing flag
    // lets only the first one animate.
    delayExecute(this, 0.2f, [self] { self->closeForm(nullptr); });
}

// Does not compare coins with the price itself: a caller must have done so, as onItemTouch does.
void UnlockItemForm::unlockModuleWithCoins() {
    if (!_module) return;
    // Copied so that the pop-up's callback needs nothing from this window, which closes below and
    // may be gone by then.
    const int windowId = _lockedWindowID;
    Permission* permission = Permission::getInstance();
    // A room bought already (in another unlock window) is not paid for again.
    if (permission->getModulePermission(_module->ID)) {
        // Only the payment is skipped: the pop-up, the unlock notification and the close still
        // follow.
        log("UnlockItemForm: module %d is unlocked already; nothing taken", _module->ID);
    } else {
        // The room and its price reach the save together, in one flush.
        KeyValueStore::Batch batch(KeyValueStore::getInstance());
        // Both changes must stay inside the batch's scope. With 150 coins and a price of 100, the
        // room is unlocked and 50 coins remain.
        permission->unlockModule(_module->ID);
        Player::getInstance()->addCoins(-_module->Price);
        // Posted after both changes, so observers that read the player's coins get the new amount.
        NotificationCenter::getInstance().postNotification("ENotify_Refresh");
    }
    if (ui::Widget* item = findWidget(_root, "Img_Item")) item->setTouchEnabled(false);
    // The unlock is announced from the pop-up's callback. When no pop-up could be made it is
    // posted at once below, so the room is not left waiting.
    auto* popup = BuySuccessForm::create(_module->Icon, ui::TextureResType::LOCAL, 1.0f, [windowId](Ref*) {
        NotificationCenter::getInstance().postNotification("ENotify_UnlockItem", Integer::create(windowId));
    });
    if (popup)
        popup->show();
    else
        NotificationCenter::getInstance().postNotification("ENotify_UnlockItem", Integer::create(windowId));
    closeForm(nullptr);
}
