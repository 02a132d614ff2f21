// The command line both asset tools share: [--out DIR] [--list | --check] DESCRIPTION...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolcommon {

struct OutputFile {
    std::string path;  // relative to the output folder
    std::vector<uint8_t> bytes;
};

// What one tool does at each step of the command.
struct ToolSteps {
    std::string name;  // "artgen": usage and summary lines
    // Appends one description file's content; every bad line adds "file:line: message" to errors.
    std::function<void(const std::string& text, const std::string& path, std::vector<std::string>& errors)> parse;
    // --list: prints the paths of the files the descriptions make, one a line.
    std::function<void()> list;
    // Every output file of the descriptions read; false with error on failure.
    std::function<bool(std::vector<OutputFile>& outputs, std::string& error)> build;
};

// Parses the arguments, reads the descriptions and lists, checks or writes the outputs.
// Exit code: 0 done, 1 errors or (--check) a difference, 2 bad arguments.
int runTool(int argc, char** argv, const ToolSteps& steps);

}  // namespace toolcommon
