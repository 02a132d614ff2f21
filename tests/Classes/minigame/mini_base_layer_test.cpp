// The base layer of the games: pause, resume, restart, the game-over panel and quitting.
#include <algorithm>

#include "minigame/MiniGameEntries.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Every test here drives a bare ProbeGame through its panels by widget name, then reads three
// records: the volumes and sounds of the audio engine, the counted hook calls, and the results
// handed to the callback. A test that pushes several probes goes back to the launcher before the
// next push.
class MiniPanels : public MiniGameTest {
protected:
    // A game of the base layer alone, pushed over the launcher like a visit's game.
    ProbeGame* pushProbe(int gameIndex, int score) {
        // The index and score go in before a panel is opened, because the panel compares the score
        // with the target of that game.
        game = ProbeGame::create();
        game->setGameIndex(gameIndex);
        game->setScore(score);
        game->setPauseButtonPoint(Vec2(598, 905));
        Scene* s = Scene::create();
        s->addChild(game);
        Director::getInstance().pushScene(s);
        // The handler is cleared after its one call, so it is set again with each probe; otherwise
        // the second quit in a loop would report to nobody.
        MiniGTools::getInstance()->SetResultCallback([this](int r) { results.push_back(r); });
        // One frame lets the pushed scene take over before a test looks up widgets in it.
        driver.frames(1);
        return game;
    }
    // Each pushProbe call overwrites this plain pointer. The scene holds the game as a child, so
    // tests stop using it once that scene is left.
    ProbeGame* game = nullptr;
};

// Tries both sides of the winning limit for every game: a score equal to the target wins, and one
// point less loses. The two outcomes differ in sound, title, score label, buttons and the route
// taken by the quit button.
TEST_F(MiniPanels, GameOverAtTheTargetShowsSuccessAndCanOnlyBeQuitWithSuccess) {
    for (int g = 0; g < MINI_GAME_COUNT; ++g) {
        for (int delta : {0, -1}) {
            SCOPED_TRACE("game " + std::to_string(g) + " score target" + std::to_string(delta));
            results.clear();
            // Cleared in each round so that the exact sound counts below belong to this panel
            // alone.
            audio().clearCalls();
            const int target = miniGameEntries[g].target;
            pushProbe(g, target + delta);
            game->showGameOverPanel();
            const bool won = delta == 0;
            EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_OVER);
            EXPECT_EQ(game->getGameStep(), MiniBaseLayer::GAME_STEP_OVER);
            EXPECT_EQ(game->refreshes, 1);
            EXPECT_EQ(effectCount(won ? "Minigames/Sound/gamewin.ogg" : "Minigames/Sound/gameover.ogg"), 1u);
            EXPECT_EQ(effectCount(won ? "Minigames/Sound/gameover.ogg" : "Minigames/Sound/gamewin.ogg"), 0u);
            EXPECT_EQ(driver.find("Img_Success_Title")->isVisible(), won);
            EXPECT_EQ(driver.find("Img_Fail_Title")->isVisible(), !won);
            EXPECT_EQ(driver.find("Label_Ticket_1")->isVisible(), won);
            EXPECT_EQ(driver.find("Label_Ticket_2")->isVisible(), !won);
            EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Ticket_1")->getString(), std::to_string(target + delta));
            EXPECT_EQ(driver.find<ui::TextAtlas>("Label_Ticket_3")->getString(), std::to_string(target));
            EXPECT_EQ(driver.find("Button_Retry")->isVisible(), !won);
            if (won) {
                // With the retry button hidden, the quit button moves to the middle of the board.
                EXPECT_FLOAT_EQ(driver.find("Button_Quit")->getPositionX(), driver.find("Panel_Board")->getContentSize().width / 2);
            }
            // Hook calls are not cleared between rounds, so the expected count grows by one with
            // each panel: 1 and 2 for game 0, 3 and 4 for game 1, 5 and 6 for game 2.
            EXPECT_EQ(count("showPop1Hook"), 1 + 2 * g + (delta ? 1 : 0));
            // The quit button of the lost panel starts to appear at 1.0 s, so 1.3 s leaves it time
            // to reach full size before the tap.
            driver.advance(1.3);
            ASSERT_TRUE(driver.tap("Button_Quit"));
            driver.frames(1);
            if (won) {
                // A win is reported as soon as the button is tapped and the visit ends there,
                // without passing through the list.
                EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
                EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
            } else {
                EXPECT_TRUE(results.empty());
                EXPECT_NE(running<MiniLoadingLayer>(), nullptr) << "below the target: back through the loading screen";
                // The loading screen lasts 3.0 s, so 3.1 s is just enough to reach the list.
                driver.advance(3.1);
                ASSERT_NE(running<MiniGame>(), nullptr);
                ASSERT_TRUE(driver.tap("Button_Close"));
                // The probe was pushed directly and not through the start button, so nothing set
                // HAS_RUN_MINIGAME. Closing the list therefore reports a visit without play, which
                // shows that quitting a lost game does not set the flag either.
                EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_NOT_PLAYED}) << "the run flag was left alone";
                // Gives the launcher time to become the running scene again, so the next probe is
                // pushed over it.
                driver.frames(2);
            }
        }
    }
}

// One key has three meanings, chosen by the state: it pauses a playing game, resumes a paused one
// and quits a finished one.
TEST_F(MiniPanels, BackKeyFollowsThePlayState) {
    pushProbe(1, 0);
    audio().clearCalls();
    driver.back();
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_PAUSED);
    EXPECT_NE(driver.find("Mini_Game_Pause"), nullptr);
    driver.back();
    EXPECT_EQ(game->getState(), MiniBaseLayer::STATE_PLAYING);
    // The state changes at once, but the panel node is only gone after the next frame.
    driver.frames(1);
    EXPECT_EQ(driver.find("Mini_Game_Pause"), nullptr) << "closed and removed";
    // The score is 0, below the target, so quitting from here leads to the loading screen and not
    // to the launcher.
    game->showGameOverPanel();
    driver.back();
    driver.frames(1);
    EXPECT_NE(running<MiniLoadingLayer>(), nullptr) << "the back key quits the over game";
    EXPECT_EQ(effectCount("Minigames/Sound/button.ogg"), 0u) << "the back key makes no click";
}

// Pausing has to stop three separate things: the sound volumes, the game's own schedule and the
// actions of nodes registered with addPaused. The test measures each before, during and after the
// pause.
TEST_F(MiniPanels, PauseSilencesAndResumeRestoresBothVolumes) {
    pushProbe(0, 0);
    auto& a = AudioEngine::getInstance();
    // The two volumes differ on purpose, so restoring them the wrong way round would fail.
    a.setBackgroundMusicVolume(0.6f);
    a.setEffectsVolume(0.4f);
    Node* mouse = Node::create();
    game->addChild(mouse);
    // The move runs on the child and not on the game, so the child is registered to be stopped and
    // resumed together with it.
    game->addPaused(mouse);
    int ticks = 0;
    game->schedule([&](float) { ++ticks; }, 0.1f, "probe");
    // Ten seconds for 100 units is 10 units per second, so the move is still far from its end when
    // the test finishes.
    mouse->runAction(MoveBy::create(10, Vec2(100, 0)));

    game->showPausePanel();
    EXPECT_TRUE(game->areVolumesSaved());
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0);
    const int ticksAtPause = ticks;
    const float xAtPause = mouse->getPositionX();
    // A running 0.1 s schedule would tick about ten times in this second, so an unchanged count
    // means it really stopped.
    driver.advance(1.0);
    EXPECT_EQ(ticks, ticksAtPause);
    EXPECT_FLOAT_EQ(mouse->getPositionX(), xAtPause);
    // The title starts at scale 0 and pops in after 0.2 s. Full size here shows that the pause did
    // not freeze the panel itself.
    EXPECT_FLOAT_EQ(driver.find("Img_Title")->getScale(), 1.0f) << "the panel's own actions run";

    ASSERT_TRUE(driver.tap("Button_Close"));
    EXPECT_FALSE(game->areVolumesSaved());
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.4f);
    EXPECT_GE(count("hideNativeAdHook"), 1);
    // Half a second is enough for about five ticks and five units of movement, so both values must
    // have grown.
    driver.advance(0.5);
    EXPECT_GT(ticks, ticksAtPause);
    EXPECT_GT(mouse->getPositionX(), xAtPause);
}

// The close button must land on the point that pushProbe gave to setPauseButtonPoint, so the same
// spot on the screen both pauses and resumes.
TEST_F(MiniPanels, PauseCloseButtonLiesOnThePauseButton) {
    pushProbe(0, 0);
    game->showPausePanel();
    // The close button starts to appear at 0.8 s; its centre is measured once it has settled.
    driver.advance(1.2);
    const Vec2 c = engine::testing::Driver::centreOf(driver.find("Button_Close"));
    EXPECT_NEAR(c.x, 598, 0.5);
    EXPECT_NEAR(c.y, 905, 0.5);
}

// Leaving a paused game is a second way out of the silence. If these buttons skipped the restore,
// the effects volume would stay at 0 for whatever runs next.
TEST_F(MiniPanels, RestartAndQuitFromThePausePanelRestoreTheVolumes) {
    for (const char* button : {"Button_Restart", "Button_Quit"}) {
        SCOPED_TRACE(button);
        pushProbe(2, 0);
        AudioEngine::getInstance().setEffectsVolume(0.7f);
        game->showPausePanel();
        driver.advance(1.0);
        ASSERT_TRUE(driver.tap(button));
        EXPECT_FLOAT_EQ(AudioEngine::getInstance().getEffectsVolume(), 0.7f);
        if (std::string(button) == "Button_Restart") {
            EXPECT_EQ(game->restarts, 1);
        }
        // Drops the scene of this round so that the next button starts from a fresh probe over the
        // launcher.
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

// Quitting compares the score with the target even when the game is only paused. A score of 40 is
// enough for game 0, so success is reported without a game-over panel.
TEST_F(MiniPanels, PausedGameAlreadyAtItsTargetQuitsWithSuccess) {
    pushProbe(0, 40);
    game->showPausePanel();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
}

// Checks which advertisements the pause panel asks for, and when: the first pop at once, the
// second pop and the native one about half a second later.
TEST_F(MiniPanels, PausePanelAdvertisementsFollowTheHooks) {
    struct Case {
        bool popAllowed, reject, nativeLoaded;
        bool native;
    };
    // The native advertisement needs a loaded one, and it is held back only if pops are allowed
    // and the reject hook says yes. Row one rejects but allows no pops, so the reject answer is
    // not asked for and the native one shows; row three differs only in allowing pops, and it does
    // not show.
    const Case cases[] = {{false, true, true, true},   {false, false, false, false}, {true, true, true, false},
                          {true, false, true, true},   {true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.popAllowed) + std::to_string(c.reject) + std::to_string(c.nativeLoaded));
        answers["isShowRandomPopAvailableHook"] = c.popAllowed;
        answers["isRejectPopAndNativeHook"] = c.reject;
        answers["isNativeAdLoadedHook"] = c.nativeLoaded;
        // Without this the counts of earlier rows would add up and the exact comparisons below
        // would fail.
        hookCalls.clear();
        nativeRects.clear();
        pushProbe(0, 0);
        game->showPausePanel();
        EXPECT_EQ(count("hideBannerAdHook"), 1);
        EXPECT_EQ(count("isRejectPopAndNativeHook"), c.popAllowed ? 1 : 0) << "the reject hook is asked only with pops";
        EXPECT_EQ(count("showPop1Hook"), c.popAllowed ? 1 : 0);
        Node* board = driver.find("Panel_Board");
        Node* top = driver.find("Panel_Board_Top");
        // With a native advertisement the top part sits at the full height of the board; without
        // one it is placed lower.
        if (c.native) EXPECT_FLOAT_EQ(top->getPositionY(), board->getContentSize().height);
        else EXPECT_LT(top->getPositionY(), board->getContentSize().height);
        // The two samples at 0.45 s and 0.55 s enclose the moment at which the native
        // advertisement is requested.
        driver.advance(0.45);
        EXPECT_EQ(count("showNativeAdHook"), 0);
        driver.advance(0.1);
        EXPECT_EQ(count("showNativeAdHook"), c.native ? 1 : 0);
        EXPECT_EQ(count("showPop2Hook"), c.popAllowed ? 1 : 0);
        EXPECT_EQ(count("confirmPop2Hook"), c.popAllowed ? 1 : 0);
        if (c.native) {
            ASSERT_EQ(nativeRects.size(), 1u);
            EXPECT_FLOAT_EQ(nativeRects[0].size.width, board->getContentSize().width);
        }
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

// Here the first and second pops are both shown, but the confirm hook stays unused, unlike on the
// pause panel. The reject hook still has a say and stops a native advertisement that is loaded.
TEST_F(MiniPanels, GameOverAdvertisementsAlwaysAllowPops) {
    answers["isNativeAdLoadedHook"] = true;
    pushProbe(1, 0);
    game->showGameOverPanel();
    driver.advance(0.55);
    EXPECT_EQ(count("showPop1Hook"), 1);
    EXPECT_EQ(count("showPop2Hook"), 1);
    EXPECT_EQ(count("confirmPop2Hook"), 0);
    EXPECT_EQ(count("showNativeAdHook"), 1);
    Director::getInstance().popScene();
    driver.frames(2);
    // The second half counts from zero, so the native call of the first panel cannot be mistaken
    // for a new one.
    hookCalls.clear();
    answers["isRejectPopAndNativeHook"] = true;
    pushProbe(1, 0);
    game->showGameOverPanel();
    driver.advance(0.55);
    EXPECT_EQ(count("showNativeAdHook"), 0);
}

// The layout covers the whole 640 by 960 screen and listens for touches, so it would get the tap
// if the panel let it through.
TEST_F(MiniPanels, GameOverPanelBlocksTouchesToTheGameBelow) {
    pushProbe(1, 0);
    bool reached = false;
    auto* under = ui::Layout::create(Size(640, 960));
    under->setTouchEnabled(true);
    under->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType) { reached = true; });
    game->addChild(under);
    game->showGameOverPanel();
    driver.advance(1.3);
    // The tap returns true because something took it; the flag below shows that it was not the
    // layout.
    EXPECT_TRUE(driver.tap(Vec2(30, 30)));
    EXPECT_FALSE(reached);
}

// The game-over panel saves no volumes, so its buttons must not run the restore step of the pause
// panel, which would write values that were never saved.
TEST_F(MiniPanels, FromTheGameOverPanelRetryAndQuitLeaveTheVolumesAlone) {
    for (const char* button : {"Button_Retry", "Button_Quit"}) {
        SCOPED_TRACE(button);
        pushProbe(2, 0);
        auto& a = AudioEngine::getInstance();
        a.setBackgroundMusicVolume(0.3f);
        a.setEffectsVolume(0.7f);
        game->showGameOverPanel();
        EXPECT_FALSE(game->areVolumesSaved());
        driver.advance(1.3);
        ASSERT_TRUE(driver.tap(button));
        EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.3f);
        EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.7f);
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

// Follows every listed widget frame by frame, from hidden to full size, on both panels. The delays
// are in seconds from the opening of the panel.
TEST_F(MiniPanels, PanelWidgetsPopInAtTheirOwnDelays) {
    struct Pop {
        const char* name;
        float delay;
    };
    const std::vector<Pop> pausePops = {
        {"Img_Title", 0.2f}, {"Button_Restart", 0.6f}, {"Button_Quit", 0.6f}, {"Button_Close", 0.8f}};
    const std::vector<Pop> lostPops = {{"Img_Fail_Title", 0.2f}, {"Img_Board_Bg", 0.2f},  {"Img_Bonus", 0.6f},
                                       {"Label_Ticket_2", 0.7f}, {"Img_Target", 0.8f},    {"Label_Ticket_3", 0.9f},
                                       {"Button_Retry", 1.0f},   {"Button_Quit", 1.0f}};
    for (bool over : {false, true}) {
        SCOPED_TRACE(over ? "game over" : "pause");
        pushProbe(0, 0);
        if (over) game->showGameOverPanel();
        else game->showPausePanel();
        const auto& pops = over ? lostPops : pausePops;
        // The widgets are looked up before the first frame, while their scale is still 0, so the
        // first visible frame is not missed.
        std::vector<Node*> nodes;
        for (const Pop& p : pops) {
            nodes.push_back(driver.find(p.name));
            ASSERT_NE(nodes.back(), nullptr) << p.name;
        }
        // The value -1 means not seen yet. A widget that never appears keeps it and fails the
        // lower limit below.
        std::vector<double> firstSeen(pops.size(), -1);
        double maxScale = 0;
        // Ninety frames at 60 per second are 1.5 s, enough for the latest widget, which starts at
        // 1.0 s, to settle.
        for (int f = 1; f <= 90; ++f) {
            driver.frames(1);
            for (size_t i = 0; i < pops.size(); ++i) {
                // Keeps only the first frame with a scale above 0. For a delay of 0.6, frame 37
                // gives 0.617 s and passes, while frame 40 gives 0.667 s and is too late.
                if (firstSeen[i] < 0 && nodes[i]->getScale() > 0) firstSeen[i] = f / 60.0;
                maxScale = std::max(maxScale, (double)nodes[i]->getScale());
            }
        }
        for (size_t i = 0; i < pops.size(); ++i) {
            EXPECT_GT(firstSeen[i], pops[i].delay - 0.001) << pops[i].name;
            EXPECT_LT(firstSeen[i], pops[i].delay + 0.05) << pops[i].name;
            EXPECT_FLOAT_EQ(nodes[i]->getScale(), 1.0f) << pops[i].name;
        }
        // The maximum is taken over all widgets of the panel together.
        EXPECT_NEAR(maxScale, 1.3, 0.01) << "the pop-in overshoots to 1.3";
        Director::getInstance().popScene();
        driver.frames(2);
    }
}

// Pins down the order in which a flight uses the random numbers, by predicting its jump from the
// same seed.
TEST_F(MiniPanels, AFlightDrawsItsJumpAcrossThenDownThenItsHeight) {
    pushProbe(0, 0);
    struct Case {
        bool badge;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.badge ? "time badge" : "star");
        const uint32_t seed = 41;
        seedRandom(seed);
        int draws[3];
        // The numbers are stored one by one because C++ does not fix the order in which function
        // arguments are evaluated.
        for (int& d : draws) d = randomInt();
        // A star takes the first number for x and the second for y; a badge does not move sideways
        // and takes the first for y. With draws of 120 and 75 a star jumps by (-30, -115) and a
        // badge by (0, -130).
        const Vec2 jump = c.badge ? Vec2(0, draws[0] % 60 - 130) : Vec2(draws[0] % 100 - 50, draws[1] % 60 - 130);
        // Seeding again makes the flight receive the very numbers just read.
        seedRandom(seed);
        const size_t before = game->getChildrenCount();
        if (c.badge) game->badge(Vec2(300, 500), game);
        else game->star(Vec2(300, 500), Vec2(20, 900));
        // Exactly one node may be added, since the last child is then taken to be the flyer.
        ASSERT_EQ(game->getChildrenCount(), before + 1);
        Node* flyer = game->getChildren().back();
        // By 0.4 s the jump is complete, and the flyer stands at its start point plus the offset.
        driver.advance(0.3 + 0.1);
        EXPECT_NEAR(flyer->getPositionX(), 300 + jump.x, 0.01);
        EXPECT_NEAR(flyer->getPositionY(), 500 + jump.y, 0.01);
        driver.advance(1.0);
    }
}

}  // namespace
