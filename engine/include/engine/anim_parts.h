// The posed parts of a skeleton or an armature: what each part shows and where, in the node's space.
#pragma once
#include <string>

#include "engine/math.h"

namespace engine {

struct AnimPart {
    std::string name;
    // Index of the parent part (always an earlier part), -1 for a part hung on the origin.
    int parent = -1;
    // Pose relative to the parent part: position, rotation in degrees clockwise (as nodes turn), scale.
    Vec2 position;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    // Tint and alpha of the part's picture.
    Color4B color;
    // The picture the part shows ("" when it shows nothing): an attachment name for a skeleton (the skin
    // picks the atlas region), a sprite-frame name for an armature.
    std::string picture;
    // The point of the picture (0..1 of its size) that sits on the part's origin.
    Vec2 pivot{0.5f, 0.5f};
    // Part space to the node's space (the skeleton's scale included).
    AffineTransform toNode;
};

}  // namespace engine
