// soundgen: placeholder sounds (Ogg Vorbis) from description files (see docs/assets.md).
#include <cstdio>

#include "soundgen.h"
#include "tool_main.h"

// The three callbacks share one SoundList by reference: parse adds each description to it, then
// list or build reads it. sounds therefore has to live until runTool returns, and parse must come
// before the other two.
int main(int argc, char** argv) {
    soundgen::SoundList sounds;
    toolcommon::ToolSteps steps;
    steps.name = "soundgen";
    steps.parse = [&](const std::string& text, const std::string& path, std::vector<std::string>& errors) {
        soundgen::parseSounds(text, path, sounds, errors);
    };
    steps.list = [&] {
        for (const auto& s : sounds.sounds) std::printf("%s\n", s.path.c_str());
    };
    steps.build = [&](std::vector<soundgen::Output>& outputs, std::string& error) {
        return soundgen::buildOutputs(sounds, outputs, error);
    };
    return toolcommon::runTool(argc, argv, steps);
}
