// Placeholder until the renderer draws colour layers.
#include "engine/node.h"

namespace engine {
void LayerColor::draw(Renderer&, const AffineTransform&) {}
}  // namespace engine
