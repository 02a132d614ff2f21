/*
 * Delivers named events at once, on the caller's stack, to handlers kept in registration order.
 * Removal marks an observer dead, and compact() frees the marked ones when no post is running, so
 * a handler may add, remove or post while postNotification() walks the list. Ids that grow with
 * each registration tell that walk which observers joined too late.
 */
#include "engine/notification.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter c;
    return c;
}

void NotificationCenter::addObserver(void* target, const std::string& name, Handler h) {
    for (auto* o : _observers)
        if (!o->dead && o->target == target && o->name == name) return;  // one per target and name
    _observers.push_back(new Observer{target, name, std::move(h), false, _nextId++});
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (auto* o : _observers)
        if (o->target == target && o->name == name) o->dead = true;
    compact();
}

void NotificationCenter::removeAllObservers(void* target) {
    for (auto* o : _observers)
        if (o->target == target) o->dead = true;
    compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload) {
    if (payload) payload->retain();
    uint64_t lastId = _nextId;  // observers added during the post wait for the next one
    ++_posting;
    for (size_t i = 0; i < _observers.size(); ++i) {
        // Fetched by index each turn, because a handler that adds an observer can reallocate the
        // vector.
        Observer* o = _observers[i];
        if (o->dead || o->id >= lastId || o->name != name) continue;
        Handler h = o->handler;  // the observer may remove itself inside
        h(payload);
    }
    --_posting;
    compact();
    if (payload) payload->release();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t n = 0;
    for (auto* o : _observers)
        if (!o->dead && o->name == name) ++n;
    return n;
}

void NotificationCenter::compact() {
    // Inside nested posts the count stays above zero, so the outermost post does the freeing.
    if (_posting) return;
    auto it = std::remove_if(_observers.begin(), _observers.end(), [](Observer* o) {
        if (o->dead) {
            delete o;
            return true;
        }
        return false;
    });
    _observers.erase(it, _observers.end());
}

void NotificationCenter::reset() {
    for (auto* o : _observers) o->dead = true;
    compact();
}

}  // namespace engine
