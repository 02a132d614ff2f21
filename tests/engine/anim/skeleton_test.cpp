/*
 * Plays small skeleton animations frame by frame and checks what the skeleton node reports, holds
 * and draws. A set of listeners writes starts, events and completions with their frame numbers
 * into a list of strings, which the timing tests compare with frames worked out at 60 to the
 * second. The expected lists rest on these timings: wave lasts 1 s, rise 0.5 s with its event at
 * 0.25 s, and stand 0.25 s with its event at 0.1 s. mark() restarts the frame count within a test.
 */
#include <memory>

#include "engine/anim/anim_fixture.h"

using namespace engine;
using anim_testing::AnimTest;
using testing_support::LogCapture;

namespace {

// Writes every listener call as "<frame> <kind> <track> <detail>".
struct Recorder {
    std::vector<std::string> lines;
    // The listeners keep this and s as plain pointers, so the recorder must outlive their calls. s
    // stores the listeners itself, and a counted reference to s in them would keep the node alive
    // for good. frame is copied into each, so the caller may pass a temporary.
    void attach(SkeletonAnimation* s, const std::function<int()>& frame) {
        s->setStartListener([this, s, frame](int track) {
            lines.push_back(formatString("%d start %d %s", frame(), track, s->getCurrentAnimationName(track).c_str()));
        });
        s->setCompleteListener([this, frame](int track, int loops) {
            lines.push_back(formatString("%d complete %d %d", frame(), track, loops));
        });
        s->setEventListener([this, frame](int track, const std::string& name) {
            lines.push_back(formatString("%d event %d %s", frame(), track, name.c_str()));
        });
    }
};

using Lines = std::vector<std::string>;

}  // namespace

class SkeletonTest : public AnimTest {
protected:
    // The listeners are attached before an animation is set, so no report is missed. The scene
    // holds the node, so the returned pointer can be used until the node is removed.
    SkeletonAnimation* make(float scale = 1.0f) {
        auto* s = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", "skeleton/flag.atlas", scale);
        scene->addChild(s);
        rec.attach(s, [this] { return frameNo(); });
        return s;
    }
    Recorder rec;
};

TEST_F(SkeletonTest, EventsAndCompletionComeAtTheirExactFrames) {
    SkeletonAnimation* s = make();
    ASSERT_TRUE(s->isLoaded());
    ASSERT_TRUE(s->setAnimation(0, "wave", false));
    // 30 frames more than wave needs, to show that nothing is reported after its end.
    frames(90);
    // 1 s at 60 frames a second: the event at 0.5 s in frame 30, the end in frame 60, nothing after.
    EXPECT_EQ(rec.lines, (Lines{"1 start 0 wave", "1 event 0 begin", "30 event 0 event", "60 event 0 end",
                                "60 complete 0 1"}));
    EXPECT_EQ(s->getCurrentAnimationName(0), "wave");
}

TEST_F(SkeletonTest, AnAnimationSetDuringAFrameCountsFromThatFrame) {
    // Set from a timer (after the updates of its frame) and from an action (before them): both count
    // their time from frame 12, where they were set; the start comes with the first update after.
    for (bool fromAction : {false, true}) {
        SCOPED_TRACE(fromAction ? "from an action" : "from a timer");
        rec.lines.clear();
        SkeletonAnimation* s = make();
        mark();
        auto start = [s](float) { s->setAnimation(0, "wave", false); };
        if (fromAction)
            s->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([start] { start(0); })));
        else
            s->scheduleOnce(start, 0.2f, "start");
        // 0.2 s is frame 12, and the event at 0.5 s comes 30 frames later, in frame 42. The end
        // would come in frame 72, so 45 frames leave it out.
        frames(45);
        // The timer runs after the skeleton's update of frame 12, so the start is reported in
        // frame 13; the event stays in frame 42 all the same.
        const char* first = fromAction ? "12" : "13";
        EXPECT_EQ(rec.lines, (Lines{std::string(first) + " start 0 wave", std::string(first) + " event 0 begin",
                                    "42 event 0 event"}));
        // Out of the scene it gets no more updates; otherwise its end would add lines to the next
        // round's list.
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, QueuedAnimationsTakeOverAtTheirTimes) {
    struct Case {
        const char* name;
        // Null leaves the track empty before the second animation is queued.
        const char* first;
        bool firstLoop;
        const char* second;
        bool secondLoop;
        // In seconds. In these cases it counts from the end of the first animation, or of its
        // first loop if it is looped, and on an empty track from the queuing.
        float delay;
        Lines expected;
    };
    // Frames are times multiplied by 60. In the second case rise ends in frame 30 and the delay of
    // 0.25 s adds 15, so stand starts in frame 45, ticks 6 frames later in 51 and completes its
    // first loop in 60.
    const Case cases[] = {
        {"once then looped, no delay", "rise", false, "stand", true, 0,
         {"1 start 0 rise", "15 event 0 hide", "30 complete 0 1", "30 start 0 stand", "36 event 0 tick",
          "45 complete 0 1", "51 event 0 tick", "60 complete 0 2"}},
        // The once-animation holds its last frame through the delay.
        {"once then looped after 0.25 s", "rise", false, "stand", true, 0.25f,
         {"1 start 0 rise", "15 event 0 hide", "30 complete 0 1", "45 start 0 stand", "51 event 0 tick",
          "60 complete 0 1"}},
        // A looped animation plays one loop before the queued one takes over.
        {"looped then once", "stand", true, "rise", false, 0,
         {"1 start 0 stand", "6 event 0 tick", "15 complete 0 1", "15 start 0 rise", "30 event 0 hide",
          "45 complete 0 1"}},
        {"looped then once after 0.25 s: the loop goes on meanwhile", "stand", true, "rise", false, 0.25f,
         {"1 start 0 stand", "6 event 0 tick", "15 complete 0 1", "21 event 0 tick", "30 complete 0 2",
          "30 start 0 rise", "45 event 0 hide", "60 complete 0 1"}},
        // Queued on an empty track: it waits for its delay.
        {"queued alone after 0.5 s", nullptr, false, "stand", false, 0.5f,
         {"30 start 0 stand", "36 event 0 tick", "45 complete 0 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.lines.clear();
        SkeletonAnimation* s = make();
        mark();
        if (c.first) {
            ASSERT_TRUE(s->setAnimation(0, c.first, c.firstLoop));
        }
        ASSERT_TRUE(s->addAnimation(0, c.second, c.secondLoop, c.delay));
        frames(60);
        EXPECT_EQ(rec.lines, c.expected);
        EXPECT_EQ(s->getCurrentAnimationName(0), c.second);
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, OneLongFrameReportsEverythingInTimeOrder) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "rise", false);
    s->addAnimation(0, "stand", true, 0);
    // One step of 1 s covers all of rise and two loops of stand: hide at 0.25 s, the change at
    // 0.5, tick at 0.6, loop end at 0.75, tick at 0.85, loop end at 1.0. All lines carry frame 1,
    // so their order is what counts.
    Director::getInstance().tick(1.0);
    EXPECT_EQ(rec.lines, (Lines{"1 start 0 rise", "1 event 0 hide", "1 complete 0 1", "1 start 0 stand",
                                "1 event 0 tick", "1 complete 0 1", "1 event 0 tick", "1 complete 0 2"}));
    // Track time runs from the start of stand, 1.0 - 0.5, and is not wrapped at the loop length of
    // 0.25 s.
    EXPECT_NEAR(s->getTrackTime(0), 0.5, 1e-6);
}

TEST_F(SkeletonTest, AOnceAnimationHoldsItsLastFrame) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "rise", false);
    frames(15);
    // After half of rise's 0.5 s the pole is half way to 10, and the cloth has just lost its
    // picture.
    EXPECT_NEAR(s->findPart("pole")->position.y, 5.0f, 1e-3f);
    EXPECT_EQ(s->findPart("cloth")->picture, "");
    frames(15);
    EXPECT_FLOAT_EQ(s->findPart("pole")->position.y, 10.0f);
    frames(60);
    EXPECT_FLOAT_EQ(s->findPart("pole")->position.y, 10.0f);
    EXPECT_EQ(s->getPartRegion("cloth"), "");
    EXPECT_EQ(rec.lines.back(), "30 complete 0 1");
    // A looped animation restarts its values at each loop instead.
    s->setAnimation(0, "stand", true);
    frames(14);
    // The scale grows from 1 towards 2 over the 15 frames of a loop, so frame 14 shows 1 + 14/15.
    EXPECT_NEAR(s->findPart("cloth")->scaleX, 1.0f + 14.0f / 15.0f, 1e-4f);
    frames(1);
    EXPECT_FLOAT_EQ(s->findPart("cloth")->scaleX, 1.0f);  // 0.25 s: the next loop's first frame
    EXPECT_FLOAT_EQ(s->findPart("pole")->position.y, 0.0f);  // back to the setup pose: stand keys no pole
}

TEST_F(SkeletonTest, TracksPlayTogether) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "rise", false);
    s->setAnimation(1, "stand", true);
    frames(30);
    EXPECT_FLOAT_EQ(s->findPart("pole")->position.y, 10.0f);
    // Where both tracks report in one frame, track 0 comes first: in frame 15 its hide event
    // precedes the loop end of track 1, though both fall at 0.25 s.
    EXPECT_EQ(rec.lines, (Lines{"1 start 0 rise", "1 start 1 stand", "6 event 1 tick", "15 event 0 hide",
                                "15 complete 1 1", "21 event 1 tick", "30 complete 0 1", "30 complete 1 2"}));
}

TEST_F(SkeletonTest, SkinsPickTheRegions) {
    SkeletonAnimation* s = make();
    // No skin has been set yet; the regions are already those of "default".
    EXPECT_EQ(s->getPartRegion("cloth"), "blue");
    EXPECT_EQ(s->getPartRegion("pole"), "red");
    EXPECT_TRUE(s->setSkin("alt"));
    EXPECT_EQ(s->getSkin(), "alt");
    EXPECT_EQ(s->getPartRegion("cloth"), "red");
    EXPECT_EQ(s->getPartRegion("pole"), "red");  // not in the skin: the attachment's own name
    EXPECT_TRUE(s->setSkin("default"));
    EXPECT_EQ(s->getPartRegion("cloth"), "blue");
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedAndChangeNothing) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "wave", false);
    frames(10);
    struct Case {
        const char* call;
        std::function<bool()> run;
    };
    // Each call fails for one reason, an unknown name or a negative track, and must log a single
    // line that names the skeleton's file.
    const Case cases[] = {
        {"setAnimation(0, \"nope\")", [s] { return s->setAnimation(0, "nope", true); }},
        {"addAnimation(0, \"nope\")", [s] { return s->addAnimation(0, "nope", true, 0); }},
        {"setAnimation(-1, \"wave\")", [s] { return s->setAnimation(-1, "wave", true); }},
        {"setSkin(\"nope\")", [s] { return s->setSkin("nope"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        LogCapture log;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("skeleton/flag.json"));
    }
    EXPECT_EQ(s->getSkin(), "");
    // 10 frames before the failing calls and 20 after them make 30, so a track time of 0.5 s shows
    // that wave was neither restarted nor replaced.
    frames(20);
    EXPECT_EQ(s->getCurrentAnimationName(0), "wave");
    EXPECT_NEAR(s->getTrackTime(0), 0.5, 1e-6);
    EXPECT_EQ(rec.lines.back(), "30 event 0 event");
}

TEST_F(SkeletonTest, BadFilesGiveALogLineAndAnEmptyNode) {
    std::string broken = writeFile("broken.json", "{ \"parts\": [ ");
    std::string array = writeFile("array.json", "[1, 2]");
    // The table points into broken and array, so these strings must live as long as it is read.
    const char* cases[][2] = {
        {"skeleton/missing.json", "not found"},
        {broken.c_str(), "not valid JSON"},
        {array.c_str(), "not a JSON object"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        LogCapture log;
        auto* s = SkeletonAnimation::createWithJsonFile(c[0], "skeleton/flag.atlas", 1.0f);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(log.contains(c[0]));
        EXPECT_TRUE(log.contains(c[1]));
        EXPECT_FALSE(s->isLoaded());
        EXPECT_TRUE(s->getParts().empty());
        EXPECT_EQ(s->getContentSize(), Size::ZERO);
        EXPECT_FALSE(s->setAnimation(0, "wave", true));
        EXPECT_FALSE(s->addAnimation(0, "wave", true, 0));
        // The empty node also goes through updates and drawing, where code that counts on parts
        // being there would break.
        scene->addChild(s);
        frames(3);
        auto* rt = RenderTexture::create(8, 8);
        rt->drawNode(s);
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, AMissingAtlasStillPlaysTheAnimations) {
    LogCapture log;
    auto* s = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", "skeleton/missing.atlas", 1.0f);
    EXPECT_TRUE(log.contains("skeleton/missing.atlas"));
    scene->addChild(s);
    rec.attach(s, [this] { return frameNo(); });
    s->setAnimation(0, "rise", false);
    frames(30);
    EXPECT_EQ(rec.lines.back(), "30 complete 0 1");
    auto* rt = RenderTexture::create(8, 8);
    rt->drawNode(s);
}

TEST_F(SkeletonTest, ListenersMayChangeTheSkeleton) {
    // Completion starts another animation on the same track.
    SkeletonAnimation* s = make();
    auto listen = [this, s](int track, int loops) {
        rec.lines.push_back(formatString("%d complete %d %d", frameNo(), track, loops));
        if (s->getCurrentAnimationName(0) == "rise") s->setAnimation(0, "stand", false);
    };
    // Takes the place of the recorder's completion listener, so each completion is written once.
    // The name check inside keeps the end of stand from starting it again.
    s->setCompleteListener(listen);
    s->setAnimation(0, "rise", false);
    frames(50);
    EXPECT_EQ(rec.lines, (Lines{"1 start 0 rise", "15 event 0 hide", "30 complete 0 1", "30 start 0 stand",
                                "36 event 0 tick", "45 complete 0 1"}));

    // An event removes the node: nothing more is reported and nothing breaks.
    rec.lines.clear();
    mark();
    RefPtr<SkeletonAnimation> t = make();  // read below, after its parent let it go
    // The listener gets a plain pointer, because a RefPtr stored in the node's own listener would
    // keep the node alive for good. It replaces the recorder's event listener, which is why the
    // list below has the bare event name.
    t->setEventListener([this, node = t.get()](int, const std::string& name) {
        rec.lines.push_back(name);
        node->removeFromParent();
    });
    t->setAnimation(0, "wave", true);
    frames(120);
    EXPECT_EQ(rec.lines, (Lines{"1 start 0 wave", "begin"}));
    EXPECT_EQ(t->getParent(), nullptr);
}

TEST_F(SkeletonTest, ScaleAndPicturesOnTheScreen) {
    SkeletonAnimation* s = make(2.0f);
    // Pole 8x8 with its pivot at the bottom centre, cloth 8x8 on top of it: 16 x 32 at scale 2, the
    // skeleton's origin (the pole's foot) at the node's position.
    EXPECT_EQ(s->getContentSize(), Size(16, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0));
    s->setPosition(16, 4);
    auto colorAt = [s](int x, int y) {
        auto* rt = RenderTexture::create(32, 64);
        rt->beginWithClear(0, 0, 0, 0);
        rt->drawNode(s);
        rt->end();
        // newImage() hands over a reference and RefPtr takes one of its own, so the first is
        // released to leave RefPtr as the owner.
        RefPtr<Image> img(rt->newImage());
        img->release();
        return img->getPixel(x, 64 - 1 - y);  // rows from the top
    };
    // With the foot at (16, 4) the pole covers x 8 to 24 and y 4 to 20, and the cloth y 20 to 36;
    // x = 2 lies beside both.
    EXPECT_EQ(colorAt(16, 12), Color4B(255, 0, 0, 255));  // pole
    EXPECT_EQ(colorAt(16, 28), Color4B(0, 0, 255, 255));  // cloth, default skin
    EXPECT_EQ(colorAt(2, 12).a, 0);
    s->setOpacity(0);
    EXPECT_EQ(colorAt(16, 12).a, 0);
    s->setOpacity(255);
    s->setSkin("alt");
    EXPECT_EQ(colorAt(16, 28), Color4B(255, 0, 0, 255));
    s->setAnimation(0, "rise", false);
    frames(30);
    // Raised by 10 units times the scale; the cloth is hidden.
    EXPECT_EQ(colorAt(16, 30), Color4B(255, 0, 0, 255));
    // Raised by 20, the pole covers y 24 to 40 and the cloth would cover y 40 to 56, so 48 tests
    // the hidden cloth and 12 the spot the pole has left.
    EXPECT_EQ(colorAt(16, 48).a, 0);
    EXPECT_EQ(colorAt(16, 12).a, 0);
}

TEST_F(SkeletonTest, ItWaitsWhileItsSceneIsCovered) {
    // The mini games push a scene over the game's: its skeletons wait and go on afterwards.
    SkeletonAnimation* s = make();
    s->setAnimation(0, "wave", false);
    frames(20);
    Director::getInstance().pushScene(Scene::create());
    frames(100);
    // Still the 20 frames from before the push: the 100 covered frames do not count.
    EXPECT_NEAR(s->getTrackTime(0), 20.0 / 60, 1e-6);
    Director::getInstance().popScene();
    frames(1);  // the pop takes effect
    // The frame of the pop counts for the skeleton, so 20 + 1 + 39 makes the 60 frames of wave.
    // The frame number is 160 because it includes the 100 covered ones.
    frames(39);
    EXPECT_EQ(rec.lines.back(), "160 complete 0 1");
    // Removed with clean-up and added again, it goes on as well.
    s->setAnimation(0, "wave", false);
    RefPtr<SkeletonAnimation> keep(s);
    s->removeFromParent();
    frames(10);
    scene->addChild(s);
    // From frame 160, 10 frames outside the scene and a full 60 inside it give 230.
    frames(60);
    EXPECT_EQ(rec.lines.back(), "230 complete 0 1");
}

TEST_F(SkeletonTest, AtlasProblemsAreLogged) {
    std::vector<uint8_t> png = FileUtils::getInstance().getDataFromFile("skeleton/flag.png");
    ASSERT_FALSE(png.empty());
    writeFile("flag.png", std::string(png.begin(), png.end()));
    struct Case {
        const char* atlas;
        const char* logged;
    };
    // In turn: three numbers instead of four, a width of 0, a right edge at 12 + 8 = 20 where the
    // picture ends at 16, no regions, and a picture that does not exist.
    const Case cases[] = {
        {R"({ "image": "flag.png", "regions": { "red": [0, 0, 8] } })", "region \"red\" should be [x, y, w, h]"},
        {R"({ "image": "flag.png", "regions": { "red": [0, 0, 0, 8] } })", "region \"red\" should be"},
        {R"({ "image": "flag.png", "regions": { "red": [12, 0, 8, 8] } })", "reaches outside its 16x8 picture"},
        {R"({ "image": "flag.png" })", "no \"regions\" object"},
        {R"({ "image": "none.png", "regions": { "red": [0, 0, 8, 8] } })", "none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        std::string atlas = writeFile("flag.atlas", c.atlas);
        LogCapture log;
        auto* s = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", atlas, 1.0f);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(s->setAnimation(0, "wave", false));  // the animations play whatever the pictures
        auto* rt = RenderTexture::create(8, 8);
        rt->drawNode(s);
    }
}

TEST_F(SkeletonTest, AnAnimationQueuedLateCountsFromTheFrameItWasQueued) {
    // Queued behind a once-animation that has long ended, from an action (before the skeleton's update
    // in that frame) and from a timer (after it): both start counting in the next frame.
    for (bool fromAction : {false, true}) {
        SCOPED_TRACE(fromAction ? "from an action" : "from a timer");
        rec.lines.clear();
        SkeletonAnimation* s = make();
        mark();
        s->setAnimation(0, "rise", false);
        auto queue = [s](float) { s->addAnimation(0, "stand", false, 0); };
        if (fromAction)
            s->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([queue] { queue(0); })));
        else
            s->scheduleOnce(queue, 1.0f, "queue");
        frames(80);
        // Queued in frame 60 both ways. The timer's start line comes one frame later, but the tick
        // at 60 + 6 and the end at 60 + 15 agree: time counts from the queuing, not from the end
        // of rise in frame 30.
        const char* start = fromAction ? "60 start 0 stand" : "61 start 0 stand";
        EXPECT_EQ(rec.lines, (Lines{"1 start 0 rise", "15 event 0 hide", "30 complete 0 1", start, "66 event 0 tick",
                                    "75 complete 0 1"}));
        s->removeFromParent();
    }
}
