// The interactive item of a room: an invisible node that takes over one image of the room's layout,
// draws the object, follows the finger, tests its targets, flies onto them or wipes them, answers
// taps and strokes in gesture mode, and reports every moment to the room through its callbacks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/Item/ItemDefine.h"
#include "engine/node.h"
#include "engine/ui.h"
#include "touch/GestureTypes.h"

class Item;
class CTouchManager;
namespace engine {
class Timeline;
}

class ItemWidget : public engine::Node {
public:
    using ItemCallback = std::function<void(ItemWidget*)>;
    using MoveCallback = std::function<void(const engine::Vec2&)>;

    // Action tag of the render's timeline.
    static constexpr int kTimelineTag = 10000;

    explicit ItemWidget(EGameItemType type);
    ~ItemWidget() override;

    virtual engine::Vec2 getDefaultPosition() const { return _defaultPosition; }
    // Stores the home position and moves the layout image there at once.
    virtual void setDefaultPosition(const engine::Vec2& position);
    virtual int getDefaultZOrder() const { return _defaultZOrder; }
    virtual void setDefaultZOrder(int zOrder);
    virtual float getDefaultScale() const { return _defaultScale; }
    virtual void setDefaultScale(float scale);
    // Binds the item to its row and its layout image and builds what draws it.
    virtual void doWidget();
    // Puts the layout image back at home with touch off and forgets the targets.
    virtual void reset();
    // Touch of the layout image.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    // Sends the item home.
    virtual void restoreItem();
    virtual void playTriggerAnimation();
    virtual void playTriggerSpineAnimation();
    virtual void onItemTouchListener(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void TouchBegin();
    virtual void TouchMove();
    virtual void TouchEnd();
    virtual void TouchClick();
    virtual void onItemTouch();
    virtual void onItemMove(const engine::Vec2& position);
    virtual void onItemTrigger();
    virtual void onItemRelease(bool stopInstead);
    virtual void onFinishTriggerAnimation();
    virtual void onItemClick();
    virtual void onItemHit();
    virtual void onItemHitBegan();
    virtual void onItemHitEnd();
    // Index of the first live target hit, or -1.
    virtual int checkCollidWithTarget();

    void setTargetWidget(engine::ui::Widget* target) { _targetWidgets.push_back(target); }
    engine::ui::Widget* getTargetWidget() const { return _targetWidgets.empty() ? nullptr : _targetWidgets.front(); }
    // The target of the last drag move (the first before any move), or null.
    engine::ui::Widget* getCollideTarget() const;
    void clearTargets() { _targetWidgets.clear(); }
    // Replaces the targets by the widget and starts the gesture flight 0.5 s later.
    void changeTargetWidget(engine::ui::Widget* target);
    engine::Node* getRender() const { return _render; }
    void hideGestureTips();
    void showGestureTips();

    // Reports of the touch layer.
    void gestureClickCallBack(FingerRecognizer::E_INPUT_KIND kind, const engine::Vec2& point);
    void gestureCallBack(FingerRecognizer::E_INPUT_KIND kind);
    // One hit animation.
    void doGesture();

    const char* typeName() const override { return "ItemWidget"; }

    int _itemID = 0;
    const Item* _itemData = nullptr;
    engine::ui::Widget* _itemImage = nullptr;
    int _touchZOrder = 0;
    float _touchScale = 1.0f;
    std::vector<engine::ui::Widget*> _targetWidgets;
    ItemCallback _touchCallback;
    MoveCallback _moveCallback;
    ItemCallback _triggerCallback;
    ItemCallback _finishTriggerCallback;
    ItemCallback _releaseCallback;
    ItemCallback _hitCallback;
    ItemCallback _hitBeganCallback;
    ItemCallback _hitEndCallback;
    ItemCallback _clickCallback;
    bool _isDone = false;
    bool _isDraggable = true;
    int _collisionMode = 0;
    bool _isTouching = false;
    bool _isRestoreAfterGesture = true;
    std::string _normalImage;
    std::string _touchImage;
    engine::Vec2 _defaultPosition;
    int _defaultZOrder = 0;
    float _defaultScale = 1.0f;
    EGameItemType _itemType;
    // Held by the item as well as by the render it runs on.
    engine::Timeline* _actionTimeline = nullptr;
    engine::Node* _render = nullptr;
    engine::Node* _gestureTips = nullptr;
    CTouchManager* _touchManager = nullptr;
    bool _isHitPlaying = false;
    int _collideIndex = 0;

protected:
    // Entry `index` of the record's sound list (0 and below, or missing: none).
    int soundAt(size_t index) const;
    void playSoundAt(size_t index) const;
    // A point in the layout image's parent's space.
    engine::Vec2 toImageParentSpace(const engine::Vec2& world) const;
    // Picture items: shows `file` in the render at the picture's own size.
    void showRenderPicture(const std::string& file);
    void buildAnimationRender();
    void buildPictureRender();
    void flyToGestures(const engine::Vec2& destination);
    void onGestureArrived();
    void onHitAnimationEnd();
    bool isTimelinePlaying() const;
    void playTimeline(const char* name, bool loop);
};
