// TEMPORARY: see ItemServices.h.
#include "GUI/Item/ItemServices.h"

#include "Entity/AniList.h"
#include "engine/layout.h"

namespace itemsvc {

engine::Node* loadAnimationNode(int aniId) {
    const Ani* ani = AniList::getInstance()->getAniByID(aniId);
    // An id without a row gives null, so callers must check.
    return ani ? engine::LayoutReader::createNode(ani->FilePath) : nullptr;
}

engine::Timeline* loadTimeline(int aniId, bool play, bool loop) {
    const Ani* ani = AniList::getInstance()->getAniByID(aniId);
    if (!ani) return nullptr;
    engine::Timeline* timeline = engine::Timeline::createFromFile(ani->FilePath);
    // Parks the timeline first, so it rests at frame 0 when play is false or the row has an empty
    // AniName.
    timeline->gotoFrameAndPause(0);
    if (play && !ani->AniName.empty()) timeline->play(ani->AniName, loop);
    return timeline;
}

}  // namespace itemsvc
