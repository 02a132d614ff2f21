// Plays contact_sheet/rooms.txt on a save with every room unlocked (contact_sheet/unlocked_save.json)
// and tiles its screenshots into <build>/contact_sheet/rooms.png, for a person to look over the
// pictures of every room and mini game.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testing_support::buildDir;


// Every room unlocked, on day 1.
const fs::path kUnlockedSave = fs::path(DUSTERKIN_RES_DIR) / "tests" / "e2e" / "contact_sheet" / "unlocked_save.json";

}  // namespace

// Runs the headless program as a child process on a copied save in a temporary folder, then reads
// back the PNG shots it wrote and copies them row by row into one white RGBA sheet under the build
// directory. The pictures are not compared with anything: the checks cover the exit code, the
// number of shots and their size.
TEST(ContactSheet, EveryRoomAndMiniGameIsShotAndTiled) {
    const std::string program = buildDir() + "/hosts/headless/dusterkin_headless";
    if (!fs::exists(program)) GTEST_SKIP() << "dusterkin_headless is not built";
    const std::string tmp = testing_support::makeTempDir("dk-sheet");
    fs::create_directories(tmp + "/save");
    fs::copy_file(kUnlockedSave, tmp + "/save/UserDefault.json");
    const fs::path script = fs::path(DUSTERKIN_RES_DIR) / "tests" / "e2e" / "contact_sheet" / "rooms.txt";
    const std::string cmd = program + " --script " + script.string() + " --save-dir " + tmp + "/save --shots " + tmp +
                            "/shots --size 320x480 --time-limit 300 > " + tmp + "/out.txt 2>&1";
    const int st = std::system(cmd.c_str());
    // std::system returns a wait status, so the exit code has to be unpacked from it; a status
    // that is no normal exit counts as -1 and fails.
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 0) << "see " << tmp << "/out.txt";

    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(tmp + "/shots"))
        if (e.path().extension() == ".png") shots.push_back(e.path());
    // A directory is listed in no fixed order; sorting makes the tiles follow the file names.
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 12u);

    const int cols = 6, w = 320, h = 480, gap = 8;
    // Rounds up: 12 shots give (12 + 5) / 6 = 2 rows, where 13 would give 3.
    const int rows = static_cast<int>((shots.size() + cols - 1) / cols);
    const int sheetW = cols * w + (cols + 1) * gap, sheetH = rows * h + (rows + 1) * gap;
    std::vector<uint8_t> px(static_cast<size_t>(sheetW) * sheetH * 4, 255);
    for (size_t i = 0; i < shots.size(); ++i) {
        engine::Image shot;
        ASSERT_TRUE(shot.initWithImageFile(shots[i].string())) << shots[i];
        // The row copies below take w * 4 bytes for h rows, so a shot of another size must stop
        // the test here.
        ASSERT_EQ(shot.getWidth(), w);
        ASSERT_EQ(shot.getHeight(), h);
        // Shot 7 falls in column 1 of row 1, at x0 = 8 + 328 = 336 and y0 = 8 + 488 = 496.
        const int x0 = gap + static_cast<int>(i % cols) * (w + gap), y0 = gap + static_cast<int>(i / cols) * (h + gap);
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[(static_cast<size_t>(y0 + y) * sheetW + x0) * 4],
                        shot.getData() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
    }
    engine::Image sheet;
    ASSERT_TRUE(sheet.initWithRawData(px.data(), sheetW, sheetH));
    fs::create_directories(buildDir() + "/contact_sheet");
    EXPECT_TRUE(sheet.saveToPNG(buildDir() + "/contact_sheet/rooms.png"));
    fs::remove_all(tmp);
}
