/*
 * Opens the game scene with the toilet unlocked and gives tests the touches and sound queries to
 * play it. SetUp replaces the preview hook, and the lottery hook unless the real one is kept, with
 * lambdas that record the number and hold the callback. enterToilet must come before lookups that
 * pass no root, since they search the toilet window. The sound queries all work on the log of the
 * recording audio backend.
 */
#include "rooms4_fixture.h"

#include <algorithm>

#include "GUI/WindowTable.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "framework/Permission.h"
#include "framework/Player.h"

using engine::Vec2;
using engine::ui::Widget;

namespace rooms4_tests {

void ToiletTest::SetUp() {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
    engine::RecordingAudioBackend::install();
    // The game's own hooks first, kept to give back when the test ends.
    WindowTable::install();
    savedLottery = RoomHooks::makeLottery;
    savedPreview = RoomHooks::makePreview;
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    RoomHooks::makePreview = [this](int windowId, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
        previewWindows.push_back(windowId);
        finishPreviewNow = onDone;
        auto* n = engine::Node::create();
        n->setName("Test_Preview");
        return n;
    };
    // Read once here, so a test class that wants the real lottery must set the flag before this
    // SetUp runs.
    if (!keepRealLottery) {
        RoomHooks::makeLottery = [this](int module, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
            lotteryModules.push_back(module);
            closeLottery = onClose;
            auto* n = engine::Node::create();
            n->setName("Test_Lottery");
            return n;
        };
    }
    // The toilet is a lockable room: opened for coins before, so no room lock lies over it.
    Permission::getInstance()->unlockModule(3);
    gs = GameScene::scene();
    // A fatal failure in SetUp keeps the test body from running, so tests can use the scene
    // without a null check.
    ASSERT_NE(gs, nullptr);
    engine::Director::getInstance().runWithScene(gs);
    driver.frames(2);
}

void ToiletTest::TearDown() {
    RoomHooks::makeLottery = savedLottery;
    RoomHooks::makePreview = savedPreview;
    closeLottery = nullptr;
    finishPreviewNow = nullptr;
    EngineTest::TearDown();
    engine::AudioEngine::getInstance().reset();
}

// With finishPreview false the preview stays open and its callback stays in finishPreviewNow for
// the test to fire. A failed assertion leaves only this helper, not the calling test.
void ToiletTest::enterToilet(bool finishPreview) {
    gs->showWinForm(WINDOW_ID_TOILET);
    driver.advance(3.0);
    driver.frames(1);
    toilet = dynamic_cast<ToiletForm*>(gs->getCurrentWindow());
    ASSERT_NE(toilet, nullptr) << "the toilet after the 3 s loading screen";
    if (finishPreview) {
        ASSERT_TRUE(finishPreviewNow);
        finishPreviewNow(nullptr);
    }
}

Widget* ToiletTest::under(engine::Node* root, const std::string& panel, const std::string& name) const {
    Widget* p = Form::getChildWidgetByName(root ? root : toilet, panel);
    return p ? Form::getChildWidgetByName(p, name) : nullptr;
}

Vec2 ToiletTest::worldOf(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

void ToiletTest::rub(const Vec2& from, const Vec2& over, int moves) {
    driver.press(from);
    driver.frames(1);
    for (int i = 0; i < moves; ++i) {
        driver.move(Vec2(over.x + (i % 2 ? 10.f : -10.f), over.y));
        driver.frames(1);
    }
    driver.release(over);
    driver.frames(1);
}

// Leaves the finger down, so the caller must release it; an empty path is just a press.
void ToiletTest::pressAndMove(const Vec2& from, const std::vector<Vec2>& path) {
    driver.press(from);
    driver.frames(1);
    for (const Vec2& p : path) {
        driver.move(p);
        driver.frames(1);
    }
}

// Zigzag over the area, row by row. A 300 by 400 area with step 40 gives 11 rows of 9 points:
// offsets 0 to 320 across, so x may pass the far edge by up to half a step, while y is held to the
// edge.
std::vector<Vec2> ToiletTest::sweep(const engine::Rect& area, float step) {
    std::vector<Vec2> path;
    bool leftToRight = true;
    for (float y = area.getMinY(); y <= area.getMaxY() + step / 2; y += step) {
        for (float i = 0; i <= area.size.width + step / 2; i += step) {
            const float x = leftToRight ? area.getMinX() + i : area.getMaxX() - i;
            path.emplace_back(x, std::min(y, area.getMaxY()));
        }
        leftToRight = !leftToRight;
    }
    return path;
}

void ToiletTest::place(Widget* item, Widget* target) {
    driver.drag(worldOf(item), worldOf(target), 1);
    // Outlasts the 0.5 s a sub-room waits after its last item has landed, so the next step has
    // begun on return.
    driver.advance(0.6);
}

std::vector<std::string> ToiletTest::calls() const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    return rec ? rec->callStrings() : std::vector<std::string>{};
}

size_t ToiletTest::countEffect(const std::string& fragment) const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    if (!rec) return 0;
    size_t n = 0;
    for (const auto& e : rec->effectsPlayed()) n += e.find(fragment) != std::string::npos;
    return n;
}

// True for a loop started at any time, even if it has been stopped since.
bool ToiletTest::playedLooped(const std::string& fragment) const {
    const auto c = calls();
    return std::any_of(c.begin(), c.end(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos && s.find("loop=1") != std::string::npos;
    });
}

// Looks only at the latest matching play and the calls after it. False can mean that the sound
// still runs or that it was never played.
bool ToiletTest::stoppedAfterPlay(const std::string& fragment) const {
    const auto c = calls();
    auto play = std::find_if(c.rbegin(), c.rend(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos;
    });
    if (play == c.rend()) return false;
    const std::string handle = play->substr(play->find('#'), play->find(')') - play->find('#'));
    for (auto it = play.base(); it != c.end(); ++it)
        if (*it == "stopAllEffects()" || *it == "stopEffect(" + handle + ")") return true;
    return false;
}

size_t ToiletTest::narratorCount() const {
    size_t n = 0;
    // Matches parts of file names, so the total covers whichever of the six voices was picked.
    for (const char* f : {"well_done", "great_job", "super", "so_tidy", "clever_you", "it_sparkles"}) n += countEffect(f);
    return n;
}

}  // namespace rooms4_tests
