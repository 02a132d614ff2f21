/*
 * Runs a tool's command in stages: arguments, parsing of every description, then either the list
 * or the build, followed by writing or comparing. Errors from all descriptions are gathered first,
 * so a mistake in one stops the run before any output is touched. The parsed content never passes
 * through here; the callbacks in steps keep it between parse, list and build.
 */
#include "tool_main.h"

#include <cstdio>

#include "desc.h"

namespace toolcommon {

namespace {

// Returns the exit code for bad arguments, so runTool can print and leave in one statement.
int usage(const std::string& name) {
    std::fprintf(stderr,
                 "usage: %s [--out DIR] [--list | --check] DESCRIPTION...\n"
                 "  --out DIR  folder the file names are relative to (default: current folder)\n"
                 "  --list     print the files the descriptions make, write nothing\n"
                 "  --check    compare the files in DIR with what the descriptions make; exit 1 on a difference\n",
                 name.c_str());
    return 2;
}

}  // namespace

int runTool(int argc, char** argv, const ToolSteps& steps) {
    const char* name = steps.name.c_str();
    std::string outDir = ".";
    bool list = false, check = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A final --out with no folder after it fails this test and ends in usage. A lone "-"
        // counts as a file name.
        if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--list") list = true;
        else if (a == "--check") check = true;
        else if (a.size() > 1 && a[0] == '-') return usage(steps.name);
        else inputs.push_back(a);
    }
    if (inputs.empty() || (list && check)) return usage(steps.name);

    std::vector<std::string> errors;
    for (const auto& path : inputs) {
        std::string text;
        if (!readFile(path, text)) {
            errors.push_back(path + ": cannot read the file");
            continue;
        }
        steps.parse(text, path, errors);
    }
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "%s: %zu error(s), nothing written\n", name, errors.size());
        return 1;
    }
    if (list) {
        steps.list();
        return 0;
    }
    std::vector<OutputFile> outputs;
    std::string error;
    if (!steps.build(outputs, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int changed = 0;
    for (const auto& o : outputs) {
        const std::string path = outDir + "/" + o.path;
        if (check) {
            // A missing file can't be read, so it counts as differing too.
            if (!fileHolds(path, o.bytes)) {
                std::printf("differs: %s\n", path.c_str());
                ++changed;
            }
            continue;
        }
        bool wrote = false;
        // Stops at the first failure; files written before it stay on disk.
        if (!writeIfChanged(path, o.bytes, wrote, error)) {
            std::fprintf(stderr, "%s: %s\n", name, error.c_str());
            return 1;
        }
        changed += wrote ? 1 : 0;
    }
    std::printf("%s: %zu files, %d %s\n", name, outputs.size(), changed, check ? "differ" : "written");
    // Rewritten files are a normal result; only under --check does a nonzero count give exit code
    // 1.
    return check && changed != 0 ? 1 : 0;
}

}  // namespace toolcommon
