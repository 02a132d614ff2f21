/*
 * Lets a layout image be dragged or tapped as a room object. The image takes the touches and is
 * what moves; the item is its child and carries the render, so doWidget must run once the id and
 * image are set. A drag passes through TouchBegin, TouchMove, which tests the targets, and
 * TouchEnd, which sends the image home. On a hit, TriggerType chooses between flying onto the
 * target, counting down its tag in place, and flying there to wait for gestures. A target's tag is
 * the shared count of hits left, and rooms follow along through the callbacks.
 */
#include "GUI/Item/ItemWidget.h"

#include <cmath>

#include "Entity/AniList.h"
#include "Entity/Item.h"
#include "Entity/ItemList.h"
#include "framework/GTools.h"
#include "framework/SoundManage.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/timeline.h"
#include "touch/CTouchManager.h"

using engine::Vec2;
using engine::ui::Widget;
using FingerRecognizer::E_INPUT_KIND;

namespace {
// Units per second of every flight.
constexpr float kFlySpeed = 1000.0f;
constexpr float kScaleTime = 0.3f;
// Time the item stays in sight on its target after onItemTrigger, before it is hidden.
constexpr float kHideDelay = 0.2f;

float distance(const Vec2& a, const Vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

ItemWidget::ItemWidget(EGameItemType type) : _itemType(type) {}

ItemWidget::~ItemWidget() {
    if (_actionTimeline) _actionTimeline->release();
}

// ---------------------------------------------------------------------------------------------
// Construction

void ItemWidget::doWidget() {
    // Without a row nothing is built; with a row but no image only the scales and the collision
    // mode are filled.
    _itemData = ItemList::getInstance()->getItemByID(_itemID);
    if (!_itemData) return;
    _defaultScale = _itemData->StandScale;
    _touchScale = _itemData->TouchScale;
    _collisionMode = _itemData->CollisionType;
    if (!_itemImage) return;

    _defaultPosition = _itemImage->getPosition();
    _itemImage->setTouchEnabled(true);
    _itemImage->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { onItemTouchListener(sender, type); });
    // The image's own picture is no longer seen; the render draws the item.
    _itemImage->setCascadeColorEnabled(false);
    _itemImage->setOpacity(0);

    setContentSize(_itemImage->getContentSize());
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    _itemImage->addChild(this);

    if (_itemData->AniType != 0)
        buildAnimationRender();
    else
        buildPictureRender();
    if (_render) addChild(_render);
}

// Render and timeline come as a pair: if either is missing the item keeps neither, and gets no
// tips and no touch manager.
void ItemWidget::buildAnimationRender() {
    const int armature = _itemData->ArmatureID;
    _render = AniList::getInstance()->getAnimationByID(armature);
    engine::Timeline* timeline = _render ? AniList::getInstance()->getActionTimeByID(armature, false, false) : nullptr;
    if (!_render || !timeline) {
        engine::log("item %d: no animation %d", _itemID, armature);
        _render = nullptr;
        return;
    }
    _actionTimeline = timeline;
    // Keeps the timeline alive for the member pointer even if the render drops the action.
    _actionTimeline->retain();
    _actionTimeline->setTag(kTimelineTag);
    _render->runAction(_actionTimeline);
    _actionTimeline->gotoFrameAndPause(0);
    _actionTimeline->play("aniStand", true);
    const engine::Size& size = getContentSize();
    _render->setPosition(Vec2(size.width / 2, size.height / 2));

    const int tipsId = _itemData->TipsArmatureID;
    if (engine::Node* tips = AniList::getInstance()->getAnimationByID(tipsId)) {
        _gestureTips = tips;
        if (engine::Timeline* tipsTimeline = AniList::getInstance()->getActionTimeByID(tipsId, false, false)) {
            tips->runAction(tipsTimeline);
            tipsTimeline->play(AniList::getInstance()->getAnimationName(tipsId), true);
        }
        tips->setVisible(false);
        engine::Node* dot = _render->getChildByName("Img_Dot_Tips");
        tips->setPosition(dot ? dot->getPosition() : Vec2(0, 0));
        _render->addChild(tips);
    }

    // Taps and strokes arrive through these two, but the touch callback is only added once the
    // item reaches its target, in onGestureArrived.
    _touchManager = CTouchManager::create(
        this, [this](E_INPUT_KIND kind, const Vec2& point) { gestureClickCallBack(kind, point); },
        [this](E_INPUT_KIND kind) { gestureCallBack(kind); });
    if (_touchManager) addChild(_touchManager);
}

// The row's picture wins, then _normalImage, then a copy of the layout image itself.
void ItemWidget::buildPictureRender() {
    engine::ui::Widget* render = nullptr;
    if (!_itemData->Image.empty())
        render = engine::ui::ImageView::create(_itemData->Image);
    else if (!_normalImage.empty())
        render = engine::ui::ImageView::create(_normalImage);
    else
        render = _itemImage->clone(false);
    render->setVisible(true);
    // doWidget has already set the layout image to opacity 0, which a clone could carry over.
    render->setOpacity(255);
    render->setTouchEnabled(false);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    const engine::Size& size = getContentSize();
    render->setPosition(Vec2(size.width / 2, size.height / 2));
    _render = render;
}

// ---------------------------------------------------------------------------------------------
// Home values, targets, enabled state

void ItemWidget::setDefaultPosition(const Vec2& position) {
    _defaultPosition = position;
    if (_itemImage) _itemImage->setPosition(position);
}

void ItemWidget::setDefaultZOrder(int zOrder) {
    _defaultZOrder = zOrder;
    if (_itemImage) _itemImage->setLocalZOrder(zOrder);
}

void ItemWidget::setDefaultScale(float scale) {
    _defaultScale = scale;
    if (_itemImage) _itemImage->setScale(scale);
}

void ItemWidget::setEnabled(bool enabled) {
    if (_itemImage) _itemImage->setTouchEnabled(enabled);
}

bool ItemWidget::isEnabled() const { return _itemImage && _itemImage->isTouchEnabled(); }

Widget* ItemWidget::getCollideTarget() const {
    // reset and clearTargets leave the index as it is, so it may point past the list: index 1 with
    // one target left gives null. After a miss it is -1.
    if (_collideIndex < 0 || _collideIndex >= static_cast<int>(_targetWidgets.size())) return nullptr;
    return _targetWidgets[_collideIndex];
}

void ItemWidget::reset() {
    if (_itemImage) {
        // A flight still running would otherwise carry the image away from home again.
        _itemImage->stopAllActions();
        _itemImage->setTouchEnabled(false);
        _itemImage->setPosition(_defaultPosition);
        _itemImage->setLocalZOrder(_defaultZOrder);
        _itemImage->setScale(_defaultScale);
        _itemImage->setVisible(true);
    }
    _targetWidgets.clear();
    setTagNumber(0);
    _isDone = false;
}

void ItemWidget::changeTargetWidget(Widget* target) {
    _targetWidgets.clear();
    _targetWidgets.push_back(target);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create([this] { playTriggerSpineAnimation(); })));
}

void ItemWidget::hideGestureTips() {
    if (_gestureTips) _gestureTips->setVisible(false);
}

void ItemWidget::showGestureTips() {
    if (_gestureTips) _gestureTips->setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

int ItemWidget::soundAt(size_t index) const {
    if (!_itemData || index >= _itemData->SoundID.size()) return 0;
    return _itemData->SoundID[index];
}

// Slots of the sound list: 0 at pick-up, 1 at trigger or hit, 2 at release, 3 on arrival for
// gestures. Ids below 1 are silent.
void ItemWidget::playSoundAt(size_t index) const {
    const int id = soundAt(index);
    if (id >= 1) SoundManage::getInstance()->playSound(id, false, false);
}

Vec2 ItemWidget::toImageParentSpace(const Vec2& world) const {
    engine::Node* parent = _itemImage ? _itemImage->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

void ItemWidget::showRenderPicture(const std::string& file) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(_render)) image->loadTexture(file);
}

bool ItemWidget::isTimelinePlaying() const { return _actionTimeline && _actionTimeline->isPlaying(); }

void ItemWidget::playTimeline(const char* name, bool loop) {
    if (_actionTimeline) _actionTimeline->play(name, loop);
}

// ---------------------------------------------------------------------------------------------
// Touch routing, pick-up, drag, drop

void ItemWidget::onItemTouchListener(engine::Ref*, Widget::TouchEventType type) {
    if (!_itemData || !_itemImage) return;
    if (_isDraggable) {
        switch (type) {
            case Widget::TouchEventType::BEGAN: TouchBegin(); break;
            case Widget::TouchEventType::MOVED: TouchMove(); break;
            case Widget::TouchEventType::ENDED:
            // A lift outside the image is a drop like any other, or the item would be left where
            // the finger let go.
            case Widget::TouchEventType::CANCELED: TouchEnd(); break;
        }
    } else if (type == Widget::TouchEventType::ENDED) {
        TouchClick();
    }
}

void ItemWidget::TouchBegin() {
    _itemImage->setPosition(toImageParentSpace(_itemImage->getTouchBeganPosition()));
    if (_itemData->AniType == 1 && _actionTimeline) {
        _actionTimeline->play("aniTouch", false);
        if (_itemData->TriggerType == 1) {
            // After the one-shot pick-up clip the dragging clip loops. The callback clears itself,
            // or each end of the loop would start it anew.
            _actionTimeline->setLastFrameCallFunc([this] {
                _actionTimeline->play("aniDraging", true);
                _actionTimeline->clearLastFrameCallFunc();
            });
        }
    }
    onItemTouch();
}

void ItemWidget::onItemTouch() {
    playSoundAt(0);
    // With SoundTriggerType 1, slot 1 starts at pick-up and is stopped on arrival at home or by
    // onItemRelease(true).
    if (_itemData->SoundTriggerType == 1 && soundAt(1) >= 1) SoundManage::getInstance()->playSound(soundAt(1), true, true);
    _itemImage->stopAllActions();
    _itemImage->runAction(engine::ScaleTo::create(kScaleTime, _itemData->TouchScale));
    _itemImage->setLocalZOrder(_touchZOrder);
    _itemImage->setScale(_touchScale);
    if (_itemData->AniType == 0 && !_touchImage.empty()) showRenderPicture(_touchImage);
    if (_touchCallback) _touchCallback(this);
    _isTouching = true;
}

void ItemWidget::TouchMove() {
    const Vec2 position = toImageParentSpace(_itemImage->getTouchMovePosition());
    _itemImage->setPosition(position);
    onItemMove(position);
    _collideIndex = checkCollidWithTarget();
    if (_collideIndex < 0) return;
    switch (_itemData->TriggerType) {
        case 0: playTriggerAnimation(); break;
        case 1: {
            Widget* target = _targetWidgets[_collideIndex];
            const int tag = target->getTag();
            // The tag counts the hits a target still needs, one per move event over it: 3 becomes
            // 2, 1 becomes 0, and checkCollidWithTarget then skips it.
            target->setTag(tag >= 2 ? tag - 1 : 0);
            onItemTrigger();
            break;
        }
        case 2: playTriggerSpineAnimation(); break;
        default: break;
    }
}

void ItemWidget::onItemMove(const Vec2& position) {
    if (_moveCallback) _moveCallback(position);
}

int ItemWidget::checkCollidWithTarget() {
    if (!_itemData || !_itemImage) return -1;
    const std::string& block = _itemData->BlockName;
    // The hot spot is the child named by BlockName, looked for in the render of an animation or in
    // the image of a picture item; if it is not there the whole image serves.
    engine::Node* hot = _itemImage;
    if (!block.empty()) {
        engine::Node* searched = _itemData->AniType != 0 ? _render : _itemImage;
        if (engine::Node* child = searched ? searched->getChildByName(block) : nullptr) hot = child;
    }
    const Vec2 hotPoint = GTools::getInstance()->toWorldPoint(hot);
    const engine::Rect hotBox = GTools::getInstance()->toWorldRect(hot);
    for (size_t i = 0; i < _targetWidgets.size(); ++i) {
        Widget* target = _targetWidgets[i];
        if (!target) continue;
        engine::Node* tested = target;
        // Only a target with a Panel_Block child is narrowed to its child named by BlockName;
        // lacking that child it cannot be hit.
        if (!block.empty() && target->getChildByName("Panel_Block")) {
            tested = target->getChildByName(block);
            if (!tested) continue;
        }
        if (target->getTag() < 1) continue;
        const engine::Rect box = GTools::getInstance()->toWorldRect(tested);
        // Mode 0 accepts any overlap, other modes need the hot point inside. A hot box from 0 to
        // 10 with its point at 5 meets a target from 8 to 20 only in mode 0.
        const bool hit = _collisionMode != 0 ? box.containsPoint(hotPoint) : hotBox.intersectsRect(box);
        if (hit) return static_cast<int>(i);
    }
    return -1;
}

void ItemWidget::playTriggerAnimation() {
    _itemImage->setTouchEnabled(false);
    Widget* hit = _targetWidgets[_collideIndex];
    Widget* first = _targetWidgets.front();
    Vec2 destination = toImageParentSpace(GTools::getInstance()->toWorldPoint(hit));
    // For an anchor in the corner, half the size is added to reach the middle: 100 by 60 adds 50
    // and 30.
    if (first->getAnchorPoint() == Vec2(0, 0)) {
        destination.x += first->getContentSize().width / 2;
        destination.y += first->getContentSize().height / 2;
    }
    // Constant speed: 500 units take 0.5 s.
    const float t = distance(_itemImage->getPosition(), destination) / kFlySpeed;
    // The trigger is reported on arrival, the finish only after the item is hidden 0.2 s later.
    // Stopping the image's actions midway drops the reports still to come.
    _itemImage->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(t, destination), engine::ScaleTo::create(t, first->getScaleX())),
        engine::CallFunc::create([this] { onItemTrigger(); }), engine::DelayTime::create(kHideDelay),
        engine::Hide::create(), engine::CallFunc::create([this] { onFinishTriggerAnimation(); })));
}

void ItemWidget::onItemTrigger() {
    if (_itemData->SoundTriggerType == 0) playSoundAt(1);
    if (_triggerCallback) _triggerCallback(this);
}

void ItemWidget::playTriggerSpineAnimation() {
    // The targets may have been cleared during the delay of changeTargetWidget.
    if (!_itemImage || _targetWidgets.empty()) return;
    _itemImage->setTouchEnabled(false);
    // Aims at the front target, the same one whose tag the gesture hits lower.
    flyToGestures(toImageParentSpace(GTools::getInstance()->toWorldPoint(_targetWidgets.front())));
}

void ItemWidget::flyToGestures(const Vec2& destination) {
    Widget* first = _targetWidgets.front();
    const float t = distance(_itemImage->getPosition(), destination) / kFlySpeed;
    _itemImage->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(t, destination), engine::ScaleTo::create(t, first->getScaleX())),
        engine::CallFunc::create([this] { onGestureArrived(); })));
}

void ItemWidget::onGestureArrived() {
    engine::log("Action_TriggerStand=%s", "aniTriggerStand");
    playTimeline("aniTrigger", false);
    if (_touchManager) _touchManager->addTouchCallback();
    if (_gestureTips) {
        _gestureTips->setVisible(true);
        if (_actionTimeline) {
            _actionTimeline->setLastFrameCallFunc([this] {
                _gestureTips->setVisible(true);
                _actionTimeline->clearLastFrameCallFunc();
            });
        }
    }
    playSoundAt(3);
}

void ItemWidget::TouchEnd() {
    _itemImage->setPosition(toImageParentSpace(_itemImage->getTouchEndPosition()));
    if (_itemData->AniType == 1) playTimeline("aniRelease", false);
    onItemRelease(false);
}

// With stopInstead the item stays where it is and only its pick-up sound is stopped; otherwise it
// flies home.
void ItemWidget::onItemRelease(bool stopInstead) {
    playSoundAt(2);
    if (!stopInstead)
        restoreItem();
    else if (_itemData->SoundTriggerType == 1 && soundAt(1) >= 1)
        SoundManage::getInstance()->stopSound();
    // On a normal release the way home has already begun; _isDone set by the room here still
    // counts, since it is read on arrival.
    if (_releaseCallback) _releaseCallback(this);
}

void ItemWidget::TouchClick() { onItemClick(); }

void ItemWidget::onItemClick() {
    if (_clickCallback) _clickCallback(this);
}

void ItemWidget::onFinishTriggerAnimation() {
    if (_finishTriggerCallback) _finishTriggerCallback(this);
}

void ItemWidget::restoreItem() {
    if (!_itemData || !_itemImage) return;
    if (_itemData->AniType == 0 && !_normalImage.empty()) showRenderPicture(_normalImage);
    if (_itemData->AniType == 1 && _actionTimeline) {
        // A drag clip still waiting for the end of aniTouch would otherwise start after
        // aniRelease.
        if (_itemData->TriggerType == 1) _actionTimeline->clearLastFrameCallFunc();
        _actionTimeline->play("aniRelease", false);
    }
    const Vec2 home = getDefaultPosition();
    const float t = distance(_itemImage->getPosition(), home) / kFlySpeed;
    _itemImage->stopAllActions();
    // Move first, scale after: from 500 units away home is reached in 0.5 s and the item is
    // settled at 0.8 s.
    _itemImage->runAction(engine::Sequence::create(
        engine::MoveTo::create(t, home), engine::ScaleTo::create(kScaleTime, _itemData->StandScale),
        engine::CallFunc::create([this] {
            // Home is read again, so a new default position set during the flight wins.
            _itemImage->setPosition(getDefaultPosition());
            _itemImage->setLocalZOrder(_defaultZOrder);
            _itemImage->setScale(_defaultScale);
            if (_isDone) {
                // A finished item is hidden and parked at minus the window height on both axes,
                // (-720, -720) for a height of 720, and _isTouching stays set.
                const float h = engine::Director::getInstance().getWinSize().height;
                _itemImage->setVisible(false);
                _itemImage->setPosition(Vec2(-h, -h));
            } else {
                // Cleared only here, so the item counts as touched until it is home.
                _isTouching = false;
            }
            if (_itemData->SoundTriggerType == 1 && soundAt(1) >= 1) SoundManage::getInstance()->stopSound();
        })));
}

// ---------------------------------------------------------------------------------------------
// Gestures and hits

void ItemWidget::gestureClickCallBack(E_INPUT_KIND kind, const Vec2&) {
    engine::log("ClickCallBack ,nInputKind=%d", static_cast<int>(kind));
    // One hit must play out before the next is taken; input during a clip is dropped.
    if (!_itemData || isTimelinePlaying()) return;
    if (_itemData->GestureID == 0) doGesture();
}

void ItemWidget::gestureCallBack(E_INPUT_KIND kind) {
    engine::log("GestureCallBack : path =%d", static_cast<int>(kind));
    if (!_itemData || isTimelinePlaying()) return;
    // The stroke's kind is only logged: with GestureID 1 or 2 any reported stroke makes a hit.
    if (_itemData->GestureID == 1 || _itemData->GestureID == 2) doGesture();
}

void ItemWidget::doGesture() {
    if (!_actionTimeline) return;
    hideGestureTips();
    _isHitPlaying = true;
    _actionTimeline->play("aniHit", false);
    onItemHitBegan();
    // The tag falls on each OnHit event of the clip, not once per gesture: two events take 3 to 1.
    // It falls before onItemHit, so the room sees the new count.
    _actionTimeline->setFrameEventCallFunc([this](const std::string& eventName, engine::Node*) {
        engine::log("_actionTimeline->setFrameEventCallFunc");
        if (eventName != "OnHit") return;
        if (Widget* target = getTargetWidget()) target->setTag(target->getTag() - 1);
        onItemHit();
    });
    _actionTimeline->setLastFrameCallFunc([this] { onHitAnimationEnd(); });
}

void ItemWidget::onHitAnimationEnd() {
    // The room's callbacks may remove the item: keep it until the frame ends.
    retain();
    // Reported before the tag is read, so the room can still change the target or its tag and so
    // decide whether more hits follow.
    onItemHitEnd();
    _isHitPlaying = false;
    engine::log("_actionTimeline->setLastFrameCallFunc");
    _actionTimeline->play("aniTriggerStand", false);
    Widget* target = getTargetWidget();
    // A tag of 1 or more asks for another gesture; 0, or no target at all, ends the job.
    if (target && target->getTag() > 0) {
        showGestureTips();
    } else {
        hideGestureTips();
        if (_touchManager) _touchManager->removeTouchCallback();
        onFinishTriggerAnimation();
        _actionTimeline->play("aniRelease", false);
        if (_isRestoreAfterGesture) {
            playSoundAt(2);
            restoreItem();
        }
    }
    _actionTimeline->clearFrameEventCallFunc();
    _actionTimeline->clearLastFrameCallFunc();
    // Balances the retain; the release waits for the pool, so the item outlives this callback from
    // its own timeline.
    autorelease();
}

void ItemWidget::onItemHit() {
    playSoundAt(1);
    if (_hitCallback) _hitCallback(this);
}

void ItemWidget::onItemHitBegan() {
    if (_hitBeganCallback) _hitBeganCallback(this);
}

void ItemWidget::onItemHitEnd() {
    if (_hitEndCallback) _hitEndCallback(this);
}
