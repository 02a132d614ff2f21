// The headless player's program: options, script, save folder, play, exit status. Shared by
// dusterkin_headless and the Java host's runner, which differ only in the host they install.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace headless {

// Runs the player on the options `args` (without the program's name), writing progress to stdout and
// problems to stderr under `program`'s name. `installHost` installs the host bridge's backend once
// the engine is set up in the save folder, before the game is launched; when it answers false
// nothing is played. Returns the exit status: 0 played with every expect holding, 1 not, 2 bad
// options or script, or no host.
int playMain(const std::string& program, const std::vector<std::string>& args,
             const std::function<bool(const std::string& saveDir)>& installHost);

}  // namespace headless
