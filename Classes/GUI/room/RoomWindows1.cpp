/*
 * Puts the parlour in front of the window makers set earlier: both WindowMakers functions are
 * replaced by lambdas that answer for its id and hand other ids to the functions they captured.
 */
#include "GUI/room/RoomWindows1.h"

#include "GUI/WindowMakers.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/RoomPreviewForm.h"
#include "GUI/room/ParlourForm.h"

namespace {
template <class T>
Form* makeWindow() {
    auto* f = new T();
    if (!f->init()) {
        // A failed init gives up the reference from new, so callers must expect null.
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}
}  // namespace

void installRoomWindows1() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Copied before the assignments below, because a lambda that called WindowMakers::makeForm
    // itself would recurse without end on a foreign id.
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        if (id == WINDOW_ID_PARLOUR) return makeWindow<ParlourForm>();
        return previousMake ? previousMake(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [previousHas](int id) {
        // Answers without building the window, so true does not promise that init will succeed.
        if (id == WINDOW_ID_PARLOUR) return true;
        return previousHas ? previousHas(id) : false;
    };
    // The rooms end with the lottery and some open with the room preview; hooks set before keep
    // their place.
    if (!RoomHooks::makeLottery)
        RoomHooks::makeLottery = [](int moduleId, std::function<void(engine::Ref*)> onClose) -> engine::Node* {
            return LotteryForm::create(moduleId, std::move(onClose));
        };
    if (!RoomHooks::makePreview)
        RoomHooks::makePreview = [](int windowId, std::function<void(engine::Ref*)> onDone) -> engine::Node* {
            return ScenePreviewForm::create(windowId, std::move(onDone));
        };
}
