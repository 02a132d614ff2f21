// TEMPORARY stand-ins for the animation table's node and timeline lookups, which are still being
// written elsewhere. Delete this file once AniList::getAnimationByID and
// AniList::getActionTimeByID are in main and call them directly.
#pragma once
#include "engine/node.h"
#include "engine/timeline.h"

namespace itemsvc {

// AniList::getAnimationByID: a new node from the animation's node file, or null.
engine::Node* loadAnimationNode(int aniId);
// AniList::getActionTimeByID: the animation's timeline at frame 0, playing its AniName when `play`.
engine::Timeline* loadTimeline(int aniId, bool play, bool loop);

}  // namespace itemsvc
