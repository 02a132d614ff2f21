// Timed actions run on nodes. Start values are captured when an action starts; time left over at the end
// of a step of a sequence flows into the next step in the same frame.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) {}
    // t in [0, 1]: progress of the action.
    virtual void update(float t) {}
    virtual Action* clone() const = 0;
    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTag(int t) { _tag = t; }
    int getTag() const { return _tag; }
    // Set by the node's action list while the action belongs to it.
    bool isStopped() const { return _stopped; }
    void markStopped() { _stopped = true; }
    // Frame in which the action was run; it is first stepped in the frame after.
    uint64_t addedFrame = 0;

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    bool _stopped = false;
    // Between startWithTarget and stop.
    bool _active = false;
    // Bumped by every start and stop, so a composite notices a restart or stop from inside a callback.
    unsigned _runs = 0;
    bool interrupted(unsigned runs) const { return _stopped || _runs != runs; }
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float _duration = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    double _elapsed = 0;
};

// ---------- intervals ----------
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
protected:
    // _previous is the position last set: a move of the node by anyone else shifts the path with it.
    Vec2 _delta, _start, _previous;
};
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& pos);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveTo* clone() const override;
    // An absolute move has no reverse (null).
    MoveBy* reverse() const override;
private:
    Vec2 _end, _origin;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ScaleTo* clone() const override;
protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1, _deltaX = 0, _deltaY = 0;
};
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

class RotateTo : public ActionInterval {
public:
    // Turns the shorter way to the angle (degrees).
    static RotateTo* create(float d, float angle);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateTo* clone() const override;
private:
    float _dst = 0, _start = 0, _diff = 0;
};
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
private:
    float _delta = 0, _start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FadeTo* clone() const override;
protected:
    uint8_t _to = 0, _from = 0;
};
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintTo* clone() const override;
private:
    Color3B _to, _from;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    JumpBy* clone() const override;
protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 1;
};
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
    void startWithTarget(Node* t) override;
    JumpTo* clone() const override;
private:
    Vec2 _end;
};

class Blink : public ActionInterval {
public:
    static Blink* create(float d, int blinks);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
private:
    int _times = 1;
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }
};

// Tweens a number from `from` to `to`, handing each value to the callback.
class ActionFloat : public ActionInterval {
public:
    static ActionFloat* create(float d, float from, float to, std::function<void(float)> cb);
    void update(float t) override;
    ActionFloat* clone() const override;
private:
    float _from = 0, _to = 0;
    std::function<void(float)> _cb;
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<double> _ends;  // cumulative end time of each step
    int _current = -1;          // first step not finished yet (-1: not started)
    bool _currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
private:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 1, _done = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return _inner; }
private:
    ActionInterval* _inner = nullptr;
};

// Scales the time of an inner action.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* inner, float speed);
    ~Speed() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* clone() const override;
    void setSpeed(float s) { _speed = s; }
    float getSpeed() const { return _speed; }
private:
    ActionInterval* _inner = nullptr;
    float _speed = 1;
};

// ---------- instants ----------
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    void update(float t) override;
    Place* clone() const override;
private:
    Vec2 _pos;
};
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;
private:
    bool _cleanup = true;
};
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> f);
    void update(float t) override;
    CallFunc* clone() const override;
private:
    std::function<void()> _f;
};
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> f);
    void update(float t) override;
    CallFuncN* clone() const override;
private:
    std::function<void(Node*)> _f;
};

// ---------- easing ----------
// Wraps an interval and reshapes its progress; the end points stay exactly 0 and 1.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }
    virtual float ease(float t) const = 0;
protected:
    bool initWithAction(ActionInterval* inner);
    ActionInterval* _inner = nullptr;
};

#define ENGINE_DECLARE_EASE(NAME)                         \
    class NAME : public ActionEase {                      \
    public:                                               \
        static NAME* create(ActionInterval* inner);       \
        float ease(float t) const override;               \
        NAME* clone() const override;                     \
    };
#define ENGINE_DECLARE_EASE_PARAM(NAME, PARAM, DEFAULT)                 \
    class NAME : public ActionEase {                                    \
    public:                                                             \
        static NAME* create(ActionInterval* inner, float PARAM = DEFAULT); \
        float ease(float t) const override;                             \
        NAME* clone() const override;                                   \
    private:                                                            \
        float _param = DEFAULT;                                         \
    };

ENGINE_DECLARE_EASE_PARAM(EaseIn, rate, 2.0f)
ENGINE_DECLARE_EASE_PARAM(EaseOut, rate, 2.0f)
ENGINE_DECLARE_EASE_PARAM(EaseInOut, rate, 2.0f)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseElasticInOut, period, 0.3f)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_EASE_PARAM

// Easing curves by kind, for timelines and tweens.
enum class EaseKind {
    Linear, In, Out, InOut, SineIn, SineOut, SineInOut, ExpoIn, ExpoOut, ExpoInOut,
    BackIn, BackOut, BackInOut, ElasticIn, ElasticOut, ElasticInOut, BounceIn, BounceOut, BounceInOut
};
float easeValue(EaseKind kind, float t, float param = 0);

// Steps every running action once per frame, in the order their nodes first got actions.
class ActionManager {
public:
    static ActionManager& getInstance();
    void addNode(Node* n);
    void removeNode(Node* n);
    void update(float dt);
    size_t nodeCount() const { return _nodes.size(); }
    // Frame counter used to keep actions started during a frame from being stepped in that frame.
    uint64_t currentFrame() const { return _frame; }
private:
    std::vector<Node*> _nodes;
    bool _hasGaps = false;
    uint64_t _frame = 0;
};

}  // namespace engine
