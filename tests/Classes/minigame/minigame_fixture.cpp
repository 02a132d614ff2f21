/*
 * Gives every mini-game test the same start: empty caches, a launcher scene, and recorders in
 * place of the service hooks on the shared MiniGTools object. The recorders count calls in
 * hookCalls, and the bool ones look up answers when they are called, so a test may change an
 * answer at any time. The helpers build on each other: startGame runs enterList, which runs enter.
 * The recorders point back at the fixture, so TearDown has to clear them before it is destroyed.
 */
#include "minigame_fixture.h"

using namespace engine;

namespace minigame_tests {

void MiniGameTest::SetUp() {
    GameTest::SetUp();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    ArmatureDataManager::getInstance().removeAll();
    AnimationCache::getInstance().removeAll();
    answers = {{"isSoundEnabledHook", true}};
    // The hooks are in place before the scene starts, so the launcher never runs without them.
    fillHooks();
    launcher = startScene();
}

void MiniGameTest::TearDown() {
    MiniGTools* t = MiniGTools::getInstance();
    // Mirrors fillHooks line by line; a hook added there must be cleared here too.
    t->isSoundEnabledHook = nullptr;
    t->isNativeAdLoadedHook = nullptr;
    t->isShowAdLeaveGameHook = nullptr;
    t->showNativeAdHook = nullptr;
    t->hideNativeAdHook = nullptr;
    t->showLoadingNativeAdHook = nullptr;
    t->isPopAdLoadedHook = nullptr;
    t->showPop1Hook = nullptr;
    t->showPop2Hook = nullptr;
    t->confirmPop2Hook = nullptr;
    t->showNormalPopAdHook = nullptr;
    t->hidePopAdHook = nullptr;
    t->showBannerAdHook = nullptr;
    t->hideBannerAdHook = nullptr;
    t->isRejectPopAndNativeHook = nullptr;
    t->isShowRandomPopAvailableHook = nullptr;
    GameTest::TearDown();
}

void MiniGameTest::fillHooks() {
    MiniGTools* t = MiniGTools::getInstance();
    auto ask = [this](const char* name) {
        return [this, name] {
            ++hookCalls[name];
            // A name with no entry is inserted as false by operator[], which gives the default
            // answer.
            return answers[name];
        };
    };
    auto note = [this](const char* name) {
        return [this, name] { ++hookCalls[name]; };
    };
    t->isSoundEnabledHook = ask("isSoundEnabledHook");
    t->isNativeAdLoadedHook = ask("isNativeAdLoadedHook");
    t->isShowAdLeaveGameHook = ask("isShowAdLeaveGameHook");
    t->showNativeAdHook = [this](const Rect& r) {
        ++hookCalls["showNativeAdHook"];
        nativeRects.push_back(r);
    };
    t->hideNativeAdHook = note("hideNativeAdHook");
    t->showLoadingNativeAdHook = note("showLoadingNativeAdHook");
    t->isPopAdLoadedHook = ask("isPopAdLoadedHook");
    t->showPop1Hook = note("showPop1Hook");
    t->showPop2Hook = note("showPop2Hook");
    t->confirmPop2Hook = note("confirmPop2Hook");
    t->showNormalPopAdHook = note("showNormalPopAdHook");
    t->hidePopAdHook = note("hidePopAdHook");
    t->showBannerAdHook = note("showBannerAdHook");
    t->hideBannerAdHook = note("hideBannerAdHook");
    t->isRejectPopAndNativeHook = ask("isRejectPopAndNativeHook");
    t->isShowRandomPopAvailableHook = ask("isShowRandomPopAvailableHook");
}

void MiniGameTest::enter(bool reset) {
    Director::getInstance().pushScene(MiniGame::loadMiniGame(reset));
    MiniGTools::getInstance()->SetResultCallback([this](int r) { results.push_back(r); });
    driver.frames(1);
}

void MiniGameTest::enterList() {
    enter();
    driver.advance(3.0);
    driver.frames(1);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(running<MiniGame>(), nullptr);
}

void MiniGameTest::startGame(int gameIndex) {
    enterList();
    // Indexes count from 0 and the list's items from 1, so game 1 is opened by Item_2.
    ASSERT_TRUE(driver.tap("Item_" + std::to_string(gameIndex + 1)));
    ASSERT_NE(running<MiniGamePreview>(), nullptr);
    ASSERT_TRUE(driver.tap("Button_Start"));
    driver.frames(1);
    ASSERT_NE(running<MiniBaseLayer>(), nullptr);
}

size_t MiniGameTest::effectCount(const std::string& file) const {
    size_t n = 0;
    for (const auto& f : audio().effectsPlayed())
        if (f == file) ++n;
    return n;
}

}  // namespace minigame_tests
