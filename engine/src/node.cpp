/*
 * Keeps a tree of retained nodes and walks it to compute world transforms and draw. Transform
 * setters bump a global epoch, and cached world matrices are rebuilt on demand when a chain of
 * stamps shows a change further up. Removing a single child leaves its slot in the parent's list
 * until the list is compacted, at the latest before the autorelease pool releases its objects.
 * Entering and leaving the running state spreads through the tree and resumes or pauses timers,
 * listeners and actions. The action manager steps the actions of registered nodes and leaves empty
 * slots instead of erasing while it iterates.
 */
#include "engine/node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {
namespace {
// Orders siblings of equal z: an insertion or a z change takes the next number, so the latest
// comes last among its equals.
unsigned g_arrival = 0;
// Grows when children are inserted or removed or a z order changes, so two values of
// getTreeVersion can be compared to notice a change in structure.
uint64_t g_treeVersion = 0;
// Source of the stamps in chainStamp. The first one handed out is 1, which leaves 0 free to mean
// that there is no parent.
uint64_t g_chainStamp = 0;
}

Node* Node::create() { return createAutoreleased<Node>(); }

namespace {
size_t g_liveNodes = 0;
// Nodes whose child list holds slots of removed children. Never destroyed: nodes that outlive static
// destruction may still leave it.
std::vector<Node*>& compactList() {
    static auto* list = new std::vector<Node*>();
    return *list;
}
}

size_t Node::liveCount() { return g_liveNodes; }

Node::Node() { ++g_liveNodes; }

// Remaining actions are marked stopped and released, but their stop() is not called. The node then
// withdraws from the action manager, the scheduler and the event dispatcher, which were given its
// raw pointer.
Node::~Node() {
    --g_liveNodes;
    for (Action* a : _actions) {
        if (!a) continue;
        a->markStopped();
        a->release();
    }
    _actions.clear();
    ActionManager::getInstance().removeNode(this);
    Scheduler::getInstance().unscheduleAllForTarget(this);
    Scheduler::getInstance().unscheduleUpdate(this);
    Scheduler::getInstance().resumeTarget(this);  // forgets the pause state
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    // The entry is emptied, not erased, because the other nodes remember their places in that list
    // by index.
    if (_inCompactList) compactList()[_compactListIndex] = nullptr;
    // A removed child is still alive here: the autorelease pool holds it until the slots are gone.
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_removedSlots && !isLiveSlot(i)) continue;
        _children[i]->_parent = nullptr;
        _children[i]->release();
        // The child's chain of parents changed, and chainStamp returns its cached stamp for as
        // long as the epoch stands still.
        ++s_transformEpoch;
    }
}

// ---------------- geometry ----------------
void Node::markTransformDirty() {
    // Three flags, because three readers clear them separately: getNodeToParentTransform, visit
    // and chainStamp. A query between two visits may rebuild the local matrix and clear the first
    // flag; visit must still see that the world matrix is old.
    _transformDirty = true;
    _worldDirty = true;
    _chainDirty = true;
    ++s_transformEpoch;
}

void Node::setPosition(const Vec2& p) {
    if (p == _position) return;
    _position = p;
    markTransformDirty();
}
void Node::setAnchorPoint(const Vec2& a) {
    if (a == _anchorPoint) return;
    _anchorPoint = a;
    markTransformDirty();
}
void Node::setContentSize(const Size& s) {
    if (s == _contentSize) return;
    _contentSize = s;
    markTransformDirty();
}
void Node::setIgnoreAnchorPointForPosition(bool v) {
    _ignoreAnchor = v;
    markTransformDirty();
}
void Node::setScaleX(float s) {
    if (s == _scaleX) return;
    _scaleX = s;
    markTransformDirty();
}
void Node::setScaleY(float s) {
    if (s == _scaleY) return;
    _scaleY = s;
    markTransformDirty();
}
void Node::setRotation(float deg) {
    if (deg == _rotation) return;
    _rotation = deg;
    markTransformDirty();
}
void Node::setSkewX(float deg) {
    _skewX = deg;
    markTransformDirty();
}
void Node::setSkewY(float deg) {
    _skewY = deg;
    markTransformDirty();
}

// Builds the matrix so that the anchor lands on the position: skew first, then scale, rotation and
// translation. With position (100, 50), an anchor offset of (20, 10) and scale 2, tx is 100 - 2 *
// 20 = 60 and ty is 50 - 2 * 10 = 30.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    float x = _position.x, y = _position.y;
    Vec2 ap = getAnchorPointInPoints();
    // Adding the offset makes the position name the node's origin while it is neither scaled nor
    // turned; scale and rotation still pivot on the anchor. In the example above tx becomes 120 -
    // 40 = 80.
    if (_ignoreAnchor) {
        x += ap.x;
        y += ap.y;
    }
    float cr = 1, sr = 0;
    if (_rotation != 0) {
        float r = degToRad(_rotation);
        cr = std::cos(r);
        sr = std::sin(r);
    }
    // Clockwise rotation in a y-up space, after scaling.
    AffineTransform t{cr * _scaleX, -sr * _scaleX, sr * _scaleY, cr * _scaleY, 0, 0};
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew{1, std::tan(degToRad(_skewY)), std::tan(degToRad(_skewX)), 1, 0, 0};
        t = skew.concat(t);
    }
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

// Returns a number that changes when the local transform of this node or of one above it may have
// changed. Within one epoch the cached stamp is returned at once. Otherwise the walk goes up until
// it meets an ancestor already checked in this epoch, and a node takes a new stamp if it is dirty
// or its parent's stamp differs from the one it saw last. Siblings of a moved node thus keep their
// matrices.
uint64_t Node::chainStamp() const {
    if (_chainEpoch == s_transformEpoch) return _chainStamp;
    uint64_t parent = 0;
    if (_parent) parent = _parent->_chainEpoch == s_transformEpoch ? _parent->_chainStamp : _parent->chainStamp();
    if (_chainDirty || parent != _parentChainStamp) {
        _chainStamp = ++g_chainStamp;
        _parentChainStamp = parent;
        _chainDirty = false;
        _nodeToWorldValid = _worldToNodeValid = false;
    }
    _chainEpoch = s_transformEpoch;
    return _chainStamp;
}

// chainStamp() has to run first, since it is what clears _nodeToWorldValid. The product goes
// outward from the node's own matrix and needs no visit beforehand.
const AffineTransform& Node::updateNodeToWorld() const {
    chainStamp();
    if (!_nodeToWorldValid) {
        AffineTransform t = getNodeToParentTransform();
        for (const Node* p = _parent; p; p = p->_parent) t = t.concat(p->getNodeToParentTransform());
        _nodeToWorld = t;
        _nodeToWorldValid = true;
    }
    return _nodeToWorld;
}

const AffineTransform& Node::updateWorldToNode() const {
    chainStamp();
    if (!_worldToNodeValid) {
        const AffineTransform& t = nodeToWorld();
        _worldToNode = t.inverse();
        // A determinant of 0, as with a scale of 0, means that the matrix has no true inverse.
        _worldSingular = t.a * t.d - t.b * t.c == 0;
        _worldToNodeValid = true;
    }
    return _worldToNode;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNode().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorld().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
Rect Node::convertToWorldSpace(const Rect& local) const { return nodeToWorld().apply(local); }
Rect Node::convertToNodeSpace(const Rect& world) const { return worldToNode().apply(world); }
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}
Rect Node::getWorldBoundingBox() const {
    return nodeToWorld().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---------------- colour ----------------
void Node::setOpacity(uint8_t o) {
    _realOpacity = o;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}
// Multiplies by the parent's value and rounds to nearest: 128 under 128 gives (16384 + 127) / 255
// = 64, and 255 leaves the other factor unchanged. _realOpacity stays untouched, so repeated
// updates do not compound.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = (uint8_t)((_realOpacity * parentOpacity + 127) / 255);
    if (_cascadeOpacity) forEachChild([this](Node* c) { c->updateDisplayedOpacity(_displayedOpacity); });
}
void Node::setColor(const Color3B& c) {
    _realColor = c;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}
void Node::updateDisplayedColor(const Color3B& pc) {
    _displayedColor = Color3B((uint8_t)((_realColor.r * pc.r + 127) / 255), (uint8_t)((_realColor.g * pc.g + 127) / 255),
                              (uint8_t)((_realColor.b * pc.b + 127) / 255));
    if (_cascadeColor) forEachChild([this](Node* c) { c->updateDisplayedColor(_displayedColor); });
}
// Turning the cascade off hands the children 255, which gives them back their own opacity.
void Node::setCascadeOpacityEnabled(bool v) {
    _cascadeOpacity = v;
    forEachChild([this, v](Node* c) { c->updateDisplayedOpacity(v ? _displayedOpacity : 255); });
}
void Node::setCascadeColorEnabled(bool v) {
    _cascadeColor = v;
    forEachChild([this, v](Node* c) { c->updateDisplayedColor(v ? _displayedColor : Color3B::WHITE); });
}

// ---------------- hierarchy ----------------
void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }
void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->_tag = tag;
    addChild(child, z);
}
void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->_name = name;
    addChild(child, z);
}
// A child that has a parent is refused, not moved; the caller has to remove it first. Inherited
// opacity and colour are set before onEnter, so enter callbacks already see them.
void Node::addChild(Node* child, int z) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        log("addChild: node '%s' already has a parent; ignored", child->_name.c_str());
        return;
    }
    if (child == this) return;
    insertChild(child, z);
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    if (_running) child->onEnter();
}

uint64_t Node::getTreeVersion() { return g_treeVersion; }

// Takes the parent's reference and appends the child. Sorting is left to sortAllChildren; here
// _reorderDirty is set only if appending may break the order.
void Node::insertChild(Node* child, int z) {
    ++g_treeVersion;
    child->retain();
    child->_parent = this;
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrival;
    child->_worldDirty = true;
    child->_chainDirty = true;
    ++s_transformEpoch;
    // The list stays sorted unless the new child goes below the last live one; past a few removed
    // slots, sort to be sure.
    for (size_t i = _children.size(), looked = 0; i > 0 && !_reorderDirty; --i) {
        if (_removedSlots && !isLiveSlot(i - 1)) {
            if (++looked == 8) _reorderDirty = true;
            continue;
        }
        // With live children at z 0, 0 and 5, a new z of 3 needs a sort because 5 > 3. A new z of
        // 5 does not, as it also has the latest arrival number.
        if (_children[i - 1]->_localZOrder > z) _reorderDirty = true;
        break;
    }
    child->_childIndex = _children.size();
    _children.push_back(child);
}

// The pointer stays in the slot, so loops over the list must test isLiveSlot while _removedSlots
// is not 0.
void Node::markSlotRemoved(size_t i) {
    // _firstRemovedSlot has no meaning while the count is 0, so the first removal overwrites it.
    if (_removedSlots == 0 || i < _firstRemovedSlot) _firstRemovedSlot = i;
    ++_removedSlots;
    if (!_inCompactList) {
        _inCompactList = true;
        _compactListIndex = compactList().size();
        compactList().push_back(this);
    }
}

// Moves live children down over removed slots in the same order and rewrites _childIndex, by which
// removeChild finds a child. With slots A, x, B, x, C it starts at 1, moves B to 1 and C to 2 and
// cuts the list to 3. Nothing is released here: detachChild already gave up the parent's
// reference.
void Node::compactChildren() const {
    if (!_removedSlots) return;
    if (_removedSlots == _children.size()) {  // every slot removed: no child to look at
        _children.clear();
        _removedSlots = 0;
        return;
    }
    size_t w = _firstRemovedSlot;
    for (size_t r = w; r < _children.size(); ++r) {
        if (!isLiveSlot(r)) continue;
        Node* c = _children[r];
        c->_childIndex = w;
        _children[w++] = c;
    }
    _children.resize(w);
    _removedSlots = 0;
}

// Must run before the pool releases its objects, as AutoreleasePool::drain arranges, because
// removed slots still point at children the pool may delete. Clearing _inCompactList lets a later
// removal queue the node again.
void Node::compactRemovedChildren() {
    while (!compactList().empty()) {
        std::vector<Node*> list;
        list.swap(compactList());
        for (Node* n : list) {
            if (!n) continue;
            n->_inCompactList = false;
            n->compactChildren();
        }
    }
}

// A changed z also takes a new arrival number, so the node goes after siblings that already have
// that z. The parent sorts when it is next visited.
void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    _orderOfArrival = ++g_arrival;
    ++g_treeVersion;
    if (_parent) _parent->_reorderDirty = true;
}

void Node::sortAllChildren() {
    compactChildren();
    if (!_reorderDirty) return;
    // std::sort is not stable, so the arrival number decides between equal z values.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->_childIndex = i;
    _reorderDirty = false;
}

// Returns the first match in list order, which need not be z order before a sort. The tag test may
// read a child already removed; it is still alive because slots are compacted before the pool lets
// go of it.
Node* Node::getChildByTag(int tag) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_tag == tag && (!_removedSlots || isLiveSlot(i))) return _children[i];
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_name == name && (!_removedSlots || isLiveSlot(i))) return _children[i];
    return nullptr;
}

Node* Node::findByName(const std::string& name) {
    if (_name == name) return this;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_removedSlots && !isLiveSlot(i)) continue;
        if (Node* f = _children[i]->findByName(name)) return f;
    }
    return nullptr;
}

// Climbs to the root and returns null if that is not a Scene, as in a detached subtree.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    const size_t i = child->_childIndex;
    // While removeAllChildrenWithCleanup runs its callbacks, the children still name this node as
    // parent but have left the list. A nested removal ends here, and the outer loop finishes the
    // work.
    if (i >= _children.size() || _children[i] != child) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive until the end of the frame: it may be removing itself from its own callback,
    // and its slot stays in the list until the list is compacted.
    child->retain();
    child->autorelease();
    if (_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have removed the child (and maybe added it again); look at its slot once more.
    const size_t i = child->_childIndex;
    if (child->_parent != this || i >= _children.size() || _children[i] != child) {
        child->release();
        return;
    }
    child->_parent = nullptr;
    ++s_transformEpoch;
    markSlotRemoved(i);
    ++g_treeVersion;
    // Gives up the parent's reference; the one taken at the top now belongs to the autorelease
    // pool.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// The list is swapped out first, so exit callbacks cannot disturb the loop. _parent is cleared
// after them, so they can still reach the parent.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    compactChildren();
    std::vector<Node*> kids;
    kids.swap(_children);
    ++g_treeVersion;
    for (Node* c : kids) {
        c->autorelease();  // balances the parent's reference at frame end
        if (_running) c->onExit();
        if (cleanup) c->cleanup();
        c->_parent = nullptr;
    }
    ++s_transformEpoch;
    // Children added during the exits stay.
}

// ---------------- life cycle ----------------
void Node::onEnter() {
    // The node starts before its children, and its callback runs after them. The loop uses a
    // retained copy because a child's onEnter may change the list. Children removed meanwhile, or
    // already entered through addChild because _running is set, are skipped.
    _running = true;
    resume();
    compactChildren();
    std::vector<Node*> kids = _children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->_parent == this && !c->_running) c->onEnter();
        c->release();
    }
    if (_onEnterCallback) _onEnterCallback();
}

// The callback comes first, while this node and its children still count as running; the children
// leave after their parent has paused.
void Node::onExit() {
    if (_onExitCallback) _onExitCallback();
    _running = false;
    pause();
    compactChildren();
    std::vector<Node*> kids = _children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->_parent == this && c->_running) c->onExit();
        c->release();
    }
}

// Drops actions, timers and listeners through the subtree but leaves the links between nodes and
// the running flag alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    forEachChild([](Node* c) { c->cleanup(); });
}

void Node::pause() {
    _actionsPaused = true;
    Scheduler::getInstance().pauseTarget(this);
    EventDispatcher::getInstance().pauseEventListenersForTarget(this);
}

void Node::resume() {
    _actionsPaused = false;
    Scheduler::getInstance().resumeTarget(this);
    EventDispatcher::getInstance().resumeEventListenersForTarget(this);
}

// ---------------- actions ----------------
Action* Node::runAction(Action* action) {
    // The node holds a reference until the action stops. addedFrame keeps an action from being
    // stepped in the update that started it: update 8 sets the frame to 8 first, so an action
    // added inside it waits for 9, while one added before it carries 7 and steps in 8.
    if (!action) return nullptr;
    action->retain();
    action->addedFrame = ActionManager::getInstance().currentFrame();
    _actions.push_back(action);
    ActionManager::getInstance().addNode(this);
    action->startWithTarget(this);
    return action;
}

void Node::stopAction(Action* action) {
    for (auto& a : _actions) {
        if (a == action) {
            // Emptying the slot before stop() keeps a nested stopAction from stopping the action
            // twice. Erasing it would shift the indexes ActionManager::update is walking.
            a = nullptr;
            _actionsHaveGaps = true;
            action->markStopped();
            action->stop();
            action->release();
            return;
        }
    }
}

void Node::stopAllActions() {
    for (auto& a : _actions) {
        if (!a) continue;
        Action* act = a;
        a = nullptr;
        act->markStopped();
        act->stop();
        act->release();
    }
    _actionsHaveGaps = true;
}

void Node::stopActionByTag(int tag) {
    for (Action* a : _actions)
        if (a && a->getTag() == tag) {
            stopAction(a);
            return;
        }
}

void Node::stopAllActionsByTag(int tag) {
    // By index with the size read again each time, because stop() may start another action and
    // make the vector grow.
    for (size_t i = 0; i < _actions.size(); ++i)
        if (_actions[i] && _actions[i]->getTag() == tag) stopAction(_actions[i]);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* a : _actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Action* a : _actions)
        if (a) ++n;
    return n;
}

// ---------------- timers ----------------
void Node::schedule(std::function<void(float)> cb, const std::string& key) { schedule(std::move(cb), 0, key); }
void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
    schedule(std::move(cb), interval, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay, const std::string& key) {
    Scheduler::getInstance().schedule(std::move(cb), this, interval, repeat, delay, !_running, key);
}
void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
    Scheduler::getInstance().schedule(std::move(cb), this, 0, 0, delay, !_running, key);
}
void Node::unschedule(const std::string& key) { Scheduler::getInstance().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Scheduler::getInstance().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() { Scheduler::getInstance().unscheduleAllForTarget(this); }
void Node::scheduleUpdate() { Scheduler::getInstance().scheduleUpdate(this, !_running); }
void Node::unscheduleUpdate() { Scheduler::getInstance().unscheduleUpdate(this); }

// ---------------- visit ----------------
void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    // Children with negative z come first, then the node itself, then the rest. `dirty` is passed
    // down because the children's world matrices build on this one. A null renderer still updates
    // the matrices but draws nothing.
    if (!_visible) {
        // What moved above a hidden node is applied when it shows again.
        if (parentDirty) _worldDirty = true;
        return;
    }
    bool dirty = parentDirty || _worldDirty || _transformDirty;
    if (dirty) {
        _worldTransform = getNodeToParentTransform().concat(parentToWorld);
        _worldDirty = false;
    }
    // The first loop below ends at the first child with z >= 0, which splits the list correctly
    // only when it is sorted.
    sortAllChildren();
    // By index, skipping removed slots: a child's visit may remove or add children here.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        if (_removedSlots && !isLiveSlot(i)) continue;
        if (_children[i]->_localZOrder >= 0) break;
        _children[i]->visit(renderer, _worldTransform, dirty);
    }
    if (renderer) draw(*renderer, _worldTransform);
    for (; i < _children.size(); ++i)
        if (!_removedSlots || isLiveSlot(i)) _children[i]->visit(renderer, _worldTransform, dirty);
}

// ---------------- scene and layers ----------------
Scene* Scene::create() { return createAutoreleased<Scene>(); }
// With these settings the position names the lower left corner, while scale and rotation pivot on
// the centre.
bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }
bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

// If init fails the layer is deleted directly, since the pool has not been given it yet.
LayerColor* LayerColor::create(const Color4B& c) {
    auto* l = new LayerColor();
    if (l->initWithColor(c)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}
LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    auto* l = new LayerColor();
    if (l->initWithColor(c, w, h)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}
bool LayerColor::initWithColor(const Color4B& c) {
    Size s = Director::getInstance().getWinSize();
    return initWithColor(c, s.width, s.height);
}
bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    Layer::init();
    // Layer::init sets the window's size, so the wanted size has to come after it.
    setContentSize(Size(w, h));
    setColor(Color3B(c.r, c.g, c.b));
    setOpacity(c.a);
    return true;
}

// ---------------- action manager ----------------
ActionManager& ActionManager::getInstance() {
    static ActionManager m;
    return m;
}

// The stored index lets removeNode empty the entry without a search.
void ActionManager::addNode(Node* n) {
    if (n->_inActionList) return;
    n->_inActionList = true;
    n->_actionIndex = _nodes.size();
    _nodes.push_back(n);
}

void ActionManager::removeNode(Node* n) {
    if (!n->_inActionList) return;
    n->_inActionList = false;
    if (n->_actionIndex < _nodes.size() && _nodes[n->_actionIndex] == n) _nodes[n->_actionIndex] = nullptr;
    _hasGaps = true;
}

// Steps the nodes registered at the start; those added meanwhile wait for the next update. Stopped
// actions and removed nodes leave null entries, so indexes hold still while callbacks run, and the
// gaps are closed after each loop.
void ActionManager::update(float dt) {
    ++_frame;
    const size_t count = _nodes.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _nodes[i];
        if (!node || node->_actionsPaused) continue;
        // step() may drop the last other reference to the node or the action, so both are retained
        // around it.
        node->retain();
        auto& list = node->_actions;
        for (size_t j = 0; j < list.size(); ++j) {
            Action* a = list[j];
            if (!a || a->addedFrame == _frame) continue;
            a->retain();
            a->step(dt);
            if (!a->isStopped() && a->isDone()) node->stopAction(a);
            a->release();
            // step() may have paused the node, and then its remaining actions must not advance.
            if (node->_actionsPaused) break;
        }
        if (node->_actionsHaveGaps) {
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            node->_actionsHaveGaps = false;
        }
        if (list.empty()) removeNode(node);
        node->release();
    }
    if (_hasGaps) {
        size_t w = 0;
        for (size_t r = 0; r < _nodes.size(); ++r) {
            Node* n = _nodes[r];
            if (!n) continue;
            n->_actionIndex = w;
            _nodes[w++] = n;
        }
        _nodes.resize(w);
        _hasGaps = false;
    }
}

}  // namespace engine
