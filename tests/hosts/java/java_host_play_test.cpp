// Plays every script of tests/e2e through the Java host (java ... org.dusterkin.app.Main) and through
// dusterkin_headless, and compares their screenshots byte for byte.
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



// Runs a command line; its exit status, its output in `out`.
int run(const std::string& command, const std::string& outFile, std::string& out) {
    const int st = std::system((command + " > " + outFile + " 2>&1").c_str());
    out = slurp(outFile);
    // std::system gives a wait status, not an exit code: an exit with 2 is unpacked to 2 here, and
    // a command shell ended by a signal becomes -1, which matches no expected status.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Shot files below `dir`, as paths relative to it, sorted.
std::vector<std::string> shotsIn(const fs::path& dir) {
    std::vector<std::string> out;
    // A player that made no folder yields an empty list; the directory iterator would throw on a
    // missing path.
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
    // Directory order is unspecified, so only sorted lists of two folders can be compared with ==.
    std::sort(out.begin(), out.end());
    return out;
}


class JavaHostPlay : public ::testing::TestWithParam<fs::path> {};

TEST_P(JavaHostPlay, GivesTheHeadlessPlayersScreenshots) {
    const std::string headless = buildDir() + "/hosts/headless/dusterkin_headless";
    ASSERT_TRUE(fs::exists(headless)) << headless;
    const fs::path script = GetParam();
    const std::string tmp = testing_support::makeTempDir("dk-java-play");
    // Both players get the same options; the save and shot folders differ, so neither run starts
    // from what the other left.
    const std::string options = " --script " + script.string() + " --size 320x480 --time-limit 600";

    std::string javaOut, headlessOut;
    const int javaRc = run(std::string(DUSTERKIN_JAVA) + " -Djava.library.path=" + DUSTERKIN_JAVA_LIB_DIR + " -cp " +
                               DUSTERKIN_HOST_JAR + " org.dusterkin.app.Main" + options + " --save-dir " + tmp +
                               "/java-save --shots " + tmp + "/java",
                           tmp + "/java.txt", javaOut);
    const int headlessRc =
        run(headless + options + " --save-dir " + tmp + "/headless-save --shots " + tmp + "/headless",
            tmp + "/headless.txt", headlessOut);
    EXPECT_EQ(javaRc, 0) << javaOut;
    EXPECT_NE(javaOut.find("OK: "), std::string::npos) << javaOut;
    EXPECT_NE(javaOut.find("java host: "), std::string::npos) << "HostActivity answered nothing:\n" << javaOut;
    // The headless shots are the reference, so without a good headless run the test stops here.
    ASSERT_EQ(headlessRc, 0) << headlessOut;

    const std::vector<std::string> shots = shotsIn(tmp + "/headless");
    // Two empty lists would be equal, and the test would pass with nothing compared.
    EXPECT_FALSE(shots.empty());
    // The loop below walks the headless list only; a surplus Java shot is caught by this
    // comparison.
    EXPECT_EQ(shotsIn(tmp + "/java"), shots);
    // The contents are compared inside EXPECT_TRUE, so a mismatch prints the shot's name and not
    // two images' worth of bytes.
    for (const std::string& s : shots)
        EXPECT_TRUE(slurp(tmp + "/java/" + s) == slurp(tmp + "/headless/" + s)) << s << " differs";
    fs::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JavaHostPlay, ::testing::ValuesIn(e2eScripts()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             // googletest takes only letters, digits and underscores in these
                             // names, and they must be unique: first_day.txt gives first_day,
                             // while a-b.txt and a_b.txt would clash.
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(JavaHostMain, BadOptionsExitWithTwoAndTheUsage) {
    const std::string tmp = testing_support::makeTempDir("dk-java-main");
    std::string out;
    // The size 10 has no height, unlike 320x480 above, so Main has to refuse it before playing.
    const int rc = run(std::string(DUSTERKIN_JAVA) + " -Djava.library.path=" + DUSTERKIN_JAVA_LIB_DIR + " -cp " +
                           DUSTERKIN_HOST_JAR + " org.dusterkin.app.Main --size 10",
                       tmp + "/out.txt", out);
    fs::remove_all(tmp);
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("usage: "), std::string::npos) << out;
}

}  // namespace
