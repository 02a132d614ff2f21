#include "Entity/AniList.h"

#include "Entity/RecordReader.h"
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
        int id = a->ID;
        if (!_anis.emplace(id, std::move(a)).second) tableDuplicateId(ConfigDataCenter::kAnimation, id);
    });
}

void AniList::releaseItemList() { _anis.clear(); }

const Ani* AniList::getAniByID(int id) const {
    auto it = _anis.find(id);
    return it == _anis.end() ? nullptr : it->second.get();
}

std::string AniList::getAnimationName(int id) const {
    const Ani* a = getAniByID(id);
    return a ? a->AniName : std::string();
}
