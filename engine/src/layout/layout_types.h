// Creators of the built-in layout node types, shared by the reader's files.
#pragma once
#include <map>
#include <string>

#include "engine/layout.h"

namespace engine {

class Node;

namespace layout_types {

// Adds the widget types (Button, ImageView, Text, ...) to the table.
void registerWidgetTypes(std::map<std::string, LayoutNodeCreator>& table);

// Adds the particle, skeleton and armature types.
void registerAnimTypes(std::map<std::string, LayoutNodeCreator>& table);

// Shows a picture keyframe's value on a node that shows pictures (a file, or with a leading '#'
// a sprite frame name); false when the node shows none.
bool setPicture(Node* node, const std::string& picture);

}  // namespace layout_types
}  // namespace engine
