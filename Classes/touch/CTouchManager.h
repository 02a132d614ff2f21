// Touch layer of an animation item: while its listener is on it watches every touch on the screen
// (never swallowing), records the finger's path in view coordinates and tells its owner what the
// touch was: a tap on the owner (0.2 s after release unless a second tap follows), a double tap,
// or a stroke judged by the recogniser.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/events.h"
#include "engine/node.h"
#include "touch/GeometricRecognizer.h"

class CTouchManager : public engine::Layer {
public:
    // Kinds 0 and 1, with the end point of the touch (view coordinates).
    using ClickHandler = std::function<void(FingerRecognizer::E_INPUT_KIND, const engine::Vec2&)>;
    // Every other kind.
    using GestureHandler = std::function<void(FingerRecognizer::E_INPUT_KIND)>;

    // A new layer with its listener off (autoreleased; the caller adds it to the scene graph).
    // The owner's world box decides what a tap on it is.
    static CTouchManager* create(engine::Node* target, ClickHandler clickHandler, GestureHandler gestureHandler);
    ~CTouchManager() override;

    // Registers a non-swallowing listener at this layer's scene-graph priority (once).
    void addTouchCallback();
    // Unregisters the listener, if any, and drops a tap still waiting for its report.
    void removeTouchCallback();
    bool isListening() const { return _touchListener && _touchListener->isRegistered(); }

    // The delayed single-tap report.
    void Click(float elapsed);
    // Judges the recorded path into _inputKind.
    void FingerJudge();

    void EffectFollow(engine::Touch* touch);
    static int64_t MilliSecondNow();
    void FingerRecord(engine::Touch* touch);
    void DoubleClick();
    // Reports _inputKind to the owner, then forgets the path.
    void DoSomething();

    FingerRecognizer::E_INPUT_KIND getInputKind() const { return _inputKind; }
    const FingerRecognizer::Path2D& getTouchPath() const { return _touchPath; }
    bool isClickPending() const { return _isClickPending; }
    engine::Node* getEffectNode() const { return _effectNode; }

    const char* typeName() const override { return "CTouchManager"; }

protected:
    CTouchManager() = default;
    bool initWithTarget(engine::Node* target, ClickHandler clickHandler, GestureHandler gestureHandler);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::Vec2 _endPoint;
    FingerRecognizer::E_INPUT_KIND _inputKind = FingerRecognizer::E_INPUT_CLICK;
    int64_t _beginTime = 0;
    bool _isClickPending = false;
    std::unique_ptr<FingerRecognizer::GeometricRecognizer> _recognizer;
    engine::Node* _effectNode = nullptr;
    FingerRecognizer::Path2D _touchPath;
    engine::Node* _target = nullptr;
    ClickHandler _clickHandler;
    GestureHandler _gestureHandler;
};
