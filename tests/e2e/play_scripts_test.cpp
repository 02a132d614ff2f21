// Plays every script in tests/e2e/ through the real headless program, each with a fresh save folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testing_support::buildDir;
using testing_support::slurp;
using testing_support::e2eScripts;




// The parameter is the path of one script, so a script shows up as a test of its own and can be
// run by name.
class PlayThrough : public ::testing::TestWithParam<fs::path> {};

TEST_P(PlayThrough, ScriptPlaysToItsEndWithEveryExpectHolding) {
    const std::string program = buildDir() + "/hosts/headless/dusterkin_headless";
    if (!fs::exists(program)) GTEST_SKIP() << "dusterkin_headless is not built";
    const fs::path script = GetParam();
    const std::string tmp = testing_support::makeTempDir("dk-e2e");
    const std::string out = tmp + "/out.txt";
    const std::string cmd = program + " --script " + script.string() + " --save-dir " + tmp + "/save --shots " + tmp +
                            "/shots --size 320x480 --time-limit 600 > " + out + " 2>&1";
    const int st = std::system(cmd.c_str());
    // -1 stands for a run that didn't exit normally, for example one ended by a signal.
    const int rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Read before the folder is removed, because the output is what a failing test prints.
    const std::string text = slurp(out);
    fs::remove_all(tmp);
    EXPECT_EQ(rc, 0) << script.filename() << ":\n" << text;
    // The exit code alone isn't enough: the program must also have printed its closing OK line.
    EXPECT_NE(text.find("OK: "), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayThrough, ::testing::ValuesIn(e2eScripts()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             // gtest takes letters, digits and underscores in a parameter name, so
                             // other characters become '_'. Names must also be unique: scripts
                             // called a-b and a_b would clash.
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
