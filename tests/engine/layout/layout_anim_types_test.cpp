/*
 * Builds one layout file holding a particle system, two skeletons and two armatures, and checks
 * that each entry becomes the matching engine node with its keys applied. The tree is then added
 * to the scene and run for 60 frames to show that the nodes really animate.
 */
#include "engine/anim/anim_fixture.h"
#include "engine/layout.h"

using namespace engine;
using anim_testing::AnimTest;
using testing_support::LogCapture;

TEST_F(AnimTest, LayoutFilesMakeParticlesSkeletonsAndArmatures) {
    // The layout refers to an armature by name alone, so its frames and data have to be in the
    // caches before createNode runs; otherwise "BoxAni" would end up as a plain node like "Gone".
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("armature/box.plist");
    ArmatureDataManager::getInstance().addArmatureFileInfo("armature/box.json");
    std::string file = writeFile("UI_Test.csb", R"({
      "root": { "type": "Node", "name": "Root", "children": [
        { "type": "Particle", "name": "Particle_Sun", "particle": "particle/endless.plist", "pos": [10, 20] },
        { "type": "Skeleton", "name": "Girl", "skeleton": "skeleton/flag.json", "atlas": "skeleton/flag.atlas",
          "skeletonScale": 2, "animation": "stand" },
        { "type": "Skeleton", "name": "Still", "skeleton": "skeleton/flag.json", "atlas": "skeleton/flag.atlas" },
        { "type": "Armature", "name": "Box", "armature": "BoxAni", "pos": [5, 5] },
        { "type": "Armature", "name": "Gone", "armature": "NoSuchArmature" }
      ] } })");
    LogCapture log;
    Node* root = LayoutReader::createNode(file);
    scene->addChild(root);

    auto* particle = root->findByName<ParticleSystem>("Particle_Sun");
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->isLoaded());
    EXPECT_EQ(particle->getPosition(), Vec2(10, 20));
    EXPECT_FALSE(particle->isAutoRemoveOnFinish());

    auto* girl = root->findByName<SkeletonAnimation>("Girl");
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getContentSize(), Size(16, 32));
    EXPECT_EQ(girl->getCurrentAnimationName(0), "stand");
    auto* still = root->findByName<SkeletonAnimation>("Still");
    ASSERT_NE(still, nullptr);
    // Without an "animation" key nothing is started, so track 0 has no name.
    EXPECT_EQ(still->getCurrentAnimationName(0), "");

    auto* box = root->findByName<Armature>("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getArmatureName(), "BoxAni");
    // An armature that cannot be made leaves a plain node the game still finds.
    Node* gone = root->findByName("Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(dynamic_cast<Armature*>(gone), nullptr);
    EXPECT_TRUE(log.contains("NoSuchArmature"));

    // The nodes are already in the scene, so these frames advance them; the skeleton's track must
    // reach 1.0 second.
    frames(60);
    EXPECT_EQ(particle->getParticleCount(), 10u);
    EXPECT_NEAR(girl->getTrackTime(0), 1.0, 1e-6);  // looped by default
}
