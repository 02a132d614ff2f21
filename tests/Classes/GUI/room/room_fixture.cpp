#include "room_fixture.h"

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/particle.h"

using engine::Vec2;

namespace room_tests {

void RoomTest::SetUp() {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
    files.addSearchPath("tests/Classes/GUI/room/data/step_room", true);
    engine::RecordingAudioBackend::install();
    _savedLottery = RoomHooks::makeLottery;
    _savedPreview = RoomHooks::makePreview;
    RoomHooks::makeLottery = [this](int module, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
        lotteryModules.push_back(module);
        closeLottery = onClose;
        lastLottery = engine::Node::create();
        lastLottery->setName("Test_Lottery");
        return lastLottery;
    };
    RoomHooks::makePreview = nullptr;
}

void RoomTest::TearDown() {
    RoomHooks::makeLottery = _savedLottery;
    RoomHooks::makePreview = _savedPreview;
    closeLottery = nullptr;
    EngineTest::TearDown();
    engine::AudioEngine::getInstance().reset();
}

std::vector<std::string> RoomTest::effectsPlayed() const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    return rec ? rec->effectsPlayed() : std::vector<std::string>{};
}

size_t RoomTest::countEffect(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& e : effectsPlayed()) n += e.find(fragment) != std::string::npos;
    return n;
}

Vec2 RoomTest::worldOf(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

void RoomTest::rub(const Vec2& from, const Vec2& over, int moves) {
    driver.press(from);
    driver.frames(1);
    for (int i = 0; i < moves; ++i) {
        driver.move(Vec2(over.x + (i % 2 ? 10.f : -10.f), over.y));
        driver.frames(1);
    }
    driver.release(over);
    driver.frames(1);
}

int RoomTest::starsOn(engine::Node* node, int z) {
    int n = 0;
    for (engine::Node* c : node->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(c) && c->getLocalZOrder() == z) ++n;
    return n;
}

}  // namespace room_tests
