// artgen: pictures from description files (see docs/formats.md, "Picture descriptions").
#include <cstdio>

#include "artgen.h"
#include "tool_main.h"

// Connects the artgen description parser and output builder to the shared command-line runner. The
// three callbacks capture one Description by reference, so what parse stores there is what list
// prints and build turns into outputs; desc must therefore outlive runTool.
int main(int argc, char** argv) {
    artgen::Description desc;
    toolcommon::ToolSteps steps;
    steps.name = "artgen";
    steps.parse = [&](const std::string& text, const std::string& path, std::vector<std::string>& errors) {
        artgen::parseDescription(text, path, desc, errors);
    };
    steps.list = [&] {
        for (const auto& p : desc.pictures) std::printf("%s\n", p.name.c_str());
        for (const auto& s : desc.sheets) std::printf("%s\n%s\n", artgen::sheetTexturePath(s).c_str(), s.atlas.c_str());
    };
    steps.build = [&](std::vector<artgen::Output>& outputs, std::string& error) {
        return artgen::buildOutputs(desc, outputs, error);
    };
    return toolcommon::runTool(argc, argv, steps);
}
