// Small readers over RapidJSON values for the animation file formats. A member of the wrong type counts
// as missing and gets a log line naming the file.
#pragma once
#include <string>

#include <rapidjson/document.h>

#include "engine/math.h"

namespace engine {
namespace animjson {

// Reads and parses a whole file through the search path. On failure `error` says why ("not found",
// "not valid JSON at offset N: ...", "not a JSON object") and false is returned.
bool loadObject(const std::string& file, rapidjson::Document& doc, std::string& error);

// Member of an object, or null when `v` is not an object or has no such member.
const rapidjson::Value* member(const rapidjson::Value& v, const char* name);

// Typed reads of one file's members, with a default for a missing member.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}
    const std::string& file() const { return _file; }

    float getFloat(const rapidjson::Value& v, const char* name, float def) const;
    int getInt(const rapidjson::Value& v, const char* name, int def) const;
    bool getBool(const rapidjson::Value& v, const char* name, bool def) const;
    std::string getString(const rapidjson::Value& v, const char* name, const std::string& def = "") const;
    // [x, y]; a single number n reads as [n, n] when `allowScalar`.
    Vec2 getVec2(const rapidjson::Value& v, const char* name, const Vec2& def, bool allowScalar = false) const;
    // [r, g, b] or [r, g, b, a] in 0..255 (clamped).
    Color4B getColor(const rapidjson::Value& v, const char* name, const Color4B& def) const;

    // The same for a value itself (keyframe values); false when it has the wrong shape.
    static bool toFloat(const rapidjson::Value& v, float& out);
    static bool toVec2(const rapidjson::Value& v, Vec2& out, bool allowScalar);
    static bool toColor(const rapidjson::Value& v, Color4B& out);

    // Writes "<file>: <what>" to the log.
    void warn(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

private:
    void wrongType(const char* name, const char* expected) const;
    std::string _file;
};

// Folder part of a file name, with its trailing slash ("" when there is none).
std::string folderOf(const std::string& file);

}  // namespace animjson
}  // namespace engine
