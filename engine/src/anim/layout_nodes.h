// Layout node types of the animation players: Particle, Skeleton and Armature.
#pragma once
#include <map>
#include <string>

#include "engine/layout.h"

namespace engine {

void addAnimationNodeTypes(std::map<std::string, LayoutNodeCreator>& table);

}  // namespace engine
