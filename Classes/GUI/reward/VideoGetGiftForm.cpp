/*
 * Lets the player pick one of several gift boxes, plays the opening of them all and credits coins
 * for the picked one. createUI fills _boxes and _skeletons side by side, so one index serves both
 * lists. A touch goes to onPick, which settles _picked once and starts timed actions that call
 * open, reveal and, for the picked box, end. reveal and dismiss share _isPaid, so a window pays at
 * most one gift, whether it plays through or is dismissed early.
 */
#include "GUI/reward/VideoGetGiftForm.h"

#include <cstdio>

#include "GUI/GameScene.h"
#include "framework/Player.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
const char* const kSkins[VideoGetGiftForm::kBoxCount] = {"skins", "skins1", "skins2", "skins3"};

int drawGift() { return GTools::getInstance()->random(20, 51); }
}  // namespace

// Uses no window state, so VideoRewardForm can pay a gift without showing the boxes. It does not
// touch _isPaid: a caller that pays for a window sets that flag itself. The notification follows
// the credit, so that observers find the coins already added.
int VideoGetGiftForm::payGift() {
    const int amount = drawGift();
    Player::getInstance()->addCoins(amount);
    NotificationCenter::getInstance().postNotification("ENotify_Refresh");
    return amount;
}

void VideoGetGiftForm::dismiss() {
    if (!_isPaid) {
        // Set before paying, so a nested dismiss during the notification cannot pay again. A
        // dismissal half a second after the pick pays here too, because reveal pays only after a
        // full second.
        _isPaid = true;
        log("VideoGetGiftForm: %d coins paid for a gift not picked", payGift());
    }
    Form::dismiss();
}

VideoGetGiftForm* VideoGetGiftForm::create() {
    return createInitialised<VideoGetGiftForm>();
}

VideoGetGiftForm::VideoGetGiftForm() : Form(WINDOW_ID_VIDEO_GET_GIFT) {}

VideoGetGiftForm::~VideoGetGiftForm() = default;

bool VideoGetGiftForm::init() {
    if (!Form::init()) return false;
    createUI();
    KivSDK::getInstance()->hideOptAD();
    return true;
}

void VideoGetGiftForm::show() { GameScene::addPopUpWindow(this); }

void VideoGetGiftForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Reward_Video_GetGift.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    const Size win = Director::getInstance().getWinSize();
    if (ui::Widget* centre = findWidget(_root, "Img_Center")) {
        // With cascading off, the zero opacity hides the centre picture alone and its children
        // stay visible.
        centre->setCascadeOpacityEnabled(false);
        centre->setOpacity(0);
        centre->setPosition(win.width * 0.5f, win.height * 0.58f);
    }
    for (int k = 1; k <= kBoxCount; ++k) {
        const int i = k - 1;
        char name[16];
        std::snprintf(name, sizeof name, "Block_%d", k);
        ui::Widget* box = findWidget(_root, name);
        if (!box) continue;
        box->setTag(i);
        box->setTouchEnabled(true);
        box->addTouchEventListener([this, box](Ref*, TouchType t) { onPick(box, t); });
        delayShowNode(box, 0.6f, FORM_SHOW_SPEED_NORMAL, false);
        auto* skeleton =
            SkeletonAnimation::createWithJsonFile("skeleton/giftbox/baohe.json", "skeleton/giftbox/baohe.atlas", 0.8f);
        // A box without a skeleton joins neither list, which keeps their indexes equal; onPick
        // finds no match for it and ignores its touch.
        if (!skeleton) {
            log("VideoGetGiftForm: no gift box for %s", name);
            continue;
        }
        skeleton->setAnimation(0, "baohe01", true);
        skeleton->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(skeleton);
        // The skin follows the block number, not the place in the list: if Block_2 is missing,
        // Block_3 still gets "skins2" although it is entry 1.
        skeleton->setSkin(kSkins[i]);
        _boxes.push_back(box);
        _skeletons.push_back(skeleton);
    }
}

void VideoGetGiftForm::onPick(ui::Widget* box, TouchType type) {
    if (type != TouchType::ENDED || _picked >= 0) return;
    // The box's place in the list (its tag while all four boxes are there).
    for (size_t i = 0; i < _boxes.size(); ++i)
        if (_boxes[i] == box) _picked = static_cast<int>(i);
    if (_picked < 0) return;
    SoundManage::getInstance()->playSound(11);
    for (ui::Widget* b : _boxes) b->setTouchEnabled(false);
    RefPtr<VideoGetGiftForm> self(this);
    // The picked box opens at once, reveals at 1 s and ends the window at 5 s. The others open at
    // 2 s and reveal at 3 s, which leaves them 2 s on view. Each action holds a reference to the
    // window through self.
    for (size_t i = 0; i < _skeletons.size(); ++i) {
        const int index = static_cast<int>(i);
        auto openIt = CallFunc::create([self, index] { self->open(index); });
        auto revealIt = CallFunc::create([self, index] { self->reveal(index); });
        if (index == _picked)
            _skeletons[i]->runAction(Sequence::create(openIt, DelayTime::create(1.0f), revealIt, DelayTime::create(4.0f),
                                                      CallFunc::create([self] { self->end(); })));
        else
            _skeletons[i]->runAction(
                Sequence::create(DelayTime::create(2.0f), openIt, DelayTime::create(1.0f), revealIt));
    }
}

void VideoGetGiftForm::open(int index) {
    if (index < 0 || index >= (int)_skeletons.size()) return;
    _skeletons[index]->setAnimation(0, index == _picked ? "baohe03" : "baohe04", false);
}

void VideoGetGiftForm::reveal(int index) {
    if (index < 0 || index >= (int)_boxes.size()) return;
    ui::Widget* box = _boxes[index];
    ui::Widget* templ = findWidget(_root, "Img_Reward");
    ui::Widget* clone = templ ? templ->clone() : nullptr;
    if (clone) {
        const Size s = box->getContentSize();
        clone->setVisible(true);
        clone->setPosition(s.width * 0.5f * box->getScaleX(), s.height * 0.5f * box->getScaleY());
        box->addChild(clone, 10);
    }
    for (const char* name : {"Text_X", "Text_Number"})
        if (auto* t = dynamic_cast<ui::Text*>(getChildWidgetByName(_root, name))) t->enableOutline(Color4B(0, 0, 0, 0), 2);
    if (clone) {
        if (index == _picked) {
            // The zero offset makes this a single hop, 150 high, that lands where it began.
            clone->runAction(JumpBy::create(1.0f, Vec2(0, 0), 150, 1));
        } else {
            clone->setScale(0);
            clone->runAction(ScaleTo::create(0.5f, 1.0f));
        }
    }
    // Payment does not depend on the clone, so a layout without Img_Reward still pays. For the
    // other boxes, or after dismiss has paid, the amount is drawn for display only.
    const bool pays = index == _picked && !_isPaid;
    const int amount = pays ? payGift() : drawGift();
    _isPaid = _isPaid || pays;
    _amounts[index] = amount;
    if (clone) {
        if (auto* icon = dynamic_cast<ui::ImageView*>(getChildWidgetByName(clone, "Img_Reward_Icon")))
            icon->loadTexture("imgs/common/ui_reward_0.png");
        if (auto* number = dynamic_cast<ui::Text*>(getChildWidgetByName(clone, "Text_Number"))) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", amount);
            number->setString(buf);
        }
    }
}

void VideoGetGiftForm::end() {
    // Keeps the window valid until this method returns, whatever the callback or the removal
    // releases.
    RefPtr<VideoGetGiftForm> self(this);
    if (_subWindowCallback) _subWindowCallback(true);
    removeFromParent();
}
