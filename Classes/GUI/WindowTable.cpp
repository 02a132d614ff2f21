/*
 * Maps window ids to the functions that build the windows, and reports which window is on screen.
 * A caller's id goes through find to a row of kWindows, whose maker builds the form from one int
 * argument; makers with no use for the argument ignore it. install and restoreDefaults point the
 * WindowMakers and RoomHooks hooks at these functions, so openers reach the forms without
 * including their headers. install also registers two probes that answer with a window id as text,
 * worked out from the running scene.
 */
#include "GUI/WindowTable.h"

#include <iterator>
#include <string>

#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/CelebrateForm.h"
#include "GUI/reward/DailyTaskForm.h"
#include "GUI/reward/LockModuleForm.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RewardForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/reward/VideoRewardForm.h"
#include "GUI/room/BalconyForm.h"
#include "GUI/room/BedroomForm.h"
#include "GUI/room/KitchenForm.h"
#include "GUI/room/LaundryForm.h"
#include "GUI/room/LaundryOutsideForm.h"
#include "GUI/room/ParlourForm.h"
#include "GUI/room/RoomForm.h"
#include "GUI/room/StudyRoomForm.h"
#include "GUI/room/ToiletForm.h"
#include "engine/app_probe.h"
#include "engine/director.h"

namespace WindowTable {
namespace {

// The unnamed int is ignored; it is there so that each instance has the same signature as makers
// that do use their argument, and fits the same table column.
template <class T>
Form* make(int) {
    return Form::createInitialised<T>();
}

Form* makeRoomLock(int lockedWindowId) {
    // The downcast is sound because this instance of make creates exactly a LockModuleForm. The
    // locked id is set after initialisation, so the form's init cannot depend on it.
    auto* lock = static_cast<LockModuleForm*>(make<LockModuleForm>(lockedWindowId));
    if (lock) lock->setLockedWindowID(lockedWindowId);
    return lock;
}

Form* makeEarnCoins(int) { return RewardForm::create(); }
Form* makePhoto(int capturedWindowId) {
    PhotoForm* f = PhotoForm::create();
    if (f) f->setCapturedWindowID(capturedWindowId);
    return f;
}
Form* makeGrownUpsGate(int) { return PayCheckForm::create(nullptr); }
Form* makeVideoGift(int) { return VideoRewardForm::create(); }
Form* makeGiftBoxes(int) { return VideoGetGiftForm::create(); }

// Sub-rooms are made by their rooms.
const Entry kWindows[] = {
    {WINDOW_ID_HALL, "HallForm", Kind::Screen, make<HallForm>},
    {WINDOW_ID_LOCK_MODULE, "LockModuleForm", Kind::Overlay, makeRoomLock},
    {WINDOW_ID_CELEBRATE, "CelebrateForm", Kind::Screen, make<CelebrateForm>},
    {WINDOW_ID_REWARD, "RewardForm", Kind::PopUp, makeEarnCoins},
    {WINDOW_ID_PHOTO, "PhotoForm", Kind::PopUp, makePhoto},
    {WINDOW_ID_PAY_CHECK, "PayCheckForm", Kind::PopUp, makeGrownUpsGate},
    {WINDOW_ID_PARLOUR, "ParlourForm", Kind::Room, make<ParlourForm>},
    {WINDOW_ID_TOILET, "ToiletForm", Kind::Room, make<ToiletForm>},
    {WINDOW_ID_TOILET_SINK, "ToiletSinkForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_TOILET_TOILET, "ToiletToiletForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_TOILET_BATHTUB, "ToiletBathtubForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_KITCHEN, "KitchenForm", Kind::Room, make<KitchenForm>},
    {WINDOW_ID_KITCHEN_SINK, "KitchenSinkForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_BEDROOM, "BedroomForm", Kind::Room, make<BedroomForm>},
    {WINDOW_ID_BALCONY, "BalconyForm", Kind::Room, make<BalconyForm>},
    {WINDOW_ID_BALCONY_FLOWER, "BalconyFlowerForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_LAUNDRY, "LaundryForm", Kind::Room, make<LaundryForm>},
    {WINDOW_ID_LAUNDRY_OUTSIDE, "LaundryOutsideForm", Kind::Room, make<LaundryOutsideForm>},
    {WINDOW_ID_STUDY_ROOM, "StudyRoomForm", Kind::Room, make<StudyRoomForm>},
    {WINDOW_ID_TOY_REPAIR, "ToyRepairForm", Kind::SubRoom, nullptr},
    {WINDOW_ID_VIDEO_REWARD, "VideoRewardForm", Kind::PopUp, makeVideoGift},
    {WINDOW_ID_VIDEO_GET_GIFT, "VideoGetGiftForm", Kind::PopUp, makeGiftBoxes},
};

// The windows made with their own arguments rather than by id.
engine::Node* makeDailyTaskBoard(std::function<void(bool)> onClose, engine::Vec2 from) {
    return DailyTaskForm::create(std::move(onClose), from);
}

engine::Node* makeGotItemPopup(const std::string& picture, std::function<void()> onTap, int number) {
    return BuySuccessForm::create(picture, engine::ui::TextureResType::LOCAL, 1.0f,
                                  [onTap](engine::Ref*) {
                                      // The caller may pass an empty onTap; calling an empty
                                      // std::function would throw, so it is tested at tap time.
                                      if (onTap) onTap();
                                  },
                                  number);
}

engine::Node* makeLottery(int moduleId, std::function<void(engine::Ref*)> onClose) {
    return LotteryForm::create(moduleId, std::move(onClose));
}

// The id of the current window: the game scene's current window, else the front-most window of the
// running scene (the loading and title screens), else -1. Pop-ups and questions are not counted.
std::string currentWindowId() {
    if (GameScene* game = GameScene::running()) return std::to_string(game->getCurrentForm());
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return "-1";
    const auto& kids = scene->getChildren();
    // Walks from the last child back, so the first form met is the front-most. Only direct
    // children of the scene are looked at; a form nested deeper is not found here, unlike in
    // frontWindowIn.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto* form = dynamic_cast<Form*>(*it)) return std::to_string((int)form->getWindowID());
    }
    return "-1";
}

// The front-most window drawn in `node`'s subtree, itself included: the last one in drawing order
// whose nodes up to here are all visible. The menu and the guide are not counted: they are overlays
// of the window under them.
Form* frontWindowIn(engine::Node* node) {
    // A hidden node hides its whole subtree, so its children are not searched either.
    if (!node->isVisible()) return nullptr;
    Form* front = nullptr;
    auto* self = dynamic_cast<Form*>(node);
    // Only the overlay itself is dropped: its children are still walked, so another window nested
    // inside it can be the answer.
    if (self && (self->getWindowID() == WINDOW_ID_NAV_MENU || self->getWindowID() == WINDOW_ID_GUIDE)) self = nullptr;
    // The loop below relies on the children being in drawing order, so they are sorted before it
    // starts.
    node->sortAllChildren();
    bool selfDrawn = false;  // children below z 0 are drawn before their parent
    for (engine::Node* child : node->getChildren()) {
        // The node itself is drawn just before its first child at z 0 or above. With form children
        // at z -1, 0 and 2 on a form, front becomes the first child, then the form itself, then
        // the second child, and ends as the third.
        if (!selfDrawn && child->getLocalZOrder() >= 0) {
            selfDrawn = true;
            if (self) front = self;
        }
        if (Form* f = frontWindowIn(child)) front = f;
    }
    // Reached with no children, or only children below z 0: the node is then drawn last and covers
    // them.
    if (!selfDrawn && self) front = self;
    return front;
}

// The id of the window drawn on top of the running scene, pop-ups and questions included, or -1.
std::string windowDrawnOnTopId() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    Form* front = scene ? frontWindowIn(scene) : nullptr;
    // With the guide showing over the hall, the guide is skipped and the answer is "6", the hall's
    // id.
    return std::to_string(front ? (int)front->getWindowID() : -1);
}

engine::Node* makeRoomPreview(int windowId, std::function<void(engine::Ref*)> onDone) {
    return ScenePreviewForm::create(windowId, std::move(onDone));
}

}  // namespace

const Entry* begin() { return std::begin(kWindows); }
const Entry* end() { return std::end(kWindows); }

// Returns the row for the id, or null when the table has none. A row found may still have a null
// maker.
const Entry* find(int windowId) {
    for (const Entry* e = begin(); e != end(); ++e)
        if (e->id == windowId) return e;
    return nullptr;
}

// False for a sub-room as well as for an unknown id: 31 has a row, but its maker is null.
bool has(int windowId) {
    const Entry* e = find(windowId);
    return e && e->make;
}

// What the argument means depends on the row: make(10, 40) builds a lock for the kitchen, make(18,
// 20) a photo window capturing the parlour. Unknown ids and sub-rooms give null.
Form* make(int windowId, int arg) {
    const Entry* e = find(windowId);
    return e && e->make ? e->make(arg) : nullptr;
}

void restoreDefaults() {
    WindowMakers::makeForm = [](int id, int arg) { return WindowTable::make(id, arg); };
    WindowMakers::hasForm = [](int id) { return WindowTable::has(id); };
    WindowMakers::makeDailyTaskBoard = makeDailyTaskBoard;
    WindowMakers::makeGotItemPopup = makeGotItemPopup;
    RoomHooks::makeLottery = makeLottery;
    RoomHooks::makePreview = makeRoomPreview;
}

void install() {
    // Hooks a test has already stood in for keep their stand-ins.
    if (!WindowMakers::makeForm) WindowMakers::makeForm = [](int id, int arg) { return WindowTable::make(id, arg); };
    if (!WindowMakers::hasForm) WindowMakers::hasForm = [](int id) { return WindowTable::has(id); };
    if (!WindowMakers::makeDailyTaskBoard) WindowMakers::makeDailyTaskBoard = makeDailyTaskBoard;
    if (!WindowMakers::makeGotItemPopup) WindowMakers::makeGotItemPopup = makeGotItemPopup;
    if (!RoomHooks::makeLottery) RoomHooks::makeLottery = makeLottery;
    if (!RoomHooks::makePreview) RoomHooks::makePreview = makeRoomPreview;
    engine::AppProbe::set("window", currentWindowId);
    engine::AppProbe::set("top", windowDrawnOnTopId);
}

}  // namespace WindowTable
