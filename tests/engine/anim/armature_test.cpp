/*
 * Plays armature movements one engine frame at a time and checks which events arrive, in which
 * frame, and what pose and picture result. The tests build their armatures through make(), whose
 * callback writes one text line per event into a shared list, so a whole run is compared with a
 * list of strings. The number in a line counts engine frames since SetUp or the last mark(), and a
 * frame lasts 1/60 s, so 0.5 s reads as 30. A play call reports nothing by itself: START comes
 * with the next frame, which is why it is numbered 1 and not 0.
 */
#include "engine/anim/anim_fixture.h"

using namespace engine;
using anim_testing::AnimTest;
using testing_support::LogCapture;

namespace {
using Lines = std::vector<std::string>;

const char* kindName(MovementEventType t) {
    switch (t) {
        case MovementEventType::START: return "START";
        case MovementEventType::COMPLETE: return "COMPLETE";
        case MovementEventType::LOOP_COMPLETE: return "LOOP_COMPLETE";
    }
    return "?";
}
}  // namespace

class ArmatureTest : public AnimTest {
protected:
    // The base class goes first because it points the resource root at the test files, and both
    // relative names below depend on that. The fixture's TearDown empties both caches, so nothing
    // is unloaded here.
    void SetUp() override {
        AnimTest::SetUp();
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("armature/box.plist");
        ArmatureDataManager::getInstance().addArmatureFileInfo("armature/box.json");
    }
    // Gives null for an unknown name, otherwise an armature that is already in the scene. A test
    // that sets its own callback replaces the one set here and has to write the lines itself.
    Armature* make(const std::string& name = "BoxAni") {
        Armature* a = Armature::create(name);
        if (!a) return nullptr;
        scene->addChild(a);
        a->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType t, const std::string& id) {
            lines.push_back(formatString("%d %s %s", frameNo(), kindName(t), id.c_str()));
        });
        return a;
    }
    Lines lines;
};

TEST_F(ArmatureTest, MovementsReportStartAndCompletionAtTheirFrames) {
    struct Case {
        int index;
        Lines expected;
        bool playingAfter;
    };
    const Case cases[] = {
        // 0.5 s once: complete in frame 30, once only; then it holds.
        {0, {"1 START closed", "30 COMPLETE closed"}, false},
        // 0.25 s looped: a loop end every 15 frames, never a completion.
        {1, {"1 START open", "15 LOOP_COMPLETE open", "30 LOOP_COMPLETE open", "45 LOOP_COMPLETE open",
             "60 LOOP_COMPLETE open", "75 LOOP_COMPLETE open", "90 LOOP_COMPLETE open"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        lines.clear();
        Armature* a = make();
        ASSERT_NE(a, nullptr);
        // The engine's frame counter runs on from case to case, so each case takes a new zero
        // here. Without it the second case would open with "91 START" instead of 1.
        mark();
        a->getAnimation()->playWithIndex(c.index);
        frames(90);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(a->getAnimation()->isPlaying(), c.playingAfter);
        EXPECT_EQ(a->getAnimation()->getCurrentMovementIndex(), c.index);
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, PlayingAgainRestartsAndReplaces) {
    Armature* a = make();
    a->getAnimation()->playWithIndex(2);  // 1 s
    frames(30);
    EXPECT_NEAR(a->findPart("body")->rotation, 15.0f, 1e-3f);
    a->getAnimation()->play("closed");
    frames(30);
    // The second play call comes after frame 30, so its START falls in frame 31 and its 30 frames
    // end in frame 60. The replaced shake gives no COMPLETE.
    EXPECT_EQ(lines, (Lines{"1 START shake", "31 START closed", "60 COMPLETE closed"}));
    // The 15 reached by the interrupted movement must not linger in the new one's pose.
    EXPECT_FLOAT_EQ(a->findPart("body")->rotation, 0.0f);
}

TEST_F(ArmatureTest, StopKeepsThePoseAndEndsTheEvents) {
    Armature* a = make();
    a->getAnimation()->playWithIndex(2);
    frames(30);
    a->getAnimation()->stop();
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // With the 30 frames before, this goes past the end of the 1 s movement, so a COMPLETE line
    // would be here by now if stop() had merely changed what isPlaying() returns.
    frames(60);
    EXPECT_EQ(lines, (Lines{"1 START shake"}));
    EXPECT_NEAR(a->findPart("body")->rotation, 15.0f, 1e-3f);
}

TEST_F(ArmatureTest, TheCallbackMayRemoveTheArmature) {
    // As a hit mouse does when its die movement completes.
    RefPtr<Armature> a(make());  // held here so the test may look at it after it left
    Armature* other = make();
    // The armature leaves the scene from inside its own event, while the frame's updates are still
    // under way. The last expected line checks that this does not cost its sibling a turn: the
    // other armature still reports its loop end in the same frame 30.
    a->getAnimation()->setMovementEventCallFunc([this](Armature* arm, MovementEventType t, const std::string& id) {
        lines.push_back(formatString("%d %s %s", frameNo(), kindName(t), id.c_str()));
        if (t == MovementEventType::COMPLETE) arm->removeFromParentAndCleanup(true);
    });
    a->getAnimation()->playWithIndex(0);
    other->getAnimation()->playWithIndex(1);
    frames(40);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), scene);
    EXPECT_EQ(lines, (Lines{"1 START closed", "1 START open", "15 LOOP_COMPLETE open", "30 COMPLETE closed",
                            "30 LOOP_COMPLETE open"}));
}

TEST_F(ArmatureTest, ContentSizeCoversThePicturesWithTheOriginOnThePosition) {
    Armature* box = make("BoxAni");
    EXPECT_EQ(box->getContentSize(), Size(8, 8));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The lid's picture starts 4 units right of its origin (pivot at its lower-left corner).
    Armature* lid = make("Lid");
    EXPECT_EQ(lid->getContentSize(), Size(8, 8));
    // The anchor is a fraction of the content size, measured from the picture's lower-left corner.
    // The origin lies 4 units left of a picture 8 wide, so it is -4 / 8 = -0.5, and the box below
    // starts at 100 + 0.5 * 8 = 104.
    EXPECT_EQ(lid->getAnchorPoint(), Vec2(-0.5f, 0));
    lid->setPosition(100, 50);
    EXPECT_EQ(lid->getBoundingBox(), Rect(104, 50, 8, 8));
}

TEST_F(ArmatureTest, PicturesComeFromTheSpriteFrames) {
    Armature* a = make();
    a->setPosition(8, 8);
    // Draws the armature alone and reads one pixel. Here y counts upwards while the image's rows
    // count from the top, hence 15 - y.
    auto colorAt = [a](int x, int y) {
        auto* rt = RenderTexture::create(16, 16);
        rt->beginWithClear(0, 0, 0, 0);
        rt->drawNode(a);
        rt->end();
        // newImage() hands over a reference and RefPtr takes another, so the release() leaves the
        // RefPtr as sole owner. Without it the image would leak.
        RefPtr<Image> img(rt->newImage());
        img->release();
        return img->getPixel(x, 15 - y);
    };
    EXPECT_EQ(colorAt(8, 8), Color4B(255, 0, 0, 255));  // box_closed.png
    // A picture 8 wide centred on 8 covers 4 to 12, which leaves this corner empty at scale 1.
    EXPECT_EQ(colorAt(1, 1).a, 0);
    a->getAnimation()->playWithIndex(1);
    EXPECT_EQ(colorAt(8, 8), Color4B(0, 0, 255, 255));  // box_open.png from the movement's first frame
    // One frame short of the loop end at 15, where the scale is near its largest. The picture
    // reaches the corner from a scale of 1.75 on: 8 - 4 * 1.75 = 1.
    frames(14);
    EXPECT_EQ(colorAt(1, 1), Color4B(0, 0, 255, 255));  // scaled up towards 2
}

TEST_F(ArmatureTest, UnknownMovementsAreLoggedAndChangeNothing) {
    Armature* a = make();
    a->getAnimation()->playWithIndex(1);
    frames(5);
    // The movements have the indices 0 to 2, so 3 is the first one past the end.
    for (int bad : {-1, 3, 100}) {
        LogCapture log;
        a->getAnimation()->playWithIndex(bad);
        EXPECT_TRUE(log.contains("BoxAni")) << bad;
    }
    LogCapture log;
    a->getAnimation()->play("nope");
    EXPECT_TRUE(log.contains("nope"));
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "open");
    // 5 + 10 = 15: the loop end comes in its usual frame, so the rejected calls neither restarted
    // the movement nor shifted its clock.
    frames(10);
    EXPECT_EQ(lines.back(), "15 LOOP_COMPLETE open");
}

TEST_F(ArmatureTest, TheDataManagerAddsAndRemovesFilesByName) {
    auto& m = ArmatureDataManager::getInstance();
    EXPECT_TRUE(m.hasArmature("BoxAni"));
    EXPECT_TRUE(m.hasArmature("Lid"));
    EXPECT_TRUE(m.isArmatureFileLoaded("armature/box.json"));
    {
        LogCapture log;
        EXPECT_EQ(Armature::create("Nope"), nullptr);
        EXPECT_TRUE(log.contains("Nope"));
    }
    // An armature made before its file is removed keeps working (the mini games unload their files
    // while their scene still runs for one more frame).
    Armature* a = make();
    a->getAnimation()->playWithIndex(0);
    // From here on the running armature has to hold its movement data and its picture itself,
    // because the two caches no longer list them.
    m.removeArmatureFileInfo("armature/box.json");
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("armature/box.plist");
    EXPECT_FALSE(m.hasArmature("BoxAni"));
    EXPECT_FALSE(m.isArmatureFileLoaded("armature/box.json"));
    EXPECT_EQ(Armature::create("BoxAni"), nullptr);
    frames(30);
    EXPECT_EQ(lines.back(), "30 COMPLETE closed");
    auto* rt = RenderTexture::create(16, 16);
    a->setPosition(8, 8);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(a);
    rt->end();
    RefPtr<Image> img(rt->newImage());
    img->release();
    EXPECT_EQ(img->getPixel(8, 8), Color4B(255, 0, 0, 255));
    // Removing again, or a file never added, does nothing; adding again brings the names back.
    m.removeArmatureFileInfo("armature/box.json");
    m.removeArmatureFileInfo("armature/other.json");
    m.addArmatureFileInfo("armature/box.json");
    EXPECT_TRUE(m.hasArmature("BoxAni"));
}

TEST_F(ArmatureTest, BadFilesGiveALogLineAndAddNothing) {
    // These are named strings because the table below keeps bare c_str() pointers, which stay
    // valid just as long as the strings live.
    std::string broken = writeFile("broken.json", "{ \"armatures\": [ { ");
    std::string noList = writeFile("nolist.json", "{ \"armature\": [] }");
    std::string noName = writeFile("noname.json", "{ \"armatures\": [ { \"parts\": [] } ] }");
    const char* cases[][2] = {
        {"armature/missing.json", "not found"},
        {broken.c_str(), "not valid JSON"},
        {noList.c_str(), "no \"armatures\" array"},
        {noName.c_str(), "has no name"},
    };
    auto& m = ArmatureDataManager::getInstance();
    // SetUp has already loaded the good file. Without this call BoxAni would be known and the last
    // check in the loop would fail.
    m.removeAll();
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        LogCapture log;
        m.addArmatureFileInfo(c[0]);
        EXPECT_TRUE(log.contains(c[0]));
        EXPECT_TRUE(log.contains(c[1]));
        EXPECT_FALSE(m.hasArmature("BoxAni"));
    }
}

TEST_F(ArmatureTest, APausedNodeHoldsItsMovement) {
    // The mini games pause the boxes of a wave with their movements and resume them later.
    Armature* a = make();
    a->getAnimation()->playWithIndex(1);
    frames(10);
    a->pause();
    frames(30);
    EXPECT_EQ(lines, (Lines{"1 START open"}));
    EXPECT_NEAR(a->getAnimation()->getCurrentTime(), 10.0 / 60, 1e-6);
    a->resume();
    // The 10 frames before the pause and these 5 make up one loop of 15, while the frame counter
    // also counts the paused ones: 10 + 30 + 5 = 45.
    frames(5);
    EXPECT_EQ(lines, (Lines{"1 START open", "45 LOOP_COMPLETE open"}));
}

TEST_F(ArmatureTest, TheCallbackMayPlayTheNextMovement) {
    Armature* a = make();
    // The new movement is started while the old one is still reporting its end, so the player must
    // not overwrite the new state once the callback returns. The id test keeps the completion of
    // shake from starting it over again.
    a->getAnimation()->setMovementEventCallFunc([this, a](Armature*, MovementEventType t, const std::string& id) {
        lines.push_back(formatString("%d %s %s", frameNo(), kindName(t), id.c_str()));
        if (t == MovementEventType::COMPLETE && id == "closed") a->getAnimation()->playWithIndex(2);
    });
    a->getAnimation()->playWithIndex(0);
    frames(100);
    // The next movement starts in the frame the first completes and counts its second from there.
    EXPECT_EQ(lines, (Lines{"1 START closed", "30 COMPLETE closed", "30 START shake", "90 COMPLETE shake"}));
}
