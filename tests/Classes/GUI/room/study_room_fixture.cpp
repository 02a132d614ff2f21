/*
 * Brings a running game scene to the study room and gives tests the means to prepare, find and
 * touch what is in it. openStudyRoom() sets game and room, which shelf(), openRepair() and
 * clickHandOn() read, so it has to come first. winParts() writes the saved part flags straight
 * into the key-value store, so it is called before the opening when the shelf is to be built from
 * them.
 */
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
    GameTest::SetUp();
    provideTableWindows({WINDOW_ID_STUDY_ROOM});
    recordGotItemPopups();
}

StudyRoomForm* StudyRoomTest::openStudyRoom() {
    game = GameScene::scene();
    Director::getInstance().runWithScene(game);
    driver.frames(1);
    game->showWinForm(WINDOW_ID_STUDY_ROOM);
    // The room is looked up after this wait; if the form is absent or of another type, the cast
    // gives null, which callers assert on.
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
    EXPECT_TRUE(driver.tap(centre(w)));
    // Fetched before the wait, so the tap itself must have made the form.
    ToyRepairForm* repair = room->getRepairForm();
    driver.advance(2.05);
    return repair;
}

bool StudyRoomTest::clickHandShown() const {
    UIGuideForm* g = guide();
    if (!g || !g->getClickHand()) return false;
    // A hidden parent hides the hand without changing the hand's own flag, so the whole chain up
    // to the root is checked.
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

void StudyRoomTest::glide(const Vec2& from, const Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        // i starts at 1, so the start point is not sent and the last move lands on the end: 4
        // steps go to 0.25, 0.5, 0.75 and 1 of the way.
        driver.move(from + (to - from) * (static_cast<float>(i) / steps));
        driver.frames(1);
    }
}

}  // namespace study_room_tests
