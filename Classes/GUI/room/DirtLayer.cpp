/*
 * Draws a dirt picture once into an off-screen texture, punches transparent holes into it as the
 * rag moves, and measures how much dirt is left. The build step makes the texture and the eraser
 * together; erasing needs both and does nothing before a build. The measurement reads the texture
 * itself, so overlapping strokes are not counted twice.
 */
#include "GUI/room/DirtLayer.h"

#include "engine/log.h"
#include "engine/sprite.h"
#include "framework/GTools.h"

using namespace engine;

bool DirtLayer::build(Sprite* dirt, const Vec2& spritePosition, Node* parent, const Vec2& layerPosition, int z,
                      float radius) {
    if (!build(dirt, spritePosition, parent, layerPosition, radius)) return false;
    _layer->setLocalZOrder(z);
    return true;
}

bool DirtLayer::build(Sprite* dirt, const Vec2& spritePosition, Node* parent, const Vec2& layerPosition,
                      float radius) {
    if (!dirt || !parent) {
        log("dirt layer: %s missing; no layer is built", dirt ? "parent" : "dirt picture");
        return false;
    }
    remove();
    // Holds the picture for the length of the build, because it is drawn into the texture and
    // never becomes a child of the parent.
    RefPtr<Sprite> keep(dirt);
    const Size size = dirt->getContentSize();
    const int w = boundedInt(size.width), h = boundedInt(size.height);
    if (w < 1 || h < 1) log("dirt layer: dirt picture of %dx%d is empty", w, h);
    _layer.reset(RenderTexture::create(w, h));
    dirt->setPosition(spritePosition);
    _layer->begin();
    _layer->drawNode(dirt);
    _layer->end();
    _layer->setPosition(layerPosition);
    parent->addChild(_layer.get());

    DrawNode* eraser = DrawNode::create(2.0f);
    eraser->drawSolidCircle(Vec2(0, 0), radius, 0.0f, 50, Color4F(0, 0, 0, 0));
    // ONE/ZERO replaces the pixels under the disc with its transparent black; ordinary alpha
    // blending would leave the dirt as it was.
    eraser->setBlendFunc(BlendFunc{blend::ONE, blend::ZERO});
    _eraser.reset(eraser);
    return true;
}

void DirtLayer::eraseAtWorld(const Vec2& world) {
    if (!_layer || !_eraser) return;
    // Converting through the layer's own sprite takes the layer's place and scale in the scene
    // into account.
    const Vec2 at = _layer->getSprite()->convertToNodeSpace(world);
    _eraser->setPosition(at);
    _layer->begin();
    _layer->drawNode(_eraser.get());
    _layer->end();
}

void DirtLayer::eraseUnder(Node* dot) {
    if (!dot) return;
    eraseAtWorld(GTools::getInstance()->toWorldPoint(dot));
}

size_t DirtLayer::countCovered(const std::vector<uint8_t>& rgba) {
    size_t n = 0;
    // Starts at byte 3, the first alpha, and steps by whole pixels: alphas 0 and 7 count as 1.
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] != 0;
    return n;
}

float DirtLayer::remainingShare() const {
    if (!_layer) return 0.0f;
    const Size size = _layer->getSprite()->getContentSize();
    const int w = boundedInt(size.width), h = boundedInt(size.height);
    if (w < 1 || h < 1) return 0.0f;
    // Every pixel of the w x h picture once, where it lies.
    const size_t covered = _layer->countCoveredPixels();
    return static_cast<float>(covered) / static_cast<float>(w * h);
}

// Without a layer the share is 0, so any positive threshold counts as clean.
bool DirtLayer::isClean(double threshold) const { return static_cast<double>(remainingShare()) < threshold; }

void DirtLayer::remove() {
    if (_layer) _layer->removeFromParent();
    _layer.reset();
}

void DirtLayer::hide() {
    if (_layer) _layer->setVisible(false);
}
