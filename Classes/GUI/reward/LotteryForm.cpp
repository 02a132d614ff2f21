/*
 * Plays the closing scene of a room as a chain of steps, each started by the end of the one
 * before. create builds the screen, the girl walks in and talks, and the end of her dialogue turns
 * on the tap surface. A tap sends her away and starts the box animation, whose hit pays the prizes
 * and shows them flying out. Timers and direct calls stand in where a layout piece or an animation
 * event is absent, so the chain still reaches the callback. The flags _dialogueEnded, _clickTaken
 * and _prizesPaid let each step happen once although several paths lead to it.
 */
#include "GUI/reward/LotteryForm.h"

#include <algorithm>
#include <cstdio>

#include "Entity/ItemList.h"
#include "framework/Player.h"

using namespace engine;

namespace {
// Read twice: for the node tree in createUI and for the timeline that opens the box, so the
// animation must live in the same layout as the nodes.
const char* const kLayout = "ui/UI_Lottery.csb";
const char* const kGirlSkeleton = "skeleton/girl/nvhai.json";
const char* const kGirlAtlas = "skeleton/girl/nvhai.atlas";
const char* const kEnterAnimation = "ani_lottery_enter";
constexpr int kFirstModule = 1;
constexpr int kLastModule = 6;
constexpr int kSoundTap = 23;
constexpr int kSoundBoxOpen = 500;
constexpr int kSoundPrize = 501;
constexpr int kSoundCheer = 1204;
constexpr int kSoundTapTheBox = 1207;
// How long after the dialogue's end a missing end event is given up on.
constexpr float kDialogueEndSlack = 0.1f;

// The save key of one toy part, counted from 0: a toy with Key "car" and part 2 gives "car_2".
// Reading and writing both go through here; a change of format would make parts already won look
// missing.
std::string partFlagKey(const Toy* toy, int part) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s_%d", toy->Key.c_str(), part);
    return buf;
}
}  // namespace

// The id and the callback are stored before createUI, which needs the id for the flag it saves.
// The result is autoreleased, so the caller must add it to a parent or retain it before the pool
// is drained.
LotteryForm* LotteryForm::create(int moduleId, Callback callback) {
    auto* f = new LotteryForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->_moduleID = moduleId;
    f->_callback = std::move(callback);
    f->createUI();
    f->autorelease();
    return f;
}

LotteryForm::LotteryForm() : Form(WINDOW_ID_LOTTERY) {}

LotteryForm::~LotteryForm() = default;

// The finished-today flag is written when the screen is built, not when the prize is paid, so a
// lottery left early counts too. Its save id is the module id plus 4: module 1 writes id 5, module
// 6 writes id 10.
void LotteryForm::createUI() {
    _root = LayoutReader::createNode(kLayout);
    addChild(_root);
    showRoleAnimation();
    // Only modules 1 to 6 have a finished-today flag; any other id would land on another saved value.
    if (_moduleID >= kFirstModule && _moduleID <= kLastModule)
        SaveManage::getInstance()->setIntSave(static_cast<SAVE_ID>(_moduleID + 4), 1);
    else
        log("LotteryForm: module %d has no finished-today flag", _moduleID);
}

void LotteryForm::showRoleAnimation() {
    hideSubWidgetByName(_root, "Panel_Game");
    showSubWidgetByName(_root, "Panel_Role");
    Node* dot1 = findWidget(_root, "Img_Dot_Role_1");
    Node* dot2 = findWidget(_root, "Img_Dot_Role_2");
    // Without the first dot she starts at the origin; without the second she stays where she
    // starts.
    const Vec2 start = dot1 ? dot1->getPosition() : Vec2::ZERO;
    const Vec2 stand = dot2 ? dot2->getPosition() : start;

    _girl = SkeletonAnimation::createWithJsonFile(kGirlSkeleton, kGirlAtlas, 1.0f);
    _girl->setAnimation(0, "stand", true);
    _girl->setPosition(start);
    _girl->setScale(1.5f);
    // The listener holds a plain pointer: the girl is a child of this form, and a counted
    // reference kept in her would make the two hold each other alive.
    _girl->setEventListener([this](int, const std::string& name) { onRoleEvent(name); });
    addChild(_girl, 10);

    RefPtr<LotteryForm> self(this);
    // After the half-second walk the cheer replaces "stand", and the other two animations queue
    // behind it on track 0. The tap surface is switched off here and comes on again only after the
    // dialogue's end.
    _girl->runAction(Sequence::create(MoveTo::create(0.5f, stand), CallFunc::create([self] {
                                          LotteryForm* f = self.get();
                                          if (!f->_girl) return;
                                          f->_girl->setAnimation(0, "huanhu", false);
                                          f->_girl->addAnimation(0, "dialogue2", false, 0);
                                          f->_girl->addAnimation(0, "jizhang", true, 0);
                                          f->awaitDialogueEnd();
                                          if (auto* click = f->findWidget(f->_root, "Panel_Click")) {
                                              click->setTouchEnabled(false);
                                              click->addTouchEventListener([f](Ref* s, ui::Widget::TouchEventType t) {
                                                  f->onClickPanelTouch(s, t);
                                              });
                                          } else {
                                              log("LotteryForm: no Panel_Click; the girl leaves without a tap");
                                          }
                                      })));
}

void LotteryForm::awaitDialogueEnd() {
    // A skeleton that never sends "duihuajieshu" (broken or cut short) must not hold the prize: its end
    // comes when the cheer and the dialogue would have ended (at once when neither plays).
    float wait = 0;
    // With a cheer of 2 s and a dialogue of 3 s the fallback fires after 5.1 s. The floor of 0
    // keeps a negative duration from shortening the wait.
    for (const char* name : {"huanhu", "dialogue2"}) wait += std::max(0.0f, _girl->getAnimationDuration(name));
    RefPtr<LotteryForm> self(this);
    delayExecute(this, wait + kDialogueEndSlack, [self] {
        if (self->_dialogueEnded || self->_clickTaken) return;
        log("LotteryForm: the girl's dialogue sent no end event; it ends now");
        self->onRoleEvent("duihuajieshu");
    });
}

// Reached from the skeleton's events and from awaitDialogueEnd, which passes the end event's name
// itself. Names other than these three are ignored.
void LotteryForm::onRoleEvent(const std::string& name) {
    if (name == "huanhu") {
        SoundManage::getInstance()->playSound(kSoundCheer);
    } else if (name == "shuohua") {
        GTools::getInstance()->playRandomStepFinishNarrator();
    } else if (name == "duihuajieshu") {
        // Once the child has tapped, the girl is on her way out: the tap surface stays off.
        if (_clickTaken || _dialogueEnded) return;
        // Set before the delay below, so that a late or repeated end event cannot schedule the tap
        // surface a second time.
        _dialogueEnded = true;
        if (_girl) _girl->addAnimation(0, "jizhang", true, 0);
        RefPtr<LotteryForm> self(this);
        // Taps count one second after the dialogue's end, while the prompt sound below starts at
        // once. Without a Panel_Click nobody could tap, so the girl leaves by herself.
        delayExecute(this, 1.0f, [self] {
            if (self->_clickTaken) return;
            if (auto* click = self->findWidget(self->_root, "Panel_Click"))
                click->setTouchEnabled(true);
            else
                self->girlLeaves();
        });
        SoundManage::getInstance()->playSound(kSoundTapTheBox);
    }
}

void LotteryForm::onClickPanelTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || _clickTaken) return;
    if (auto* click = dynamic_cast<ui::Widget*>(sender)) click->setTouchEnabled(false);
    girlLeaves();
}

// Called by the tap and, when there is no tap surface, by the delayed step in onRoleEvent.
// _clickTaken makes the first call the only one that counts, and also cancels whatever part of the
// dialogue's end is still pending.
void LotteryForm::girlLeaves() {
    if (_clickTaken) return;
    _clickTaken = true;
    SoundManage::getInstance()->playSound(kSoundTap);
    if (!_girl) {
        showLotteryAnimation();
        return;
    }
    _girl->setAnimation(0, "zhaoshou", false);
    _girl->addAnimation(0, "stand", true, 0);
    Node* dot2 = findWidget(_root, "Img_Dot_Role_2");
    const Vec2 stand = dot2 ? dot2->getPosition() : _girl->getPosition();
    RefPtr<LotteryForm> self(this);
    // One second in all: half a second of waiting, half a second of moving. _girl is cleared
    // before RemoveSelf drops the node, so no later code can reach her through a stale pointer.
    _girl->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, stand), CallFunc::create([self] {
                                          self->_girl = nullptr;
                                          self->showLotteryAnimation();
                                      }),
                                      RemoveSelf::create()));
}

// Swaps the girl's panel for the box and sees to it that onHit is called: by the timeline when the
// box can be animated, directly when it cannot.
void LotteryForm::showLotteryAnimation() {
    hideSubWidgetByName(_root, "Panel_Role");
    showSubWidgetByName(_root, "Panel_Game");
    _gamePanel = findWidget(_root, "Panel_Game");
    if (!_gamePanel) {
        // No box and nothing to tap: the prizes are still paid and the lottery reports by itself.
        log("LotteryForm: no Panel_Game; the prizes are paid without the box");
        SoundManage::getInstance()->playSound(kSoundBoxOpen);
        onHit();
        return;
    }
    if (Node* light = _gamePanel->getChildByName("ani_common_light_1"))
        light->runAction(RepeatForever::create(RotateBy::create(5.0f, -360.0f)));
    if (Node* light = _gamePanel->getChildByName("ani_common_light_2"))
        light->runAction(RepeatForever::create(RotateBy::create(3.0f, 360.0f)));

    _giftBox = _gamePanel->getChildByName("ani_lottery_box_3");
    RefPtr<LotteryForm> self(this);
    Timeline* timeline = _giftBox ? Timeline::createFromFile(kLayout) : nullptr;
    const bool opens = timeline && timeline->isAnimationInfoExists(kEnterAnimation);
    if (opens) {
        timeline->play(kEnterAnimation, false);
        // Both timeline callbacks may fire in one run, the event first and the last frame after
        // it; the _prizesPaid check in onHit absorbs the second.
        timeline->setFrameEventCallFunc([self](const std::string& eventName, Node*) {
            if (eventName == "OnHit") self->onHit();
        });
        // A box animation without its "OnHit" still pays when it ends.
        timeline->setLastFrameCallFunc([self] { self->onHit(); });
        _giftBox->runAction(timeline);
    } else {
        log("LotteryForm: no gift box ani_lottery_box_3 with %s; the prizes are paid at once", kEnterAnimation);
    }
    SoundManage::getInstance()->playSound(kSoundBoxOpen);

    // Taps stay off while the prizes fly; makeGamePanelTouchable turns them on, and the listener
    // is already in place by then.
    _gamePanel->setTouchEnabled(false);
    _gamePanel->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onGamePanelTouch(s, t); });
    if (!opens) onHit();
}

// Parts are won in order of their index. With Chips = 4 and parts 0 and 1 saved as won, the result
// is 2; a null toy, no chips or a complete toy gives -1. A key that was never saved counts as not
// won.
int LotteryForm::firstMissingPart(const Toy* toy) {
    if (!toy) return -1;
    KeyValueStore& store = KeyValueStore::getInstance();
    for (int e = 0; e < toy->Chips; ++e)
        if (!store.getBoolForKey(partFlagKey(toy, e), false)) return e;
    return -1;
}

// Both actions start together: one hop 200 high that lasts 1 s, and growth to full size within its
// first half. The whole takes 1 s, on which the delays in onHit are built.
FiniteTimeAction* LotteryForm::prizeJump(const Vec2& target) {
    return Spawn::create(JumpTo::create(1.0f, target, 200.0f, 1), EaseBounceInOut::create(ScaleTo::create(0.5f, 1.0f)));
}

void LotteryForm::makeGamePanelTouchable() {
    if (_gamePanel) {
        _gamePanel->setTouchEnabled(true);
        return;
    }
    // Nothing to tap: the lottery reports once, when the prize screen would take taps.
    if (_callback) _callback(this);
}

void LotteryForm::onHit() {
    // The prizes are paid once, whatever the timeline carries.
    if (_prizesPaid) return;
    // Set before any work, so a second call finds the step taken even while the first is still
    // running.
    _prizesPaid = true;
    Node* dot1 = _gamePanel ? _gamePanel->getChildByName("Img_Dot_1") : nullptr;
    Node* dot2 = _gamePanel ? _gamePanel->getChildByName("Img_Dot_2") : nullptr;
    if (!dot1 || !dot2) log("LotteryForm: prize dots Img_Dot_1/Img_Dot_2 not found");
    const Vec2 from = dot1 ? dot1->getPosition() : Vec2::ZERO;
    const Vec2 to = dot2 ? dot2->getPosition() : from;

    // The part and the coins reach the save together, in one flush at the end of the step.
    KeyValueStore::Batch batch(KeyValueStore::getInstance());
    // The module id also serves as the toy id. A valid _wonPart implies that toy is not null, on
    // which its later uses rely.
    const Toy* toy = ItemList::getInstance()->getToyByID(_moduleID);
    _wonPart = firstMissingPart(toy);
    if (_wonPart >= 0) {
        KeyValueStore::getInstance().setBoolForKey(partFlagKey(toy, _wonPart), true);
        KeyValueStore::getInstance().flush();
    }

    if (const Module* m = ItemList::getInstance()->getModuleByID(_moduleID)) {
        // Widened to long long so that the difference cannot overflow. BonusMax itself is not
        // reached: with 10 and 20 the span is 10, and r = 37 gives 10 + 7 = 17. Equal bounds pay
        // BonusMin and avoid a remainder by zero.
        const long long span = static_cast<long long>(m->BonusMax) - m->BonusMin;
        const long long r = engine::randomInt();
        _prize = static_cast<int>(m->BonusMin + (span == 0 ? 0 : r % span));
        Player::getInstance()->addCoins(_prize);
        // Posted after the coins are added, so that a listener reading the balance finds the new
        // one.
        NotificationCenter::getInstance().postNotification("ENotify_Refresh");
    } else {
        log("LotteryForm: no module %d; nothing paid", _moduleID);
        // A number for display only; this branch adds no coins.
        _prize = kPrizeWithoutModule;
    }

    ui::Widget* toyPanel = findWidget(_root, "Panel_Toy");
    RefPtr<LotteryForm> self(this);
    // Tells whether a branch below has already arranged makeGamePanelTouchable. Each path must
    // arrange it exactly once, because without a game panel that call runs the callback.
    bool touchableLater = false;
    if (ui::Widget* coin = toyPanel ? findWidget(toyPanel, "Image_Coin") : nullptr) {
        coin->stopAllActions();
        coin->setPosition(from);
        coin->setScale(0);
        if (auto* gold = dynamic_cast<ui::Text*>(getChildWidgetByName(coin, "Txt_Gold"))) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d", _prize);
            gold->setString(buf);
        }
        if (_wonPart >= 0) {
            SoundManage::getInstance()->playSound(kSoundPrize);
            // With a part to follow, the coin lands at 1 s, rests until 2 s and has faded at 2.5
            // s, while the toy sets out at 2 s. Turning on the taps is then left to the toy's
            // branch.
            coin->runAction(Sequence::create(prizeJump(to), DelayTime::create(1.0f), FadeOut::create(0.5f)));
        } else {
            coin->runAction(Sequence::create(prizeJump(to), CallFunc::create([self] { self->makeGamePanelTouchable(); })));
            touchableLater = true;
        }
    }

    if (_wonPart >= 0) {
        ui::Widget* toyWidget = toyPanel ? findWidget(toyPanel, toy->UI_Name) : nullptr;
        SoundManage::getInstance()->playSound(kSoundPrize);
        if (toyWidget) {
            toyWidget->stopAllActions();
            toyWidget->setPosition(from);
            toyWidget->setScale(0);
            hideWidgetItem(toyWidget);
            char name[32];
            // The layout counts parts from 1, the save from 0: _wonPart 2 shows Img_Part_3.
            std::snprintf(name, sizeof name, "Img_Part_%d", _wonPart + 1);
            if (ui::Widget* part = findWidget(toyWidget, name)) {
                part->setVisible(true);
                part->runAction(RepeatForever::create(Blink::create(1.0f, 2)));
            }
            toyWidget->runAction(Sequence::create(DelayTime::create(2.0f), prizeJump(to),
                                                  CallFunc::create([self] { self->makeGamePanelTouchable(); })));
        } else {
            // Three seconds match the toy's own path, 2 s of waiting and 1 s of jumping, so taps
            // start at the same moment without its picture.
            delayExecute(this, 3.0f, [self] { self->makeGamePanelTouchable(); });
        }
        touchableLater = true;
    }
    // Without the layout's prize pictures the prize screen still turns touchable on time.
    if (!touchableLater) delayExecute(this, 1.0f, [self] { self->makeGamePanelTouchable(); });
}

// There is no once-only guard here: every finished tap calls the callback, which must cope with
// being called again.
void LotteryForm::onGamePanelTouch(Ref*, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED) return;
    if (_callback) _callback(this);
}
