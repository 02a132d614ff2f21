/*
 * Keeps the animation rows in a map by ID and turns a row into a node, a timeline or an armature
 * on request. getInstance creates the list and fills it once; the getters then go through
 * getAniByID and build a new engine object from the row's texts.
 */
#include "Entity/AniList.h"

#include "Entity/RecordReader.h"
#include "engine/armature.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/timeline.h"
#include "framework/ConfigDataCenter.h"

AniList* AniList::getInstance() {
    static AniList* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new AniList();
        s_instance->initAniList(ConfigDataCenter::getInstance()->animation());
    }
    return s_instance;
}

AniList::~AniList() = default;

void AniList::initAniList(const JsonValue* root) {
    _anis.clear();
    forEachRecord<Ani>(root, ConfigDataCenter::kAnimation, [this](std::unique_ptr<Ani> a) {
        // The id is copied first because the record may be gone after the emplace, while the
        // duplicate log line still needs it.
        int id = a->ID;
        if (!_anis.emplace(id, std::move(a)).second) tableDuplicateId(ConfigDataCenter::kAnimation, id);
    });
}

// Frees the records, so pointers from getAniByID dangle afterwards. getInstance does not refill an
// existing list; lookups give null until initAniList runs again.
void AniList::releaseItemList() { _anis.clear(); }

const Ani* AniList::getAniByID(int id) const {
    auto it = _anis.find(id);
    return it == _anis.end() ? nullptr : it->second.get();
}

std::string AniList::getAnimationName(int id) const {
    const Ani* a = getAniByID(id);
    return a ? a->AniName : std::string();
}

engine::Node* AniList::getAnimationByID(int id) const {
    const Ani* a = getAniByID(id);
    return a ? engine::LayoutReader::createNode(a->FilePath) : nullptr;
}

engine::Timeline* AniList::getActionTimeByID(int id, bool play, bool loop) const {
    const Ani* a = getAniByID(id);
    if (!a) return nullptr;
    engine::Timeline* timeline = engine::Timeline::createFromFile(a->FilePath);
    // The pause comes before play, since the other order would stop the animation just started.
    timeline->gotoFrameAndPause(0);
    if (play && !a->AniName.empty()) timeline->play(a->AniName, loop);
    return timeline;
}

engine::Armature* AniList::getAnimationArmature(int id) const {
    const Ani* a = getAniByID(id);
    if (!a) {
        engine::log("ani is NULL");
        return nullptr;
    }
    // The file is registered before create, which looks the armature up by name in the loaded
    // data.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(a->FilePath);
    engine::Armature* armature = engine::Armature::create(a->FileName);
    if (!armature) engine::log("AniList: armature \"%s\" of %s could not be made", a->FileName.c_str(), a->FilePath.c_str());
    return armature;
}
