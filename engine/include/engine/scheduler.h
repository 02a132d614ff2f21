// Timers: per-target one-shot, repeating and per-frame callbacks, keyed by name.
//
// Order within a frame (Director::tick): queued cross-thread calls, then actions, then per-frame
// update callbacks in the order they were scheduled, then timers in the order they were scheduled.
// Timers and updates scheduled during a frame first run in the next frame. A timer fires when its
// elapsed time reaches its interval (with a tolerance of 1 µs), so a fixed step lands exactly.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static Scheduler& getInstance();
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    // First call after `delay` (or `interval` when delay is 0), then every `interval`, `repeat` more times.
    // While a job with the same target and key is pending, a new request is ignored.
    void schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback cb, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(cb), target, interval, REPEAT_FOREVER, 0, paused, key);
    }
    void scheduleOnce(Callback cb, void* target, float delay, const std::string& key) {
        schedule(std::move(cb), target, 0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Per-frame update of a node (calls node->update(dt)).
    void scheduleUpdate(Node* node, bool paused);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs f on the game thread at the start of the next frame; safe from any thread.
    void performInGameThread(std::function<void()> f);
    void runQueuedFunctions();

    // Advances timers and per-frame updates by dt.
    void update(float dt);
    void setFrame(uint64_t frame) { _frame = frame; }

    // Drops every timer (tests and shutdown).
    void reset();
    size_t timerCount() const;

private:
    struct Timer {
        void* target;
        std::string key;
        Callback cb;
        double interval, delay, elapsed = 0;
        unsigned repeat, fired = 0;
        bool useDelay;
        bool dead = false;
        uint64_t addedFrame;
    };
    struct Update {
        Node* node;
        bool dead = false;
        uint64_t addedFrame;
    };
    bool paused(void* target) const;
    std::vector<Timer*> _timers;
    std::vector<Update> _updates;
    std::unordered_map<void*, int> _timerCount;  // live timers per target
    std::unordered_map<void*, bool> _paused;
    bool _updating = false;
    uint64_t _frame = 0;
    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
};

}  // namespace engine
