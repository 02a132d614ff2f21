#include "rooms3_fixture.h"

#include <algorithm>

#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "GUI/WindowTable.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/particle.h"
#include "framework/Permission.h"
#include "framework/Player.h"

using engine::Vec2;

namespace rooms3_tests {

void Rooms3Test::SetUp() {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
    engine::RecordingAudioBackend::install();
    WindowTable::install();
    savedLottery = RoomHooks::makeLottery;
    savedPreview = RoomHooks::makePreview;
    Player::getInstance()->_isCurrentSubModuleFinished = false;
    RoomHooks::makeLottery = [this](int module, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
        lotteryModules.push_back(module);
        closeLottery = onClose;
        lastLottery = engine::Node::create();
        lastLottery->setName("Test_Lottery");
        return lastLottery;
    };
    RoomHooks::makePreview = [this](int window, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
        previewWindows.push_back(window);
        previewDone = onDone;
        auto* n = engine::Node::create();
        n->setName("Test_Preview");
        return n;
    };
}

void Rooms3Test::TearDown() {
    // The game's own hooks for the tests that follow in this process.
    RoomHooks::makeLottery = savedLottery;
    RoomHooks::makePreview = savedPreview;
    // Dropped before the engine is torn down, so nothing the callbacks captured outlives it here.
    closeLottery = nullptr;
    previewDone = nullptr;
    EngineTest::TearDown();
    engine::AudioEngine::getInstance().reset();
}

// Gives null when there is no scene or another form is on screen. The room's module, if it has
// one, is unlocked before the scene is made; the outside laundry skips the 3 s wait.
Form* Rooms3Test::enterRoom(int windowId) {
    if (const Module* m = ItemList::getInstance()->getModuleByWindowID(windowId)) Permission::getInstance()->unlockModule(m->ID);
    gs = GameScene::scene();
    if (!gs) return nullptr;
    engine::Director::getInstance().runWithScene(gs);
    driver.frames(2);
    gs->showWinForm(windowId);
    if (windowId != WINDOW_ID_LAUNDRY_OUTSIDE) driver.advance(3.0);
    driver.frames(1);
    return gs->getCurrentForm() == windowId ? gs->getCurrentWindow() : nullptr;
}

void Rooms3Test::closePreview() {
    ASSERT_TRUE(previewDone) << "no preview was opened";
    auto done = previewDone;
    // Cleared before the call, so a preview opened from inside the callback can store its own, and
    // closing twice fails the check above.
    previewDone = nullptr;
    done(nullptr);
}

engine::ui::Widget* Rooms3Test::under(const std::string& panel, const std::string& name, engine::Node* root) const {
    if (!root) root = gs ? gs->getCurrentWindow() : nullptr;
    engine::ui::Widget* p = root ? Form::getChildWidgetByName(root, panel) : nullptr;
    return p ? Form::getChildWidgetByName(p, name) : nullptr;
}

Vec2 Rooms3Test::worldOf(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

void Rooms3Test::dragTo(const Vec2& from, const Vec2& to) { driver.drag(from, to, 1); }

// Moves alternate 10 left and 10 right of the target, so three moves go to -10, +10 and -10; each
// gets its own frame.
void Rooms3Test::rub(const Vec2& from, const Vec2& over, int moves) {
    driver.press(from);
    driver.frames(1);
    for (int i = 0; i < moves; ++i) {
        driver.move(Vec2(over.x + (i % 2 ? 10.f : -10.f), over.y));
        driver.frames(1);
    }
    driver.release(over);
    driver.frames(1);
}

// The condition is tested before the time, so one that already holds costs no frame, and one met
// on the frame that passes the limit still counts.
bool Rooms3Test::advanceUntil(const std::function<bool()>& done, double limit) {
    const double end = engine::Clock::now() + limit;
    while (!done()) {
        if (engine::Clock::now() > end) return false;
        driver.frames(1);
    }
    return true;
}

size_t Rooms3Test::countEffect(const std::string& fragment) const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    if (!rec) return 0;
    size_t n = 0;
    for (const auto& e : rec->effectsPlayed()) n += e.find(fragment) != std::string::npos;
    return n;
}

std::vector<std::string> Rooms3Test::audioCalls() const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    return rec ? rec->callStrings() : std::vector<std::string>{};
}

bool Rooms3Test::isLoopRunning(const std::string& fragment) const {
    const auto c = audioCalls();
    // Searches from the end, so only the latest matching play is judged; an earlier loop of the
    // same sound is ignored.
    auto play = std::find_if(c.rbegin(), c.rend(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos;
    });
    if (play == c.rend() || play->find("loop=1") == std::string::npos) return false;
    const std::string handle = play->substr(play->find('#'), play->find(')') - play->find('#'));
    // base() of the reverse iterator is the call just after the play, so stops made before it do
    // not count. With handle #7, only stopEffect(#7) or stopAllEffects() ends the loop.
    for (auto it = play.base(); it != c.end(); ++it)
        if (*it == "stopAllEffects()" || *it == "stopEffect(" + handle + ")") return false;
    return true;
}

int Rooms3Test::starsOn(engine::Node* node, int z) {
    int n = 0;
    for (engine::Node* c : node->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(c) && c->getLocalZOrder() == z) ++n;
    return n;
}

}  // namespace rooms3_tests
