#include "GUI/reward/VideoRewardForm.h"

#include "GUI/AlertDialog.h"
#include "GUI/GameScene.h"
#include "GUI/reward/VideoGetGiftForm.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
const char* const kVideoReward = "Video_Reward";
}

VideoRewardForm* VideoRewardForm::create() {
    return createInitialised<VideoRewardForm>();
}

VideoRewardForm::VideoRewardForm() : Form(WINDOW_ID_VIDEO_REWARD) {}

VideoRewardForm::~VideoRewardForm() = default;

bool VideoRewardForm::init() {
    if (!Form::init()) return false;
    createUI();
    KivSDK::getInstance()->hideOptAD();
    return true;
}

void VideoRewardForm::show() { GameScene::addPopUpWindow(this); }

void VideoRewardForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Reward_Video.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    hideSubWidgetByName(_root, "Panel_Spine");
    if (ui::Widget* centre = findWidget(_root, "Img_Center")) GTools::getInstance()->layoutCenter(centre);
    for (const char* name : {"Btn_Video", "Btn_Close"}) {
        ui::Widget* b = findWidget(_root, name);
        if (!b) continue;
        b->addTouchEventListener([this, b](Ref*, TouchType t) { onButton(b, t); });
        delayShowNode(b, 0.6f, FORM_SHOW_SPEED_NORMAL, false);
    }
    showFormAction(_root, "Panel_Game", "Img_Center", 1.0f);
}

void VideoRewardForm::onButton(ui::Widget* button, TouchType type) {
    // Both buttons end the offer: after the first press that acts, no other press does.
    if (_isPressed || _isClosing) return;
    if (type == TouchType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(11);
        return;
    }
    if (type != TouchType::ENDED) return;
    _isPressed = true;
    delayEnableWidget(button, 0.5f);
    const bool video = button->getName() == "Btn_Video";
    RefPtr<VideoRewardForm> self(this);
    delayExecute(this, 0.2f, [self, video] {
        if (video)
            self->videoAction();
        else
            self->closeForm(nullptr);
    });
}

void VideoRewardForm::videoAction() {
    if (KivSDK::getInstance()->canPlayVideo()) {
        showRewardVideo(kVideoReward);
        // The gift follows the request; the window does not wait for the host's report.
        finishVideoWatch(kVideoReward);
    } else if (AlertDialog* d = AlertDialog::createDialog(5, false, nullptr)) {
        d->show();
    }
    closeForm(nullptr);
}

void VideoRewardForm::finishVideoWatch(const std::string& rewardKey) {
    if (rewardKey != kVideoReward || _isWatched) return;
    _isWatched = true;
    showSubWidgetByName(_root, "Panel_Spine");
    RefPtr<VideoRewardForm> self(this);
    // Timed on the scene, not on the offer, which closes meanwhile: the gift always comes.
    Node* timer = getScene();
    if (!timer) timer = Director::getInstance().getRunningScene();
    if (!timer) timer = this;
    const bool inGame = GameScene::running() != nullptr;
    const WindowAsker asker = WindowAsker::current();
    delayExecute(timer, 0.1f, [self, inGame, asker] {
        // The window the video was asked over has gone: the gift is paid without its boxes.
        if (inGame && !asker.isStillCurrent()) {
            log("VideoRewardForm: the window left before the gift boxes; %d coins paid", VideoGetGiftForm::payGift());
            return;
        }
        VideoGetGiftForm* gift = VideoGetGiftForm::create();
        if (!gift) return;
        gift->setOwnerForm(self->getOwnerForm());
        gift->show();
        gift->setSubWindowCallback([](bool) {});
    });
}

void VideoRewardForm::dismiss() {
    // The opener hears of the close as from a button.
    if (!_isClosing) {
        _isClosing = true;
        if (_subWindowCallback) _subWindowCallback(_isWatched);
    }
    Form::dismiss();
}

void VideoRewardForm::closeForm(Ref* sender) {
    // One close: a second request while the window shrinks away does not report again.
    if (_isClosing) return;
    _isClosing = true;
    if (_subWindowCallback)
        _subWindowCallback(_isWatched);
    else
        log("VideoRewardForm: closed without a sub-window callback");
    Form::closeForm(sender);
    closeFormAction(_root, true, "Panel_Game", "Img_Center", nullptr);
}
