// Engine log: formatted debug lines and tagged system-log lines, with a sink tests can replace.
#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, System };

// Writes one debug line (printf-style).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes one line to the system log under a tag.
void systemLog(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;
// Replaces where lines go (null restores stderr). Returns the previous sink.
LogSink setLogSink(LogSink sink);

std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
