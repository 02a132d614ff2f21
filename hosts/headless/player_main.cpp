/*
 * Checks the option list and the whole script, sets the engine up in a save folder, installs the
 * host passed in by the caller, launches the game and hands the commands to a Player. Bad options,
 * an unreadable script and bad script lines are refused before the engine exists, so those exits
 * have nothing to undo. After a successful setup, each way out tears the engine down first and
 * then removes the save folder if it was made here.
 */
#include "player_main.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "game_entry.h"
#include "host_setup.h"
#include "player.h"
#include "script.h"

namespace {

std::string usageText(const std::string& program) {
    return "usage: " + program + " --script FILE [options]\n"
    "  --script FILE       the input script (docs/formats.md, \"Headless player scripts\")\n"
    "  --save-dir DIR      save folder (default: a fresh temporary folder, removed at the end)\n"
    "  --seed N            seed of the random generator (default 1)\n"
    "  --size WxH          frame size in pixels (default 640x960)\n"
    "  --shots DIR         folder for the script's screenshots (default: the current folder)\n"
    "  --time-limit S      fail when the script takes more than S seconds of game time\n"
    "Exit status: 0 when the script ran to its end and every expect held, 1 when it did not,\n"
    "2 for bad options or bad script lines.\n";
}

// Returns the exit status for bad options, so that a check can report and leave in one statement.
int usage(const std::string& program, const std::string& message) {
    std::cerr << program << ": " << message << "\n" << usageText(program);
    return 2;
}

}  // namespace

namespace headless {

int playMain(const std::string& program, const std::vector<std::string>& args,
             const std::function<bool(const std::string& saveDir)>& installHost) {
    const int argc = (int)args.size();
    std::string scriptPath, saveDir, shots, size = "640x960";
    unsigned long seed = 1;
    double timeLimit = 0;
    for (int i = 0; i < argc; ++i) {
        std::string a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << usageText(program);
            return 0;
        }
        // Runs before the option is recognised, as all options but the help ones take a value. An
        // unknown word in last place is therefore reported as lacking a value.
        if (i + 1 >= argc) return usage(program, "option " + a + " needs a value");
        std::string v = args[++i];
        char* end = nullptr;
        if (a == "--script") {
            scriptPath = v;
        } else if (a == "--save-dir") {
            saveDir = v;
        } else if (a == "--shots") {
            shots = v;
        } else if (a == "--size") {
            size = v;
        } else if (a == "--seed") {
            seed = std::strtoul(v.c_str(), &end, 10);
            // strtoul takes "-1" and wraps it to a huge number, hence the test for the sign. An
            // empty value would pass as 0, and "12x" leaves `end` on the x. The upper bound keeps
            // the cast to uint32_t from cutting off bits where unsigned long has 64.
            if (v.empty() || *end || v[0] == '-' || seed > 0xffffffffUL) return usage(program, "--seed takes a number from 0 to 4294967295");
        } else if (a == "--time-limit") {
            timeLimit = std::strtod(v.c_str(), &end);
            // Written as !(x > 0) because strtod also reads "nan", which a test for x <= 0 would
            // let through. Zero is refused here since PlayerOptions reads it as no limit.
            if (v.empty() || *end || !(timeLimit > 0)) return usage(program, "--time-limit takes a positive number of seconds");
        } else {
            return usage(program, "unknown option " + a);
        }
    }
    if (scriptPath.empty()) return usage(program, "no --script given");
    int width = 0, height = 0;
    if (!hosts::parseFrameSize(size, width, height)) return usage(program, "--size takes WIDTHxHEIGHT, e.g. 640x960");

    std::string text;
    if (!engine::FileUtils::readFile(scriptPath, text)) {
        std::cerr << program << ": cannot read the script " << scriptPath << "\n";
        return 2;
    }
    std::vector<headless::ScriptError> errors;
    std::vector<headless::Command> commands = headless::parseScript(text, errors);
    // One bad line stops the whole run, although parseScript also returns the good ones.
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << scriptPath << ": " << e.text() << "\n";
        std::cerr << program << ": " << errors.size() << " bad line(s); nothing was played\n";
        return 2;
    }

    // Noted before saveDir is filled in: only a folder made here may be removed, while one given
    // with --save-dir stays.
    bool tempSave = saveDir.empty();
    if (tempSave) saveDir = hosts::makeFreshTempDir("dusterkin-save");
    hosts::EngineSetup setup;
    setup.saveDir = saveDir;
    setup.frameWidth = width;
    setup.frameHeight = height;
    setup.seed = (uint32_t)seed;
    setup.throwawaySave = tempSave;
    if (saveDir.empty() || !hosts::setUpEngine(setup)) {
        std::cerr << program << ": cannot use the save folder " << saveDir << "\n";
        return 2;
    }
    if (!installHost(saveDir)) {
        std::cerr << program << ": no host to run the game in\n";
        hosts::tearDownEngine();
        if (tempSave) hosts::removeTree(saveDir);
        return 2;
    }
    // Without a shot nothing is drawn: pictures are decoded only when something reads their pixels.
    const bool draws = drawsPictures(commands);
    if (draws) hosts::decodePicturesAhead();
    hosts::gameEntry().launch();
    if (draws) hosts::prefetchPictures();
    // After the launch, so that the script's seed wins over any seeding the game does itself.
    engine::seedRandom(setup.seed);

    std::cout << "playing " << scriptPath << " (" << commands.size() << " commands, frame " << width << "x"
              << height << ", seed " << seed << ", saves in " << saveDir << ")\n";
    headless::PlayerOptions opt;
    opt.shotsDir = shots;
    opt.timeLimit = timeLimit;
    opt.out = &std::cout;
    headless::Player player(opt);
    headless::PlayResult r = player.run(commands);
    std::cout.flush();

    hosts::tearDownEngine();
    if (tempSave) hosts::removeTree(saveDir);
    // A script stopped by an error gives 1 even when no expect failed, since ok() also asks for
    // `finished`.
    return r.ok() ? 0 : 1;
}

}  // namespace headless
