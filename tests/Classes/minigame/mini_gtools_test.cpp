// The services object: clock text, sounds through the hooks, frame animations and leaving the mini games.
#include <set>

#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// Minutes are written without padding and seconds with two digits, so 65 gives 1:05. Whole hours
// are dropped, so 3599 gives 59:59 and 3600 starts again at 0:00.
TEST(MiniClockText, MinutesAndPaddedSecondsWrappingAtAnHour) {
    const std::pair<int, const char*> cases[] = {{0, "0:00"},   {9, "0:09"},    {10, "0:10"}, {65, "1:05"},
                                                 {120, "2:00"}, {3599, "59:59"}, {3600, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(MiniGTools::intToTime(c.first), c.second) << c.first;
}

// Adds nothing to the shared fixture; its tests call MiniGTools directly, mostly without opening a
// game.
class MiniServices : public MiniGameTest {};

// The sound hook is asked at each call. A no, an empty hook and an index outside the table all
// give effect id 0, which means that nothing was played.
TEST_F(MiniServices, SoundsPlayOnlyWhileTheSoundHookSaysYes) {
    MiniGTools* t = MiniGTools::getInstance();
    const unsigned id = t->playEffect(EFFECT_MUSIC_BUTTON, false);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(audio().effectFile(id), "Minigames/Sound/button.ogg");
    t->playBgMusic(EFFECT_MUSIC_MOUSEBG, true);
    EXPECT_EQ(audio().currentMusic(), "Minigames/Sound/mousebg.ogg");

    answers["isSoundEnabledHook"] = false;
    EXPECT_EQ(t->playEffect(EFFECT_MUSIC_COIN1, false), 0u);
    // Refusing new music does not stop the old: the track that began while sound was on goes on.
    t->playBgMusic(EFFECT_MUSIC_FISHBG, true);
    EXPECT_EQ(audio().currentMusic(), "Minigames/Sound/mousebg.ogg") << "sound off leaves the music playing";

    t->isSoundEnabledHook = nullptr;
    EXPECT_EQ(t->playEffect(EFFECT_MUSIC_COIN1, false), 0u);
    EXPECT_EQ(effectCount("Minigames/Sound/coin1.ogg"), 0u);
    answers["isSoundEnabledHook"] = true;
    // Puts back the hook emptied above. With sound on again, the two calls below can only be
    // refused because of their index.
    fillHooks();
    EXPECT_EQ(t->playEffect(-1, false), 0u);
    EXPECT_EQ(t->playEffect(EFFECT_MUSIC_COUNT, false), 0u);
}

// The rows are split into 6 pieces of music and 16 effects. The win and lose sounds are preloaded
// as music although the game-over panel plays them as effects.
TEST_F(MiniServices, PreloadTakesMusicRowsAsMusicAndTheRestAsEffects) {
    MiniGTools::getInstance()->preloadAllEffect();
    const std::set<std::string> music = {"Minigames/Sound/rope.ogg",    "Minigames/Sound/catbg.ogg",
                                         "Minigames/Sound/fishbg.ogg",  "Minigames/Sound/mousebg.ogg",
                                         "Minigames/Sound/gamewin.ogg", "Minigames/Sound/gameover.ogg"};
    EXPECT_EQ(audio().preloadedMusic(), music);
    EXPECT_EQ(audio().preloadedEffects().size(), 16u);
    EXPECT_EQ(audio().preloadedEffects().count("Minigames/Sound/321.ogg"), 1u);
    EXPECT_EQ(audio().preloadedEffects().count("Minigames/Sound/button.ogg"), 1u);
}

// Frame numbers start at 01 and the count is an upper limit that is not itself read: 3 reads 01
// and 02, and 1 reads nothing. With 99 the search ends at the first missing number, here after
// four frames.
TEST_F(MiniServices, FrameAnimationsCollectNumberedFramesUpToTheFirstGap) {
    MiniGTools* t = MiniGTools::getInstance();
    // Frames are looked up in the sprite frame cache, so the sheet has to be added before an
    // animation can be built from it.
    EXPECT_FALSE(t->addAnimation("fish_ani_zengyi_", "ANI_ZENGYI", 99)) << "sheet not loaded";
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/Fishing/Fishing.plist");
    EXPECT_FALSE(t->addAnimation("fish_ani_zengyi_", "ANI_ONE", 1)) << "a count of 1 reads no frame";
    EXPECT_FALSE(t->addAnimation("no_such_", "ANI_NONE", 99));
    // A failed call must leave nothing in the cache, or later code would find an animation without
    // frames.
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("ANI_ONE"), nullptr);
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("ANI_NONE"), nullptr);

    ASSERT_TRUE(t->addAnimation("fish_ani_zengyi_", "ANI_ZENGYI", 99));
    Animation* a = AnimationCache::getInstance().getAnimation("ANI_ZENGYI");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFrameCount(), 4u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    ASSERT_TRUE(t->addAnimation("fish_ani_zengyi_", "ANI_TWO", 3)) << "frames 01 and 02 only";
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("ANI_TWO")->getFrameCount(), 2u);
}

// Checks the order of leaving: sounds stop first, then the handler runs once, and the scene is
// popped in the next frame. The art is released in two stages, frames and armatures at once and
// textures a little later.
TEST_F(MiniServices, LeavingStopsSoundsFreesArtReportsOnceAndPops) {
    // An extra scene over the launcher gives the return something to pop.
    Director::getInstance().pushScene(Scene::create());
    driver.frames(1);
    auto& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Minigames/HitMouse/hitmouse.plist");
    frames.addSpriteFramesWithFile("Minigames/FindCat/FindCatAni.plist");
    ArmatureDataManager::getInstance().addArmatureFileInfo("Minigames/HitMouse/HitMouseAni.json");
    ArmatureDataManager::getInstance().addArmatureFileInfo("Minigames/FindCat/FindCatAni.json");
    MiniGTools* t = MiniGTools::getInstance();
    t->playBgMusic(EFFECT_MUSIC_CATBG, true);
    // A looping effect does not end by itself, so if it is silent afterwards, leaving must have
    // stopped it.
    const unsigned loop = t->playEffect(EFFECT_MUSIC_ROPE, true);
    std::vector<bool> seenMusic;
    t->SetResultCallback([&](int r) {
        results.push_back(r);
        // The state of the music is read inside the handler, because a check after the return
        // could not tell which came first.
        seenMusic.push_back(AudioEngine::getInstance().isBackgroundMusicPlaying());
    });
    t->returnGameMainScene(MINI_GAME_RESULT_SUCCESS);
    EXPECT_EQ(results, std::vector<int>{MINI_GAME_RESULT_SUCCESS});
    EXPECT_EQ(seenMusic, std::vector<bool>{false}) << "the music has stopped before the handler runs";
    EXPECT_FALSE(audio().isEffectPlaying(loop));
    EXPECT_EQ(count("hideBannerAdHook"), 1);
    EXPECT_EQ(count("showBannerAdHook"), 0);
    EXPECT_EQ(frames.findSpriteFrame("ani_suzi_2s.png"), nullptr);
    EXPECT_EQ(frames.findSpriteFrame("box_closed.png"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance().hasArmature("HitMouseAni"));
    EXPECT_FALSE(ArmatureDataManager::getInstance().hasArmature("FindCatAni"));
    EXPECT_FALSE(t->resultCallback) << "the handler is cleared after its one call";
    // The texture is still cached at this point, while the scene being left is still the running
    // one.
    EXPECT_NE(TextureCache::getInstance().getTextureForKey("Minigames/HitMouse/hitmouse.png"), nullptr);
    driver.frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
    driver.advance(0.05);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("Minigames/HitMouse/hitmouse.png"), nullptr)
        << "unused textures are purged shortly after leaving";

    // With this answer leaving brings the banner back; the first visit, without it, only hid the
    // banner.
    answers["isShowAdLeaveGameHook"] = true;
    Director::getInstance().pushScene(Scene::create());
    driver.frames(1);
    t->returnGameMainScene(MINI_GAME_RESULT_PLAYED);
    EXPECT_EQ(count("showBannerAdHook"), 1);
    EXPECT_EQ(results.size(), 1u) << "no handler was set for the second visit";
}

// Calling an empty std::function throws, so each wrapper has to test its hook first. Questions
// without a hook count as no, and actions without one are skipped.
TEST_F(MiniServices, EmptyHooksAreSkippedOrReadFalse) {
    MiniGTools* t = MiniGTools::getInstance();
    t->isNativeAdLoadedHook = nullptr;
    t->isRejectPopAndNativeHook = nullptr;
    t->isShowRandomPopAvailableHook = nullptr;
    t->showNativeAdHook = nullptr;
    t->showPop2Hook = nullptr;
    EXPECT_FALSE(t->isNativeAdLoaded());
    EXPECT_FALSE(t->isRejectPopAndNative());
    EXPECT_FALSE(t->isShowRandomPopAvailable());
    t->showNativeAd(launcher);
    t->showPop2AndConfirm();
    EXPECT_EQ(count("confirmPop2Hook"), 1) << "the confirm hook runs even when the show hook is empty";
}

// The origin adds up the positions of parent and child, 100 + 20 and 200 + 30, giving (120, 230).
// The size is the content size of the node itself.
TEST_F(MiniServices, NativeAdRectangleIsTheNodesBoxWithItsOriginInWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    launcher->addChild(parent);
    Node* board = Node::create();
    board->setContentSize(Size(300, 150));
    board->setPosition(20, 30);
    parent->addChild(board);
    MiniGTools::getInstance()->showNativeAd(board);
    ASSERT_EQ(nativeRects.size(), 1u);
    EXPECT_FLOAT_EQ(nativeRects[0].origin.x, 120);
    EXPECT_FLOAT_EQ(nativeRects[0].origin.y, 230);
    EXPECT_FLOAT_EQ(nativeRects[0].size.width, 300);
    EXPECT_FLOAT_EQ(nativeRects[0].size.height, 150);
}

// The button is locked at once and freed between 0.45 s and 0.55 s, which keeps a quick second tap
// from running its handler again.
TEST_F(MiniServices, ButtonLockHoldsHalfASecond) {
    auto* b = ui::Button::create("Minigames/Common/btn_close.png");
    launcher->addChild(b);
    MiniGTools::delayEnableWidget(b);
    EXPECT_FALSE(b->isEnabled());
    driver.advance(0.45);
    EXPECT_FALSE(b->isEnabled());
    driver.advance(0.1);
    EXPECT_TRUE(b->isEnabled());
}

// Two launchers in a row share one MiniGTools object. Hooks stay until they are replaced, while
// the result handler has to be set for each visit.
TEST_F(MiniServices, HooksOutliveAVisitAndOnlyTheResultHandlerIsCleared) {
    answers["isShowAdLeaveGameHook"] = true;
    enterList();
    ASSERT_TRUE(driver.tap("Button_Close"));
    driver.frames(2);
    ASSERT_EQ(results, std::vector<int>{MINI_GAME_RESULT_NOT_PLAYED});

    // A second launcher fills fewer hooks: it leaves the banner rule of the first one in place.
    MiniGTools* t = MiniGTools::getInstance();
    EXPECT_TRUE(t->isShowAdLeaveGameHook);
    EXPECT_TRUE(t->isSoundEnabledHook);
    int secondHides = 0;
    // Only this hook is replaced, so every other call still goes to the functions of the first
    // launcher.
    t->hideNativeAdHook = [&] { ++secondHides; };
    std::vector<int> second;
    Director::getInstance().pushScene(MiniGame::loadMiniGame(true));
    // Setting the handler after the push is early enough, because the result is only reported when
    // the list is closed.
    t->SetResultCallback([&](int r) { second.push_back(r); });
    driver.frames(1);
    driver.advance(3.1);
    ASSERT_NE(running<MiniGame>(), nullptr);
    EXPECT_EQ(secondHides, 1) << "the loading screen's end calls the replaced hook";
    // The first visit already showed the banner, so the count starts again from zero for the
    // second.
    hookCalls["showBannerAdHook"] = 0;
    ASSERT_TRUE(driver.tap("Button_Close"));
    EXPECT_EQ(count("showBannerAdHook"), 1) << "leaving still shows the banner as the first launcher asked";
    EXPECT_EQ(second, std::vector<int>{MINI_GAME_RESULT_NOT_PLAYED});
    EXPECT_EQ(results.size(), 1u) << "the first handler was cleared after its visit";
    driver.frames(2);
    EXPECT_EQ(Director::getInstance().getRunningScene(), launcher);
}

}  // namespace
