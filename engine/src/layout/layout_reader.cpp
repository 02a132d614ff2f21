/*
 * Builds a node tree from a layout file. createNode starts loadFile, which parses the file and
 * hands its "root" object to buildNode; buildNode picks a creator by "type", applies the keys
 * common to all nodes and calls itself for the children. A ProjectNode goes back into loadFile for
 * another file, and the shared BuildContext stops a file from including itself. Creators read
 * their keys through LayoutObject, whose getters log a wrong value and fall back to the default.
 * The table of creators is shared by all reads, so a custom type has to be registered before a
 * file that uses it is read.
 */
#include "engine/layout.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "layout_json.h"
#include "layout_types.h"

namespace engine {

using layout_json::member;
using layout_json::Value;

namespace {

constexpr const char* kTag = "layout";
// Deeper trees than this are cut off (a guard against hostile files, far above any real layout).
constexpr int kMaxDepth = 256;

// A frame name wins over a file; with neither, or with both empty, the sprite is made without a
// picture.
Node* createSprite(const LayoutObject& o) {
    std::string file = o.getString("file");
    std::string frame = o.getString("frame");
    if (!frame.empty()) return Sprite::createWithSpriteFrameName(frame);
    if (!file.empty()) return Sprite::create(file);
    return Sprite::create();
}

using CreatorTable = std::map<std::string, LayoutNodeCreator>;

void registerBuiltins(CreatorTable& t);

// The table is filled on first use, so a registration made during static initialisation finds the
// built-in types already in place. registerBuiltins gets the table as an argument because calling
// creators() from inside this initialiser would enter it again before it is finished.
CreatorTable& creators() {
    static CreatorTable table = [] {
        CreatorTable t;
        registerBuiltins(t);
        return t;
    }();
    return table;
}

void registerBuiltins(CreatorTable& t) {
    t["Node"] = [](const LayoutObject&) { return Node::create(); };
    t["Sprite"] = createSprite;
    layout_types::registerWidgetTypes(t);
    layout_types::registerAnimTypes(t);
}

}  // namespace

// ---------------- LayoutObject ----------------

const void* LayoutObject::find(const char* key) const {
    // The value lies inside the document that loadFile holds, so a LayoutObject is of use only
    // while its file is being built; a creator must copy what it wants to keep.
    return member(*static_cast<const Value*>(_value), key);
}

// True also for a key whose value is null or of the wrong type; the getter that follows logs it
// and returns the default.
bool LayoutObject::has(const char* key) const { return find(key) != nullptr; }

void LayoutObject::wrongType(const char* key, const char* wanted) const {
    systemLog(kTag, "layout \"%s\": node \"%s\" (%s): \"%s\" is not %s; default used", _file.c_str(), _name.c_str(),
              _type.c_str(), key, wanted);
}

std::string LayoutObject::getString(const char* key, const std::string& def) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return def;
    if (!v->IsString()) {
        wrongType(key, "a text");
        return def;
    }
    // The length is passed along so that a text with an embedded zero character is not cut short.
    return std::string(v->GetString(), v->GetStringLength());
}

int LayoutObject::getInt(const char* key, int def) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return def;
    int out;
    if (!layout_json::asInt(*v, out)) {
        wrongType(key, "an integer");
        return def;
    }
    return out;
}

float LayoutObject::getFloat(const char* key, float def) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return def;
    float out;
    if (!layout_json::asFloat(*v, out)) {
        wrongType(key, "a number");
        return def;
    }
    return out;
}

bool LayoutObject::getBool(const char* key, bool def) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return def;
    if (!v->IsBool()) {
        wrongType(key, "true or false");
        return def;
    }
    return v->GetBool();
}

// A count of 0 accepts a list of whatever length. The result is empty when the key is absent, when
// the value is wrong and when the list itself is empty, so callers that ask for a fixed count can
// take empty as "use the default".
std::vector<float> LayoutObject::getNumbers(const char* key, size_t count) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return {};
    std::vector<float> out;
    bool ok = v->IsArray() && (count == 0 || v->Size() == count);
    if (ok) {
        out.resize(v->Size());
        // One bad element ends the loop and discards the whole list; no half-read list is
        // returned.
        for (rapidjson::SizeType i = 0; ok && i < v->Size(); ++i) ok = layout_json::asFloat((*v)[i], out[i]);
    }
    if (!ok) {
        if (count) {
            std::string wanted = formatString("a list of %zu numbers", count);
            wrongType(key, wanted.c_str());
        } else {
            wrongType(key, "a list of numbers");
        }
        return {};
    }
    return out;
}

Vec2 LayoutObject::getVec2(const char* key, const Vec2& def) const {
    if (!has(key)) return def;
    auto n = getNumbers(key, 2);
    return n.empty() ? def : Vec2(n[0], n[1]);
}

Size LayoutObject::getSize(const char* key, const Size& def) const {
    if (!has(key)) return def;
    auto n = getNumbers(key, 2);
    if (n.empty()) return def;
    // The list was well formed, so getNumbers logged nothing; the negative size needs its own log
    // line.
    if (n[0] < 0 || n[1] < 0) {
        wrongType(key, "a size of two numbers not below 0");
        return def;
    }
    return Size(n[0], n[1]);
}

Color3B LayoutObject::getColor(const char* key, const Color3B& def) const {
    auto* v = static_cast<const Value*>(find(key));
    if (!v) return def;
    int c[3];
    bool ok = v->IsArray() && v->Size() == 3;
    // The loop stops at the first bad element, and `c` is used only when all three were read and
    // lie in 0-255. A channel of 256 therefore gives the default colour and is not clamped.
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i) ok = layout_json::asInt((*v)[i], c[i]) && c[i] >= 0 && c[i] <= 255;
    if (!ok) {
        wrongType(key, "a colour [r, g, b] of 0-255");
        return def;
    }
    return Color3B((uint8_t)c[0], (uint8_t)c[1], (uint8_t)c[2]);
}

// ---------------- reader ----------------

namespace {

struct BuildContext {
    // Works as a stack: loadFile pushes a name before it builds the file and pops it afterwards,
    // so it holds just the chain of files now open.
    std::vector<std::string> files;  // layout files being read, outermost first (nested-file cycles)
};

Node* loadFile(const std::string& file, BuildContext& ctx);

// The keys every node shares; only the keys present change the node (absent keys keep what the
// creator, or a nested file, gave it).
void applyCommon(Node* n, const LayoutObject& o, const Value& obj) {
    // Here and below the node's present value is the default, so a key of the wrong type is logged
    // and leaves the node as it was.
    if (o.has("name")) n->setName(o.getString("name", n->getName()));
    if (o.has("tag")) n->setTag(o.getInt("tag", n->getTag()));
    if (o.has("pos")) n->setPosition(o.getVec2("pos", n->getPosition()));
    if (o.has("anchor")) n->setAnchorPoint(o.getVec2("anchor", n->getAnchorPoint()));
    if (o.has("size")) n->setContentSize(o.getSize("size", n->getContentSize()));
    // Takes a list for separate axes or one number for both: [2, 1] stretches the width only, 2
    // doubles both.
    if (const Value* sv = member(obj, "scale")) {
        if (sv->IsArray()) {
            Vec2 sc = o.getVec2("scale", Vec2(n->getScaleX(), n->getScaleY()));
            n->setScale(sc.x, sc.y);
        } else {
            n->setScale(o.getFloat("scale", n->getScaleX()));
        }
    }
    if (o.has("rotation")) n->setRotation(o.getFloat("rotation", n->getRotation()));
    if (o.has("visible")) n->setVisible(o.getBool("visible", n->isVisible()));
    if (o.has("opacity")) {
        int op = o.getInt("opacity", n->getOpacity());
        // Clamped before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
        n->setOpacity((uint8_t)std::min(255, std::max(0, op)));
    }
    if (o.has("color")) n->setColor(o.getColor("color", n->getColor()));
    if (o.has("z")) n->setLocalZOrder(o.getInt("z", n->getLocalZOrder()));
    // Takes a list of names or a single name. Entries that are not texts are skipped without a log
    // line, and a value of another type sets an empty list.
    if (const Value* ov = member(obj, "overlaps")) {
        std::vector<std::string> names;
        if (ov->IsArray()) {
            for (const Value& v : ov->GetArray())
                if (v.IsString()) names.emplace_back(v.GetString());
        } else if (ov->IsString()) {
            names.emplace_back(ov->GetString());
        }
        n->setMeantOverlaps(std::move(names));
    }
}

// Builds the node of one object and its subtree; null when the object is to be left out.
Node* buildNode(const Value& obj, const std::string& file, BuildContext& ctx, int depth) {
    if (!obj.IsObject()) {
        systemLog(kTag, "layout \"%s\": a node is not a JSON object; left out", file.c_str());
        return nullptr;
    }
    std::string name;
    // Read straight from the JSON because LayoutObject needs the name for its own log lines. A
    // name that is not a text is logged later, when applyCommon asks for it.
    if (const Value* nv = member(obj, "name"); nv && nv->IsString()) name = nv->GetString();
    std::string type = "Node";
    if (const Value* tv = member(obj, "type")) {
        if (tv->IsString())
            type = tv->GetString();
        else
            systemLog(kTag, "layout \"%s\": node \"%s\": \"type\" is not a text; plain Node", file.c_str(), name.c_str());
    }
    LayoutObject o(&obj, file, type, name);

    Node* node = nullptr;
    // Handled outside the creator table because it needs the context with the open files. loadFile
    // answers a failure with an empty node, so this branch goes on to the common keys and the
    // children even when the nested file is missing.
    if (type == "ProjectNode") {
        std::string nested = o.getString("file");
        if (nested.empty()) {
            systemLog(kTag, "layout \"%s\": node \"%s\" (ProjectNode) names no file; empty node", file.c_str(),
                      name.c_str());
            node = Node::create();
        } else {
            node = loadFile(nested, ctx);
        }
    } else {
        auto& table = creators();
        auto it = table.find(type);
        if (it != table.end()) {
            // A registered creator may return null. The return below then skips this object's
            // children as well, since there is no node to hang them on.
            node = it->second(o);
            if (!node) {
                systemLog(kTag, "layout \"%s\": node \"%s\" of type %s could not be made; left out", file.c_str(),
                          name.c_str(), type.c_str());
                return nullptr;
            }
        } else {
            systemLog(kTag, "layout \"%s\": node \"%s\" has unknown type \"%s\"; left out", file.c_str(), name.c_str(),
                      type.c_str());
            return nullptr;
        }
    }
    // Comes after the creator or nested file so that the keys of this object win over what they
    // set. It must also come before the node is added to its parent, which reads the z order set
    // here.
    applyCommon(node, o, obj);

    if (const Value* kids = member(obj, "children")) {
        if (!kids->IsArray()) {
            systemLog(kTag, "layout \"%s\": node \"%s\" (%s): \"children\" is not a list; no children", file.c_str(),
                      name.c_str(), type.c_str());
        } else if (kids->Size() > 0 && depth >= kMaxDepth) {
            // The root of a file has depth 0, so nodes at depth 256 are still built and only their
            // children are dropped.
            systemLog(kTag, "layout \"%s\": node \"%s\" is nested deeper than %d levels; its children are left out",
                      file.c_str(), name.c_str(), kMaxDepth);
        } else {
            for (const Value& k : kids->GetArray()) {
                Node* child = buildNode(k, file, ctx, depth + 1);
                // A child that could not be built is skipped and its siblings are still added. The
                // z order is passed on explicitly, as applyCommon may have set it from "z".
                if (child) node->addChild(child, child->getLocalZOrder());
            }
        }
    }
    return node;
}

Node* loadFile(const std::string& file, BuildContext& ctx) {
    // Only files still being read count: a.json inside b.json inside a.json is stopped, while a
    // file used twice side by side is read twice, because its name is popped after the first use.
    // Names are compared as written, before the search path is applied.
    if (std::find(ctx.files.begin(), ctx.files.end(), file) != ctx.files.end()) {
        systemLog(kTag, "layout \"%s\" includes itself through its node files; empty node", file.c_str());
        return Node::create();
    }
    rapidjson::Document doc;
    if (!layout_json::loadObject(file, doc, kTag)) return Node::create();
    const Value* root = member(doc, "root");
    if (!root || !root->IsObject()) {
        systemLog(kTag, "layout file \"%s\" has no \"root\" node object; empty node", file.c_str());
        return Node::create();
    }
    // Pushed only after the file has proved usable, so the early returns above need no pop. This
    // push and the pop below must stay paired, or later uses of the same file would be taken for a
    // cycle.
    ctx.files.push_back(file);
    Node* node = buildNode(*root, file, ctx, 0);
    ctx.files.pop_back();
    if (!node) {
        systemLog(kTag, "layout file \"%s\": its root could not be built; empty node", file.c_str());
        return Node::create();
    }
    return node;
}

}  // namespace

Node* LayoutReader::createNode(const std::string& file) {
    // A new context for each call, so separate reads do not see each other's open files.
    BuildContext ctx;
    return loadFile(file, ctx);
}

void LayoutReader::registerNodeType(const std::string& type, LayoutNodeCreator creator) {
    // "ProjectNode" is refused because buildNode handles that type before it looks at the table,
    // so an entry under that name would have no effect.
    if (type.empty() || type == "ProjectNode" || !creator) {
        systemLog(kTag, "registerNodeType: refused type \"%s\"", type.c_str());
        return;
    }
    // An existing entry is replaced, so a game can put its own creator in place of a built-in
    // type. Nodes already built are not affected.
    creators()[type] = std::move(creator);
}

// Answers false for "ProjectNode", which the reader understands without a table entry.
bool LayoutReader::isNodeTypeRegistered(const std::string& type) { return creators().count(type) != 0; }

}  // namespace engine
