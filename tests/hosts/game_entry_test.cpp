/*
 * Launches the game with the first scene already configured and checks two promises of the game
 * entry: in the background the frame loop stands still, and callbacks made on another thread wait
 * for the next frame. A log capture and two observers show both that nothing arrives early and
 * that the order of the calls is kept.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "game_entry.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

using GameEntryTest = EngineTest;

TEST_F(GameEntryTest, LaunchRunsTheFirstSceneAndTheBackgroundStopsTheFrameLoop) {
    hosts::GameEntry& game = hosts::gameEntry();
    game.launch();
    frames(1);
    Scene* first = Director::getInstance().getRunningScene();
    ASSERT_NE(first, nullptr);
    Node* spinner = first->findByName("Img_Spinner");
    ASSERT_NE(spinner, nullptr);

    game.enterBackground();
    uint64_t framesBefore = Director::getInstance().getTotalFrames();
    double clockBefore = Clock::now();
    float angle = spinner->getRotation();
    frames(30);
    // Count, clock and angle are compared exactly: a single frame let through by the 30 requests
    // would change them.
    EXPECT_EQ(Director::getInstance().getTotalFrames(), framesBefore);
    EXPECT_EQ(Clock::now(), clockBefore);
    EXPECT_EQ(spinner->getRotation(), angle);

    game.enterForeground();
    frames(30);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), framesBefore + 30);
    EXPECT_NE(spinner->getRotation(), angle);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first);
}

TEST_F(GameEntryTest, NativeCallbacksFromAnotherThreadArriveAtTheNextFrame) {
    hosts::GameEntry& game = hosts::gameEntry();
    game.launch();
    frames(1);
    LogCapture log;
    std::vector<std::string> posted;
    // The address of posted serves as the observer key, so one call at the end removes both
    // observers before the vector goes away.
    NotificationCenter::getInstance().addObserver(&posted, "ENotify_Finish_WatchVideo",
                                                  [&](Ref*) { posted.push_back("video"); });
    NotificationCenter::getInstance().addObserver(&posted, "ENotify_OfferWall_Reward", [&](Ref* p) {
        auto* amount = dynamic_cast<Integer*>(p);
        // A payload that is no Integer shows up as gift -1 and fails the comparison instead of a
        // null pointer being read.
        posted.push_back("gift " + std::to_string(amount ? amount->getValue() : -1));
    });
    std::thread host([&game] {
        game.finishWatchView();
        game.finishGift(25);
    });
    host.join();
    EXPECT_FALSE(log.contains("reward video watched"));
    EXPECT_TRUE(posted.empty());
    frames(1);
    // The gift's line is looked for at index 2, because another line follows the video's.
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_NE(log.lines()[0].find("reward video watched"), std::string::npos);
    EXPECT_NE(log.lines()[2].find("offer-wall reward of 25"), std::string::npos);
    // The library's callbacks post their notifications, in the order the host made them.
    EXPECT_EQ(posted, (std::vector<std::string>{"video", "gift 25"}));
    NotificationCenter::getInstance().removeAllObservers(&posted);
}

}  // namespace
