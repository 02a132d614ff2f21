/*
 * Fills the layout table with creators for three animated node types, each building its node from
 * the properties of a LayoutObject.
 */
#include "layout_nodes.h"

#include "engine/armature.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"

namespace engine {

void addAnimationNodeTypes(std::map<std::string, LayoutNodeCreator>& table) {
    // Needs no fallback: create returns a node even when the file cannot be loaded, one that emits
    // nothing.
    table["Particle"] = [](const LayoutObject& o) -> Node* { return ParticleSystem::create(o.getString("particle")); };
    table["Skeleton"] = [](const LayoutObject& o) -> Node* {
        auto* s = SkeletonAnimation::createWithJsonFile(o.getString("skeleton"), o.getString("atlas"),
                                                        o.getFloat("skeletonScale", 1.0f));
        std::string anim = o.getString("animation");
        // Plays on track 0 and loops unless the layout says otherwise; without a name no animation
        // is set.
        if (!anim.empty()) s->setAnimation(0, anim, o.getBool("loop", true));
        return s;
    };
    table["Armature"] = [](const LayoutObject& o) -> Node* {
        std::string name = o.getString("armature");
        if (Armature* a = Armature::create(name)) return a;
        // The game still finds the node by its name.
        systemLog("layout", "layout \"%s\": node \"%s\": no armature \"%s\"; plain node", o.file().c_str(),
                  o.name().c_str(), name.c_str());
        return Node::create();
    };
}

}  // namespace engine
