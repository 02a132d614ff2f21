// A node whose children show only where its stencil node draws (or, inverted, where it does not).
#pragma once
#include "engine/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override { return true; }
    ~ClippingNode() override;

    // The stencil is drawn in the clipping node's space; it is never part of the children.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    // Pixels where the stencil's alpha is above the threshold (0..1) pass; at 1 (the default)
    // every pixel the stencil covers passes, transparent or not.
    void setAlphaThreshold(float t) { _alphaThreshold = t; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool v) { _inverted = v; }
    bool isInverted() const { return _inverted; }

    const char* typeName() const override { return "ClippingNode"; }
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
