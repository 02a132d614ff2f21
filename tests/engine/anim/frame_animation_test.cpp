/*
 * Runs frame animations on a sprite and reads back, engine frame by engine frame, which of two
 * pictures it shows. The picture is told by the x origin of the texture rectangle, so no drawing
 * is needed. The other tests cover durations, missing names, targets that are no sprites, and the
 * cache that holds animations by name.
 */
#include "engine/anim/anim_fixture.h"

using namespace engine;
using anim_testing::AnimTest;
using testing_support::LogCapture;

class FrameAnimationTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("armature/box.plist");
        sprite = Sprite::createWithSpriteFrameName("box_closed.png");
        scene->addChild(sprite);
    }
    // 0 for box_closed.png, 1 for box_open.png (their rectangles sit side by side).
    int shown() const { return sprite->getTextureRect().origin.x == 0 ? 0 : 1; }
    // One loop lasts 2 * delay, so 0.1 gives 12 engine frames. The caller gets no reference of its
    // own: an animation needed after the next frame must be held by an action, the cache or a
    // RefPtr.
    Animation* twoFrames(float delay, unsigned loops = 1) {
        return Animation::createWithSpriteFrameNames({"box_closed.png", "box_open.png"}, delay, loops);
    }
    Sprite* sprite = nullptr;
};

TEST_F(FrameAnimationTest, FramesChangeAtTheirTimes) {
    struct Case {
        const char* name;
        unsigned loops;
        bool forever;
        std::vector<int> expected;  // frame shown after each of 26 frames, 1/60 s each
    };
    // 0.1 s a frame: 6 frames of the clock each.
    const Case cases[] = {
        {"once", 1, false, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"twice", 2, false, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"forever", 1, true, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setSpriteFrame("box_closed.png");
        Animate* a = Animate::create(twoFrames(0.1f, c.loops));
        // The cast is needed because the two branches of ?: have unrelated pointer types, and the
        // compiler does not look for their common base by itself.
        sprite->runAction(c.forever ? static_cast<Action*>(RepeatForever::create(a)) : a);
        std::vector<int> seen;
        for (int i = 0; i < 26; ++i) {
            // A picture changes in the very frame that reaches its time. 6 / 60 = 0.1 s, so the
            // sixth entry is already 1, and the twelfth is 0 again when another loop follows.
            frames(1);
            seen.push_back(shown());
        }
        EXPECT_EQ(seen, c.expected);
        sprite->stopAllActions();
    }
}

TEST_F(FrameAnimationTest, DurationAndOriginalFrame) {
    Animation* anim = twoFrames(0.1f, 3);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
    EXPECT_FLOAT_EQ(Animate::create(anim)->getDuration(), 0.6f);
    sprite->setSpriteFrame("box_open.png");
    anim->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(anim));
    frames(3);
    // The sprite started on the open box, so 0 shows that the animation has taken over.
    EXPECT_EQ(shown(), 0);
    // 43 frames in all, past the 36 that 0.6 s take, so the action has ended and been dropped.
    frames(40);
    EXPECT_EQ(shown(), 1);  // the sprite's own frame again
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameAnimationTest, MissingFramesAndOtherTargetsAreLogged) {
    {
        LogCapture log;
        Animation* anim = Animation::createWithSpriteFrameNames({"box_closed.png", "nope.png"}, 0.1f);
        // An unknown name is left out of the list and leaves no empty frame behind.
        EXPECT_EQ(anim->getFrameCount(), 1u);
        EXPECT_TRUE(log.contains("nope.png"));
    }
    {
        LogCapture log;
        Node* plain = Node::create();
        scene->addChild(plain);
        plain->runAction(Animate::create(twoFrames(0.1f)));
        frames(20);
        EXPECT_TRUE(log.contains("not a sprite"));
    }
    // No frames at all: the sprite keeps its picture.
    sprite->runAction(Animate::create(Animation::create()));
    frames(2);
    EXPECT_EQ(shown(), 0);
}

TEST_F(FrameAnimationTest, TheCacheKeepsAnimationsByName) {
    auto& cache = AnimationCache::getInstance();
    Animation* a = twoFrames(0.1f);
    RefPtr<Animation> b = twoFrames(0.2f);  // outlives the frame below without the cache's help
    cache.addAnimation(a, "ANI_ZENGYI");
    frames(1);  // the pool drains: the cache holds its own reference
    EXPECT_EQ(cache.getAnimation("ANI_ZENGYI"), a);
    EXPECT_FLOAT_EQ(cache.getAnimation("ANI_ZENGYI")->getDelayPerUnit(), 0.1f);
    // Adding under a name in use replaces the entry. The cache held the last known reference to
    // the first animation, so that pointer must not be followed any more.
    cache.addAnimation(b.get(), "ANI_ZENGYI");
    EXPECT_EQ(cache.getAnimation("ANI_ZENGYI"), b.get());
    EXPECT_EQ(cache.getAnimation("ANI_JIANYI"), nullptr);
    cache.removeAnimation("ANI_ZENGYI");
    EXPECT_EQ(cache.getAnimation("ANI_ZENGYI"), nullptr);
}
