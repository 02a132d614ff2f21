// Layout files: node trees described in JSON (format in docs/formats.md), built into engine nodes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Node;

// Read-only view of one node object of a layout file, handed to node creators. Every getter
// returns its default when the key is absent; a value of the wrong type also gives the default,
// with a log line naming the file, the node and the key.
class LayoutObject {
public:
    const std::string& file() const { return _file; }
    const std::string& type() const { return _type; }
    const std::string& name() const { return _name; }
    bool has(const char* key) const;

    std::string getString(const char* key, const std::string& def = "") const;
    int getInt(const char* key, int def) const;
    float getFloat(const char* key, float def) const;
    bool getBool(const char* key, bool def) const;
    // [x, y]
    Vec2 getVec2(const char* key, const Vec2& def) const;
    // [w, h], both not negative
    Size getSize(const char* key, const Size& def) const;
    // [r, g, b], each 0-255
    Color3B getColor(const char* key, const Color3B& def) const;
    // An array of exactly `count` finite numbers (any count when count is 0); empty otherwise.
    std::vector<float> getNumbers(const char* key, size_t count = 0) const;

    // Internal: the reader builds these around its JSON values.
    LayoutObject(const void* value, const std::string& file, const std::string& type, const std::string& name)
        : _value(value), _file(file), _type(type), _name(name) {}

private:
    const void* find(const char* key) const;
    void wrongType(const char* key, const char* wanted) const;
    const void* _value;
    std::string _file;
    std::string _type;
    std::string _name;
};

// Makes the node of one type from its object, in that type's defaults (anchor, touch, pictures,
// text). The reader then applies the keys every node shares: name, tag, pos, anchor, size, scale,
// rotation, visible, opacity, color, z and children. Returning null skips the node (logged).
using LayoutNodeCreator = std::function<Node*(const LayoutObject& object)>;

class LayoutReader {
public:
    // The root node of a layout file, autoreleased. A missing file, text that is not JSON, a file
    // without a "root" object or a root of unknown type gives a log line naming the file and an
    // empty Node. Children of unknown type are logged and left out.
    static Node* createNode(const std::string& file);

    // Sets (or replaces) the creator of a node type. Built in: Node, Sprite, the widget types,
    // Particle, Skeleton and Armature.
    static void registerNodeType(const std::string& type, LayoutNodeCreator creator);
    static bool isNodeTypeRegistered(const std::string& type);
};

}  // namespace engine
