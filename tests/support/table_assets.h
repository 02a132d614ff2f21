// The files and sprite frames that the shipped configuration tables name, for asset checks.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

enum class AssetKind { Picture, Sound, Layout, SpriteSheet, SpriteFrame };

struct TableAsset {
    AssetKind kind;
    std::string name;    // a path under the resource search path, or a sprite-frame name
    std::string usedBy;  // table, row and column, e.g. "Item 1 Image"
};

// Reads the tables through the game's document cache (the caller sets up the search path) and
// lists every name they give, in table order, without duplicates. Empty names are left out.
std::vector<TableAsset> tableAssetNames();

// The entries of one kind, for file-existence checks.
std::vector<std::string> tableAssetFiles(AssetKind kind);

}  // namespace testing_support
