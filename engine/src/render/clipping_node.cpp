/*
 * Draws a node's content through the shape of a second node, the stencil, which is retained here
 * but is not a child. Enter, exit and cleanup are therefore passed on to it by hand.
 */
#include "engine/clipping_node.h"

#include "engine/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retained before the old stencil is let go, whose release could otherwise destroy the new
    // one.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_running) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!_visible) return;
    if (!renderer) {
        Node::visit(nullptr, parentToWorld, parentDirty);
        // Runs after Node::visit because it reads the node's cached world transform.
        if (_stencil) _stencil->visit(nullptr, getCachedWorldTransform(), true);
        return;
    }
    // A missing or invisible stencil marks nothing: nothing shows, or everything when inverted.
    const AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    // The order matters: what is drawn before endStencil() forms the mask, and what follows is
    // clipped until endClip().
    renderer->beginStencil(_alphaThreshold);
    if (_stencil) _stencil->visit(renderer, world, true);
    renderer->endStencil(_inverted);
    Node::visit(renderer, parentToWorld, parentDirty);
    renderer->endClip();
}

}  // namespace engine
