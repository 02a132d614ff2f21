// The headless player killed at random moments of a playthrough, again and again on one save folder:
// the save is never torn or reset, nothing is set aside as damaged, and the game starts again on what
// is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testing_support::slurp;
using testing_support::buildDir;

std::string program() {
    return buildDir() + "/hosts/headless/dusterkin_headless";
}


// Starts the player on a script with the save folder; its output goes to `log`.
pid_t start(const std::string& script, const std::string& saveDir, const std::string& log) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        (void)out;
        dup2(fileno(stdout), STDERR_FILENO);
        const std::string bin = program();
        const std::string shots = saveDir + "-shots";
        execl(bin.c_str(), bin.c_str(), "--script", script.c_str(), "--save-dir", saveDir.c_str(), "--shots",
              shots.c_str(), "--size", "64x96", "--time-limit", "900", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Runs to the end; the exit status.
int run(const std::string& script, const std::string& saveDir, const std::string& log) {
    int st = 0;
    waitpid(start(script, saveDir, log), &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The store's values, or an error text.
std::string readStore(const fs::path& file, rapidjson::Document& doc) {
    const std::string text = slurp(file);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return "torn save: " + text.substr(0, 200);
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        if (!it->value.IsString()) return std::string("a value that is no text: ") + it->name.GetString();
    return {};
}

TEST(SaveKill, KillsAtRandomMomentsNeverTearOrResetTheSave) {
    if (!fs::exists(program())) GTEST_SKIP() << "dusterkin_headless is not built";
    const std::string dir = testing_support::makeTempDir("dk-save-kill");
    const std::string save = dir + "/save", log = dir + "/log.txt";
    const std::string script = std::string(DUSTERKIN_RES_DIR) + "/tests/e2e/first_day.txt";
    const fs::path store = fs::path(save) / "UserDefault.json";

    // How long one whole playthrough takes here, to spread the kills over it.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(run(script, dir + "/timing", log), 0) << slurp(log);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::mt19937 rng(20261226);
    // Later rounds go on from the save the earlier ones left, and may end much sooner than the first
    // (a later day's save ends the script at its first unmet expectation): a round that ended before
    // its kill narrows the moments drawn after it, and rounds go on until ten have been killed.
    double latest = std::max(0.05, whole * 0.6);
    size_t keysBefore = 0;
    int kills = 0;
    for (int round = 0; round < 60 && kills < 10; ++round) {
        const double after = std::uniform_real_distribution<double>(0.005, latest)(rng);
        pid_t pid = start(script, save, log);
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        kill(pid, SIGKILL);
        int st = 0;
        waitpid(pid, &st, 0);
        const bool killed = WIFSIGNALED(st);
        kills += killed;
        if (!killed) latest = std::max(0.01, std::min(latest, after));
        if (!fs::exists(store)) {
            EXPECT_EQ(keysBefore, 0u) << "the save went after round " << round;
            continue;
        }
        rapidjson::Document doc;
        const std::string bad = readStore(store, doc);
        ASSERT_EQ(bad, "") << "killed after " << after << " s";
        EXPECT_GE(doc.MemberCount(), keysBefore) << "killed after " << after << " s: the save lost values";
        keysBefore = doc.MemberCount();
        ASSERT_TRUE(doc.HasMember("SAVE_ID_BOOL_IS_FIRST_INSTALL") || keysBefore == 0);
    }
    EXPECT_GE(kills, 10) << "rounds should be killed mid-play (a playthrough took " << whole << " s)";

    // A write cut short leaves its temporary file beside the save; the save itself is whole.
    std::ofstream(store.string() + ".tmp") << "{\"SAVE_ID_INT_COIN\":\"12";
    const std::string before = slurp(store);

    // The game starts again on what is left and plays on.
    const std::string shortScript = dir + "/restart.txt";
    std::ofstream(shortScript) << "wait 1\nexpect window 0\nwait 4\nexpect window 1\ntap Btn_StartGame\nwait 4.5\nexpect window 6\n";
    EXPECT_EQ(run(shortScript, save, log), 0) << slurp(log);
    rapidjson::Document doc;
    EXPECT_EQ(readStore(store, doc), "");
    EXPECT_GE(doc.MemberCount(), keysBefore);
    for (const auto& e : fs::directory_iterator(save))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos)
            << "the save was set aside as damaged: " << e.path();
    EXPECT_NE(before.size(), 0u);
    fs::remove_all(dir);
}

}  // namespace
