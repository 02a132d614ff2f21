/*
 * Runs timed and instant changes on nodes: position, scale, rotation, opacity, colour, visibility
 * and callbacks, alone or nested. A run begins with startWithTarget, which records the node and
 * its starting values. ActionInterval::step then turns frame time into progress from 0 to 1 and
 * hands it to update, and stop ends the run. Sequence, Spawn, Repeat and the eases retain their
 * children and drive them through update, so a child's own clock does not advance there, while
 * RepeatForever and Speed call the child's step. Every start and stop changes _runs, which lets a
 * composite notice that a callback ended or restarted it in mid-loop.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"

namespace engine {
namespace {

// A step counts as finished when its end is within this of the elapsed time. Composites see their own
// progress as a float, so the allowance grows with the duration to cover its rounding.
double endTolerance(double duration) { return 1e-6 + duration * 2e-7; }

// Clamps in double and narrows last, so a ratio slightly above 1 from rounding comes out as
// exactly 1.
float clamp01(double v) { return (float)std::min(1.0, std::max(0.0, v)); }

// Every create function returns through here, so the caller gets an object it does not own and
// must retain to keep, as the composites below do with their children.
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}

float checkedDuration(float d, const char* what) {
    // Written as a negated comparison because NaN fails every comparison, so NaN is caught
    // together with negative values.
    if (!(d >= 0) || std::isinf(d)) {
        log("%s: bad duration %f, using 0", what, (double)d);
        return 0;
    }
    return d;
}

// An eased progress can leave 0 to 1, so the result is clamped before it is narrowed. From 0 to
// 255 at t = 1.1 gives about 280.5, which becomes 255 instead of wrapping round to a small number.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    double v = from + (double(to) - from) * t;
    return (uint8_t)std::lround(std::min(255.0, std::max(0.0, v)));
}

// ---------- easing curves (t strictly inside (0, 1)) ----------
constexpr double kPiD = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;
constexpr double kDefaultRate = 2.0;
constexpr double kDefaultPeriod = 0.3;

// Four parabolas of the same steepness, joined where each reaches 1. As 7.5625 is 2.75 squared,
// the first piece gives exactly 1 at t = 1/2.75. The second dips to 0.75 at 1.5/2.75 and is back
// at 1 at 2/2.75; the later dips reach 0.9375 and 0.984375. Changing one constant alone breaks the
// joins.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// A sine of period p under an envelope that grows to 1 at t = 1. The quarter-period shift s makes
// the sine -1 there, so the negated product ends at 1. At t = 0 the envelope is still 2^-10, so
// the curve only comes near 0, and easeValue supplies the exact end.
double elasticIn(double t, double p) {
    double s = p / 4;
    t -= 1;
    return -std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * kPiD / p);
}

// Starts at exactly 0, because the shifted sine is -1 while the envelope is 1, and settles round 1
// with a remainder of at most 2^-10 at t = 1.
double elasticOut(double t, double p) {
    double s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPiD / p) + 1;
}

// Negative while t is below s / (s + 1), which is the pull back before the move. With s = 1.70158,
// t = 0.5 gives about -0.088.
double backIn(double t, double s) { return t * t * ((s + 1) * t - s); }

// The mirror image of backIn, equal to 1 - backIn(1 - t), so it rises above 1 before settling.
double backOut(double t, double s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

// Expects t already inside (0, 1) and a positive param for the rate and period kinds; easeValue
// ensures both. The InOut kinds double t and join a halved first part to a halved second part.
// With rate 2, InOut gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
double curve(EaseKind kind, double t, double param) {
    switch (kind) {
        case EaseKind::Linear: return t;
        case EaseKind::In: return std::pow(t, param);
        case EaseKind::Out: return std::pow(t, 1 / param);
        case EaseKind::InOut:
            t *= 2;
            return t < 1 ? 0.5 * std::pow(t, param) : 1 - 0.5 * std::pow(2 - t, param);
        case EaseKind::SineIn: return 1 - std::cos(t * kPiD / 2);
        case EaseKind::SineOut: return std::sin(t * kPiD / 2);
        case EaseKind::SineInOut: return -0.5 * (std::cos(kPiD * t) - 1);
        case EaseKind::ExpoIn: return std::pow(2.0, 10 * (t - 1));
        case EaseKind::ExpoOut: return 1 - std::pow(2.0, -10 * t);
        case EaseKind::ExpoInOut:
            t *= 2;
            return t < 1 ? 0.5 * std::pow(2.0, 10 * (t - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));
        case EaseKind::BackIn: return backIn(t, kBackOvershoot);
        case EaseKind::BackOut: return backOut(t, kBackOvershoot);
        case EaseKind::BackInOut: {
            // The two halves are scaled by 0.5, which would halve the overshoot as well, so the
            // overshoot constant is enlarged here.
            const double s = kBackOvershoot * 1.525;
            t *= 2;
            return t < 1 ? 0.5 * backIn(t, s) : 0.5 * (backOut(t - 1, s) + 1);
        }
        case EaseKind::ElasticIn: return elasticIn(t, param);
        case EaseKind::ElasticOut: return elasticOut(t, param);
        case EaseKind::ElasticInOut:
            t *= 2;
            return t < 1 ? 0.5 * elasticIn(t, param) : 0.5 * (elasticOut(t - 1, param) + 1);
        case EaseKind::BounceIn: return 1 - bounceOut(1 - t);
        case EaseKind::BounceOut: return bounceOut(t);
        case EaseKind::BounceInOut:
            return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 * bounceOut(2 * t - 1) + 0.5;
    }
    // Reached only when kind holds a value outside the cases above, which is then treated as
    // linear.
    return t;
}

bool isRateKind(EaseKind k) { return k == EaseKind::In || k == EaseKind::Out || k == EaseKind::InOut; }
bool isPeriodKind(EaseKind k) {
    return k == EaseKind::ElasticIn || k == EaseKind::ElasticOut || k == EaseKind::ElasticInOut;
}

// A rate or period that is zero, negative or not a number falls back to the default.
float checkedEaseParam(EaseKind kind, float param, const char* what) {
    // Infinity is refused as well. The value returned is what the ease stores, so cloning an ease
    // passes on a parameter that has already been accepted and does not log again.
    if (param > 0 && !std::isinf(param)) return param;
    float fallback = isPeriodKind(kind) ? (float)kDefaultPeriod : (float)kDefaultRate;
    log("%s: bad parameter %f, using %g", what, (double)param, (double)fallback);
    return fallback;
}

}  // namespace

// Pins both ends: t at or below 0 gives exactly 0 and t at or above 1 gives exactly 1, whatever
// the formula would return there. Between them the result may lie outside 0 to 1 for the back and
// elastic kinds. An eased MoveTo relies on the exact 1 to land on its destination.
float easeValue(EaseKind kind, float t, float param) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    double p = param;
    // Callers can reach this function without going through checkedEaseParam, so the default is
    // applied again here, this time without logging.
    if (!(p > 0) || std::isinf(p)) p = isPeriodKind(kind) ? kDefaultPeriod : kDefaultRate;
    if (!isRateKind(kind) && !isPeriodKind(kind)) p = 0;
    return (float)curve(kind, t, p);
}

// ---------- base classes ----------
void Action::startWithTarget(Node* target) {
    // _originalTarget is set here and left alone by stop, so it still names the node after the run
    // has ended, when _target is null.
    _target = _originalTarget = target;
    _active = true;
    _stopped = false;  // an action stopped earlier may be run again
    ++_runs;
}

// The run number changes here as well as at the start, so a composite that saved it before calling
// a child can tell that it was stopped during the call, even if it was started again straight
// away.
void Action::stop() {
    _target = nullptr;
    _active = false;
    ++_runs;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

// Ignores the frame time and applies the whole effect on the first step. _done keeps later steps
// of the same run from repeating it, and startWithTarget clears it for the next run. Composites
// call update(1) directly and do their own bookkeeping instead.
void ActionInstant::step(float) {
    if (_done) return;
    _done = true;
    update(1);
}

bool ActionInterval::initWithDuration(float d) {
    _duration = checkedDuration(d, "action");
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

// Adds the frame time first and then derives progress from the total, so errors do not build up in
// the animated value. A duration of zero goes straight to progress 1, which also avoids dividing
// by zero.
void ActionInterval::step(float dt) {
    _elapsed += dt;
    // Within the tolerance of the end counts as the end, so the last value is exact.
    float t = isDone() || _duration <= 0 ? 1.0f : clamp01(_elapsed / _duration);
    update(t);
}

// The small allowance keeps a sum of frame times that falls just short of the duration from
// costing one more frame.
bool ActionInterval::isDone() const { return _elapsed >= _duration - 1e-6; }

// ---------- moves ----------
MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(d);
    a->_delta = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _start = _previous = t->getPosition();
}

// Stacks with other changes to the position. Whatever moved the node since the last update is
// added to _start before the new position is worked out. With a delta of (100, 0), the node is at
// (50, 0) at t = 0.5; if something else then shifts it by (0, 10), t = 0.6 puts it at (60, 10).
void MoveBy::update(float t) {
    if (!_target) return;
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

MoveTo* MoveTo::create(float d, const Vec2& pos) {
    auto* a = new MoveTo();
    a->initWithDuration(d);
    a->_end = pos;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    // _origin keeps the start as it was, while _start drifts with outside movement. Comparing the
    // two at the end shows whether anything else moved the node.
    _origin = _start;
    // The offset can only be worked out now, since it depends on where the node is when the run
    // begins. The base call must come first because it sets _start.
    _delta = _end - _start;
}

void MoveTo::update(float t) {
    MoveBy::update(t);
    // At the end, when nobody else moved the node, land exactly on the destination (an eased progress
    // may overshoot past 1 on the way).
    if (t == 1.0f && _target && _start == _origin) {
        _target->setPosition(_end);
        // Kept equal to the position just set, so that a further update does not take this
        // correction for an outside move.
        _previous = _end;
    }
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _end); }

// The starting point is not known until a run begins, so there is nothing to return to. Callers
// must handle the null; Sequence::reverse gives up on the whole sequence when it gets one.
MoveBy* MoveTo::reverse() const {
    log("MoveTo: an absolute move has no reverse");
    return nullptr;
}

// ---------- scale ----------
ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(d);
    a->_endX = sx;
    a->_endY = sy;
    return autoreleased(a);
}

// Reads the scale at the start of each run, so the same action can be run again from a different
// scale.
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (!t) return;
    _startX = t->getScaleX();
    _startY = t->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(d);
    a->_endX = sx;  // factors
    a->_endY = sy;
    return autoreleased(a);
}

// Here _endX and _endY hold factors, so the deltas computed by the base class are replaced. A node
// at scale 2 with factor 3 gets a delta of 4 and ends at 6.
void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endX, _endY); }

// Uses the reciprocal factors, so 2 becomes 0.5. Zero has no reciprocal, and the null result has
// to be handled by the caller.
ScaleBy* ScaleBy::reverse() const {
    if (_endX == 0 || _endY == 0) {
        log("ScaleBy: a scale by zero has no reverse");
        return nullptr;
    }
    return ScaleBy::create(_duration, 1 / _endX, 1 / _endY);
}

// ---------- rotation ----------
RotateTo* RotateTo::create(float d, float angle) {
    auto* a = new RotateTo();
    a->initWithDuration(d);
    a->_dst = angle;
    return autoreleased(a);
}

// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20, so
// the node turns through 360 and ends at 370, the same direction as 10. std::fmod keeps the sign
// of its first argument, hence the correction on both sides.
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (!t) return;
    _start = std::fmod(t->getRotation(), 360.0f);
    _diff = std::fmod(_dst - _start, 360.0f);
    if (_diff > 180) _diff -= 360;
    if (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _dst); }

RotateBy* RotateBy::create(float d, float delta) {
    auto* a = new RotateBy();
    a->initWithDuration(d);
    a->_delta = delta;
    return autoreleased(a);
}

// Unlike RotateTo, the angle is not reduced, so a delta of 720 really makes two full turns.
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _start = t->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_delta); }

// ---------- opacity and colour ----------
FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(d);
    a->_to = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _from = t->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

// Only the destination is fixed. The fade begins at the opacity the node has when the run starts,
// so a node that is already opaque does not change.
FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->initWithDuration(d);
    a->_to = 255;
    return autoreleased(a);
}

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->initWithDuration(d);
    a->_to = 0;
    return autoreleased(a);
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(d);
    a->_to = Color3B(r, g, b);
    return autoreleased(a);
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _from = t->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to.r, _to.g, _to.b); }

// ---------- jumps ----------
JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(d);
    a->_delta = delta;
    a->_height = height;
    if (jumps < 0) {
        log("JumpBy: bad jump count %d, using 0", jumps);
        jumps = 0;
    }
    a->_jumps = jumps;
    return autoreleased(a);
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _start = _previous = t->getPosition();
}

// Each jump is the parabola 4 * frac * (1 - frac), which peaks at 1 when frac is 0.5. With two
// jumps, t = 0.25 is the top of the first. At t = 1 frac is 0, so the height drops out and just
// the delta remains. Zero jumps give a straight move. Outside movement is carried along as in
// MoveBy::update.
void JumpBy::update(float t) {
    if (!_target) return;
    double frac = std::fmod((double)t * _jumps, 1.0);
    double y = _height * 4 * frac * (1 - frac) + (double)_delta.y * t;
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + Vec2(_delta.x * t, (float)y);
    _target->setPosition(p);
    _previous = p;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(d);
    a->_end = pos;
    a->_height = height;
    if (jumps < 0) {
        log("JumpTo: bad jump count %d, using 0", jumps);
        jumps = 0;
    }
    a->_jumps = jumps;
    return autoreleased(a);
}

void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    // Turns the absolute destination into an offset once the base class has read the position,
    // after which JumpBy::update can be used unchanged.
    _delta = _end - _start;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _end, _height, _jumps); }

// ---------- blink, delay, float ----------
Blink* Blink::create(float d, int blinks) {
    auto* a = new Blink();
    a->initWithDuration(d);
    if (blinks < 0) {
        log("Blink: bad blink count %d, using 0", blinks);
        blinks = 0;
    }
    a->_times = blinks;
    return autoreleased(a);
}

void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) _originalVisible = t->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    // Ends with the visibility found at the start, so a node that was hidden stays hidden. The
    // zero check also guards the division below.
    if (t >= 1 || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is a hidden half followed by a shown half.
    double slice = 1.0 / _times;
    double m = std::fmod((double)t, slice);
    // With two blinks a slice is 0.5, so the node is hidden up to t = 0.25, shown until 0.5, and
    // then the pattern repeats.
    _target->setVisible(m > slice / 2);
}

// Restores the visibility when the action is cut short in a hidden half. This must come before the
// base call, which clears _target.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->initWithDuration(d);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

ActionFloat* ActionFloat::create(float d, float from, float to, std::function<void(float)> cb) {
    auto* a = new ActionFloat();
    a->initWithDuration(d);
    a->_from = from;
    a->_to = to;
    a->_cb = std::move(cb);
    return autoreleased(a);
}

// Needs no target, only the callback. At the end it passes _to itself, because _from + (_to -
// _from) can differ from it by rounding.
void ActionFloat::update(float t) {
    if (!_cb) return;
    _cb(t == 1.0f ? _to : _from + (_to - _from) * t);
}

ActionFloat* ActionFloat::clone() const { return ActionFloat::create(_duration, _from, _to, _cb); }

// ---------- sequence ----------
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Sequence: skipping a null action");
            continue;
        }
        a->retain();
        s->_actions.push_back(a);
        total += a->getDuration();
        s->_ends.push_back(total);
    }
    s->initWithDuration((float)total);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : _actions) a->release();
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _current = 0;
    _currentStarted = false;
}

// Only a step that has been started gets a stop. Setting _current to -1 makes later updates do
// nothing until the next start.
void Sequence::stop() {
    int n = (int)_actions.size();
    if (_current >= 0 && _current < n && _currentStarted) _actions[_current]->stop();
    _current = -1;
    _currentStarted = false;
    ActionInterval::stop();
}

// Finishes every step whose end has been passed, then gives the current one its share. With steps
// of 1, 2 and 0.5 seconds and elapsed jumping to 3.2, the first two are each started, set to 1 and
// stopped, and the third gets 0.2 / 0.5 = 0.4. A long frame therefore skips no step or callback.
// Finished steps are not revisited if an eased progress moves backwards.
void Sequence::update(float t) {
    if (_current < 0) return;
    const unsigned runs = _runs;
    const int n = (int)_actions.size();
    const double elapsed = t >= 1 ? (double)_duration : std::max(0.0, (double)t) * _duration;
    const double tolerance = endTolerance(_duration);
    // A callback may stop this sequence, its node's actions or the node itself: check after each call.
    while (_current < n && (t >= 1 || _ends[_current] <= elapsed + tolerance)) {
        FiniteTimeAction* a = _actions[_current];
        if (!_currentStarted) {
            // Set before the call, so that if starting the child leads to stop() on this sequence,
            // the child is stopped too.
            _currentStarted = true;
            a->startWithTarget(_target);
            if (interrupted(runs)) return;
        }
        a->update(1);
        if (interrupted(runs)) return;
        // The step is marked as finished before its stop is called, so a stop() on this sequence
        // from inside that call does not stop the same child twice.
        _currentStarted = false;
        ++_current;
        a->stop();
        if (interrupted(runs)) return;
    }
    if (_current >= n) return;
    FiniteTimeAction* a = _actions[_current];
    if (!_currentStarted) {
        _currentStarted = true;
        a->startWithTarget(_target);
        if (interrupted(runs)) return;
    }
    const double begin = _current > 0 ? _ends[_current - 1] : 0.0;
    const double d = a->getDuration();
    a->update(d > 0 ? clamp01((elapsed - begin) / d) : 1.0f);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return Sequence::create(copies);
}

// Walks the steps from last to first and reverses each one. One step without a reverse makes the
// whole result null, since a partial reverse would not lead back to the start.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> steps;
    steps.reserve(_actions.size());
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r && dynamic_cast<ActionInstant*>(*it)) r = (*it)->clone();  // an instant is its own reverse
        if (!r) {
            log("Sequence: a step has no reverse");
            return nullptr;
        }
        steps.push_back(r);
    }
    return Sequence::create(steps);
}

// ---------- spawn ----------
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Spawn: skipping a null action");
            continue;
        }
        a->retain();
        s->_actions.push_back(a);
        // All children run side by side, so the longest one sets the duration.
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : _actions) a->release();
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Saved after the base call, which itself changes the run number; saving it earlier would make
    // every start look interrupted.
    const unsigned runs = _runs;
    // All children begin marked as finished and each is unmarked just before its own start. If one
    // start leads to stop(), only the children started so far are stopped.
    _finished.assign(_actions.size(), true);
    for (size_t i = 0; i < _actions.size(); ++i) {
        _finished[i] = false;
        _actions[i]->startWithTarget(t);
        if (interrupted(runs)) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size() && i < _finished.size(); ++i) {
        if (_finished[i]) continue;
        _finished[i] = true;
        _actions[i]->stop();
    }
    ActionInterval::stop();
}

// Each child is measured against its own duration. With children of 1 and 4 seconds, t = 0.5 means
// 2 seconds elapsed, so the first is set to 1 and stopped, and the second gets 0.5.
void Spawn::update(float t) {
    if (!_active) return;
    const unsigned runs = _runs;
    const double elapsed = t >= 1 ? (double)_duration : std::max(0.0, (double)t) * _duration;
    const double tolerance = endTolerance(_duration);
    for (size_t i = 0; i < _actions.size() && i < _finished.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const double d = a->getDuration();
        if (t >= 1 || d <= elapsed + tolerance) {
            a->update(1);
            // Checked before _finished is written, because after a restart inside the update the
            // flag already belongs to the new run.
            if (interrupted(runs)) return;
            _finished[i] = true;
            a->stop();
        } else {
            a->update(clamp01(elapsed / d));
        }
        if (interrupted(runs)) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return Spawn::create(copies);
}

// ---------- repeats ----------
Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    auto* r = new Repeat();
    if (!inner) {
        log("Repeat: null action, nothing to repeat");
        times = 0;
    } else {
        inner->retain();
    }
    r->_inner = inner;
    r->_times = times;
    r->initWithDuration(inner ? inner->getDuration() * (float)times : 0.0f);
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _done = 0;
    if (_inner && _times > 0) _inner->startWithTarget(t);
}

void Repeat::stop() {
    // After the last round the inner action has already been stopped by update, so it is stopped
    // here only while rounds remain.
    if (_active && _inner && _done < _times) _inner->stop();
    ActionInterval::stop();
}

// Completes every round that fits in the elapsed time, then passes on the rest. With a 2 second
// action repeated three times and 5 seconds elapsed, two rounds are completed and the third gets
// (5 - 4) / 2 = 0.5. An inner action without duration runs all its rounds in the first update.
void Repeat::update(float t) {
    if (!_active || !_inner) return;
    const unsigned runs = _runs;
    const double d = _inner->getDuration();
    const double elapsed = t >= 1 ? (double)_duration : std::max(0.0, (double)t) * _duration;
    const double tolerance = endTolerance(_duration);
    while (_done < _times && (t >= 1 || (_done + 1.0) * d <= elapsed + tolerance)) {
        _inner->update(1);
        if (interrupted(runs)) return;
        ++_done;
        _inner->stop();
        if (interrupted(runs)) return;
        // No new start follows the last round, so the inner action is left stopped and its effects
        // are not begun once more.
        if (_done < _times) {
            _inner->startWithTarget(_target);
            if (interrupted(runs)) return;
        }
    }
    if (_done < _times && d > 0) _inner->update(clamp01((elapsed - _done * d) / d));
}

Repeat* Repeat::clone() const { return Repeat::create(_inner ? _inner->clone() : nullptr, _times); }

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    auto* r = new RepeatForever();
    if (!inner) log("RepeatForever: null action, nothing to repeat");
    else inner->retain();
    r->_inner = inner;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    if (_inner) _inner->startWithTarget(t);
}

void RepeatForever::stop() {
    if (_active && _inner) _inner->stop();
    Action::stop();
}

// Drives the inner action by its own clock. With a 1 second action and a step of 2.5, the first
// run leaves 1.5 over, the second leaves 0.5, and the third ends the frame halfway. The cap on
// rounds bounds the work in one frame when the duration is tiny, and time still left at that point
// is dropped.
void RepeatForever::step(float dt) {
    if (!_active || !_inner) return;
    const unsigned runs = _runs;
    _inner->step(dt);
    // Restart as often as the step covers, carrying what is left over into the new run. An inner action
    // without duration runs once per frame.
    for (int rounds = 0; !interrupted(runs) && _inner->isDone(); ++rounds) {
        // Has to be read before the restart, because startWithTarget sets the elapsed time back to
        // 0.
        const double left = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        if (interrupted(runs)) return;
        _inner->startWithTarget(_target);
        if (interrupted(runs) || _inner->getDuration() <= 0 || rounds >= 10000) return;
        _inner->step((float)left);
    }
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner ? _inner->clone() : nullptr); }

// ---------- speed ----------
Speed* Speed::create(ActionInterval* inner, float speed) {
    auto* s = new Speed();
    if (!inner) log("Speed: null action");
    else inner->retain();
    s->_inner = inner;
    s->_speed = speed;
    return autoreleased(s);
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

void Speed::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    if (_inner) _inner->startWithTarget(t);
}

void Speed::stop() {
    if (_active && _inner) _inner->stop();
    Action::stop();
}

// Scales the frame time rather than the progress. At speed 2 a 4 second action takes 2 seconds,
// and at speed 0 it stands still.
void Speed::step(float dt) {
    if (_active && _inner) _inner->step(dt * _speed);
}

// Follows the inner action, and without one reports done at once so that it does not linger.
bool Speed::isDone() const { return !_inner || _inner->isDone(); }

Speed* Speed::clone() const { return Speed::create(_inner ? _inner->clone() : nullptr, _speed); }

// ---------- instants ----------
Place* Place::create(const Vec2& pos) {
    auto* a = new Place();
    a->_pos = pos;
    return autoreleased(a);
}
void Place::update(float) {
    if (_target) _target->setPosition(_pos);
}
Place* Place::clone() const { return Place::create(_pos); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const { return Hide::create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }

CallFunc* CallFunc::create(std::function<void()> f) {
    auto* a = new CallFunc();
    a->_f = std::move(f);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (_f) _f();
}
CallFunc* CallFunc::clone() const { return CallFunc::create(_f); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> f) {
    auto* a = new CallFuncN();
    a->_f = std::move(f);
    return autoreleased(a);
}
// Passes the node of the current run, so one action object can serve different nodes in turn.
void CallFuncN::update(float) {
    if (_f) _f(_target);
}
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_f); }

// ---------- easing ----------
ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) log("ease: null action");
    else inner->retain();
    _inner = inner;
    // Takes the inner duration once, at creation, so the ease runs on its own clock and the inner
    // action only receives progress values.
    initWithDuration(inner ? inner->getDuration() : 0.0f);
    return true;
}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (_inner) _inner->startWithTarget(t);
}

void ActionEase::stop() {
    if (_active && _inner) _inner->stop();
    ActionInterval::stop();
}

// The curve bends the progress, not the time: the ease still ends after the same duration, and the
// inner action may see values below 0 or above 1 on the way.
void ActionEase::update(float t) {
    if (_active && _inner) _inner->update(ease(t));
}

// For curves without a parameter. Cloning also clones the inner action, since two eases sharing
// one child would overwrite its target and starting values.
#define ENGINE_DEFINE_EASE(NAME, KIND)                                                   \
    NAME* NAME::create(ActionInterval* inner) {                                          \
        auto* e = new NAME();                                                            \
        e->initWithAction(inner);                                                        \
        return autoreleased(e);                                                          \
    }                                                                                    \
    float NAME::ease(float t) const { return easeValue(EaseKind::KIND, t); }            \
    NAME* NAME::clone() const { return NAME::create(_inner ? _inner->clone() : nullptr); }

// For curves with a rate or a period. The parameter is checked once at creation, and #NAME puts
// the class name in the log message.
#define ENGINE_DEFINE_EASE_PARAM(NAME, KIND)                                                     \
    NAME* NAME::create(ActionInterval* inner, float param) {                                     \
        auto* e = new NAME();                                                                    \
        e->initWithAction(inner);                                                                \
        e->_param = checkedEaseParam(EaseKind::KIND, param, #NAME);                              \
        return autoreleased(e);                                                                  \
    }                                                                                            \
    float NAME::ease(float t) const { return easeValue(EaseKind::KIND, t, _param); }            \
    NAME* NAME::clone() const { return NAME::create(_inner ? _inner->clone() : nullptr, _param); }

// Each line defines create, ease and clone for one class. The kinds accepted by isRateKind and
// isPeriodKind need the PARAM form; for the others easeValue discards the parameter.
ENGINE_DEFINE_EASE_PARAM(EaseIn, In)
ENGINE_DEFINE_EASE_PARAM(EaseOut, Out)
ENGINE_DEFINE_EASE_PARAM(EaseInOut, InOut)
ENGINE_DEFINE_EASE(EaseSineIn, SineIn)
ENGINE_DEFINE_EASE(EaseSineOut, SineOut)
ENGINE_DEFINE_EASE(EaseSineInOut, SineInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, ExpoIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, ExpoOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut, ExpoInOut)
ENGINE_DEFINE_EASE(EaseBackIn, BackIn)
ENGINE_DEFINE_EASE(EaseBackOut, BackOut)
ENGINE_DEFINE_EASE(EaseBackInOut, BackInOut)
ENGINE_DEFINE_EASE_PARAM(EaseElasticIn, ElasticIn)
ENGINE_DEFINE_EASE_PARAM(EaseElasticOut, ElasticOut)
ENGINE_DEFINE_EASE_PARAM(EaseElasticInOut, ElasticInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, BounceIn)
ENGINE_DEFINE_EASE(EaseBounceOut, BounceOut)
ENGINE_DEFINE_EASE(EaseBounceInOut, BounceInOut)

#undef ENGINE_DEFINE_EASE
#undef ENGINE_DEFINE_EASE_PARAM

}  // namespace engine
