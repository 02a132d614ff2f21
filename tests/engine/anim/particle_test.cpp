/*
 * Checks particle systems loaded from plist files, stepping the scene frame by frame at 60 frames
 * a second and reading back particles, log lines or pixels. Most tests get their system from a
 * fixture helper that loads it and hangs it in the running scene. Frame counts are taken from the
 * last mark(), so a test marks the moment it measures from. Seeds are set before a system is made,
 * since making one already takes a random draw.
 */
#include "engine/anim/anim_fixture.h"

using namespace engine;
using anim_testing::AnimTest;
using testing_support::LogCapture;

class ParticleTest : public AnimTest {
protected:
    // The scene holds the system through addChild. With autoRemove a system can drop out of the
    // scene during frames(), so a caller that reads it afterwards wraps the result in a RefPtr.
    ParticleSystem* make(const std::string& file, bool autoRemove) {
        ParticleSystem* p = ParticleSystem::create(file);
        p->setAutoRemoveOnFinish(autoRemove);
        p->setPosition(320, 480);
        scene->addChild(p);
        return p;
    }
    // Frame (counted from mark()) in which the system left its parent, -1 when it has not.
    int runUntilRemoved(ParticleSystem* p, int maxFrames, size_t* countBefore = nullptr) {
        // Keeps the system alive through the frame in which it leaves its parent; otherwise the
        // getParent() call after it could read a freed object.
        RefPtr<ParticleSystem> keep(p);
        for (int i = 0; i < maxFrames; ++i) {
            // Read before the frame runs, so on return it holds the count from just before the
            // removing frame.
            if (countBefore) *countBefore = p->getParticleCount();
            frames(1);
            if (!p->getParent()) return frameNo();
        }
        return -1;
    }
};

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    // Plays 20 frames, a third of a second, and flattens five values of each live particle into
    // one list that can be compared whole.
    auto run = [this](uint32_t seed) {
        seedRandom(seed);
        ParticleSystem* p = make("particle/burst.plist", false);
        frames(20);
        std::vector<float> out;
        for (const auto& q : p->getParticles()) {
            out.insert(out.end(), {q.pos.x, q.pos.y, q.size, q.life, q.color.a});
        }
        // Each run starts with no system left over from the one before.
        p->removeFromParent();
        return out;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    // Two runs that emitted nothing would also compare equal, so the list must hold something; the
    // other seed then shows that the values do depend on it.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, TheGamesRandomDrawsDoNotDependOnTheParticles) {
    // One draw when a system is made, however long it then runs.
    auto nextDraw = [this](int framesRun) {
        seedRandom(11);
        ParticleSystem* p = make("particle/burst.plist", false);
        frames(framesRun);
        int draw = randomInt();
        p->removeFromParent();
        return draw;
    };
    // 40 frames outlast the burst's 30 frames of emission, while 0 frames emit nothing, yet the
    // next draw has to be the same.
    const int after = nextDraw(40);
    EXPECT_EQ(nextDraw(0), after);
    // With no system at all, one discarded draw stands for the one taken at creation, so the
    // second draw after the seed is the expected value.
    seedRandom(11);
    randomInt();
    EXPECT_EQ(randomInt(), after);
}

TEST_F(ParticleTest, AFiniteSystemRemovesItselfOnceItsLastParticleIsGone) {
    RefPtr<ParticleSystem> p = make("particle/burst.plist", true);  // still read once it is gone
    mark();
    frames(29);
    EXPECT_TRUE(p->isActive());
    frames(1);  // 0.5 s: emission ends, the particles live on
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    size_t before = 0;
    // The count goes on from the 30 frames already run, so 60 more reach frame 90, past the latest
    // end at 1.25 s * 60 = frame 75.
    int removedAt = runUntilRemoved(p.get(), 60, &before);
    // Lives are 0.25 to 0.75 s, so the last particle goes between 0.5 s and 1.25 s.
    EXPECT_GT(removedAt, 30);
    EXPECT_LE(removedAt, 75);
    EXPECT_GT(before, 0u);  // it went in the frame its last particle died
    EXPECT_EQ(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStays) {
    ParticleSystem* p = make("particle/burst.plist", false);
    // 1.5 s, longer than the 1.25 s in which the last particle must have died.
    frames(90);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), scene);
    // A reset starts it again.
    p->resetSystem();
    frames(5);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, AnEndlessSystemRunsUntilStopped) {
    ParticleSystem* p = make("particle/endless.plist", true);
    EXPECT_FLOAT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
    frames(600);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParent(), scene);
    // 10 a second living 1 s each.
    EXPECT_EQ(p->getParticleCount(), 10u);
    p->stopSystem();
    mark();
    // The youngest particle was emitted just before the stop and lives 1 s, so the system goes
    // after exactly 60 frames.
    EXPECT_EQ(runUntilRemoved(p, 120), 60);
}

TEST_F(ParticleTest, PositionTypesDecideWhereParticlesStay) {
    struct Case {
        ParticleSystem::PositionType type;
        const char* name;
        float firstX;  // where the first particle is, in its own space, after the emitter moved
    };
    // The parent stands at x 10 and the emitter at x 90 when the first particle appears: 10 + 90 =
    // 100 in world space, 90 in the parent's space and 0 in the emitter's own.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, "free: world space, left behind", 100},
        {ParticleSystem::PositionType::RELATIVE, "relative: the parent's space", 90},
        {ParticleSystem::PositionType::GROUPED, "grouped: the emitter's space", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(10, 0);
        scene->addChild(parent);
        ParticleSystem* p = ParticleSystem::create("particle/endless.plist");  // speed 0, no spread
        p->setPositionType(c.type);
        p->setPosition(90, 50);
        parent->addChild(p);
        // One particle is due every 6 frames. Stopping at 7 and then at 13 is one frame past the
        // first and the second, so rounding in the emission time cannot change the counts.
        frames(7);  // one particle (10 a second)
        ASSERT_EQ(p->getParticleCount(), 1u);
        p->setPosition(190, 50);
        frames(6);
        ASSERT_EQ(p->getParticleCount(), 2u);
        // The particle has no speed, so its stored position may not change when the emitter moves
        // from 90 to 190; in the grouped case it stays 0 because it is relative to the emitter.
        EXPECT_FLOAT_EQ(p->getParticles()[0].pos.x, c.firstX);
        parent->removeFromParent();
    }
}

TEST_F(ParticleTest, BadFilesGiveALogLineAndAnEmptySystem) {
    std::string broken = writeFile("broken.plist", "{ \"duration\": ");
    std::string array = writeFile("array.plist", "[]");
    const char* cases[][2] = {
        {"particle/missing.plist", "not found"},
        {broken.c_str(), "not valid JSON"},
        {array.c_str(), "not a JSON object"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        LogCapture log;
        ParticleSystem* kept = make(c[0], false);
        // The same bad file in both modes: an empty system counts as finished at once, so this one
        // leaves the scene within the two frames below while the other stays.
        RefPtr<ParticleSystem> removed = make(c[0], true);  // read after it removed itself
        EXPECT_TRUE(log.contains(c[0]));
        EXPECT_TRUE(log.contains(c[1]));
        EXPECT_FALSE(kept->isLoaded());
        EXPECT_TRUE(kept->isFinished());
        frames(2);
        EXPECT_EQ(kept->getParent(), scene);
        EXPECT_EQ(kept->getParticleCount(), 0u);
        EXPECT_EQ(removed->getParent(), nullptr);
        kept->removeFromParent();
    }
    {
        // Far too many particles or a deeply nested file: logged, no harm done.
        std::string huge = writeFile("huge.plist", R"({ "maxParticles": 2000000000, "emissionRate": 1e30 })");
        // 100000 nested arrays are enough to exhaust the stack of a parser that recurses without a
        // limit.
        std::string deep = writeFile("deep.plist", std::string(100000, '[') + std::string(100000, ']'));
        LogCapture log;
        ParticleSystem* h = make(huge, true);
        RefPtr<ParticleSystem> d = make(deep, true);
        EXPECT_TRUE(log.contains("\"maxParticles\""));
        EXPECT_TRUE(log.contains("deep.plist"));
        // The two billion asked for are cut to 10000, and the huge emission rate fills all of them
        // in the first frame.
        EXPECT_EQ(h->getTotalParticles(), 10000);
        frames(1);
        EXPECT_EQ(h->getParticleCount(), 10000u);
        EXPECT_EQ(d->getParent(), nullptr);
        h->removeFromParent();
    }
    // A value of the wrong type is logged and takes its default.
    std::string wrong = writeFile("wrong.plist", "{ \"life\": \"long\", \"maxParticles\": 3 }");
    LogCapture log;
    ParticleSystem* p = make(wrong, false);
    EXPECT_TRUE(log.contains("\"life\""));
    EXPECT_TRUE(p->isLoaded());
    frames(60);
    // One bad value does not discard the rest of the file: maxParticles is still read and holds
    // the count at 3.
    EXPECT_EQ(p->getParticleCount(), 3u);
}

// Blend factors are 32-bit codes: a pair of them is taken as it is, one beyond them (whose conversion
// used to be undefined) is logged and the system blends normally.
TEST_F(ParticleTest, BlendFactorsBeyondTheirCodesAreLoggedAndBlendNormally) {
    // Codes must lie between 0 and 4294967295. 16777216 fits and is kept without a log line; 1e20
    // and 9E22 are too large and -1 is below zero, and one such factor replaces the whole pair.
    const struct {
        const char* blend;
        BlendFunc expected;
        bool logged;
    } cases[] = {
        {"[1, 771]", BlendFunc{1, 771}, false},
        {"[16777216, 0]", BlendFunc{16777216u, 0}, false},
        {"[1e20, 1]", BlendFunc::ALPHA_PREMULTIPLIED, true},
        {"[1, 9E22]", BlendFunc::ALPHA_PREMULTIPLIED, true},
        {"[-1, 1]", BlendFunc::ALPHA_PREMULTIPLIED, true},
    };
    // Numbers the files, so each case is read from a path of its own.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        const std::string file = writeFile("blend" + std::to_string(++n) + ".plist", std::string("{ \"maxParticles\": 2, \"blend\": ") + c.blend + " }");
        LogCapture log;
        ParticleSystem* p = make(file, false);
        EXPECT_TRUE(p->isLoaded());
        EXPECT_TRUE(p->getBlendFunc() == c.expected)
            << p->getBlendFunc().src << ", " << p->getBlendFunc().dst;
        EXPECT_EQ(log.contains("\"blend\""), c.logged);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, ABatchHoldsParticleSystems) {
    ParticleSystem* textured = ParticleSystem::create("particle/endless.plist");
    ASSERT_NE(textured->getTexture(), nullptr);
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(textured->getTexture(), 500);
    EXPECT_EQ(batch->getCapacity(), 500);
    scene->addChild(batch, 10);
    batch->addChild(textured);
    {
        LogCapture log;
        // A sprite is logged and refused, whereas the burst below is logged for its texture but
        // still added; that is why the count after three addChild calls is 2.
        batch->addChild(Sprite::create());
        EXPECT_TRUE(log.contains("only particle systems"));
    }
    {
        LogCapture log;
        ParticleSystem* discs = ParticleSystem::create("particle/burst.plist");
        discs->setAutoRemoveOnFinish(true);
        batch->addChild(discs);
        EXPECT_TRUE(log.contains("another texture"));
    }
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    // 1.5 s is past the burst's last possible particle at 1.25 s, while the endless system goes on
    // emitting.
    frames(90);
    EXPECT_EQ(batch->getChildrenCount(), 1u);  // the burst removed itself from the batch
    EXPECT_GT(textured->getParticleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesAreDrawn) {
    // Discs of the burst and pictures of the endless system both reach the pixels.
    for (const char* file : {"particle/burst.plist", "particle/endless.plist"}) {
        SCOPED_TRACE(file);
        ParticleSystem* p = make(file, false);
        p->setPositionType(ParticleSystem::PositionType::GROUPED);
        // make() placed the system at (320, 480), far outside the 64 by 64 target, so it moves to
        // the middle.
        p->setPosition(32, 32);
        frames(12);
        auto* rt = RenderTexture::create(64, 64);
        rt->beginWithClear(0, 0, 0, 0);
        rt->drawNode(p);
        rt->end();
        std::vector<uint8_t> px;
        rt->readPixels(px);
        size_t covered = 0;
        // Looks at the alpha byte of each pixel; the target was cleared to transparent, so a value
        // other than 0 was drawn.
        for (size_t i = 3; i < px.size(); i += 4) covered += px[i] != 0;
        EXPECT_GT(covered, 10u);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, AnAnimatedSceneGivesTheSamePixelsOnEveryRun) {
    auto run = [this] {
        Director& d = Director::getInstance();
        // Each run starts from a reset Director and a fixed seed, so nothing from the fixture's
        // scene or the run before can reach the pixels.
        d.reset();
        seedRandom(5);
        Renderer renderer(160, 240, 0.25f, 0.25f);
        d.setRenderer(&renderer);
        Scene* s = Scene::create();
        d.runWithScene(s);
        d.tick(1.0 / 60);
        auto* sk = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", "skeleton/flag.atlas", 6.0f);
        sk->setPosition(200, 300);
        sk->setAnimation(0, "wave", true);
        s->addChild(sk);
        ParticleSystem* p = ParticleSystem::create("particle/burst.plist");
        p->setPosition(400, 500);
        s->addChild(p);
        // 0.4 s falls within the burst's 0.5 s of emission, so live particles are in the picture.
        d.advance(0.4);
        // The pixels are copied out because the renderer is local to the run. The Director is
        // given a null renderer before the return for the same reason: it would otherwise keep a
        // pointer to a destroyed object.
        std::vector<uint8_t> px(renderer.getPixels(), renderer.getPixels() + renderer.getPitch() * renderer.getHeight());
        d.setRenderer(nullptr);
        d.reset();
        return px;
    };
    std::vector<uint8_t> a = run(), b = run();
    ASSERT_EQ(a.size(), 160u * 240 * 4);
    EXPECT_EQ(a, b);
    size_t lit = 0;
    // Counts pixels with some colour and ignores alpha, so that two equal but black pictures do
    // not pass.
    for (size_t i = 0; i < a.size(); i += 4) lit += (a[i] | a[i + 1] | a[i + 2]) != 0;
    EXPECT_GT(lit, 50u);
    scene = startScene();  // for the fixture's tear-down
}
