/*
 * Makes layout nodes for particle effects, skeletons and armatures from the keys of a layout
 * object. registerAnimTypes puts the creators into the reader's type table, and the reader calls
 * one when an object's "type" matches its key. A creator may return null; the reader then logs it
 * and leaves the node out together with its children.
 */
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "layout_types.h"

namespace engine {
namespace layout_types {

namespace {

Node* createParticle(const LayoutObject& o) { return ParticleSystem::create(o.getString("particle")); }

Node* createSkeleton(const LayoutObject& o) {
    auto* s = SkeletonAnimation::createWithJsonFile(o.getString("skeleton"), o.getString("atlas"),
                                                    o.getFloat("skeletonScale", 1));
    std::string animation = o.getString("animation");
    // The null test lets a failed load reach the reader as null. Without an "animation" key the
    // skeleton is made but nothing is started on it.
    if (s && !animation.empty()) s->setAnimation(0, animation, o.getBool("loop", true));
    return s;
}

Node* createArmature(const LayoutObject& o) {
    std::string name = o.getString("armature");
    if (Armature* a = Armature::create(name)) return a;
    // The game still finds the node by its name.
    systemLog("layout", "layout \"%s\": node \"%s\": no armature \"%s\"; plain node", o.file().c_str(),
              o.name().c_str(), name.c_str());
    return Node::create();
}

}  // namespace

void registerAnimTypes(std::map<std::string, LayoutNodeCreator>& t) {
    t["Particle"] = createParticle;
    t["Skeleton"] = createSkeleton;
    t["Armature"] = createArmature;
}

}  // namespace layout_types
}  // namespace engine
