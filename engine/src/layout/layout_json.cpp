/*
 * Loads a JSON file into a document and converts JSON numbers to int or float without silent loss
 * of range. The layout reader and the timeline both go through it, each with its own log tag.
 */
#include "layout_json.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <limits>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {
namespace layout_json {

bool loadObject(const std::string& file, rapidjson::Document& doc, const char* tag) {
    auto& files = FileUtils::getInstance();
    // An empty name skips the search and ends in the same "not found" line as a missing file.
    std::string full = file.empty() ? std::string() : files.fullPathForFilename(file);
    std::string text;
    if (full.empty() || !FileUtils::readFile(full, text)) {
        systemLog(tag, "layout file not found: \"%s\"", file.c_str());
        return false;
    }
    // Iterative parsing: a deeply nested file cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        systemLog(tag, "layout file \"%s\" is not valid JSON (offset %zu: %s)", file.c_str(), doc.GetErrorOffset(),
                  rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        systemLog(tag, "layout file \"%s\" is not a JSON object", file.c_str());
        return false;
    }
    return true;
}

bool asInt(const Value& v, int& out) {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    // The range is tested before the cast, because casting a double that does not fit an int is
    // undefined. So 3.0 gives 3, while 3.5 and 3e9 are refused and `out` is left alone.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return false;
    out = (int)d;
    return true;
}

bool asFloat(const Value& v, float& out) {
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    // A finite double can still be too large for a float: 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = (float)d;
    return true;
}

}  // namespace layout_json
}  // namespace engine
