// Reading layout-file JSON: the document of a file, with one log line for every way it can fail.
#pragma once
#include <rapidjson/document.h>

#include <string>

namespace engine {
namespace layout_json {

using Value = rapidjson::Value;

// Parses the file (found through the search path). False, with a log line under `tag` naming the
// file, when it is missing or is not a JSON object.
bool loadObject(const std::string& file, rapidjson::Document& doc, const char* tag);

// Member of an object, or null.
inline const Value* member(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// An integer, also from a number with an integral value (3.0).
bool asInt(const Value& v, int& out);
// A finite number.
bool asFloat(const Value& v, float& out);

}  // namespace layout_json
}  // namespace engine
