// Animations by id: their nodes and timelines from layout files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Entity/AniList.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/timeline.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// The timeline runs 60 frames at 60 a second, but "aniGuide" covers only frames 10 to 40. A test
// can therefore tell a timeline that jumped to its animation (frame 10) from one left at the start
// (frame 0).
const char* kLayout = R"({
  "version": 1,
  "root": {"type": "Node", "name": "Root", "children": [{"type": "Node", "name": "Img_Hand", "pos": [0, 0]}]},
  "timeline": {
    "fps": 60, "duration": 60,
    "animations": [{"name": "aniGuide", "start": 10, "end": 40}],
    "tracks": {"Img_Hand": {"position": [{"f": 0, "v": [0, 0]}, {"f": 60, "v": [60, 0]}]}}
  }
})";

class Animations : public EngineTest {
protected:
    // The search paths are saved before _tmp joins them, because FileUtils is shared by the whole
    // process and TearDown puts this copy back. The layout file must exist before a test asks for
    // a node, as rows 1 and 2 both name it.
    void SetUp() override {
        EngineTest::SetUp();
        _paths = engine::FileUtils::getInstance().getSearchPaths();
        game_tests::writeFile(_tmp + "/hand.csb", kLayout);
        engine::FileUtils::getInstance().addSearchPath(_tmp, true);
        _doc = game_tests::parseJson(R"([
          {"ID": 1, "FilePath": "hand.csb", "FileName": "Hand", "AniName": "aniGuide"},
          {"ID": 2, "FilePath": "hand.csb", "FileName": "Hand", "AniName": ""},
          {"ID": 1, "FilePath": "other.csb", "AniName": "x"}
        ])");
        _list.initAniList(_doc.get());
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(_paths);
        EngineTest::TearDown();
    }
    std::vector<std::string> _paths;
    // Declared before _list, so it is destroyed after the list that was filled from it.
    std::unique_ptr<JsonDocument> _doc;
    AniList _list;
};

TEST_F(Animations, NodesAreNewEachTimeAndNullForAnUnknownId) {
    // Both references are held at once, so the two addresses can be compared: a node already freed
    // could lend its address to the next one.
    engine::RefPtr<engine::Node> a(_list.getAnimationByID(1));
    engine::RefPtr<engine::Node> b(_list.getAnimationByID(1));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->findByName("Img_Hand"), nullptr);
    EXPECT_EQ(_list.getAnimationByID(99), nullptr);
    EXPECT_EQ(_list.getActionTimeByID(99, true, true), nullptr);
    EXPECT_EQ(_list.getAnimationName(1), "aniGuide") << "the first row of an id";
}

TEST_F(Animations, TimelinesStartPausedAtFrameZeroUnlessAskedToPlay) {
    // The animation covers frames 10 to 40: half a second at 60 frames a second.
    const struct {
        int id;
        bool play, loop;
        bool playing, playingAfterItsEnd;
    } cases[] = {
        {1, false, false, false, false}, {1, true, true, true, true}, {1, true, false, true, false},
        {2, true, true, false, false},  // no AniName: nothing plays
    };
    engine::Scene* scene = startScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " play " + std::to_string(c.play) + " loop " + std::to_string(c.loop));
        engine::Timeline* t = _list.getActionTimeByID(c.id, c.play, c.loop);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->isPlaying(), c.playing);
        // A playing timeline stands on the first frame of its animation before any action has run
        // it.
        EXPECT_EQ(t->getCurrentFrame(), c.playing ? 10 : 0);
        engine::Node* node = _list.getAnimationByID(c.id);
        scene->addChild(node);
        node->runAction(t);
        // The animation lasts 30 frames, so 45 frames carry a single play past its end, while a
        // looping one is in its second round.
        frames(45);
        EXPECT_EQ(t->isPlaying(), c.playingAfterItsEnd);
        // The scene serves all the cases, so each one takes its node away again.
        node->removeFromParent();
    }
}

TEST_F(Animations, ArmatureOfAnUnknownIdIsNullWithItsLine) {
    LogCapture log;
    EXPECT_EQ(_list.getAnimationArmature(99), nullptr);
    EXPECT_TRUE(log.contains("ani is NULL"));
    // Id 1 has a row, but its layout describes plain nodes, so the result is null for another
    // reason than an unknown id.
    EXPECT_EQ(_list.getAnimationArmature(1), nullptr) << "the file holds no armature";
}

}  // namespace
