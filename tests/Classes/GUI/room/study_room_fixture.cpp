#include "study_room_fixture.h"

#include "Entity/ItemList.h"
#include "Entity/SoundList.h"
#include "GUI/HallForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/WindowMakers.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"

using namespace engine;

namespace study_room_tests {

void StudyRoomTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::getInstance().addSearchPath("res", true);
    host = &TestHost::install();
    RecordingAudioBackend::install();
    HallForm::_status = 0;
    HallForm::_taskCount = 0;
    MiniGTools::getInstance()->resultCallback = nullptr;
    SoundManage::getInstance()->setSoundOn(true);
    WindowMakers::makeForm = [](int id, int) -> Form* {
        if (id != WINDOW_ID_STUDY_ROOM) return nullptr;
        auto* f = new StudyRoomForm();
        if (!f->init()) {
            f->release();
            return nullptr;
        }
        f->autorelease();
        return f;
    };
    WindowMakers::hasForm = [](int id) { return id == WINDOW_ID_STUDY_ROOM; };
    WindowMakers::makeGotItemPopup = [this](const std::string& picture, std::function<void()> onTap, int number) {
        Node* n = Node::create();
        n->setName("GotItemPopup");
        popups.push_back({picture, number, std::move(onTap)});
        return n;
    };
}

void StudyRoomTest::TearDown() {
    NotificationCenter::getInstance().removeAllObservers(this);
    WindowMakers::makeForm = nullptr;
    WindowMakers::hasForm = nullptr;
    WindowMakers::makeGotItemPopup = nullptr;
    MiniGTools::getInstance()->resultCallback = nullptr;
    MiniGTools::getInstance()->isShowAdLeaveGameHook = nullptr;  // a test may have set one over its locals
    popups.clear();
    Director::getInstance().reset();
    EngineTest::TearDown();
    AudioEngine::getInstance().reset();
}

StudyRoomForm* StudyRoomTest::openStudyRoom() {
    game = GameScene::scene();
    Director::getInstance().runWithScene(game);
    driver.frames(1);
    game->showWinForm(WINDOW_ID_STUDY_ROOM);
    driver.advance(3.05);
    room = dynamic_cast<StudyRoomForm*>(UIManager::getInstance()->findForm(WINDOW_ID_STUDY_ROOM));
    return room;
}

void StudyRoomTest::winParts(int toyId, int n) {
    const Toy* t = toy(toyId);
    if (!t) return;
    if (n < 0) n = t->Chips;
    for (int j = 0; j < n; ++j) KeyValueStore::getInstance().setBoolForKey(StudyRoomForm::partFlagKey(t, j), true);
}

const Toy* StudyRoomTest::toy(int id) { return ItemList::getInstance()->getToyByID(id); }

ui::Widget* StudyRoomTest::shelf(int toyId) const {
    for (ui::Widget* w : room->getToyWidgets())
        if (w->getTag() == toyId) return w;
    return nullptr;
}

ui::Widget* StudyRoomTest::child(Node* root, const std::string& name) const {
    return Form::getChildWidgetByName(root, name);
}

ToyRepairForm* StudyRoomTest::openRepair(int toyId) {
    ui::Widget* w = shelf(toyId);
    if (!w) return nullptr;
    driver.tap(centre(w));
    ToyRepairForm* repair = room->getRepairForm();
    driver.advance(2.05);
    return repair;
}

UIGuideForm* StudyRoomTest::guide() const {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

bool StudyRoomTest::clickHandShown() const {
    UIGuideForm* g = guide();
    if (!g || !g->getClickHand()) return false;
    for (const Node* n = g->getClickHand(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool StudyRoomTest::clickHandOn(const std::string& name) const {
    if (!clickHandShown()) return false;
    ui::Widget* target = child(room, name);
    if (!target) return false;
    return (world(guide()->getClickHand()) - world(target)).length() < 1.0f;
}

Vec2 StudyRoomTest::world(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void StudyRoomTest::glide(const Vec2& from, const Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        driver.move(from + (to - from) * (static_cast<float>(i) / steps));
        driver.frames(1);
    }
}

std::vector<int> StudyRoomTest::soundsPlayed() const {
    std::vector<int> out;
    auto* rec = AudioEngine::getInstance().recording();
    if (!rec) return out;
    for (const auto& c : rec->calls()) {
        if (c.op != "playEffect") continue;
        int id = 0;
        for (const Sound* s : SoundList::getInstance()->getAllSounds())
            if (s->soundFile() == c.file) id = s->SoundID;
        out.push_back(id);
    }
    return out;
}

int StudyRoomTest::countSound(int id) const {
    int n = 0;
    for (int s : soundsPlayed()) n += s == id;
    return n;
}

void StudyRoomTest::clearSounds() {
    if (auto* rec = AudioEngine::getInstance().recording()) rec->clearCalls();
}

void StudyRoomTest::countPosts(const std::string& name) {
    postCounts[name];
    NotificationCenter::getInstance().addObserver(this, name, [this, name](Ref*) { ++postCounts[name]; });
}

int StudyRoomTest::posts(const std::string& name) const {
    auto it = postCounts.find(name);
    return it == postCounts.end() ? 0 : it->second;
}

int StudyRoomTest::coins() const { return Player::getInstance()->getCoins(); }

bool StudyRoomTest::attached(const Node* node) {
    const Node* top = node;
    while (top && top->getParent()) top = top->getParent();
    return top && top == Director::getInstance().getRunningScene();
}

}  // namespace study_room_tests
