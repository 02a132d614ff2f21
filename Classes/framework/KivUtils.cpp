/*
 * Converts brace-wrapped text to points, sizes, rectangles and lists, and times to digit text,
 * keeping no state between calls. The int and float list readers both take their pieces from
 * SplitString, so its rules on braces, length and empty pieces reach them too. The hour, minute
 * and second fields share one helper that truncates and pads.
 */
#include "framework/KivUtils.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/log.h"

namespace kiv {

std::string KivUtils::pointToString(const engine::Vec2& point) {
    return engine::formatString("{%f,%f}", (double)point.x, (double)point.y);
}

engine::Vec2 KivUtils::toPoint(const char* text) {
    engine::Vec2 p;
    // sscanf stops at the first mismatch and keeps what it has stored by then, so "{3,x}" gives
    // (3, 0).
    if (text) sscanf(text, "{%g,%g}", &p.x, &p.y);
    return p;
}

engine::Size KivUtils::toSize(const char* text) {
    engine::Size s;
    if (text) sscanf(text, "{%g,%g}", &s.width, &s.height);
    return s;
}

engine::Rect KivUtils::toRect(const char* text) {
    engine::Rect r;
    if (text) sscanf(text, "{%g,%g,%g,%g}", &r.origin.x, &r.origin.y, &r.size.width, &r.size.height);
    return r;
}

std::vector<std::string> KivUtils::SplitString(const std::string& text, const std::string& separator) {
    // The text ends at its first NUL, as a C text would.
    std::string_view t(text.c_str());
    if (t.empty() || t[0] != '{') return {};
    size_t close = t.find('}', 1);
    size_t end = close == std::string_view::npos ? t.size() : close;
    // For "{a,b}" close is 4, so end - 1 is the 3 characters inside; with no closing brace the
    // rest of the text counts.
    std::string inner(t.substr(1, std::min(end - 1, kMaxListText)));
    if (inner.empty()) return {};
    // An empty separator would match at pos without advancing it, and the loop below would never
    // end.
    if (separator.empty()) {
        engine::log("KivUtils::SplitString: empty separator, \"%s\" kept as one piece", inner.c_str());
        return {inner};
    }
    // The added separator closes the last piece, so "a,,b" yields "a", "" and "b" with no extra
    // step after the loop.
    inner += separator;
    std::vector<std::string> pieces;
    size_t pos = 0;
    for (size_t at = inner.find(separator); at != std::string::npos; at = inner.find(separator, pos)) {
        pieces.push_back(inner.substr(pos, at - pos));
        pos = at + separator.size();
    }
    return pieces;
}

std::vector<int> KivUtils::SplitStringToInt(const std::string& text, const std::string& separator) {
    std::vector<int> values;
    for (const std::string& piece : SplitString(text, separator)) {
        long v = std::strtol(piece.c_str(), nullptr, 10);
        // Where long is wider than int, a plain cast would change the value; 3000000000 is held at
        // 2147483647 instead.
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        values.push_back((int)v);
    }
    return values;
}

std::vector<float> KivUtils::SplitStringToFloat(const std::string& text, const std::string& separator) {
    std::vector<float> values;
    for (const std::string& piece : SplitString(text, separator))
        values.push_back((float)std::strtod(piece.c_str(), nullptr));
    return values;
}

std::string KivUtils::getcurrTime() {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    // tm_year counts from 1900 and tm_mon from 0.
    return engine::formatString("%d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                                t.tm_min, t.tm_sec);
}

namespace {
std::string twoDigits(float seconds, int (*field)(int)) {
    // 3725.9 is cut to 3725, giving hour "01", minute "02" and second "05"; hours do not wrap at
    // 24.
    const int s = (int)seconds;
    if (s < 0) return "00";
    return engine::formatString("%02d", field(s));
}
}  // namespace

std::string KivUtils::toStringForHourTime(float seconds) {
    return twoDigits(seconds, [](int s) { return s / 3600; });
}

std::string KivUtils::toStringForMinuteTime(float seconds) {
    return twoDigits(seconds, [](int s) { return (s % 3600) / 60; });
}

std::string KivUtils::toStringForSecondTime(float seconds) {
    return twoDigits(seconds, [](int s) { return s % 60; });
}

}  // namespace kiv
