/*
 * Reads JSON files on demand and keeps each parsed document in a map that owns it. Callers receive
 * plain pointers, which stay valid until that file is purged, the cache is emptied or the reader
 * is destroyed.
 */
#include "framework/JsonReader.h"

#include <rapidjson/error/en.h>

#include "engine/files.h"
#include "engine/log.h"

JsonReader::~JsonReader() { purgeAll(); }

const JsonDocument* JsonReader::open(const std::string& fileName) {
    auto it = _documents.find(fileName);
    if (it != _documents.end()) return it->second.get();

    std::string text = engine::FileUtils::getInstance().getStringFromFile(fileName);
    auto doc = std::make_unique<JsonDocument>();
    doc->Parse(text.data(), text.size());
    if (doc->HasParseError()) {
        if (text.empty())
            engine::log("JsonReader: %s is missing or empty", fileName.c_str());
        else
            engine::log("JsonReader: %s does not parse at offset %zu: %s", fileName.c_str(),
                        doc->GetErrorOffset(), rapidjson::GetParseError_En(doc->GetParseError()));
        return nullptr;
    }
    // Taken before the move, which empties doc; the document itself keeps its address.
    const JsonDocument* result = doc.get();
    _documents.emplace(fileName, std::move(doc));
    return result;
}

bool JsonReader::purge(const std::string& fileName) { return _documents.erase(fileName) > 0; }

void JsonReader::purgeAll() { _documents.clear(); }
