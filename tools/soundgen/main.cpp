// soundgen: placeholder sounds (Ogg Vorbis) from description files (see docs/assets.md).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desc.h"
#include "soundgen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: soundgen [--out DIR] [--list | --check] DESCRIPTION...\n"
                 "  --out DIR  folder the file names are relative to (default: current folder)\n"
                 "  --list     print the files the descriptions make, write nothing\n"
                 "  --check    compare the files in DIR with what the descriptions make; exit 1 on a difference\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    bool list = false, check = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--list") list = true;
        else if (a == "--check") check = true;
        else if (a.size() > 1 && a[0] == '-') return usage();
        else inputs.push_back(a);
    }
    if (inputs.empty() || (list && check)) return usage();

    soundgen::SoundList sounds;
    std::vector<std::string> errors;
    for (const auto& path : inputs) {
        std::string text;
        if (!toolcommon::readFile(path, text)) {
            errors.push_back(path + ": cannot read the file");
            continue;
        }
        soundgen::parseSounds(text, path, sounds, errors);
    }
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "soundgen: %zu error(s), nothing written\n", errors.size());
        return 1;
    }
    if (list) {
        for (const auto& s : sounds.sounds) std::printf("%s\n", s.path.c_str());
        return 0;
    }
    std::vector<soundgen::Output> outputs;
    std::string error;
    if (!soundgen::buildOutputs(sounds, outputs, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int changed = 0;
    for (const auto& o : outputs) {
        const std::string path = outDir + "/" + o.path;
        if (check) {
            std::string old;
            if (!toolcommon::readFile(path, old) || old.size() != o.bytes.size() ||
                std::memcmp(old.data(), o.bytes.data(), old.size()) != 0) {
                std::printf("differs: %s\n", path.c_str());
                ++changed;
            }
            continue;
        }
        bool wrote = false;
        if (!toolcommon::writeIfChanged(path, o.bytes, wrote, error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        changed += wrote ? 1 : 0;
    }
    std::printf("soundgen: %zu files, %d %s\n", outputs.size(), changed, check ? "differ" : "written");
    return check && changed != 0 ? 1 : 0;
}
