// A visit: the loading screen, the list of games, the preview, and the result reported when the list is left.
#include <fstream>

#include "minigame/MiniGameEntries.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Adds nothing to the shared fixture. Its tests differ in how far they go before checking: enter()
// stops at the loading screen, enterList() at the list, and startGame() inside a game.
class MiniFrame : public MiniGameTest {};

TEST_F(MiniFrame, LoadingScreenBlinksItsDotsForThreeSecondsThenOpensTheList) {
    // Set beforehand so that the visit has something to clear. The read after enter() uses true as
    // its default, so it passes only if false was really stored.
    KeyValueStore::getInstance().setBoolForKey("HAS_RUN_MINIGAME", true);
    enter();
    EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", true));
    EXPECT_EQ(count("hideBannerAdHook"), 1);
    ASSERT_NE(running<MiniLoadingLayer>(), nullptr);
    ui::Widget* picture = driver.find<ui::Widget>("Image_Loading");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 480) << "no native advertisement: the middle";
    EXPECT_EQ(count("showLoadingNativeAdHook"), 0);
    Node* dots[3] = {driver.find("Image_Loading_Dot1"), driver.find("Image_Loading_Dot2"),
                     driver.find("Image_Loading_Dot3")};
    // One row per 0.2 s step: all dots stay dark at 0 and 0.2 s, then one, two and three are lit
    // at 0.4, 0.6 and 0.8 s, and all are dark again at 1.0 s.
    const int expected[6][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 0}};
    for (int step = 0; step < 6; ++step) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dots[i]->isVisible(), expected[step][i] == 1) << step * 0.2 << " s dot " << i;
        driver.advance(0.2);
    }
    // The loop has used 1.2 s, so this stops at 2.95 s. The next advance of 0.1 s crosses the 3.0
    // s limit.
    driver.advance(3.0 - 1.2 - 0.05);
    EXPECT_NE(running<MiniLoadingLayer>(), nullptr) << "still loading just before 3.0 s";
    EXPECT_EQ(count("hideNativeAdHook"), 0);
    driver.advance(0.1);
    EXPECT_EQ(count("hideNativeAdHook"), 1);
    driver.frames(1);
    ASSERT_NE(running<MiniGame>(), nullptr);
    EXPECT_EQ(count("showBannerAdHook"), 1);
    // The list has replaced the loading screen rather than being pushed above it, so leaving takes
    // a single step back to the launcher.
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u) << "the mini games take one scene above the launcher";
}

TEST_F(MiniFrame, LoadingPictureMakesRoomForALoadedNativeAdvertisement) {
    // Must be set before enter(), because the loading screen asks the hook while it is being set
    // up.
    answers["isNativeAdLoadedHook"] = true;
    enter();
    EXPECT_FLOAT_EQ(driver.find("Image_Loading")->getPositionY(), 240);
    EXPECT_EQ(count("showLoadingNativeAdHook"), 1);
}

TEST_F(MiniFrame, ListShowsOneRowOfThreeIconsTaggedByGame) {
    enterList();
    for (int g = 0; g < MINI_GAME_COUNT; ++g) {
        auto* icon = driver.find<ui::ImageView>("Item_" + std::to_string(g + 1));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTag(), g);
        EXPECT_EQ(icon->getFile(), miniGameEntries[g].listIcon);
        // On the 640-wide screen the icons stand at 128, 320 and 512.
        EXPECT_FLOAT_EQ(icon->getPositionX(), 640 * (0.2f + 0.3f * g));
    }
    auto* list = driver.find<ui::ListView>("ListView_Items");
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItems()[1]->getChildrenCount(), 0u) << "rows 1 and 2 are empty copies";
    EXPECT_EQ(list->getItems()[2]->getChildrenCount(), 0u);
    EXPECT_FALSE(driver.find("Image_CoinBg")->isVisible());
    // The list takes all the height that the top panel leaves of the 960.
    EXPECT_FLOAT_EQ(list->getContentSize().height, 960 - driver.find("Panel_Top")->getContentSize().height);
}

TEST_F(MiniFrame, LeavingTheListReportsWhetherAGameWasStartedThisVisit) {
    struct Case {
        const char* how;
        bool startAGame;
        bool byBackKey;
        int result;
    };
    const Case cases[] = {{"close at once", false, false, MINI_GAME_RESULT_NOT_PLAYED},
                          {"back key at once", false, true, MINI_GAME_RESULT_NOT_PLAYED},
                          {"close after a game", true, false, MINI_GAME_RESULT_PLAYED},
                          {"back key after a game", true, true, MINI_GAME_RESULT_PLAYED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        results.clear();
        audio().clearCalls();
        if (c.startAGame) {
            // Nothing is scored in this game, so quitting it leads back to the list and the visit
            // can still be ended in either way.
            startGame(1);
            driver.back();
            driver.advance(1.0);
            ASSERT_TRUE(driver.tap("Button_Quit"));
            // Long enough for the three-second loading screen that comes before the list.
            driver.advance(3.1);
            ASSERT_NE(running<MiniGame>(), nullptr) << "quit below the target goes back to the list";
            EXPECT_TRUE(results.empty());
        } else {
            enterList();
        }
        if (c.byBackKey) driver.back();
        else ASSERT_TRUE(driver.tap("Button_Close"));
        EXPECT_EQ(results, std::vector<int>{c.result});
        // Of the four cases only the back key pressed at once stays silent. In the others a button
        // was tapped somewhere on the way.
        EXPECT_EQ(effectCount("Minigames/Sound/button.ogg") > 0, !c.byBackKey || c.startAGame);
        driver.frames(2);
        EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
        // Sent on the launcher, where it must not produce another result.
        driver.back();
        EXPECT_EQ(results.size(), 1u) << "the result comes once per visit";
    }
}

TEST_F(MiniFrame, ANewVisitForgetsThatThePreviousOnePlayed) {
    startGame(0);
    driver.back();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap("Button_Quit"));
    driver.advance(3.1);
    ASSERT_TRUE(driver.tap("Button_Close"));
    // The first visit has to be left completely before the second begins; the played flag is
    // cleared on entering.
    driver.frames(2);
    enterList();
    ASSERT_TRUE(driver.tap("Button_Close"));
    EXPECT_EQ(results, (std::vector<int>{MINI_GAME_RESULT_PLAYED, MINI_GAME_RESULT_NOT_PLAYED}));
}

TEST_F(MiniFrame, ALauncherWithoutAHandlerStillComesBack) {
    // Pushes the scene directly, without the result handler that the other tests rely on. Closing
    // must then work with nobody to report to.
    Director::getInstance().pushScene(MiniGame::loadMiniGame(true));
    driver.advance(3.1);
    ASSERT_TRUE(driver.tap("Button_Close"));
    driver.frames(2);
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
}

TEST_F(MiniFrame, IconShrinksBackWhenTheTouchSlidesOff) {
    enterList();
    Node* icon = driver.find("Item_3");
    // Taken before the press, while the icon still has its normal scale, and reused as the base
    // for the move and the release.
    const Vec2 c = engine::testing::Driver::centreOf(icon);
    driver.press(c);
    driver.frames(1);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.1f);
    // 300 units away is outside the icon, so the release there must count as a cancelled touch and
    // not as a tap.
    driver.move(c + Vec2(0, 300));
    driver.frames(1);
    driver.release(c + Vec2(0, 300));
    driver.frames(2);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_NE(running<MiniGame>(), nullptr) << "no preview opened";
}

TEST_F(MiniFrame, PreviewShowsTheGamesPicturesAndItsBackKeyReturnsToTheList) {
    for (int g = 0; g < MINI_GAME_COUNT; ++g) {
        SCOPED_TRACE(g);
        results.clear();
        enterList();
        // Cleared after entering the list, so the single button sound counted below belongs to the
        // tap on the icon.
        audio().clearCalls();
        ASSERT_TRUE(driver.tap("Item_" + std::to_string(g + 1)));
        EXPECT_EQ(effectCount("Minigames/Sound/button.ogg"), 1u);
        driver.frames(1);
        auto* preview = running<MiniGamePreview>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->getGameIndex(), g);
        EXPECT_EQ(driver.find<ui::ImageView>("Image_Game")->getFile(), miniGameEntries[g].preview);
        EXPECT_EQ(driver.find<ui::ImageView>("Image_Name_Title")->getFile(), miniGameEntries[g].nameTitle);
        driver.back();
        driver.frames(1);
        ASSERT_NE(running<MiniGame>(), nullptr);
        // Looking at a preview does not count as playing; the flag is stored only when a game
        // starts.
        EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", false));
        ASSERT_TRUE(driver.tap("Button_Close"));
        EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_NOT_PLAYED});
        driver.frames(2);
    }
}

// A back key and the release of a tap handled in one frame (both waiting while the game was in the
// background): the first change asked for wins, the second, asked by a scene that change leaves, is
// dropped. The launcher always stays below the mini games, and the result comes only when they are left.
TEST_F(MiniFrame, ABackKeyAndATapInOneFrameChangeTheSceneOnce) {
    enum class Shown { Launcher, List, Preview, Game };
    struct Case {
        const char* what;
        bool onPreview;      // else on the list
        const char* tapped;  // the widget whose tap ends in the frame
        bool backFirst;
        Shown shown;
        std::vector<int> results;
    };
    // The order of the two inputs decides each outcome: on the list, back first reports the result
    // and leaves, while the icon first opens the preview and reports nothing yet.
    const Case cases[] = {
        {"list: back, then an icon", false, "Item_1", true, Shown::Launcher, {MINI_GAME_RESULT_NOT_PLAYED}},
        {"list: an icon, then back", false, "Item_1", false, Shown::Preview, {}},
        {"preview: back, then start", true, "Button_Start", true, Shown::List, {}},
        {"preview: start, then back", true, "Button_Start", false, Shown::Game, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        enterList();
        if (c.onPreview) {
            ASSERT_TRUE(driver.tap("Item_1"));
            driver.frames(1);
            ASSERT_NE(running<MiniGamePreview>(), nullptr);
        }
        testing_support::LogCapture log;
        const Vec2 at = engine::testing::Driver::centreOf(driver.find(c.tapped));
        // The press gets a frame of its own, so that only the release shares a frame with the back
        // key.
        driver.press(at);
        driver.frames(1);
        EventDispatcher& events = EventDispatcher::getInstance();
        // Hands key down and key up straight to the dispatcher, with no frame in between, so both
        // inputs are handled before the scene changes.
        auto back = [&] {
            events.handleKey(EventKeyboard::KeyCode::KEY_BACK, true);
            events.handleKey(EventKeyboard::KeyCode::KEY_BACK, false);
        };
        if (c.backFirst) back();
        driver.release(at);
        if (!c.backFirst) back();
        driver.frames(2);
        EXPECT_TRUE(log.contains("no longer running")) << "the second change is dropped with a log line";
        EXPECT_EQ(results, c.results);
        Director& d = Director::getInstance();
        switch (c.shown) {
        case Shown::Launcher: EXPECT_EQ(d.getRunningScene(), launcher); break;
        case Shown::List: EXPECT_NE(running<MiniGame>(), nullptr); break;
        case Shown::Preview: EXPECT_NE(running<MiniGamePreview>(), nullptr); break;
        case Shown::Game: EXPECT_NE(running<MiniBaseLayer>(), nullptr); break;
        }
        // One scene on the stack means only the launcher is left; two means a single mini game
        // scene above it, whichever one is shown.
        EXPECT_EQ(d.sceneStackSize(), c.shown == Shown::Launcher ? 1u : 2u) << "the launcher is still below";
        EXPECT_EQ(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", false), c.shown == Shown::Game)
            << "a game counts as played only when it starts";
        // The way back still works: out of a game, the preview, the list, to the launcher.
        if (c.shown == Shown::Game) {
            // Puts the list in the game's place directly, which avoids the game's own pause dialog
            // and loading screen.
            Director::getInstance().replaceScene(MiniGame::createScene());
            driver.frames(1);
        }
        if (c.shown == Shown::Preview) driver.back();
        if (c.shown != Shown::Launcher) {
            ASSERT_NE(running<MiniGame>(), nullptr);
            driver.back();
            driver.frames(1);
        }
        EXPECT_EQ(d.getRunningScene(), launcher);
        // Over the whole round trip one result is reported, whether the first input already left
        // the list or the way back did.
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(MiniFrame, APreviewOfAGameOutOfRangeStartsNothing) {
    enterList();
    testing_support::LogCapture log;
    // Valid games are numbered from 0 to MINI_GAME_COUNT - 1, and the list shows three. The
    // preview for 5 still opens, but logs that there is no such game.
    Director::getInstance().replaceScene(MiniGamePreview::createScene(5));
    driver.frames(1);
    ASSERT_NE(running<MiniGamePreview>(), nullptr);
    EXPECT_TRUE(log.contains("no game 5"));
    // The button can be tapped but must change neither the scene nor the played flag; the back key
    // below still leads to the list.
    ASSERT_TRUE(driver.tap("Button_Start"));
    driver.frames(1);
    EXPECT_NE(running<MiniGamePreview>(), nullptr);
    EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", false));
    driver.back();
    driver.frames(1);
    EXPECT_NE(running<MiniGame>(), nullptr);
}

TEST_F(MiniFrame, StartButtonPreloadsEverySoundAndRecordsThatAGameRan) {
    startGame(2);
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", false));
    // Music and effects are preloaded through separate calls, so only their sum can match the
    // number of sounds.
    EXPECT_EQ(audio().preloadedMusic().size() + audio().preloadedEffects().size(), (size_t)EFFECT_MUSIC_COUNT);
    EXPECT_EQ(running<MiniBaseLayer>()->getGameIndex(), 2);
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 2u);
}

TEST_F(MiniFrame, AGameWhoseLayoutIsBrokenStaysOnThePreviewWithALogLine) {
    const std::pair<int, const char*> games[] = {{0, "Mini_Game_HitMouse.json"},
                                                 {1, "Mini_Game_FindCat.json"},
                                                 {2, "Mini_Game_Fishing.json"}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.second);
        const std::string dir = testing_support::makeTempDir("broken_minigame");
        ASSERT_TRUE(FileUtils::makeDirectories(dir + "/Minigames"));
        // The array and the object are never closed, so parsing must fail. The temporary stream is
        // closed at the end of the statement, which puts the text on disk before the game reads
        // it.
        std::ofstream(dir + "/Minigames/" + g.second) << "{ \"version\": 1, \"root\": [";
        const auto paths = FileUtils::getInstance().getSearchPaths();
        // Searched ahead of the normal paths, so the broken file hides the real layout of this one
        // game. The list and the preview still load from the original files.
        FileUtils::getInstance().addSearchPath(dir, true);
        results.clear();
        enterList();
        ASSERT_TRUE(driver.tap("Item_" + std::to_string(g.first + 1)));
        driver.frames(1);
        testing_support::LogCapture log;
        ASSERT_TRUE(driver.tap("Button_Start"));
        driver.frames(1);
        EXPECT_NE(running<MiniGamePreview>(), nullptr) << "no game starts";
        EXPECT_TRUE(log.contains(g.second)) << "a log line names the broken layout";
        EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("HAS_RUN_MINIGAME", false));
        // Restored before the next round, otherwise this broken layout would go on hiding the real
        // one in every later test.
        FileUtils::getInstance().setSearchPaths(paths);
        // The failed start must leave the preview usable: back to the list, then out, with the
        // visit reported as not played.
        driver.back();
        driver.frames(1);
        ASSERT_TRUE(driver.tap("Button_Close"));
        EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_NOT_PLAYED});
        driver.frames(2);
    }
}

}  // namespace
