// Point text ("{x,y}") and list text ("{a,b,c}") conversions.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace kiv {

class KivUtils {
public:
    // Longest inner text of a list that counts; characters after it are ignored.
    static constexpr size_t kMaxListText = 127;

    // "{%f,%f}" of the point.
    static std::string pointToString(const engine::Vec2& point);
    // The point read with "{%g,%g}"; a coordinate that does not parse stays 0; null gives (0, 0).
    static engine::Vec2 toPoint(const char* text);
    static engine::Size toSize(const char* text);
    static engine::Size toCCSize(const char* text) { return toSize(text); }
    // "{%g,%g,%g,%g}": x, y, width, height.
    static engine::Rect toRect(const char* text);

    // Pieces of the text between "{" and the first "}" (at most kMaxListText characters), cut at each
    // separator. Pieces are kept as they are, empty ones included. Text that does not start with "{"
    // or has nothing between the braces gives the empty list.
    static std::vector<std::string> SplitString(const std::string& text, const std::string& separator);
    // Each piece read as atoi reads it (0 when it holds no number), clamped to the int range.
    static std::vector<int> SplitStringToInt(const std::string& text, const std::string& separator);
    static std::vector<float> SplitStringToFloat(const std::string& text, const std::string& separator);

    // Local time as fourteen digits: year, month, day, hour, minute, second.
    static std::string getcurrTime();
    // Hour, minute or second field of a time in seconds (truncated), two digits at least; "00" for
    // a negative time.
    static std::string toStringForHourTime(float seconds);
    static std::string toStringForMinuteTime(float seconds);
    static std::string toStringForSecondTime(float seconds);
};

}  // namespace kiv
