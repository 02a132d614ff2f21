// Every sprite sheet shipped under res/ (a "*.plist" with a "frames" object) loads cleanly: its
// picture is found and every frame lies inside it.
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>

#include "render_support.h"

using namespace engine;

namespace {

// Finds the sheets by walking the resource tree, then loads them one at a time into the shared
// sprite frame cache and checks each frame against its texture. shippedSheets reads the files
// directly from disk, while the test loads them through the search paths set here, so the names it
// returns are relative to res.
class ShippedSheets : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto& files = FileUtils::getInstance();
        files.setResourceRoot(DUSTERKIN_RES_DIR);
        files.setSearchPaths({""});
        files.addSearchPath("res", true);
    }
};

// Sheet names under res/ (particle files share the extension; they have no "frames").
std::vector<std::string> shippedSheets() {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const fs::path res = fs::path(DUSTERKIN_RES_DIR) / "res";
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder ends the walk instead of
    // throwing; a missing res gives an empty list, which the test rejects.
    for (fs::recursive_directory_iterator it(res, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".plist") continue;
        std::string text;
        FileUtils::readFile(it->path().string(), text);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        // IsObject has to come before HasMember, which may only be called on an object. Files that
        // aren't JSON are skipped here.
        if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("frames"))
            out.push_back(fs::relative(it->path(), res).generic_string());
    }
    // Directory order is unspecified, so sorting keeps the order of loading the same between
    // machines.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(ShippedSheets, EverySheetLoadsWithItsPicture) {
    const auto sheets = shippedSheets();
    ASSERT_FALSE(sheets.empty());
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets) {
        // A new capture for each sheet ties a logged message to the sheet that caused it.
        testing_support::LogCapture log;
        const size_t before = cache.getSpriteFrameCount();
        cache.addSpriteFramesWithFile(sheet);
        EXPECT_TRUE(log.lines().empty()) << sheet << ": " << log.lines()[0];
        EXPECT_GT(cache.getSpriteFrameCount(), before) << sheet;
        std::string text;
        FileUtils::readFile(FileUtils::getInstance().fullPathForFilename(sheet), text);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
            SpriteFrame* f = cache.findSpriteFrame(it->name.GetString());
            ASSERT_NE(f, nullptr) << sheet << " " << it->name.GetString();
            EXPECT_FALSE(f->getTexture()->isPlaceholder()) << sheet;
            const Rect& r = f->getRect();
            // A frame may end flush with the edge: x 96 and width 32 pass in a picture 128 wide.
            EXPECT_LE(r.getMaxX(), f->getTexture()->getPixelsWide()) << sheet << " " << it->name.GetString();
            EXPECT_LE(r.getMaxY(), f->getTexture()->getPixelsHigh()) << sheet << " " << it->name.GetString();
        }
        // Dropped before the next sheet, so its count and name lookups don't rest on these frames.
        cache.removeSpriteFramesFromFile(sheet);
    }
}

}  // namespace
