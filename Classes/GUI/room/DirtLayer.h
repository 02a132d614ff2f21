// The erasable dirt layer: a dirt picture drawn once into an off-screen RGBA picture shown in the
// room; a transparent disc stamped under the rag's dot clears it where the rag passes, and the
// check counts the pixels that are still covered.
//
// How a room uses it:
//   DirtLayer _dirt;                                  // a member of the window
//   _dirt.build(Sprite::create("imgs/.../dust.png"), spriteCentre, parent, layerCentre, 10, 50.0f);
//   item->_moveCallback = [this](const Vec2&) { _dirt.eraseUnder(ragDot); };
//   item->_releaseCallback = [this](ItemWidget*) { if (_dirt.isClean(0.05)) ...; };
#pragma once
#include <cstdint>
#include <vector>

#include "engine/draw_node.h"
#include "engine/ref.h"
#include "engine/render_texture.h"

class DirtLayer {
public:
    DirtLayer() = default;
    DirtLayer(const DirtLayer&) = delete;
    DirtLayer& operator=(const DirtLayer&) = delete;

    // Draws `dirt` (placed at `spritePosition` in layer coordinates: origin at the lower-left
    // corner) once into a new layer of the sprite's size, truncated; the layer's centre goes at
    // `layerPosition` of `parent` at draw order `z`; the eraser gets `radius`. False when there is
    // no sprite or parent (nothing is built).
    bool build(engine::Sprite* dirt, const engine::Vec2& spritePosition, engine::Node* parent,
               const engine::Vec2& layerPosition, int z, float radius);
    // The same at the parent's default draw order.
    bool build(engine::Sprite* dirt, const engine::Vec2& spritePosition, engine::Node* parent,
               const engine::Vec2& layerPosition, float radius);

    // Stamps the transparent disc at a world point.
    void eraseAtWorld(const engine::Vec2& world);
    // Stamps it at the world position of a node (the rag's dot).
    void eraseUnder(engine::Node* dot);

    // The share of the layer's pixels with any alpha, in single precision; 0 without a layer.
    float remainingShare() const;
    // Whether the share, widened to double, lies strictly below the threshold.
    bool isClean(double threshold) const;
    void hide();

    engine::RenderTexture* getLayer() const { return _layer.get(); }
    engine::DrawNode* getEraser() const { return _eraser.get(); }
    bool isBuilt() const { return static_cast<bool>(_layer); }
    // Takes the layer out of its parent and forgets it (a new build does this first).
    void remove();

    // Pixels of premultiplied RGBA bytes whose alpha is not 0.
    static size_t countCovered(const std::vector<uint8_t>& rgba);

private:
    // Shown by its parent in the scene graph; also held here so that a gone parent leaves no
    // dangling layer.
    engine::RefPtr<engine::RenderTexture> _layer;
    // Held from build until the user goes; never in the scene graph.
    engine::RefPtr<engine::DrawNode> _eraser;
};
