/*
 * Walks the configuration tables record by record and gathers the asset names they hold into one
 * list, each with its kind and the place that uses it. Every table goes through the same
 * Collector, which drops empty and repeated names, so the order of the walks decides the order of
 * the list and which user is named for a shared asset.
 */
#include "support/table_assets.h"

#include <set>

#include "Entity/Ani.h"
#include "Entity/Item.h"
#include "Entity/Module.h"
#include "Entity/RecordReader.h"
#include "Entity/Resource.h"
#include "Entity/Sound.h"
#include "Entity/Toy.h"
#include "Entity/Window.h"
#include "framework/ConfigDataCenter.h"

namespace testing_support {

namespace {
class Collector {
public:
    void add(AssetKind kind, const std::string& name, std::string usedBy) {
        // The key is kind plus name: one name used as a picture and as a layout gives two entries,
        // while a second picture of that name is dropped and the first user stays in usedBy.
        if (name.empty() || !_seen.insert({(int)kind, name}).second) return;
        _out.push_back({kind, name, std::move(usedBy)});
    }
    // Call this last: it moves the list out but leaves _seen filled, so a name added again
    // afterwards would be ignored.
    std::vector<TableAsset> take() { return std::move(_out); }

private:
    std::set<std::pair<int, std::string>> _seen;
    std::vector<TableAsset> _out;
};

std::string where(const char* table, int id, const char* column) {
    return std::string(table) + " " + std::to_string(id) + " " + column;
}
}  // namespace

std::vector<TableAsset> tableAssetNames() {
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    // Each callback owns its record, which is destroyed when the callback returns, so add() stores
    // a copy of the name.
    Collector c;
    forEachRecord<Item>(config->item(), ConfigDataCenter::kItem, [&](std::unique_ptr<Item> r) {
        c.add(AssetKind::Picture, r->Image, where("Item", r->ID, "Image"));
    });
    forEachRecord<Module>(config->module(), ConfigDataCenter::kModule, [&](std::unique_ptr<Module> r) {
        c.add(AssetKind::Picture, r->Icon, where("Module", r->ID, "Icon"));
    });
    forEachRecord<Toy>(config->toy(), ConfigDataCenter::kToy, [&](std::unique_ptr<Toy> r) {
        c.add(AssetKind::Picture, r->Icon, where("Toy", r->ID, "Icon"));
        c.add(AssetKind::SpriteFrame, r->RepiareMask, where("Toy", r->ID, "RepiareMask"));
    });
    forEachRecord<Window>(config->window(), ConfigDataCenter::kWindow, [&](std::unique_ptr<Window> r) {
        c.add(AssetKind::Layout, r->Json, where("Window", r->WindowID, "Json"));
    });
    forEachRecord<Ani>(config->animation(), ConfigDataCenter::kAnimation, [&](std::unique_ptr<Ani> r) {
        c.add(AssetKind::Layout, r->FilePath, where("Ani", r->ID, "FilePath"));
    });
    forEachRecord<Sound>(config->sound(), ConfigDataCenter::kSound, [&](std::unique_ptr<Sound> r) {
        c.add(AssetKind::Sound, r->soundFile(), where("Sound", r->SoundID, "file"));
    });
    forEachRecord<Resource>(config->gather(), ConfigDataCenter::kGather, [&](std::unique_ptr<Resource> r) {
        // The empty test has to come before the suffix is added, since ".plist" alone would get
        // past the check for empty names in add().
        if (!r->File.empty()) c.add(AssetKind::SpriteSheet, r->File + ".plist", where("Gather", r->ID, "File"));
    });
    return c.take();
}

// Each call walks all the tables again. For SpriteFrame the results are frame names, not paths.
std::vector<std::string> tableAssetFiles(AssetKind kind) {
    std::vector<std::string> out;
    for (const TableAsset& a : tableAssetNames())
        if (a.kind == kind) out.push_back(a.name);
    return out;
}

}  // namespace testing_support
