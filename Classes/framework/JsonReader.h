// Parses configuration files once and keeps their documents by file name.
#pragma once
#include <map>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "framework/KivSingleton.h"

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

class JsonReader : public kiv::Singleton<JsonReader, kiv::SingletonBase> {
public:
    JsonReader() = default;
    ~JsonReader() override;
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The cached document of the file, else the file read through the search path and parsed
    // (standard JSON, one root value). A file that is missing or does not parse gives null, is
    // not cached, and is read again by the next call.
    const JsonDocument* open(const std::string& fileName);
    // Frees the cached document of the file; false when none was cached.
    bool purge(const std::string& fileName);
    void purgeAll();

    size_t cachedCount() const { return _documents.size(); }

private:
    std::map<std::string, std::unique_ptr<JsonDocument>> _documents;
};
