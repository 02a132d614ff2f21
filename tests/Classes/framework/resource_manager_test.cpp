// Sprite sheets by resource scene and the delayed texture clear.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "framework/ResourceManager.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;

namespace {

// Scene 2 mixes two rows that have a sheet with one whose File is "null". Id 2 occurs twice, in
// scenes 2 and 9, so a lookup by id has to choose between rows.
const char* kGather = R"([
  {"ID": 1, "Name": "Preload", "File": "null", "Scene": 1},
  {"ID": 2, "Name": "Loading", "File": "sheets/loading", "Scene": 2},
  {"ID": 3, "Name": "Empty", "File": "null", "Scene": 2},
  {"ID": 4, "Name": "Loading more", "File": "sheets/loading2", "Scene": 2},
  {"ID": 5, "Name": "Home", "File": "sheets/home", "Scene": 3},
  {"ID": 2, "Name": "Second row of id 2", "File": "sheets/home", "Scene": 9}
])";

// Writes three one-frame sheets into the temporary folder and builds a ResourceManager over the
// table above. The document is a member, so it stays alive until after TearDown has released the
// manager.
class Resources : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The search paths belong to a process-wide object. They are saved before the temporary
        // folder is added, so that TearDown can put back exactly what was there.
        _saved = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::makeDirectories(_tmp + "/sheets");
        sheet("loading", "load_bar.png");
        sheet("loading2", "load_star.png");
        sheet("home", "home_logo.png");
        engine::FileUtils::getInstance().addSearchPath(_tmp, true);
        _doc = game_tests::parseJson(kGather);
        _rm = new ResourceManager(_doc.get());
    }
    void TearDown() override {
        // The frame cache is shared by the whole process; frames left in it would make hasFrame
        // true in a later test that never loaded them.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        // Gives back the reference that came with new in SetUp.
        _rm->release();
        engine::FileUtils::getInstance().setSearchPaths(_saved);
        EngineTest::TearDown();
    }
    // Writes the smallest sheet the tests need, a single 8 by 8 frame with no picture named. The
    // path matches the File column plus ".plist", so "sheets/loading" in the table finds the file
    // made from "loading".
    void sheet(const std::string& name, const std::string& frame) {
        game_tests::writeFile(_tmp + "/sheets/" + name + ".plist",
                              "{\"frames\": {\"" + frame + "\": {\"rect\": [0, 0, 8, 8]}}}");
    }
    static bool hasFrame(const char* name) {
        return engine::SpriteFrameCache::getInstance().findSpriteFrame(name) != nullptr;
    }
    std::unique_ptr<JsonDocument> _doc;
    ResourceManager* _rm = nullptr;
    std::vector<std::string> _saved;
};

TEST_F(Resources, ListsAndLookupsKeepFileOrder) {
    auto loading = _rm->getResourceListByScene(2);
    ASSERT_EQ(loading.size(), 3u);
    EXPECT_EQ(loading[0]->ID, 2);
    EXPECT_EQ(loading[1]->File, "") << "\"null\" reads empty";
    EXPECT_EQ(loading[2]->ID, 4);
    EXPECT_TRUE(_rm->getResourceListByScene(7).empty());
    EXPECT_EQ(_rm->getResourceByResourceID(2)->Name, "Loading") << "the first row of an id";
    EXPECT_EQ(_rm->getResourceByResourceID(99), nullptr);
    EXPECT_EQ(_rm->getAllResource().size(), 6u);

    // Neither a missing document nor one whose root is an object instead of an array is an error;
    // both give a manager without rows.
    ResourceManager none(nullptr);
    EXPECT_TRUE(none.getAllResource().empty());
    auto notArray = game_tests::parseJson("{\"ID\": 1}");
    ResourceManager odd(notArray.get());
    EXPECT_TRUE(odd.getAllResource().empty());
}

TEST_F(Resources, ScenesLoadAndRemoveTheirSheetsButSkipRowsWithoutAFile) {
    testing_support::LogCapture log;
    _rm->loadResourceByScene(2);
    EXPECT_TRUE(hasFrame("load_bar.png"));
    EXPECT_TRUE(hasFrame("load_star.png"));
    EXPECT_FALSE(hasFrame("home_logo.png"));
    // A frame check cannot show that the row without a file was skipped, but the log can: taking
    // "null" literally would ask for null.plist, and an empty name would ask for a bare ".plist".
    EXPECT_FALSE(log.contains("null.plist"));
    EXPECT_FALSE(log.contains("\".plist"));
    _rm->loadResourceByScene(1);  // only a row without a file
    _rm->loadResourceByScene(2);  // loading again adds nothing
    // One frame from each of the two scene 2 sheets. Scene 1 and the repeated load must leave the
    // count alone.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameCount(), 2u);

    _rm->loadResourceByResourceID(5);
    EXPECT_TRUE(hasFrame("home_logo.png"));
    // Id 3 has a row but no file, and id 42 has no row; both calls must simply return.
    _rm->loadResourceByResourceID(3);
    _rm->loadResourceByResourceID(42);

    _rm->removeResourceByScene(2, false);
    EXPECT_FALSE(hasFrame("load_bar.png"));
    EXPECT_FALSE(hasFrame("load_star.png"));
    EXPECT_TRUE(hasFrame("home_logo.png"));
    // Passing false removes the frames without asking for the texture clear, so no timer may be
    // pending.
    EXPECT_FALSE(engine::Scheduler::getInstance().isScheduled(ResourceManager::kClearKey, _rm));
}

TEST_F(Resources, TheTextureClearRunsOnce002SecondsLater) {
    startScene();
    engine::RefPtr<engine::Image> image(new engine::Image());
    // The RefPtr holds its own reference, so the one from new is given back here and the image
    // goes away with the pointer.
    image->release();
    const uint8_t px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(image->initWithRawData(px, 1, 1));
    auto& textures = engine::TextureCache::getInstance();
    // The texture cache is process-wide too; emptying it first makes the exact counts below
    // meaningful.
    textures.removeAllTextures();
    textures.addImage(*image, "unused");
    // This texture has a holder outside the cache, while "unused" has none. That difference
    // decides which of the two the clear drops.
    engine::RefPtr<engine::Texture> held(textures.addImage(*image, "held"));
    ASSERT_EQ(textures.getTextureCount(), 2u);

    _rm->removeResourceByScene(2, true);
    _rm->removeResourceByScene(2, true);  // within 0.02 s: still one pending clear
    _rm->delayClearMemory();
    auto& scheduler = engine::Scheduler::getInstance();
    EXPECT_TRUE(scheduler.isScheduled(ResourceManager::kClearKey, _rm));
    // Counts timers over the whole scheduler, so the three requests above must have folded into
    // one.
    EXPECT_EQ(scheduler.timerCount(), 1u);

    engine::Director::getInstance().tick(0.01);
    EXPECT_EQ(textures.getTextureCount(), 2u) << "not before 0.02 s";
    // The second step brings the elapsed time to 0.02 s, and the count falls from 2 to 1.
    engine::Director::getInstance().tick(0.01);
    EXPECT_EQ(textures.getTextureCount(), 1u);
    EXPECT_NE(textures.getTextureForKey("held"), nullptr);
    EXPECT_FALSE(scheduler.isScheduled(ResourceManager::kClearKey, _rm));

    // A later request schedules a new clear.
    _rm->delayClearMemory();
    EXPECT_TRUE(scheduler.isScheduled(ResourceManager::kClearKey, _rm));
}

}  // namespace
