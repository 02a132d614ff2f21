// Touch and key input: touches, events, one-by-one touch listeners, keyboard listeners and the
// dispatcher that hands host input to them.
//
// Touch rules:
// - One finger at a time: while a touch is down, a touch with another id is ignored.
// - Touch began goes to the listeners in order: fixed priorities below 0 (lowest first), then
//   scene-graph listeners front to back (the node drawn last first), then fixed priorities above 0.
//   A listener whose began handler returns true claims the touch and gets its moves and its end;
//   a claiming listener that swallows stops the began from going further. stopPropagation() on the
//   event stops it too.
// - A scene-graph listener is paused with its node (Node::pause, leaving the running scene) and is
//   removed when its node is cleaned up or destroyed. Only nodes of the running scene take part.
// - Keys go to keyboard listeners in the same order until one stops propagation. Escape and
//   Backspace arrive as the back key.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    int getId() const { return _id; }
    // World coordinates (design units, origin bottom left, y up).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    // View coordinates (design units, origin top left, y down).
    const Vec2& getLocationInView() const { return _view; }
    const Vec2& getPreviousLocationInView() const { return _prevView; }
    const Vec2& getStartLocationInView() const { return _startView; }

    // Dispatcher side: a new touch starts at `view`, or an existing one moves there.
    void setTouchInfo(int id, const Vec2& view, bool start);

private:
    int _id = 0;
    Vec2 _view, _prevView, _startView;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type t) : _type(t) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // No further listener sees this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // Node of the listener being called (null for a fixed-priority listener).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode c) : Event(Type::TOUCH), _code(c) {}
    EventCode getEventCode() const { return _code; }

private:
    EventCode _code;
};

class EventKeyboard : public Event {
public:
    enum class KeyCode {
        KEY_NONE, KEY_BACK, KEY_ESCAPE, KEY_BACKSPACE, KEY_MENU, KEY_ENTER, KEY_SPACE,
        KEY_LEFT_ARROW, KEY_RIGHT_ARROW, KEY_UP_ARROW, KEY_DOWN_ARROW
    };
    EventKeyboard(KeyCode k, bool pressed) : Event(Type::KEYBOARD), _key(k), _pressed(pressed) {}
    // The key the game sees for a host key: Escape and Backspace are the back key.
    static KeyCode mapHostKey(KeyCode k) {
        return k == KeyCode::KEY_ESCAPE || k == KeyCode::KEY_BACKSPACE ? KeyCode::KEY_BACK : k;
    }
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

class EventListener : public Ref {
public:
    enum class Type : uint8_t { TOUCH_ONE_BY_ONE, KEYBOARD };
    Type getType() const { return _type; }
    // A disabled listener is skipped (it stays registered).
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    // The node of a scene-graph listener, else null.
    Node* getAssociatedNode() const { return _node; }
    // 0 for a scene-graph listener.
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type t) : _type(t) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned _serial = 0;  // registration order
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Return true to claim the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    // True while this listener holds the current touch.
    bool hasClaimedTouch() const { return _claimed; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
    bool _claimed = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventDispatcher {
public:
    static EventDispatcher& getInstance();

    // The dispatcher holds a reference while the listener is registered. A listener can be
    // registered once; a second registration is ignored with a log line.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for scene-graph listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasEventListenersForTarget(Node* node) const;
    size_t getListenerCount() const { return _listeners.size(); }

    // Nothing is dispatched while disabled. Disabling drops the touch in progress: its claimers
    // get nothing further, and the next touch after enabling is a new one.
    void setEnabled(bool e);
    bool isEnabled() const { return _enabled; }

    // Host input. `view` is in view coordinates (design units, origin top left).
    void handleTouch(EventTouch::EventCode code, int id, const Vec2& view);
    // Escape and Backspace are delivered as KEY_BACK.
    void handleKey(EventKeyboard::KeyCode key, bool pressed);
    // Frame pixels (origin top left) to view coordinates, by the director's scale.
    static Vec2 frameToView(const Vec2& pixels);

    bool isTouchDown() const { return _touchDown; }
    // Diagnostics for drivers: the node of the listener that claimed the last touch (null when
    // none claimed or a fixed-priority listener did), whether any listener claimed it, and the node
    // of the listener that stopped the last key (null when none stopped it).
    Node* getLastTouchClaimer() const { return _lastClaimer; }
    bool wasLastTouchClaimed() const { return _lastClaimed; }
    Node* getLastKeyStopper() const { return _lastKeyStopper; }
    bool wasLastKeyStopped() const { return _lastKeyStopped; }

    // Drops every listener and the touch in progress (tests, shutdown).
    void reset();

private:
    EventDispatcher();
    void registerListener(EventListener* l, Node* node, int priority);
    void unregister(EventListener* l);
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    // Listeners of one type in dispatch order; the list holds a reference on each while it lives.
    using Order = std::shared_ptr<const std::vector<EventListener*>>;
    Order ordered(EventListener::Type type);
    // Drops the kept orders (a listener came or went).
    void dropOrders();
    void dispatchTouchEnd(EventTouch::EventCode code);
    void dropTouch();

    std::vector<EventListener*> _listeners;  // registration order
    std::unordered_map<Node*, std::vector<EventListener*>> _byNode;
    // The last dispatch order of each listener type, kept while the scene tree, the running scene and
    // the listeners stay as they were.
    struct OrderCache {
        uint64_t tree = 0;
        const void* scene = nullptr;
        Order order;
    };
    OrderCache _orderCache[2];  // by EventListener::Type
    unsigned _serial = 0;
    bool _enabled = true;

    Touch* _touch = nullptr;
    bool _touchDown = false;
    std::vector<EventListenerTouchOneByOne*> _claimers;  // retained, in claim order

    Node* _lastClaimer = nullptr;
    bool _lastClaimed = false;
    Node* _lastKeyStopper = nullptr;
    bool _lastKeyStopped = false;
};

}  // namespace engine
