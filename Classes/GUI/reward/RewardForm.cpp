#include "GUI/reward/RewardForm.h"

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
const char* const kVideoReward = "Video_Reward";

void postRefresh() { NotificationCenter::getInstance().postNotification("ENotify_Refresh"); }

// A video the window asked for but closed before the host reported it watched. It lives on the
// running scene and pays once when the report comes, unless a newer video has been asked meanwhile
// (the host plays one at a time, so this one ended without a report).
class LeftVideoReward : public Node {
public:
    static void hold(int coins) {
        Scene* scene = Director::getInstance().getRunningScene();
        if (!scene) {
            log("RewardForm: no scene to keep the reward of a video in progress; %d coins lost", coins);
            return;
        }
        auto* r = new LeftVideoReward(coins);
        r->autorelease();
        scene->addChild(r);
    }

private:
    explicit LeftVideoReward(int coins)
        : _coins(coins), _request(KivSDK::getInstance()->getVideoRequestCount()) {
        NotificationCenter::getInstance().addObserver(this, kNotifyFinishWatchVideo, [this](Ref*) { onWatched(); });
    }
    ~LeftVideoReward() override {
        NotificationCenter::getInstance().removeAllObservers(this);
        if (_coins > 0) log("RewardForm: a video asked for %d coins was never reported watched", _coins);
    }
    void onWatched() {
        RefPtr<LeftVideoReward> keep(this);
        NotificationCenter::getInstance().removeAllObservers(this);
        if (KivSDK::getInstance()->getVideoRequestCount() == _request) {
            Player::getInstance()->addCoins(_coins);
            log("RewardForm: %d coins paid for a video watched after the window closed", _coins);
            postRefresh();
        } else {
            log("RewardForm: a newer video was asked; the closed window's video pays nothing");
        }
        _coins = 0;
        removeFromParent();
    }

    int _coins;
    unsigned _request;
};
}  // namespace

RewardForm* RewardForm::create() {
    return createInitialised<RewardForm>();
}

RewardForm::RewardForm() : Form(WINDOW_ID_REWARD) { addVideoListener(); }

RewardForm::~RewardForm() {
    removeVideoListener();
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
            onButton(_btnClose, t, false, [self] { self->beginClose(); });
        });
        delayShowNode(_btnClose, 0.6f, FORM_SHOW_SPEED_NORMAL, false);
    }
    showFormAction(_root, "Panel_Game", "Img_Center", 1.0f);
}

void RewardForm::onButton(ui::Widget* button, TouchType type, bool actOnCancel, std::function<void()> action) {
    // A closing window takes no further press.
    if (!button || _isClosing) return;
    if (type == TouchType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(11);
        return;
    }
    if (type != TouchType::ENDED && !(actOnCancel && type == TouchType::CANCELED)) return;
    delayEnableWidget(button, 0.5f);
    RefPtr<RewardForm> self(this);
    delayExecute(this, 0.2f, [self, action = std::move(action)] {
        // A press made before the window began to close does not act on a closing window.
        if (!self->_isClosing) action();
    });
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
    if (rewardKey != kVideoReward) return;
    Player::getInstance()->addCoins(kVideoCoins);
    _isPaidUnshown = true;
    RefPtr<RewardForm> self(this);
    delayExecute(this, 1.0f, [self] {
        RewardForm* window = self.get();
        window->showRewardPopup("imgs/common/ui_reward_1.png", 0, [window] { window->refreshCoins(); });
    });
}

void RewardForm::refreshCoins() {
    _isPaidUnshown = false;
    postRefresh();
}

void RewardForm::miniGameAction() {
    // The handler holds the window, so it is alive when the mini games come back.
    RefPtr<RewardForm> self(this);
    launchMiniGames(MiniGameAds::HostPaced, [self](int result) { self->onMiniGameResult(result); }, this);
}

void RewardForm::onMiniGameResult(int result) {
    KivSDK::getInstance()->hideNativeAd();
    RefPtr<RewardForm> self(this);
    if (result == MINI_GAME_RESULT_SUCCESS) Player::getInstance()->addCoins(kMiniGameCoins);
    if (!getParent()) {
        // Gone while the mini games ran: a delayed step on it would never run and would hold it for ever.
        log("earn coins: the window left during the mini games; no reward pop-up");
        if (result == MINI_GAME_RESULT_SUCCESS) refreshCoins();
        return;
    }
    if (result == MINI_GAME_RESULT_SUCCESS) {
        _isPaidUnshown = true;
        delayExecute(this, 1.0f, [self] {
            // The pop-up is the window's child: a tap on it finds the window alive.
            RewardForm* window = self.get();
            window->showRewardPopup("imgs/common/ui_reward_2.png", 0, [window] {
                window->refreshCoins();
                if (!window->_isClosing) window->beginClose();
            });
        });
    }
    delayEnableWidget(_btnClose, 0.5f);
    delayExecute(this, 0.1f, [self] { SoundManage::getInstance()->playMusic(self->_isGamePlaying ? 2 : 1); });
}

void RewardForm::closeForm(Ref* sender) {
    if (_isClosing) return;
    Form::closeForm(sender);
    beginClose();
}

void RewardForm::beginClose() {
    settle();
    closeFormAction(_root, true, "Panel_Game", "Img_Center", nullptr);
}

void RewardForm::dismiss() {
    if (!_isClosing) settle();
    Form::dismiss();
}

void RewardForm::settle() {
    _isClosing = true;
    // The window no longer waits for a video: a video still playing pays through the scene.
    removeVideoListener();
    if (!getVideoKey().empty()) {
        clearVideoKey();
        LeftVideoReward::hold(kVideoCoins);
    }
    // Coins paid whose pop-up will not be tapped now: the menu shows them as it goes.
    if (_isPaidUnshown) refreshCoins();
}
