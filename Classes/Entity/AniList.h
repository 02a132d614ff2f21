// The animation table (config/Ani.json), loaded once on first use.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "Entity/Ani.h"
#include "engine/ref.h"

class AniList : public engine::Ref {
public:
    static AniList* getInstance();

    AniList() = default;
    ~AniList() override;

    // Refills the table from the root of an animation table; the first row of an id wins.
    void initAniList(const JsonValue* root);
    void releaseItemList();

    const Ani* getAniByID(int id) const;
    // The animation's AniName; empty when no animation has the id.
    std::string getAnimationName(int id) const;

private:
    std::map<int, std::unique_ptr<Ani>> _anis;
};
