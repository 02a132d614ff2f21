// A scene with sprites, text, a particle system and a skeleton, played for a second from the same
// seed, gives the same PNG file byte for byte on every run.
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "render_support.h"

using namespace engine;

namespace {

// Plays one busy scene twice in the same process and compares the two saved PNG files as raw
// bytes. The fixture points file lookup at the resource folders, and playAndShoot builds the scene
// from scratch, advances the director and returns the file's contents. The runs share the
// process-wide director and random generator, so each run must reset both before it creates a
// node.
class SamePngTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto& files = FileUtils::getInstance();
        files.setResourceRoot(DUSTERKIN_RES_DIR);
        files.addSearchPath("res");
        files.addSearchPath("tests/engine/anim/files");
    }

    std::string playAndShoot(const std::string& name) {
        Director::getInstance().reset();
        seedRandom(1);
        Scene* scene = startScene();
        scene->addChild(LayerColor::create(Color4B(40, 90, 140, 255)));
        Image soft = rendertest::picture(24, 24, [](int x, int y) {
            // Alpha wraps at 256: 15 * 17 gives 255, but 16 * 16 gives 0, so the picture has hard
            // jumps in transparency as well as smooth ramps.
            return Color4B((uint8_t)(x * 10), 200, (uint8_t)(y * 10), (uint8_t)(x * y % 256));
        });
        Texture* tex = rendertest::texture(soft);
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(tex);
            s->setPosition(60.0f + i * 45, 300.0f + (i % 3) * 70);
            s->setScale(1.0f + i * 0.2f);
            s->runAction(RepeatForever::create(RotateBy::create(1.3f, 90.0f + i * 7)));
            scene->addChild(s);
        }
        Label* l = Label::createWithTTF("Same every time", "fonts/ARLRDBD.TTF", 40);
        l->enableOutline(Color4B(0, 0, 0, 255), 2);
        l->setPosition(320, 800);
        scene->addChild(l);
        ParticleSystem* p = ParticleSystem::create("effect/effect_qingjieye.plist");
        p->setPosition(320, 500);
        scene->addChild(p, 5);
        SkeletonAnimation* sk = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", "skeleton/flag.atlas", 1.5f);
        sk->setPosition(400, 150);
        scene->addChild(sk, 6);
        if (sk->hasAnimation("wave")) sk->setAnimation(0, "wave", true);
        Director::getInstance().advance(1.0);
        const std::string path = _tmp + "/" + name;
        EXPECT_TRUE(saveScreenshot(path));
        std::string bytes;
        // A failed read leaves nothing to compare, which the size check in the test catches before
        // two empty strings could pass as equal.
        FileUtils::readFile(path, bytes);
        return bytes;
    }
};

TEST_F(SamePngTest, SceneGivesTheSameFileEveryRun) {
    testing_support::LogCapture log;
    const std::string a = playAndShoot("a.png"), b = playAndShoot("b.png");
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    ASSERT_GT(a.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure doesn't print two binary files.
    EXPECT_TRUE(a == b) << "the two screenshots differ";
}

}  // namespace
