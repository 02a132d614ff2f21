/*
 * Checks the headless player from script text to exit code. parseScript turns text into commands
 * and a list of errors, Player::run plays the commands on the running scene, and a PlayResult with
 * a printed log tells how far it got. The last tests drive the whole program, first as a built
 * binary run through the shell and then through playMain inside this process. The director, the
 * probes and the caches are shared by the whole process, so fixtures and tests clear what they
 * use, and a scene keeps its state between two plays of one test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "demo_scene.h"
#include "engine/app_probe.h"
#include "engine/events.h"
#include "engine/texture.h"
#include "player.h"
#include "player_main.h"
#include "script.h"
#include "support/engine_fixture.h"

using namespace engine;
using headless::Command;
using headless::Player;
using headless::PlayResult;
using headless::ScriptError;
using testing_support::EngineTest;

namespace {

using testing_support::buildDir;
using testing_support::slurp;

// --- scripts ---

struct GoodLine {
    // One whole script: it is parsed alone, so its command must carry line number 1.
    const char* line;
    Command::Kind kind;
    // Written in the format of fields(), which leaves out the kind and the line number; those are
    // compared on their own.
    std::string expect;  // the fields that matter, as "from|to|seconds|path|question=answer"
};

// Flattens a command into one string, so that a field filled by mistake shows up as well as a
// missing one. Fields the command does not use stay in their places: "drag 10 20 Img_Bin" gives
// "10 20|Img_Bin|0||=" and "expect window 6" gives "||0||window=6".
std::string fields(const Command& c) {
    std::ostringstream o;
    o << c.from.text() << "|" << c.to.text() << "|" << c.seconds << "|" << c.path << "|" << c.question << "="
      << c.answer;
    return o.str();
}

TEST(HeadlessScript, GoodLinesGiveTheirCommands) {
    const GoodLine cases[] = {
        {"wait 2.5", Command::Kind::Wait, "||2.5||="},
        {"wait 0", Command::Kind::Wait, "||0||="},
        {"  wait\t1   # trailing comment", Command::Kind::Wait, "||1||="},
        {"tap Btn_StartGame", Command::Kind::Tap, "Btn_StartGame||0||="},
        {"tap 320 480", Command::Kind::Tap, "320 480||0||="},
        {"tap -0.5 12.25", Command::Kind::Tap, "-0.5 12.25||0||="},
        {"tap Img_Food_1@Panel_Game@Layer_Root", Command::Kind::Tap, "Img_Food_1@Panel_Game@Layer_Root||0||="},
        {"drag Img_Food_1 Img_Food_1@Panel_Game", Command::Kind::Drag, "Img_Food_1|Img_Food_1@Panel_Game|0||="},
        {"drag 10 20 Img_Bin", Command::Kind::Drag, "10 20|Img_Bin|0||="},
        {"drag Img_Rag 30 40", Command::Kind::Drag, "Img_Rag|30 40|0||="},
        {"back", Command::Kind::Back, "||0||="},
        {"shot out/hall.png", Command::Kind::Shot, "||0|out/hall.png|="},
        {"shot photo.jpeg", Command::Kind::Shot, "||0|photo.jpeg|="},
        {"expect window 6", Command::Kind::Expect, "||0||window=6"},
    };
    for (const GoodLine& g : cases) {
        std::vector<ScriptError> errors;
        auto cmds = headless::parseScript(g.line, errors);
        // The message after << is built only when the check fails, so errors[0] is not touched
        // while the list is empty.
        ASSERT_TRUE(errors.empty()) << g.line << ": " << errors[0].text();
        // Has to be an ASSERT: the checks below index cmds[0], which does not exist if the line
        // gave no command.
        ASSERT_EQ(cmds.size(), 1u) << g.line;
        EXPECT_EQ(cmds[0].kind, g.kind) << g.line;
        EXPECT_EQ(fields(cmds[0]), g.expect) << g.line;
        EXPECT_EQ(cmds[0].line, 1);
    }
}

TEST(HeadlessScript, BadLinesAreReportedWithTheirNumbers) {
    struct Bad {
        const char* line;
        // A fragment that the error message must contain, not the whole message; "is not a number"
        // is enough for "wait 1e999".
        const char* message;
    };
    const Bad cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "wait takes one number"},
        {"wait soon", "'soon' is not a number"},
        {"wait 1 2", "wait takes one number"},
        {"wait -1", "cannot go back in time"},
        {"wait nan", "'nan' is not a number"},
        {"wait 1e999", "is not a number"},
        {"tap", "tap: a node name or a point"},
        {"tap 320", "the point 320 has no y"},
        {"tap 320 abc", "'abc' is not a number"},
        {"tap 3x0 480", "'3x0' is not a number"},
        {"tap Btn_A Btn_B", "unexpected 'Btn_B' after tap"},
        {"tap Img@", "is not a node name"},
        {"tap @Panel", "is not a node name"},
        {"tap Img@@Panel", "is not a node name"},
        {"drag Img_Food_1", "drag (to): a node name or a point"},
        {"drag 1 2 3", "drag (to): the point 3 has no y"},
        {"back now", "unexpected 'now' after back"},
        {"shot", "shot takes one file name"},
        {"shot hall.bmp", "must end in .png, .jpg or .jpeg"},
        {"shot a.png b.png", "shot takes one file name"},
        {"expect window", "expect takes a question and a value"},
        {"expect window 6 7", "expect takes a question and a value"},
    };
    for (const Bad& b : cases) {
        // The bad line is the third, after a comment and a blank line.
        std::string script = std::string("# header\n\n") + b.line + "\nwait 1\n";
        // A new list for each case, so the count of one error below belongs to this script alone.
        std::vector<ScriptError> errors;
        auto cmds = headless::parseScript(script, errors);
        // A bad line gives a single error even when more could be said about it, and it gives no
        // command.
        ASSERT_EQ(errors.size(), 1u) << b.line;
        EXPECT_EQ(errors[0].line, 3) << b.line;
        EXPECT_NE(errors[0].message.find(b.message), std::string::npos) << b.line << " -> " << errors[0].message;
        // rfind with position 0 can match only at the start, so this tests a prefix: text() puts
        // the line number before the message.
        EXPECT_EQ(errors[0].text().rfind("line 3: ", 0), 0u);
        // The good line after it still parses.
        ASSERT_EQ(cmds.size(), 1u) << b.line;
        EXPECT_EQ(cmds[0].line, 4);
    }
}

TEST(HeadlessScript, EveryBadLineOfAScriptIsListed) {
    std::vector<ScriptError> errors;
    auto cmds = headless::parseScript("wait 1\r\nfly\n# tap nothing\n   \ntap\nback\r\nshot x.gif", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 5);
    EXPECT_EQ(errors[2].line, 7);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[1].kind, Command::Kind::Back);
    // The carriage return before the newline is not part of the kept source text.
    EXPECT_EQ(cmds[1].source, "back");
}

// Lines made only of blanks of any kind are blank lines; blanks of any kind separate words.
TEST(HeadlessScript, EveryKindOfBlankIsABlank) {
    // The last entry is two lines, each with a single blank character.
    const char* blankOnly[] = {"\v", "\f", " \v\f\t\r", "\v# comment", "\f\n\v\n"};
    for (const char* text : blankOnly) {
        std::vector<ScriptError> errors;
        auto cmds = headless::parseScript(text, errors);
        EXPECT_TRUE(cmds.empty()) << ::testing::PrintToString(std::string(text));
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(std::string(text));
    }
    std::vector<ScriptError> errors;
    // Of these characters only \n ends a line; \f and \v stand between words or at the ends, so
    // this is two commands and not more.
    auto cmds = headless::parseScript("\vwait\v1\f\ntap\f320\v480\v", errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].seconds, 1.0);
    EXPECT_EQ(fields(cmds[1]), "320 480||0||=");
    // The source loses the blanks at its ends but keeps those between its words as they were
    // written.
    EXPECT_EQ(cmds[1].source, "tap\f320\v480");
}

// --- playing against the demo scene ---

class HeadlessPlayer : public EngineTest {
protected:
    // The base set-up comes first, since the rest works on the engine. Probes are cleared so that
    // no answer registered elsewhere reaches a test that expects none.
    void SetUp() override {
        EngineTest::SetUp();
        AppProbe::clear();
        Director::getInstance().runWithScene(hosts::createDemoScene());
        frames(1);
    }
    void TearDown() override {
        // A test may register a probe that refers to one of its own local variables. That variable
        // is gone once the test body ends, so the probe must go before anything can ask it again.
        AppProbe::clear();
        EngineTest::TearDown();
    }
    // Parses the script and plays it with a new Player on the scene as the last play left it.
    // Counters and line numbers therefore start again with each call, while the open page and the
    // placed foods carry over. The script must parse: a bad one fails the test here, yet its good
    // lines are still played.
    PlayResult play(const std::string& script, headless::PlayerOptions opt = {}) {
        std::vector<ScriptError> errors;
        auto cmds = headless::parseScript(script, errors);
        EXPECT_TRUE(errors.empty()) << errors[0].text();
        std::ostringstream out;
        // Overrides any stream the caller set. The pointer is to a local stream, so neither opt
        // nor the Player may outlive this call.
        opt.out = &out;
        Player p(opt);
        PlayResult r = p.run(cmds);
        // Replaces the log of the play before; checks on output see the latest play only.
        output = out.str();
        return r;
    }
    // Looks in the scene that runs at the moment of the call, and gives null when no node has the
    // name.
    Node* find(const std::string& name) { return Director::getInstance().getRunningScene()->findByName(name); }
    std::string output;
};

TEST_F(HeadlessPlayer, PlaysTapsDragsAndTheBackKey) {
    PlayResult r = play(
        "tap Btn_StartGame\n"
        "wait 0.5\n"
        "drag Img_Food_1 Img_Food_1@Panel_Game\n"
        "drag Img_Food_2 Img_Food_2@Panel_Game\n");
    EXPECT_TRUE(r.ok()) << output;
    EXPECT_NE(output.find("tap Btn_StartGame  at 320,380 (claimed by Btn_StartGame)"), std::string::npos) << output;
    EXPECT_EQ(r.taps, 1);
    EXPECT_EQ(r.drags, 2);
    // The label follows the number of foods placed: both give "All tidy!", a single one gives "One
    // more" further down.
    EXPECT_EQ(static_cast<Label*>(find("Lbl_Status"))->getString(), "All tidy!");
    ASSERT_NE(find("Img_Placed_1"), nullptr);
    ASSERT_NE(find("Img_Placed_2"), nullptr);
    EXPECT_TRUE(find("Panel_Game")->isVisible());

    // A second script on the same scene: the game page is open, so the back key has a page to
    // leave.
    r = play("back\nwait 0.1\n");
    EXPECT_TRUE(r.ok()) << output;
    EXPECT_EQ(r.backs, 1);
    EXPECT_TRUE(find("Panel_Title")->isVisible());
    EXPECT_FALSE(find("Panel_Game")->isVisible());
    // A progress line per command, and the summary.
    EXPECT_NE(output.find("[line 1 | "), std::string::npos) << output;
    EXPECT_NE(output.find("] back"), std::string::npos) << output;
    EXPECT_NE(output.find("OK: 2 of 2 commands"), std::string::npos) << output;

    // Leaving the page put the foods back: it plays again.
    r = play("tap Btn_StartGame\ndrag Img_Food_2 Img_Food_2@Panel_Game\n");
    EXPECT_TRUE(r.ok()) << output;
    EXPECT_EQ(static_cast<Label*>(find("Lbl_Status"))->getString(), "One more");
    // Only food 2 was dragged in this round, so a placed food 1 could only be left over from the
    // first.
    EXPECT_EQ(find("Img_Placed_1"), nullptr);
}

TEST_F(HeadlessPlayer, AParentNameChoosesWhereTheNodeIsLookedFor) {
    // The game page must be open first, because a node with a hidden ancestor is refused.
    ASSERT_TRUE(play("tap Btn_StartGame\n").ok());
    Player p({});
    headless::Target bare, under;
    // Both targets share the node name and differ only in the parent, as "Img_Food_1" and
    // "Img_Food_1@Panel_Game" do in a script.
    bare.name = under.name = "Img_Food_1";
    under.under = "Panel_Game";
    Vec2 a, b;
    // locate returns the error text, empty on success, and writes the point to its second
    // argument.
    ASSERT_EQ(p.locate(bare, a), "");
    ASSERT_EQ(p.locate(under, b), "");
    // The food in the item bar, then the plate's place on the game panel.
    EXPECT_EQ(a, Vec2(160, 90));
    EXPECT_EQ(b, Vec2(200, 560));
}

TEST_F(HeadlessPlayer, ANameThatIsNotOnScreenStopsTheScriptAtItsLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // None of these lines may change the scene, since all cases run one after another on the same
    // title page. In the last one the start of the drag is valid and its end is not, and the whole
    // drag is refused.
    const Case cases[] = {
        {"tap Btn_Nope", "no node named 'Btn_Nope'"},
        {"tap Btn_Back", "'Btn_Back' is not on screen: hidden (its ancestor Panel_Game is hidden)"},
        {"drag Img_Food_1 Img_Food_1@Panel_Game", "'Img_Food_1' is not on screen: hidden (its ancestor Panel_Item"},
        {"tap Btn_StartGame@Panel_Nope", "no node named 'Panel_Nope'"},
        {"tap Btn_StartGame@Panel_Game", "no node named 'Btn_StartGame' under 'Panel_Game'"},
        {"tap 641 100", "the point 641 100 is off the screen"},
        {"drag Btn_StartGame 100 -1", "the point 100 -1 is off the screen"},
    };
    for (const Case& c : cases) {
        PlayResult r = play(std::string("wait 0.1\n\n") + c.line + "\ntap Btn_StartGame\n");
        EXPECT_FALSE(r.finished) << c.line;
        EXPECT_FALSE(r.ok()) << c.line;
        // Only the wait counts; the command that failed is not among those run.
        EXPECT_EQ(r.commandsRun, 1) << c.line;
        ASSERT_EQ(r.failures.size(), 1u) << c.line;
        EXPECT_EQ(r.failures[0].rfind(std::string("line 3: ") + c.line + ": " + c.error, 0), 0u)
            << c.line << " -> " << r.failures[0];
        // The line after the error did not run: the title page is still up.
        EXPECT_TRUE(find("Panel_Title")->isVisible()) << c.line;
    }
}

TEST_F(HeadlessPlayer, ExpectsAskTheGameAndEveryOneIsCounted) {
    // Nothing answers yet: the expect fails with a clear message but the script goes on.
    PlayResult r = play("expect window 6\ntap Btn_StartGame\n");
    // finished and ok() differ here: the script ran to its end, but one failed expect is enough to
    // make ok() false.
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.expectsFailed, 1);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0], "line 1: expect window 6: nothing in the game answers 'window' yet");
    EXPECT_TRUE(find("Panel_Game")->isVisible());

    int window = 6;
    // The probe captures the variable by reference, so setting window to 7 below changes the
    // game's answer without registering it again.
    AppProbe::set("window", [&window] { return std::to_string(window); });
    r = play("expect window 6\nexpect window 7\n");
    EXPECT_EQ(r.expectsHeld, 1);
    EXPECT_EQ(r.expectsFailed, 1);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failures[0], "line 2: expect window 7: the game says window 6");
    window = 7;
    r = play("expect window 7\n");
    EXPECT_TRUE(r.ok()) << output;
}

TEST_F(HeadlessPlayer, ShotsAreSavedAtTheFrameSizeUnderTheShotsFolder) {
    // The frame is half as wide as the 640 units that script points span, so the pictures must
    // follow the frame and not the scene.
    Director::getInstance().setFrameSize(320, 480);
    headless::PlayerOptions opt;
    opt.shotsDir = _tmp + "/shots";
    // A relative name lands under shotsDir and an absolute one is used as it stands. The test
    // creates neither "shots" nor "shots/a"; the player has to.
    PlayResult r = play("shot a/title.png\ntap Btn_StartGame\nshot " + _tmp + "/game.png\n", opt);
    ASSERT_TRUE(r.ok()) << output;
    EXPECT_EQ(r.shots, 2);
    Image title, game;
    ASSERT_TRUE(title.initWithImageFile(_tmp + "/shots/a/title.png"));
    ASSERT_TRUE(game.initWithImageFile(_tmp + "/game.png"));
    EXPECT_EQ(title.getWidth(), 320);
    EXPECT_EQ(title.getHeight(), 480);
    // The pages differ: the game page has the brown item bar at the bottom.
    EXPECT_NE(title.getPixel(5, 479), game.getPixel(5, 479));
}

TEST_F(HeadlessPlayer, AShotThatCannotBeWrittenStopsTheScript) {
    // No folder can be made below a plain file, so the write fails whatever rights the test runs
    // with.
    std::ofstream(_tmp + "/file") << "x";
    headless::PlayerOptions opt;
    opt.shotsDir = _tmp + "/file";  // a file, not a folder
    PlayResult r = play("shot x.png\nwait 1\n", opt);
    EXPECT_FALSE(r.finished);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("cannot write the screenshot"), std::string::npos) << r.failures[0];
}

TEST_F(HeadlessPlayer, WaitsRunWholeFramesAndTheTimeLimitStopsALongScript) {
    uint64_t before = Director::getInstance().getTotalFrames();
    PlayResult r = play("wait 2\nwait 0.5\n");
    EXPECT_TRUE(r.ok());
    // 2 s and 0.5 s at 60 frames a second: 120 + 30 = 150.
    EXPECT_EQ(Director::getInstance().getTotalFrames() - before, 150u);

    headless::PlayerOptions opt;
    opt.timeLimit = 2;
    // The first wait ends at 1.5 s and is the one command counted. The second would end at 2.5 s,
    // is cut off at 2 s and is named in the failure; the third does not start.
    r = play("wait 1.5\nwait 1\nwait 1\n", opt);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.commandsRun, 1);
    // Game time is a sum of frame steps, so it is compared with a tolerance.
    EXPECT_NEAR(r.gameSeconds, 2.0, 1e-3);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0], "line 2: wait 1: the time limit of 2.000 s was reached");

    // A wait longer than any count of frames still stops at the time limit.
    for (const char* wait : {"1e300", "9E22", "1e12"}) {
        // At 60 frames a second, 1e12 s is 6e13 frames, too many for 32 bits, and the other two
        // exceed 64 bits as well. After the first wait, 1.5 s remain before the limit.
        SCOPED_TRACE(wait);
        r = play(std::string("wait 0.5\nwait ") + wait + "\n", opt);
        EXPECT_FALSE(r.finished);
        EXPECT_NEAR(r.gameSeconds, 2.0, 1e-3);
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find("the time limit of 2.000 s was reached"), std::string::npos) << r.failures[0];
    }
}

// --- the program ---


int runProgram(const std::string& args, const std::string& outFile) {
    // The shell splits args at blanks, so paths in it must contain none. Each run overwrites
    // outFile; 2>&1 has to follow the redirection for error messages to land there too.
    std::string cmd = buildDir() + "/hosts/headless/dusterkin_headless " + args + " > " + outFile + " 2>&1";
    int st = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code. Without a normal exit the result is -1,
    // which no test expects, so it fails the check.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}


class HeadlessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs; tmp is then empty, as the
        // folder is made only after this check.
        if (!std::filesystem::exists(buildDir() + "/hosts/headless/dusterkin_headless"))
            GTEST_SKIP() << "dusterkin_headless is not built";
        tmp = testing_support::makeTempDir("dk-headless");
    }
    void TearDown() override { std::filesystem::remove_all(tmp); }
    std::string tmp;
};

TEST_F(HeadlessProgram, PlaysTheDemoScriptAndWritesItsScreenshots) {
    std::string out = tmp + "/out.txt";
    int rc = runProgram("--script " + std::string(DUSTERKIN_RES_DIR) + "/res/demo/demo.txt --shots " + tmp +
                            "/shots --save-dir " + tmp + "/save --seed 7 --size 320x480 --time-limit 120",
                        out);
    std::string text = slurp(out);
    EXPECT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("OK: "), std::string::npos) << text;
    size_t pngs = 0;
    // Adds 1 for each .png directly in the folder; subfolders are not searched.
    for (auto& e : std::filesystem::directory_iterator(tmp + "/shots")) pngs += e.path().extension() == ".png";
    EXPECT_GE(pngs, 3u);
}

TEST_F(HeadlessProgram, RefusesABadScriptWithTheLineNumberAndPlaysNothing) {
    std::ofstream(tmp + "/bad.txt") << "# demo\nwait 1\ntap\nshot x.png\n";
    std::string out = tmp + "/out.txt";
    int rc = runProgram("--script " + tmp + "/bad.txt --shots " + tmp, out);
    std::string text = slurp(out);
    // Exit code 2 means nothing was played: the whole script is parsed first, and one bad line is
    // enough to refuse it.
    EXPECT_EQ(rc, 2) << text;
    EXPECT_NE(text.find(tmp + "/bad.txt: line 3: tap: a node name or a point"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(tmp + "/x.png"));
}

TEST_F(HeadlessProgram, FailsWhenAnExpectDoesNotHoldOrAnOptionIsWrong) {
    std::ofstream(tmp + "/s.txt") << "wait 0.1\nexpect window 1\n";
    std::string out = tmp + "/out.txt";
    // Exit code 1 is for a script that was played but did not hold, as against 2 for a wrong
    // option or script.
    EXPECT_EQ(runProgram("--script " + tmp + "/s.txt", out), 1) << slurp(out);
    // At 0.1 s the start-up loading screen (window 0) is on top.
    EXPECT_NE(slurp(out).find("expect window 1: the game says window 0"), std::string::npos) << slurp(out);
    const char* badOptions[] = {"", "--script", "--script s.txt --size 640", "--script s.txt --seed -3",
                                "--script s.txt --time-limit 0", "--script s.txt --colour red",
                                "--script /nonexistent/s.txt"};
    for (const char* opt : badOptions) EXPECT_EQ(runProgram(opt, out), 2) << opt << ": " << slurp(out);
}

// The player decodes the game's pictures ahead only for a script that draws (takes a shot), from before
// the launch: a play without shots reads no pixels it does not use. It syncs the saves to the disk unless the save folder
// is its own temporary one.
TEST(HeadlessPlayMain, DecodesPicturesAheadOnlyForShotsAndSyncsOnlyASaveFolderThatStays) {
    const std::string tmp = testing_support::makeTempDir("dk-headless-ahead");
    auto& cache = TextureCache::getInstance();
    // Stands in for the host's own set-up. playMain runs inside this process, so the test can look
    // at the engine's singletons after it returns.
    const auto installHost = [](const std::string&) {
        TestHost::install();
        return true;
    };
    std::ofstream(tmp + "/plain.txt") << "wait 0.2\n";
    std::ofstream(tmp + "/shots.txt") << "wait 0.2\nshot a.png\n";
    // The count belongs to the shared cache; pictures decoded by earlier tests would spoil the
    // check for 0.
    cache.removeDecodedPictures();
    ASSERT_EQ(headless::playMain("player", {"--script", tmp + "/plain.txt", "--save-dir", tmp + "/s1"}, installHost), 0);
    // Decoding goes on in the background. The pause gives a decoder started by mistake time to
    // show itself before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(cache.getDecodedCount(), 0u);
    EXPECT_FALSE(cache.isDecodingAhead());

    ASSERT_EQ(headless::playMain("player", {"--script", tmp + "/shots.txt", "--shots", tmp, "--save-dir", tmp + "/s2"},
                                 installHost),
              0);
    // Waits for the first decoded picture, up to 2,000 pauses of 1 ms, and goes on as soon as
    // there is one.
    for (int i = 0; i < 2000 && cache.getDecodedCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(cache.getDecodedCount(), 0u);
    EXPECT_TRUE(cache.isDecodingAhead());
    EXPECT_TRUE(std::filesystem::exists(tmp + "/a.png"));
    EXPECT_TRUE(KeyValueStore::getInstance().isSynced());  // a save folder of its own: synced to the disk

    // Its own temporary save folder, removed at the end, is not synced.
    ASSERT_EQ(headless::playMain("player", {"--script", tmp + "/plain.txt"}, installHost), 0);
    EXPECT_FALSE(KeyValueStore::getInstance().isSynced());
    // The flag is shared by the process and the last play left it off; it is turned on again for
    // whatever runs next.
    KeyValueStore::getInstance().setSynced(true);

    // What playMain loaded stays in the shared caches after it returns, so they are emptied for
    // the tests that follow.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    AutoreleasePool::instance().drain();
    cache.removeAllTextures();
    cache.removeDecodedPictures();
    std::filesystem::remove_all(tmp);
}

}  // namespace
