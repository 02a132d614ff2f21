// The animation table (config/Ani.json), loaded once on first use.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "Entity/Ani.h"
#include "engine/ref.h"

namespace engine {
class Armature;
class Node;
class Timeline;
}  // namespace engine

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
    // A new node (autoreleased) from the animation's FilePath; null when no animation has the id.
    engine::Node* getAnimationByID(int id) const;
    // A new timeline (autoreleased) of FilePath paused at frame 0; with `play` and an AniName it
    // plays that animation, looped when `loop`. Null when no animation has the id.
    engine::Timeline* getActionTimeByID(int id, bool play, bool loop) const;
    // The armature FileName of FilePath; null with a log line when there is none.
    engine::Armature* getAnimationArmature(int id) const;

private:
    std::map<int, std::unique_ptr<Ani>> _anis;
};
