// Scene graph node: geometry, colour, z-order, tags, children, enter/exit, actions and timers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;
    // Nodes alive now, of every kind (leak checks).
    static size_t liveCount();

    // --- geometry (position is the anchor point's place in the parent's space) ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const { return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height}; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    // Layers and scenes place their origin, not their anchor, at the position.
    void setIgnoreAnchorPointForPosition(bool v);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    float getScale() const { return _scaleX; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float deg);
    float getRotation() const { return _rotation; }
    void setSkewX(float deg);
    void setSkewY(float deg);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // --- visibility and colour ---
    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool v);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool v);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- identity ---
    void setTag(int t) { _tag = t; }
    int getTag() const { return _tag; }
    void setName(const std::string& n) { _name = n; }
    const std::string& getName() const { return _name; }
    // Free text and integer every node carries besides its tag.
    void setTagData(const std::string& s) { _tagData = s; }
    const std::string& getTagData() const { return _tagData; }
    void setTagNumber(int n) { _tagNumber = n; }
    int getTagNumber() const { return _tagNumber; }
    // Names of the nodes this one lies over or under on purpose ("*": any), from the layout's
    // "overlaps" key; read by layout checks, not by drawing or touch.
    void setMeantOverlaps(std::vector<std::string> names) { _meantOverlaps = std::move(names); }
    const std::vector<std::string>& getMeantOverlaps() const { return _meantOverlaps; }
    // Typed label for diagnostics and layout tooling ("Node", "Sprite", ...).
    virtual const char* typeName() const { return "Node"; }

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    // The children in drawing order. Removing children keeps the list as it was until it is read again
    // (a loop over it may remove any of them); adding children may move it.
    const std::vector<Node*>& getChildren() const {
        if (_removedSlots) compactChildren();
        return _children;
    }
    size_t getChildrenCount() const { return _children.size() - _removedSlots; }
    Node* getChildByTag(int tag) const;
    // Direct child with that name.
    Node* getChildByName(const std::string& name) const;
    // Depth-first search by name, this node first.
    Node* findByName(const std::string& name);
    template <class T>
    T* findByName(const std::string& name) { return dynamic_cast<T*>(findByName(name)); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Sorts children by z-order, equal z in order of arrival (called before drawing and hit-testing).
    void sortAllChildren();
    // Counts every change to any node's children or their z-order (drawing order caches compare it).
    static uint64_t getTreeVersion();
    unsigned getOrderOfArrival() const { return _orderOfArrival; }
    Scene* getScene() const;

    // --- life cycle ---
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    void setOnEnterCallback(std::function<void()> f) { _onEnterCallback = std::move(f); }
    void setOnExitCallback(std::function<void()> f) { _onExitCallback = std::move(f); }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (the node is the scheduler target) ---
    void schedule(std::function<void(float)> cb, const std::string& key);
    void schedule(std::function<void(float)> cb, float interval, const std::string& key);
    void schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Stops every timer of the node; its actions keep running.
    void unscheduleAllCallbacks();
    // Per-frame update() callback.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Pauses or resumes this node's actions, timers and event listeners.
    virtual void pause();
    virtual void resume();

    // --- transforms ---
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // Kept from call to call until this node or an ancestor moves or the node changes parent.
    AffineTransform getNodeToWorldTransform() const { return nodeToWorld(); }
    AffineTransform getWorldToNodeTransform() const { return worldToNode(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Rect convertToWorldSpace(const Rect& local) const;
    Rect convertToNodeSpace(const Rect& world) const;
    // Bounding box in the parent's space.
    Rect getBoundingBox() const;
    // Bounding box in world space.
    Rect getWorldBoundingBox() const;

    // --- drawing ---
    // Visits the subtree: children below z 0, this node, then the others. `renderer` may be null
    // (transform pass only).
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    // World transform from the last visit.
    const AffineTransform& getCachedWorldTransform() const { return _worldTransform; }

    // --- engine internals ---
    std::vector<Action*>& actionList() { return _actions; }
    // Drops the slots of removed children from every node's list (the autorelease pool calls it before
    // it releases anything, so no slot outlives its child).
    static void compactRemovedChildren();
    bool actionsPaused() const { return _actionsPaused; }

    Node();

protected:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    // World transforms, kept until this node or an ancestor moves or the node changes parent.
    const AffineTransform& nodeToWorld() const {
        if (_chainEpoch == s_transformEpoch && _nodeToWorldValid) return _nodeToWorld;
        return updateNodeToWorld();
    }
    // All zeros when nodeToWorld() has no inverse; _worldSingular tells that case.
    const AffineTransform& worldToNode() const {
        if (_chainEpoch == s_transformEpoch && _worldToNodeValid) return _worldToNode;
        return updateWorldToNode();
    }
    const AffineTransform& updateNodeToWorld() const;
    const AffineTransform& updateWorldToNode() const;
    uint64_t chainStamp() const;
    void markTransformDirty();
    bool isLiveSlot(size_t i) const { return _children[i]->_parent == this && _children[i]->_childIndex == i; }
    void markSlotRemoved(size_t i);
    void compactChildren() const;
    // Calls f for each live child, by index: f may remove children or add them.
    template <class F>
    void forEachChild(F f) const {
        for (size_t i = 0; i < _children.size(); ++i)
            if (!_removedSlots || isLiveSlot(i)) f(_children[i]);
    }

    // Fields by use, so that hit tests, child changes and visits over many nodes read few cache lines
    // of each: geometry, flags and the parent first, then the children, then the rest.
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;
    bool _ignoreAnchor = false;
    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;
    bool _running = false;
    // The world transforms of the conversions. _chainStamp takes a new value whenever this node's
    // transform or its parent's stamp (its parent, or one of the parent's transforms) changed;
    // _chainEpoch is the value of s_transformEpoch, which counts changes of any node's transform or
    // parent, when the stamp was last confirmed.
    mutable bool _chainDirty = true;
    mutable bool _nodeToWorldValid = false, _worldToNodeValid = false;
    Node* _parent = nullptr;
    mutable bool _worldSingular = false;  // _nodeToWorld has no inverse
    mutable bool _transformDirty = true;
    bool _worldDirty = true;
    bool _reorderDirty = false;
    int _localZOrder = 0;
    mutable uint64_t _chainEpoch = 0;
    mutable AffineTransform _worldToNode;
    unsigned _orderOfArrival = 0;
    int _tag = -1;
    size_t _childIndex = 0;  // slot in the parent's _children while it has a parent
    mutable uint64_t _chainStamp = 0, _parentChainStamp = 0;
    mutable AffineTransform _nodeToWorld;
    // Children in drawing order, with the slots of children removed since the last compaction: a slot
    // is live when its child has this parent and that index. Removal marks the slot; the next read of
    // the list, or the end of the frame, drops the marked slots in one pass.
    mutable std::vector<Node*> _children;
    mutable size_t _removedSlots = 0;
    mutable size_t _firstRemovedSlot = 0;
    bool _inCompactList = false;
    bool _actionsPaused = true;
    bool _actionsHaveGaps = false;
    bool _inActionList = false;
    size_t _compactListIndex = 0;
    size_t _actionIndex = 0;  // slot in ActionManager while _inActionList
    mutable AffineTransform _transform;
    AffineTransform _worldTransform;
    std::vector<Action*> _actions;
    std::string _name;
    std::string _tagData;
    int _tagNumber = 0;
    std::vector<std::string> _meantOverlaps;
    std::function<void()> _onEnterCallback, _onExitCallback;
    static inline uint64_t s_transformEpoch = 1;
    friend class ActionManager;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

// A layer filled with one colour (drawn by the renderer).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& c);
    static LayerColor* create(const Color4B& c, float w, float h);
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& c);
    bool initWithColor(const Color4B& c, float w, float h);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
