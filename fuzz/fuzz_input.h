// Shared set-up of the fuzz targets: the engine's log silenced and a private folder at the head of
// the file search path, into which each input is written under the name its loader reads.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/engine.h"

namespace fuzzing {

inline const std::string& workDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/dk-fuzz-XXXXXX";
        std::string d = mkdtemp(tmpl) ? tmpl : "/tmp";
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
        engine::FileUtils::getInstance().setSearchPaths({d});
        engine::FileUtils::getInstance().setWritablePath(d);
        // The folder goes when the fuzzer ends.
        static struct Remover {
            std::string path;
            ~Remover() {
                if (path.size() > 5) std::system(("rm -rf '" + path + "'").c_str());
            }
        } remover{d};
        return d;
    }();
    return dir;
}

// Writes the input as `name` in the work folder; returns the full path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = workDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Splits an input at the first line "@@" into two files' bytes (the second empty when there is none).
inline void splitInput(const uint8_t* data, size_t size, std::string& first, std::string& second) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t at = all.find("\n@@\n");
    first = all.substr(0, at);
    second = at == std::string::npos ? std::string() : all.substr(at + 4);
}

}  // namespace fuzzing
