/*
 * Loads JSON files and takes typed values out of them. The get methods look a name up with member
 * and, for numbers, vectors and colors, convert it with the static to methods. A missing name
 * gives the default silently, while a value of the wrong type gives it with a log line from
 * wrongType.
 */
#include "json_read.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include <rapidjson/error/en.h>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {
namespace animjson {

bool loadObject(const std::string& file, rapidjson::Document& doc, std::string& error) {
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) {
        error = "not found";
        return false;
    }
    std::string text;
    if (!FileUtils::readFile(full, text)) {
        error = "unreadable";
        return false;
    }
    // Iterative: a deeply nested file cannot run the stack out.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = formatString("not valid JSON at offset %zu: %s", (size_t)doc.GetErrorOffset(),
                             rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

// The result points into the document, so it is good only while the document lives unchanged.
const rapidjson::Value* member(const rapidjson::Value& v, const char* name) {
    if (!v.IsObject()) return nullptr;
    auto it = v.FindMember(name);
    return it == v.MemberEnd() ? nullptr : &it->value;
}

void Reader::warn(const char* fmt, ...) const {
    va_list ap;
    va_start(ap, fmt);
    // Longer messages are cut at 511 characters. The file name is added afterwards and does not
    // count.
    char buf[512];
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    systemLog("anim", "%s: %s", _file.c_str(), buf);
}

void Reader::wrongType(const char* name, const char* expected) const {
    warn("\"%s\" should be %s; using the default", name, expected);
}

// Infinities and NaN are refused like any non-number, and out is written only on success.
bool Reader::toFloat(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber() || !std::isfinite(v.GetDouble())) return false;
    out = (float)v.GetDouble();
    return true;
}

bool Reader::toVec2(const rapidjson::Value& v, Vec2& out, bool allowScalar) {
    float f;
    if (allowScalar && toFloat(v, f)) {
        out = Vec2(f, f);
        return true;
    }
    if (!v.IsArray() || v.Size() != 2) return false;
    float x, y;
    // Both numbers are read before out is touched, so [3, "x"] leaves the caller's value as it
    // was.
    if (!toFloat(v[0], x) || !toFloat(v[1], y)) return false;
    out = Vec2(x, y);
    return true;
}

bool Reader::toColor(const rapidjson::Value& v, Color4B& out) {
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4)) return false;
    // Alpha starts at 255, so a color of three numbers is opaque.
    float c[4] = {255, 255, 255, 255};
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
        if (!toFloat(v[i], c[i])) return false;
    // Clamped before the cast, which could not hold larger values: 300 becomes 255, -5 becomes 0
    // and 127.6 rounds to 128.
    auto ch = [](float f) { return (uint8_t)std::lround(std::min(255.0f, std::max(0.0f, f))); };
    out = Color4B(ch(c[0]), ch(c[1]), ch(c[2]), ch(c[3]));
    return true;
}

float Reader::getFloat(const rapidjson::Value& v, const char* name, float def) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    float f;
    if (toFloat(*m, f)) return f;
    wrongType(name, "a number");
    return def;
}

// Fractions are cut toward zero: 2.7 reads as 2 and -2.7 as -2. The 2e9 bounds lie inside the
// range of int, so the cast is well defined; 1e12 gets a warning and the default.
int Reader::getInt(const rapidjson::Value& v, const char* name, int def) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    if (m->IsInt()) return m->GetInt();
    if (m->IsNumber()) {
        double d = m->GetDouble();
        if (std::isfinite(d) && d > -2e9 && d < 2e9) return (int)d;
    }
    wrongType(name, "an integer");
    return def;
}

// Strict: 0 and 1 are not taken as false and true, but warn and give the default.
bool Reader::getBool(const rapidjson::Value& v, const char* name, bool def) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    if (m->IsBool()) return m->GetBool();
    wrongType(name, "true or false");
    return def;
}

std::string Reader::getString(const rapidjson::Value& v, const char* name, const std::string& def) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    // The length is passed on, so a text with a zero character inside is not cut there.
    if (m->IsString()) return std::string(m->GetString(), m->GetStringLength());
    wrongType(name, "a text");
    return def;
}

Vec2 Reader::getVec2(const rapidjson::Value& v, const char* name, const Vec2& def, bool allowScalar) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    Vec2 out;
    if (toVec2(*m, out, allowScalar)) return out;
    wrongType(name, allowScalar ? "a number or [x, y]" : "[x, y]");
    return def;
}

Color4B Reader::getColor(const rapidjson::Value& v, const char* name, const Color4B& def) const {
    const rapidjson::Value* m = member(v, name);
    if (!m) return def;
    Color4B out;
    if (toColor(*m, out)) return out;
    wrongType(name, "[r, g, b] or [r, g, b, a]");
    return def;
}

// "a/b/c.json" gives "a/b/", so a file name can be appended directly. Only forward slashes count.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace animjson
}  // namespace engine
