/*
 * Runs per-frame node updates and timed callbacks, and passes functions from other threads to the
 * thread that calls runQueuedFunctions(). update() goes through the node updates first and then
 * the timers. Entries unscheduled on the way are only marked dead and are removed at the end, so
 * the loops stay valid while callbacks schedule and unschedule. Only the function queue has a
 * lock; the rest has to be used from one thread.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {
namespace {
// Summed frame times can fall just short of the due time: with 0.5 due, 0.4999995 already fires.
constexpr double kEps = 1e-6;
}

Scheduler& Scheduler::getInstance() {
    static Scheduler s;
    return s;
}

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!cb) return;
    // The running timer keeps its callback and times; the new arguments, paused included, are
    // dropped.
    if (isScheduled(key, target)) return;  // one pending job per target and key
    auto* t = new Timer{target, key, std::move(cb), std::max(0.0f, interval), std::max(0.0f, delay), 0, repeat, 0,
                        delay > 0, false, _frame};
    _timers.push_back(t);
    ++_timerCount[target];
    // The pause belongs to the target, so it stops its other timers and its node update too.
    // Passing false does not resume a paused target.
    if (paused) _paused[target] = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto c = _timerCount.find(target);
    if (c == _timerCount.end()) return;
    for (Timer* t : _timers) {
        if (!t->dead && t->target == target && t->key == key) {
            t->dead = true;
            // An entry in _timerCount means at least one live timer, which lets the other methods
            // return early without a scan.
            if (--c->second == 0) _timerCount.erase(c);
            break;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto c = _timerCount.find(target);
    if (c == _timerCount.end()) return;
    for (Timer* t : _timers)
        if (!t->dead && t->target == target) t->dead = true;
    _timerCount.erase(c);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    if (_timerCount.find(target) == _timerCount.end()) return false;
    for (const Timer* t : _timers)
        if (!t->dead && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Node* node, bool paused) {
    for (auto& u : _updates)
        if (!u.dead && u.node == node) return;
    _updates.push_back(Update{node, false, _frame});
    if (paused) _paused[node] = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : _updates)
        if (u.node == target) u.dead = true;
}

void Scheduler::pauseTarget(void* target) { _paused[target] = true; }
void Scheduler::resumeTarget(void* target) { _paused.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return paused(target); }
bool Scheduler::paused(void* target) const { return !_paused.empty() && _paused.count(target) != 0; }

void Scheduler::performInGameThread(std::function<void()> f) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(f));
}

void Scheduler::runQueuedFunctions() {
    std::vector<std::function<void()>> q;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Swapped out so that the functions run without the lock. One that calls
        // performInGameThread() does not deadlock, and its function waits for the next call.
        q.swap(_queue);
    }
    for (auto& f : q) f();
}

void Scheduler::update(float dt) {
    _updating = true;
    // Per-frame updates, in the order scheduled.
    for (size_t i = 0, n = _updates.size(); i < n; ++i) {
        // Copied, because update() may schedule another node and make the vector reallocate. n is
        // fixed beforehand, so additions wait for a later pass.
        Update u = _updates[i];
        if (u.dead || u.addedFrame == _frame || paused(u.node)) continue;
        // Keeps the node alive until its update() returns, even if that drops the last other
        // reference.
        u.node->retain();
        u.node->update(dt);
        u.node->release();
    }
    // Timers, in the order scheduled.
    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        Timer* t = _timers[i];
        if (t->dead || t->addedFrame == _frame || paused(t->target)) continue;
        t->elapsed += dt;
        double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kEps < due) continue;
        float passed = (float)t->elapsed;
        // The excess carries over: with an interval of 0.5 and steps of 0.3, the timer fires at
        // 0.6 and keeps 0.1. It fires at most once per update().
        t->elapsed -= due;
        t->useDelay = false;
        // repeat counts the firings after the first: 0 fires once, 2 fires three times.
        bool last = t->repeat != REPEAT_FOREVER && t->fired >= t->repeat;
        ++t->fired;
        if (last) {
            // Marked dead before the callback runs, so the callback can schedule the same key
            // again.
            t->dead = true;
            auto c = _timerCount.find(t->target);
            if (c != _timerCount.end() && --c->second == 0) _timerCount.erase(c);
        }
        Callback cb = t->cb;  // the callback may unschedule its own timer
        cb(passed);
    }
    _updating = false;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](Timer* t) {
                                     if (!t->dead) return false;
                                     delete t;
                                     return true;
                                 }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const Update& u) { return u.dead; }),
                   _updates.end());
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer* t : _timers)
        if (!t->dead) ++n;
    return n;
}

void Scheduler::reset() {
    for (Timer* t : _timers) delete t;
    _timers.clear();
    _updates.clear();
    _timerCount.clear();
    _paused.clear();
    // Queued functions are dropped without being run.
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.clear();
}

}  // namespace engine
