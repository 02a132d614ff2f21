/*
 * Offers two ways to earn coins, a mini game or a video, and pays for each when its result
 * arrives. A tap goes through onButton(), which gives feedback and starts the chosen action a
 * moment later. The video result comes back through the listener registered in the constructor,
 * the mini game result through a handler given to MiniGTools. In both cases the coins are added at
 * once and the reward pop-up follows a second later; tapping the pop-up posts the refresh
 * notification. Delayed steps hold a counted reference to the window, so it outlives them.
 */
#include "GUI/reward/EarnCoinsForm.h"

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
const char* const kVideoReward = "Video_Reward";

void postRefresh() { NotificationCenter::getInstance().postNotification("ENotify_Refresh"); }
}  // namespace

RewardForm* RewardForm::create() {
    return createInitialised<RewardForm>();
}

// The listener is paired with the destructor, not with entering and leaving, so a video report
// still reaches the window while another scene covers it.
RewardForm::RewardForm() : Form(WINDOW_ID_REWARD) { addVideoListener(); }

RewardForm::~RewardForm() {
    removeVideoListener();
    // This runs during destruction, so the callback must not use the window any more.
    if (_closedCallback) _closedCallback();
}

bool RewardForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void RewardForm::show() { GameScene::addPopUpWindow(this); }

void RewardForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Reward.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    // These amounts are label text only. The payments use kMiniGameCoins and kVideoCoins, so a
    // change of price has to be made in both places.
    const std::pair<const char*, const char*> buttons[] = {{"Btn_Minigame", "30"}, {"Btn_Video", "10"}};
    for (const auto& [name, gold] : buttons) {
        ui::Widget* b = findWidget(_root, name);
        if (!b) continue;
        const bool game = std::string(name) == "Btn_Minigame";
        b->addTouchEventListener([this, game](Ref* s, TouchType t) {
            if (game)
                onTouchMinigameCallback(s, t);
            else
                onTouchVideoCallback(s, t);
        });
        delayShowNode(b, 0.3f, FORM_SHOW_SPEED_NORMAL, false);
        if (auto* t = dynamic_cast<ui::Text*>(getChildWidgetByName(b, "Txt_Gold"))) t->setString(gold);
    }
    _btnClose = findWidget(_root, "Btn_Close");
    if (_btnClose) {
        _btnClose->addTouchEventListener([this](Ref*, TouchType t) {
            RefPtr<RewardForm> self(this);
            onButton(_btnClose, t, false, [self] {
                self->closeFormAction(self->_root, true, "Panel_Game", "Img_Center", nullptr);
            });
        });
        delayShowNode(_btnClose, 0.6f, FORM_SHOW_SPEED_NORMAL, false);
    }
    showFormAction(_root, "Panel_Game", "Img_Center", 1.0f);
}

void RewardForm::onButton(ui::Widget* button, TouchType type, bool actOnCancel, std::function<void()> action) {
    if (!button) return;
    if (type == TouchType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(11);
        return;
    }
    if (type != TouchType::ENDED && !(actOnCancel && type == TouchType::CANCELED)) return;
    delayEnableWidget(button, 0.5f);
    delayExecute(this, 0.2f, std::move(action));
}

void RewardForm::onTouchMinigameCallback(Ref* sender, TouchType type) {
    RefPtr<RewardForm> self(this);
    onButton(dynamic_cast<ui::Widget*>(sender), type, true, [self] { self->miniGameAction(); });
}

void RewardForm::onTouchVideoCallback(Ref* sender, TouchType type) {
    RefPtr<RewardForm> self(this);
    onButton(dynamic_cast<ui::Widget*>(sender), type, true, [self] { self->videoAction(); });
}

void RewardForm::videoAction() {
    if (KivSDK::getInstance()->canPlayVideo()) {
        // Paid when the host reports the video watched (once per request).
        showRewardVideo(kVideoReward);
    } else if (AlertDialog* d = AlertDialog::createDialog(5, false, nullptr)) {
        d->show();
    }
}

void RewardForm::finishVideoWatch(const std::string& rewardKey) {
    // Reports for a reward asked for under another key are not this window's to pay.
    if (rewardKey != kVideoReward) return;
    Player::getInstance()->addCoins(kVideoCoins);
    RefPtr<RewardForm> self(this);
    delayExecute(this, 1.0f, [self] { self->showRewardPopup("imgs/common/ui_reward_1.png", 0, postRefresh); });
}

void RewardForm::miniGameAction() {
    MiniGTools* mg = MiniGTools::getInstance();
    // The mini games reach sound and advertisements through these hooks, so they are set before
    // the scene is loaded. The three pop hooks with empty bodies make those requests do nothing.
    mg->isSoundEnabledHook = [] { return SoundManage::getInstance()->isSoundOn(); };
    mg->showNativeAdHook = [](const Rect& r) { GTools::getInstance()->showNativeWithRect(r, true); };
    mg->showLoadingNativeAdHook = [] { KivSDK::getInstance()->showNativeAdForLoading(); };
    mg->hideNativeAdHook = [] { KivSDK::getInstance()->hideNativeAd(); };
    mg->isNativeAdLoadedHook = [] { return KivSDK::getInstance()->haveNativeAd(); };
    mg->isRejectPopAndNativeHook = [] { return false; };
    mg->showPop1Hook = [] {};
    mg->showPop2Hook = [] {};
    mg->showNormalPopAdHook = [] {};
    mg->isShowRandomPopAvailableHook = [] { return GTools::getInstance()->canShowRandomPopAd(); };
    mg->confirmPop2Hook = [] { GTools::getInstance()->endRandomPopAd(); };
    mg->hidePopAdHook = [] { KivSDK::getInstance()->exitAD(); };
    mg->hideBannerAdHook = [] { KivSDK::getInstance()->hideBannerAD(); };
    // The room's sound is silenced before the mini games take over; onMiniGameResult() starts the
    // music again.
    SoundManage::getInstance()->stopMusic();
    SoundManage::getInstance()->stopSound();
    Director::getInstance().pushScene(MiniGame::loadMiniGame(true));
    // The handler holds the window, so it is alive when the mini games come back.
    RefPtr<RewardForm> self(this);
    mg->SetResultCallback([self](int result) { self->onMiniGameResult(result); });
}

void RewardForm::onMiniGameResult(int result) {
    KivSDK::getInstance()->hideNativeAd();
    RefPtr<RewardForm> self(this);
    // Any other result pays nothing and leaves the window open, but the steps after this block
    // still run, so the music returns either way.
    if (result == MINI_GAME_RESULT_SUCCESS) {
        Player::getInstance()->addCoins(kMiniGameCoins);
        delayExecute(this, 1.0f, [self] {
            // The pop-up is the window's child: a tap on it finds the window alive.
            RewardForm* window = self.get();
            window->showRewardPopup("imgs/common/ui_reward_2.png", 0, [window] {
                postRefresh();
                window->closeFormAction(window->_root, true, "Panel_Game", "Img_Center", nullptr);
            });
        });
    }
    delayEnableWidget(_btnClose, 0.5f);
    delayExecute(this, 0.1f, [self] { SoundManage::getInstance()->playMusic(self->_isGamePlaying ? 2 : 1); });
}

void RewardForm::closeForm(Ref* sender) {
    Form::closeForm(sender);
    closeFormAction(_root, true, "Panel_Game", "Img_Center", nullptr);
}
