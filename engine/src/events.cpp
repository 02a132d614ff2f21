#include "engine/events.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

// ---------------- touch ----------------
namespace {
// Flips the y axis: with a window height of 640, a view y of 100 becomes a world y of 540.
Vec2 viewToWorld(const Vec2& v) { return Vec2(v.x, Director::getInstance().getWinSize().height - v.y); }
}  // namespace

Vec2 Touch::getLocation() const { return viewToWorld(_view); }
Vec2 Touch::getPreviousLocation() const { return viewToWorld(_prevView); }
Vec2 Touch::getStartLocation() const { return viewToWorld(_startView); }

void Touch::setTouchInfo(int id, const Vec2& view, bool start) {
    _id = id;
    if (start) {
        // All three points start equal, so a new touch shows no movement from the one before it.
        _startView = _prevView = _view = view;
    } else {
        _prevView = _view;
        _view = view;
    }
}

// The pool owns the new listener; registration takes its own reference, so it must be registered
// or retained before the pool drains.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

// ---------------- dispatcher ----------------
EventDispatcher& EventDispatcher::getInstance() {
    // Never destroyed: nodes unregister from their destructors, also during static destruction.
    static EventDispatcher* d = new EventDispatcher();
    return *d;
}

EventDispatcher::EventDispatcher() {
    // This one Touch is refilled for every gesture, so a handler must copy any position it wants
    // to keep.
    _touch = new Touch();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: scene-graph listener needs a listener and a node; ignored");
        return;
    }
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; ignored");
        return;
    }
    registerListener(listener, nullptr, priority);
}

void EventDispatcher::registerListener(EventListener* l, Node* node, int priority) {
    if (l->_registered) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    if (l->_type == EventListener::Type::TOUCH_ONE_BY_ONE &&
        !static_cast<EventListenerTouchOneByOne*>(l)->onTouchBegan) {
        log("EventDispatcher: touch listener without a touch-began handler; ignored");
        return;
    }
    l->retain();
    l->_registered = true;
    l->_node = node;
    l->_fixedPriority = priority;
    l->_serial = ++_serial;
    l->_paused = node ? !node->isRunning() : false;
    _listeners.push_back(l);
    if (node) _byNode[node].push_back(l);
    dropOrders();
}

void EventDispatcher::unregister(EventListener* l) {
    if (!l || !l->_registered) return;
    l->_registered = false;
    auto it = std::find(_listeners.begin(), _listeners.end(), l);
    if (it != _listeners.end()) _listeners.erase(it);
    if (l->_node) {
        auto bn = _byNode.find(l->_node);
        if (bn != _byNode.end()) {
            auto& v = bn->second;
            v.erase(std::remove(v.begin(), v.end(), l), v.end());
            if (v.empty()) _byNode.erase(bn);
        }
        if (_lastClaimer == l->_node) _lastClaimer = nullptr;
        if (_lastKeyStopper == l->_node) _lastKeyStopper = nullptr;
    }
    if (l->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        auto c = std::find(_claimers.begin(), _claimers.end(), t);
        if (c != _claimers.end()) {
            _claimers.erase(c);
            t->_claimed = false;
            t->release();
        }
    }
    l->_node = nullptr;
    l->release();
    dropOrders();
}

void EventDispatcher::dropOrders() {
    // Released after both are cleared: a listener that goes may take nodes along that unregister more.
    Order old[2];
    for (int i = 0; i < 2; ++i) old[i].swap(_orderCache[i].order);
}

void EventDispatcher::removeEventListener(EventListener* listener) { unregister(listener); }

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = _byNode.find(node);
    if (it != _byNode.end()) {
        // A copy is needed because unregister removes entries from this vector and erases the map
        // entry once it is empty.
        std::vector<EventListener*> ls = it->second;
        for (EventListener* l : ls) unregister(l);
    }
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> ls;
    for (EventListener* l : _listeners)
        if (l->_type == type) ls.push_back(l);
    for (EventListener* l : ls) unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
    // unregister shrinks _listeners, so the loop walks a copy.
    std::vector<EventListener*> ls = _listeners;
    for (EventListener* l : ls) unregister(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

// Affects listeners registered at this moment; one added later takes its state from whether its
// node is running.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (!node) return;
    auto it = _byNode.find(node);
    if (it != _byNode.end())
        for (EventListener* l : it->second) l->_paused = paused;
    if (recursive)
        for (Node* c : node->getChildren()) setPausedForTarget(c, true, paused);
}

bool EventDispatcher::hasEventListenersForTarget(Node* node) const { return _byNode.count(node) != 0; }

namespace {
// Numbers the nodes of the running scene in drawing order (children below z 0, the node, the rest).
void numberInDrawOrder(Node* n, const std::unordered_map<Node*, std::vector<EventListener*>>& wanted,
                       std::unordered_map<Node*, int>& order, int& next) {
    // Children must be in z order here, because the first loop stops at the first child that is
    // not below 0.
    n->sortAllChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(kids[i], wanted, order, next);
    // Nodes without listeners still use up a number but are not stored. A parent with children at
    // z -1, 0 and 2 gets 1, and the children get 0, 2 and 3.
    if (wanted.count(n)) order[n] = next;
    ++next;
    for (; i < kids.size(); ++i) numberInDrawOrder(kids[i], wanted, order, next);
}
}  // namespace

EventDispatcher::Order EventDispatcher::ordered(EventListener::Type type) {
    Scene* running = Director::getInstance().getRunningScene();
    OrderCache& cache = _orderCache[type == EventListener::Type::KEYBOARD ? 1 : 0];
    if (cache.order && cache.tree == Node::getTreeVersion() && cache.scene == running) return cache.order;
    std::vector<EventListener*> below, graph, above;
    for (EventListener* l : _listeners) {
        if (l->_type != type) continue;
        if (l->_node)
            graph.push_back(l);
        else if (l->_fixedPriority < 0)
            below.push_back(l);
        else
            above.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_serial < b->_serial;
    };
    std::sort(below.begin(), below.end(), byPriority);
    std::sort(above.begin(), above.end(), byPriority);

    auto* out = new std::vector<EventListener*>(below);
    if (!graph.empty()) {
        std::unordered_map<Node*, int> order;
        if (running) {
            int next = 0;
            numberInDrawOrder(running, _byNode, order, next);
        }
        // Only nodes of the running scene; front-most first.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](EventListener* l) { return order.count(l->_node) == 0; }),
                    graph.end());
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            int oa = order[a->_node], ob = order[b->_node];
            if (oa != ob) return oa > ob;
            return a->_serial < b->_serial;
        });
        out->insert(out->end(), graph.begin(), graph.end());
    }
    out->insert(out->end(), above.begin(), above.end());
    for (EventListener* l : *out) l->retain();
    Order made(out, [](const std::vector<EventListener*>* v) {
        for (EventListener* l : *v) l->release();
        delete v;
    });
    // The numbering sorted children on the way; that changes no drawing order.
    cache.tree = Node::getTreeVersion();
    cache.scene = running;
    cache.order = made;  // the old order goes after the new one holds its references
    return made;
}

void EventDispatcher::setEnabled(bool e) {
    if (e == _enabled) return;
    _enabled = e;
    if (!e) dropTouch();
}

// Ends the touch silently: neither the ended nor the cancelled handlers run. Later moves and ends
// are ignored until a new touch begins.
void EventDispatcher::dropTouch() {
    _touchDown = false;
    std::vector<EventListenerTouchOneByOne*> cs;
    cs.swap(_claimers);
    for (auto* l : cs) {
        l->_claimed = false;
        l->release();
    }
}

void EventDispatcher::handleTouch(EventTouch::EventCode code, int id, const Vec2& view) {
    if (!_enabled) return;
    if (code == EventTouch::EventCode::BEGAN) {
        if (_touchDown) return;  // one finger at a time
        _touchDown = true;
        _touch->setTouchInfo(id, view, true);
        _lastClaimer = nullptr;
        _lastClaimed = false;
        EventTouch event(code);
        const Order ls = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
        for (EventListener* base : *ls) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!l->_registered || !l->_enabled || l->_paused || !l->onTouchBegan) continue;
            event.setCurrentTarget(l->_node);
            auto began = l->onTouchBegan;  // the handler may replace itself
            bool claimed = began(_touch, &event);
            if (claimed && l->_registered && !l->_claimed) {
                l->_claimed = true;
                l->retain();
                _claimers.push_back(l);
                if (!_lastClaimed) {
                    _lastClaimed = true;
                    _lastClaimer = l->_node;
                }
            }
            if (event.isStopped() || (claimed && l->_swallow)) break;
        }
        return;
    }
    if (!_touchDown || id != _touch->getId()) return;
    _touch->setTouchInfo(id, view, false);
    if (code == EventTouch::EventCode::MOVED) {
        EventTouch event(code);
        std::vector<EventListenerTouchOneByOne*> cs = _claimers;
        for (auto* l : cs) l->retain();
        for (auto* l : cs) {
            if (!l->_registered || !l->_claimed || !l->_enabled || l->_paused) continue;
            event.setCurrentTarget(l->_node);
            if (auto f = l->onTouchMoved) f(_touch, &event);
            if (event.isStopped()) break;
        }
        for (auto* l : cs) l->release();
        return;
    }
    dispatchTouchEnd(code);
}

// Handles both the normal end and a cancel. The claims are taken over and cleared before any
// handler runs, so a touch begun from inside a handler starts with an empty claimer list.
void EventDispatcher::dispatchTouchEnd(EventTouch::EventCode code) {
    _touchDown = false;
    std::vector<EventListenerTouchOneByOne*> cs;
    cs.swap(_claimers);  // the claims end whatever the handlers do
    for (auto* l : cs) l->_claimed = false;
    EventTouch event(code);
    for (auto* l : cs) {
        // A stopped event skips the remaining handlers, but the loop below still releases every
        // claim.
        if (l->_registered && l->_enabled && !l->_paused && !event.isStopped()) {
            event.setCurrentTarget(l->_node);
            // The handler is copied so that it can replace itself while it runs.
            auto f = code == EventTouch::EventCode::ENDED ? l->onTouchEnded : l->onTouchCancelled;
            if (f) f(_touch, &event);
        }
    }
    for (auto* l : cs) l->release();
}

void EventDispatcher::handleKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!_enabled) return;
    key = EventKeyboard::mapHostKey(key);
    _lastKeyStopper = nullptr;
    _lastKeyStopped = false;
    EventKeyboard event(key, pressed);
    const Order ls = ordered(EventListener::Type::KEYBOARD);
    for (EventListener* base : *ls) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->_registered || !l->_enabled || l->_paused) continue;
        event.setCurrentTarget(l->_node);
        auto f = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (f) f(key, &event);
        if (event.isStopped()) {
            _lastKeyStopped = true;
            _lastKeyStopper = l->_registered ? l->_node : nullptr;
            break;
        }
    }
}

// Turns frame pixels into design units: 300 pixels at scale 2 become 150. A scale that is not
// positive counts as 1, which avoids a division by zero. The y axis is not flipped here; Touch
// does that when a location is read.
Vec2 EventDispatcher::frameToView(const Vec2& pixels) {
    const Director& d = Director::getInstance();
    float sx = d.getScaleX() > 0 ? d.getScaleX() : 1, sy = d.getScaleY() > 0 ? d.getScaleY() : 1;
    return Vec2(pixels.x / sx, pixels.y / sy);
}

// The serial and version counters keep running, so an order cached before the reset cannot match
// listeners registered after it.
void EventDispatcher::reset() {
    removeAllEventListeners();
    dropTouch();
    _enabled = true;
    _lastClaimer = nullptr;
    _lastClaimed = false;
    _lastKeyStopper = nullptr;
    _lastKeyStopped = false;
}

}  // namespace engine
