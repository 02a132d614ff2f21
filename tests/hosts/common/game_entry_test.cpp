/*
 * Plays the part of a host towards the game entry and checks how the engine responds. Both tests
 * launch the game and run one frame so that a scene is up. One then compares frame count, clock,
 * rotation and save file around a stay in the background; the other calls in from a second thread
 * and records when, and on which thread, the notifications arrive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "demo_scene.h"
#include "engine/engine.h"
#include "framework/AppDelegate.h"
#include "game_entry.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using GameEntryTest = EngineTest;

TEST_F(GameEntryTest, LaunchRunsTheFirstSceneAndTheBackgroundStopsTheFrameLoop) {
    // The factory is static state shared by the whole test program, so the old one is kept here
    // and put back at the end.
    AppDelegate::SceneFactory before = AppDelegate::getFirstSceneFactory();
    AppDelegate::setFirstSceneFactory(hosts::createDemoScene);
    hosts::GameEntry& game = hosts::gameEntry();
    game.launch();
    frames(1);
    std::string saved;
    FileUtils::readFile(KeyValueStore::getInstance().path(), saved);
    EXPECT_FALSE(saved.empty());
    Scene* first = Director::getInstance().getRunningScene();
    ASSERT_NE(first, nullptr);
    Node* spinner = first->findByName("Img_Spinner");
    ASSERT_NE(spinner, nullptr);

    game.enterBackground();
    uint64_t framesBefore = Director::getInstance().getTotalFrames();
    double clockBefore = Clock::now();
    float angle = spinner->getRotation();
    frames(30);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), framesBefore);
    EXPECT_EQ(Clock::now(), clockBefore);
    EXPECT_EQ(spinner->getRotation(), angle);

    game.enterForeground();
    frames(30);
    // Frames asked for in the background are not made up later: 30 more give framesBefore + 30,
    // not + 60.
    EXPECT_EQ(Director::getInstance().getTotalFrames(), framesBefore + 30);
    EXPECT_NE(spinner->getRotation(), angle);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first);
    // Nothing saved changed.
    std::string after;
    FileUtils::readFile(KeyValueStore::getInstance().path(), after);
    EXPECT_EQ(after, saved);
    AppDelegate::setFirstSceneFactory(before);
}

TEST_F(GameEntryTest, NativeCallbacksFromAnotherThreadArriveOnTheGameThreadAtTheNextFrame) {
    hosts::GameEntry& game = hosts::gameEntry();
    game.launch();
    frames(1);
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    int amount = 0;
    auto& nc = NotificationCenter::getInstance();
    nc.addObserver(this, "ENotify_Finish_WatchVideo", [&](Ref*) {
        seen.push_back("watched");
        threads.push_back(std::this_thread::get_id());
    });
    nc.addObserver(this, "ENotify_OfferWall_Reward", [&](Ref* payload) {
        seen.push_back("gift");
        threads.push_back(std::this_thread::get_id());
        if (auto* i = dynamic_cast<Integer*>(payload)) amount = i->getValue();
    });
    std::thread host([&game] {
        game.finishWatchView();
        game.finishGift(25);
    });
    host.join();
    // Both calls have returned by now, yet nothing was delivered: they wait for the next frame.
    EXPECT_TRUE(seen.empty());
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"watched", "gift"}));
    EXPECT_EQ(amount, 25);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    // The observers hold references to this test's locals and must go before those do.
    nc.removeAllObservers(this);
}

}  // namespace
