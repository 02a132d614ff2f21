/*
 * Turns single-finger touches into clicks, double clicks and recognized strokes, and reports them
 * through two handlers. The length of the touch chooses the path: a short one on the target waits
 * for a possible second tap, while a long one is judged at once from the points collected as the
 * finger moved. _isClickPending links the touch handlers with the delayed Click. Nothing is heard
 * until addTouchCallback registers the listener, and removeTouchCallback also drops a waiting
 * click.
 */
#include "touch/CTouchManager.h"

#include "engine/clock.h"
#include "framework/GTools.h"
#include "engine/log.h"

using namespace FingerRecognizer;

namespace {
const char* const kClickKey = "CTouchManager::Click";
// A touch held at least this long is judged as a stroke.
constexpr int64_t kTapMillis = 199;
// This is also the delay before a single click is reported.
constexpr float kDoubleTapWait = 0.2f;
}  // namespace

CTouchManager* CTouchManager::create(engine::Node* target, ClickHandler clickHandler, GestureHandler gestureHandler) {
    auto* layer = new CTouchManager();
    if (!layer->initWithTarget(target, std::move(clickHandler), std::move(gestureHandler))) {
        // The failed layer was not autoreleased yet, so its creation reference is given back here.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The listener's callbacks capture this layer, so they must be gone before it is.
CTouchManager::~CTouchManager() { removeTouchCallback(); }

bool CTouchManager::initWithTarget(engine::Node* target, ClickHandler clickHandler, GestureHandler gestureHandler) {
    if (!Layer::init()) return false;
    _target = target;
    _clickHandler = std::move(clickHandler);
    _gestureHandler = std::move(gestureHandler);
    _recognizer = std::make_unique<GeometricRecognizer>();
    // FingerJudge compares strokes with these templates, so they are loaded before any touch can
    // arrive.
    _recognizer->loadTemplates();
    _isClickPending = false;
    _effectNode = engine::Node::create();
    addChild(_effectNode, 10);
    _effectNode->setVisible(false);
    return true;
}

void CTouchManager::addTouchCallback() {
    // A listener the dispatcher dropped (the layer left the scene graph) is made anew.
    if (_touchListener && !_touchListener->isRegistered()) removeTouchCallback();
    // Calling this twice keeps the one registered listener.
    if (_touchListener) return;
    _touchListener = engine::EventListenerTouchOneByOne::create();
    // This reference keeps the pointer valid after the dispatcher drops the listener, so
    // isRegistered can still be asked; removeTouchCallback releases it.
    _touchListener->retain();
    // Touches go on to the widgets below as well.
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void CTouchManager::removeTouchCallback() {
    // A deaf layer reports nothing, not even a tap made before it went deaf.
    if (_isClickPending) {
        unschedule(kClickKey);
        _isClickPending = false;
    }
    if (!_touchListener) return;
    // The handlers may be running right now: drop them only after the dispatcher lets go.
    engine::EventListenerTouchOneByOne* listener = _touchListener;
    // Cleared before the removal, so a nested call finds no listener and cannot release it twice.
    _touchListener = nullptr;
    engine::EventDispatcher::getInstance().removeEventListener(listener);
    listener->release();
}

int64_t CTouchManager::MilliSecondNow() { return engine::Clock::nowMillis(); }

void CTouchManager::EffectFollow(engine::Touch* touch) {
    _effectNode->setPosition(convertToNodeSpace(touch->getLocation()));
}

void CTouchManager::FingerRecord(engine::Touch* touch) {
    // The path and the reported end point use view coordinates, while the target test uses world
    // coordinates.
    const engine::Vec2& view = touch->getLocationInView();
    _touchPath.emplace_back(static_cast<double>(view.x), static_cast<double>(view.y));
}

// The timer from the first tap is left running; Click finds nothing pending and returns.
void CTouchManager::DoubleClick() {
    _isClickPending = false;
    _inputKind = E_INPUT_DOUBLE_CLICK;
}

// Clicks carry the end point, strokes only their kind. The path is emptied afterwards, so the next
// stroke starts without these points.
void CTouchManager::DoSomething() {
    if (_inputKind == E_INPUT_CLICK || _inputKind == E_INPUT_DOUBLE_CLICK) {
        if (_clickHandler) _clickHandler(_inputKind, _endPoint);
    } else if (_gestureHandler) {
        _gestureHandler(_inputKind);
    }
    _touchPath.clear();
}

bool CTouchManager::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The touch effect is never shown; only its container follows the finger.
    EffectFollow(touch);
    _beginTime = MilliSecondNow();
    // Claims the touch, so that its move, end and cancel events follow.
    return true;
}

void CTouchManager::onTouchMoved(engine::Touch* touch, engine::Event*) {
    EffectFollow(touch);
    FingerRecord(touch);
}

void CTouchManager::onTouchEnded(engine::Touch* touch, engine::Event*) {
    _effectNode->removeAllChildren();
    _effectNode->setVisible(false);
    _endPoint = touch->getLocationInView();

    // A touch of 199 ms is still a tap; from 200 ms it is judged as a stroke, wherever it ended,
    // since the target test covers short touches only.
    if (MilliSecondNow() - _beginTime > kTapMillis) {
        FingerJudge();
    } else {
        const bool onOwner = _target && GTools::getInstance()->toWorldRect(_target).containsPoint(touch->getLocation());
        if (!onOwner) {
            // A short touch elsewhere is nothing: no report, not even the kind kept from before.
            _touchPath.clear();
            return;
        }
        // A first tap only starts the wait. If taps end at 0 and 150 ms, the second finds the
        // click pending and becomes a double click, and the timer at 200 ms does nothing.
        if (!_isClickPending) {
            // A double click may have left its timer under this key; without this it could fire
            // early for the new tap.
            unschedule(kClickKey);
            scheduleOnce([this](float dt) { Click(dt); }, kDoubleTapWait, kClickKey);
            _isClickPending = true;
            return;
        }
        DoubleClick();
    }
    DoSomething();
}

void CTouchManager::onTouchCancelled(engine::Touch*, engine::Event*) {
    _effectNode->removeAllChildren();
    _effectNode->setVisible(false);
    // The timer may still fire, but Click then returns without a report.
    _isClickPending = false;
    _touchPath.clear();
}

void CTouchManager::Click(float) {
    // The flag, not the timer, decides: a double click or a cancelled touch has cleared it by now.
    if (!_isClickPending) return;
    _inputKind = E_INPUT_CLICK;
    _isClickPending = false;
    if (_clickHandler) _clickHandler(_inputKind, _endPoint);
    _touchPath.clear();
}

void CTouchManager::FingerJudge() {
    // Points are recorded only on moves, so a long press without movement counts as a click.
    if (_touchPath.empty()) {
        _inputKind = E_INPUT_CLICK;
        return;
    }
    _inputKind = E_INPUT_UNKNOWN;
    RecognitionResult result = _recognizer->recognize(_touchPath);
    engine::log("gesture score = %f", result.score);
    // A score of exactly 0.5 or less leaves the kind unknown, and DoSomething still passes that to
    // the gesture handler.
    if (result.score > 0.5) _inputKind = result.kind;
}
