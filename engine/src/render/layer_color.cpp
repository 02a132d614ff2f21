/*
 * Fills the node's content rectangle, starting at its origin, with the displayed colour and
 * opacity, blended over the target.
 */
#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    renderer.drawRect(nodeToWorld, Rect(0, 0, _contentSize.width, _contentSize.height),
                      Color4B(_displayedColor, _displayedOpacity), BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace engine
