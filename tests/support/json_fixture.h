// Helpers for tests that build records and tables from JSON text.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/files.h"
#include "framework/JsonReader.h"

namespace game_tests {

inline std::unique_ptr<JsonDocument> parseJson(const std::string& text) {
    auto doc = std::make_unique<JsonDocument>();
    doc->Parse(text.data(), text.size());
    EXPECT_FALSE(doc->HasParseError()) << "fixture does not parse: " << text;
    return doc;
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Points the engine's files at the repository, "res" first, as start-up does.
inline void useShippedResources() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
}

}  // namespace game_tests
