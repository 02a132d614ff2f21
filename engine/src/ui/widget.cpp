/*
 * Gives a node touch handling, a size taken from its content or set by hand, protected nodes it
 * draws itself, and copying. A touch that lands on an enabled widget starts a sequence; the later
 * touch handlers act only while _sequenceLive is true, and they update the highlight before the
 * callback runs. Leaving the scene stops a sequence without a callback. Protected nodes are held
 * in a list of their own, so the widget passes opacity, colour and drawing on to them. A clone
 * gets the common properties first, then those of its kind, then the children if asked.
 */
#include <algorithm>

#include "engine/events.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace engine {
namespace ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The listener is made once, even if init() runs again, and the retain is given back in the
    // destructor.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->retain();
        _listener->setSwallowTouches(_swallow);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    return true;
}

Widget::~Widget() {
    if (_listener) {
        EventDispatcher::getInstance().removeEventListener(_listener);
        // Something else may still hold the listener, and its callbacks carry a bare this, so they
        // are emptied before the release.
        _listener->onTouchBegan = nullptr;
        _listener->onTouchMoved = nullptr;
        _listener->onTouchEnded = nullptr;
        _listener->onTouchCancelled = nullptr;
        _listener->release();
    }
    // Gives back the retain of addProtectedChild() for the nodes still in the list.
    for (Node* n : _protected) n->release();
}

// ---------------- touch ----------------
void Widget::touchTurnedOff() {
    // Turned off inside its own BEGAN callback, the widget keeps the sequence, so that the end of
    // this touch is still reported. Turned off later, the sequence stops without a callback,
    // unless it was already kept.
    if (!_sequenceLive) return;
    if (_inOwnBegan)
        _sequenceKept = true;
    else if (!_sequenceKept)
        stopSequenceSilently();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (!enabled) touchTurnedOff();
}

void Widget::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) touchTurnedOff();
    // setHighlighted() calls this hook only when the highlight changes; this call reports the
    // change of _enabled itself.
    onPressStateChanged();
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }

void Widget::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    // Before init() there is no listener; the value waits in _swallow and is handed over there.
    if (_listener) _listener->setSwallowTouches(swallow);
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The point is brought into the widget's own coordinates, so rotation and scale, its own and its
// ancestors', are taken into account. A widget hidden anywhere up the tree, or without an area, is
// not hit.
bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!isVisibleInTree() || getScaleX() == 0 || getScaleY() == 0) return false;
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return false;
    const AffineTransform& toLocal = worldToNode();
    if (_worldSingular) return false;  // an ancestor scaled to 0
    Vec2 local = toLocal.apply(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

void Widget::onEnter() {
    Node::onEnter();
    // onExit() does not itself take the listener out, so a widget entering again must not add it
    // twice.
    if (_listener && !_listener->isRegistered())
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(_listener, this);
}

void Widget::onExit() {
    if (_sequenceLive) stopSequenceSilently();
    Node::onExit();
}

bool Widget::onTouchBegan(Touch* t, Event*) {
    if (!_touchEnabled || !_enabled || !isRunning()) return false;
    Vec2 p = t->getLocation();
    if (!hitTest(p)) return false;
    // The callback may drop the last reference to the widget; this one keeps it alive until
    // _inOwnBegan is written below.
    RefPtr<Widget> keep(this);
    _sequenceLive = true;
    _sequenceKept = false;
    _touchBeganPosition = _touchMovePosition = p;
    setHighlighted(true);
    // Up only during the callback; touchTurnedOff() reads it to tell a widget switched off by its
    // own press from one switched off later.
    _inOwnBegan = true;
    fire(TouchEventType::BEGAN);
    _inOwnBegan = false;
    // Still true if the callback removed the widget and so stopped the sequence; the later
    // handlers then find _sequenceLive false and do nothing.
    return true;
}

void Widget::onTouchMoved(Touch* t, Event*) {
    if (!_sequenceLive) return;
    RefPtr<Widget> keep(this);
    _touchMovePosition = t->getLocation();
    // Sliding off the widget clears the highlight and sliding back sets it again; MOVED is fired
    // in both cases.
    setHighlighted(hitTest(_touchMovePosition));
    fire(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* t, Event*) {
    if (!_sequenceLive) return;
    _touchEndPosition = t->getLocation();
    // Letting go outside the widget is reported as CANCELED, so ENDED means the touch was released
    // on it.
    endSequence(hitTest(_touchEndPosition) ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* t, Event*) {
    if (!_sequenceLive) return;
    _touchEndPosition = t->getLocation();
    endSequence(TouchEventType::CANCELED);
}

void Widget::endSequence(TouchEventType type) {
    RefPtr<Widget> keep(this);
    // Cleared before the callback, so that a callback which disables or removes the widget finds
    // no live sequence to stop.
    _sequenceLive = false;
    _sequenceKept = false;
    setHighlighted(false);
    fire(type);
}

void Widget::fire(TouchEventType type) {
    if (!_touchCallback) return;
    ccWidgetTouchCallback cb = _touchCallback;  // the callback may replace itself
    cb(this, type);
}

void Widget::stopSequenceSilently() {
    _sequenceLive = false;
    _sequenceKept = false;
    setHighlighted(false);
}

void Widget::setHighlighted(bool h) {
    if (h == _highlighted) return;
    _highlighted = h;
    onPressStateChanged();
}

// ---------------- size ----------------
void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == _ignoreSize) return;
    _ignoreSize = ignore;
    // Node's setter is named outright: the widget's own would overwrite _customSize and turn
    // _ignoreSize off again.
    if (ignore)
        Node::setContentSize(getVirtualRendererSize());
    else
        Node::setContentSize(_customSize);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    _customSize = size;
    // A size set by hand wins over the content until ignoreContentAdaptWithSize(true) is called.
    _ignoreSize = false;
    Node::setContentSize(size);
    onSizeChanged();
}

// The content's size is taken over only while _ignoreSize is on, but onSizeChanged() runs either
// way.
void Widget::adaptSize(const Size& contentSize) {
    if (_ignoreSize) Node::setContentSize(contentSize);
    onSizeChanged();
}

// ---------------- drawing ----------------
void Widget::addProtectedChild(Node* n, int z) {
    if (!n) return;
    n->retain();
    n->setLocalZOrder(z);
    // upper_bound places the node after those of equal z, so equals draw in the order added: a new
    // 1 among 0, 1, 1, 2 goes just before the 2.
    auto at = std::upper_bound(_protected.begin(), _protected.end(), z,
                               [](int zz, const Node* o) { return zz < o->getLocalZOrder(); });
    _protected.insert(at, n);
    // The widget's opacity and colour may have been settled long before, so the new node gets them
    // now.
    n->updateDisplayedOpacity(_displayedOpacity);
    n->updateDisplayedColor(_displayedColor);
}

void Widget::removeProtectedChild(Node* n) {
    auto it = std::find(_protected.begin(), _protected.end(), n);
    if (it == _protected.end()) return;
    // Taken out of the list before the release, which may destroy the node.
    _protected.erase(it);
    n->release();
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Node works out _displayedOpacity first; in the other order the protected nodes would get the
    // old value.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* n : _protected) n->updateDisplayedOpacity(_displayedOpacity);
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Node* n : _protected) n->updateDisplayedColor(_displayedColor);
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The order is the one fixed on insertion; a later setLocalZOrder() on a protected node does
    // not move it in the list.
    for (Node* n : _protected) n->visit(&renderer, nodeToWorld, true);
}

// ---------------- copying ----------------
namespace {
// The content size is left out, because widgets, labels and other nodes each treat it differently
// in the callers.
void copyNodeProperties(const Node* from, Node* to) {
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setTagData(from->getTagData());
    to->setTagNumber(from->getTagNumber());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    to->setPosition(from->getPosition());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setRotation(from->getRotation());
    to->setSkewX(from->getSkewX());
    to->setSkewY(from->getSkewY());
    to->setVisible(from->isVisible());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    to->setLocalZOrder(from->getLocalZOrder());
}

// Declared ahead because copyChildren() and copyNode() call each other.
Node* copyNode(const Node* from);

// A child whose copy comes back null is left out, with everything below it.
void copyChildren(const Node* from, Node* to) {
    for (Node* c : from->getChildren())
        if (Node* copy = copyNode(c)) to->addChild(copy, c->getLocalZOrder());
}

// A copy of a non-widget node: sprites and labels with their pictures and text, anything else as a
// plain node with the same properties.
Node* copyNode(const Node* from) {
    // Widgets are tested first, as clone() also copies touch settings and the properties of their
    // kind. It takes the children too, so the steps below must not run for them.
    if (auto* w = dynamic_cast<const Widget*>(from)) return w->clone(true);
    Node* to = nullptr;
    if (auto* s = dynamic_cast<const Sprite*>(from)) {
        Sprite* sp = s->getTexture() ? Sprite::createWithSpriteFrame(s->getSpriteFrame()) : Sprite::create();
        sp->setFlippedX(s->isFlippedX());
        sp->setFlippedY(s->isFlippedY());
        sp->setBlendFunc(s->getBlendFunc());
        to = sp;
    } else if (auto* l = dynamic_cast<const Label*>(from)) {
        Label* lb = Label::createWithTTF(l->getString(), l->getFontFile(), l->getFontSize(), l->getDimensions(),
                                         l->getHorizontalAlignment(), l->getVerticalAlignment());
        lb->setTextColor(l->getTextColor());
        to = lb;
    } else {
        to = Node::create();
    }
    copyNodeProperties(from, to);
    // A label is left with the size it was created with.
    if (!dynamic_cast<const Label*>(from)) to->setContentSize(from->getContentSize());
    copyChildren(from, to);
    return to;
}
}  // namespace

void Widget::copyProperties(const Widget* w) {
    copyNodeProperties(w, this);
    _ignoreSize = w->_ignoreSize;
    _customSize = w->_customSize;
    // Node's setter again, to leave the two fields just copied as they are.
    Node::setContentSize(w->_contentSize);
    // Written directly, not through setEnabled(), so onPressStateChanged() does not run before the
    // properties of the kind are in place; clone() calls it at the end.
    _touchEnabled = w->_touchEnabled;
    _enabled = w->_enabled;
    setSwallowTouches(w->_swallow);
    _touchCallback = w->_touchCallback;
}

// Null when createCloneInstance() gives none. deep concerns only the ordinary children; protected
// nodes are not copied here.
Widget* Widget::clone(bool deep) const {
    Widget* w = createCloneInstance();
    if (!w) return nullptr;
    w->copyProperties(this);
    w->copySpecialProperties(this);
    // The kind's own properties may have re-sized it from its content; keep this one's size.
    if (!w->_ignoreSize) w->Node::setContentSize(_customSize);
    // Both hooks run last, when size, flags and the properties of the kind are final.
    w->onSizeChanged();
    w->onPressStateChanged();
    if (deep) copyChildren(this, w);
    return w;
}

}  // namespace ui
}  // namespace engine
