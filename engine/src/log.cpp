/*
 * Formats printf-style messages and passes them to a replaceable sink or, when none is set, to
 * stderr. The public formatting functions share vformat() for the text; log() and systemLog() then
 * hand it to emit(). A mutex guards the one shared sink.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogSink g_sink;

std::string vformat(const char* fmt, va_list ap) {
    va_list cp;
    va_copy(cp, ap);
    // This pass only measures. It consumes its va_list, hence the copy, which leaves ap usable for
    // the second pass.
    int n = vsnprintf(nullptr, 0, fmt, cp);
    va_end(cp);
    if (n <= 0) return {};
    std::string s((size_t)n, '\0');
    vsnprintf(s.data(), (size_t)n + 1, fmt, ap);
    return s;
}

void emit(LogLevel level, const std::string& tag, const std::string& line) {
    LogSink sink;
    {
        // Copying under the lock and calling outside it lets a sink log again without deadlocking
        // on the mutex.
        std::lock_guard<std::mutex> lock(g_logMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(level, tag, line);
        return;
    }
    if (level == LogLevel::System)
        fprintf(stderr, "[%s] %s\n", tag.c_str(), line.c_str());
    else
        fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

std::string formatString(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(LogLevel::Debug, "", s);
}

void systemLog(const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(LogLevel::System, tag ? tag : "", s);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

}  // namespace engine
