/*
 * Puts this group's window makers into the shared WindowMakers hooks. For makeForm and hasForm the
 * function installed before is kept and asked about ids that are not handled here, so several
 * installers can be stacked. The two pop-up makers are simply replaced.
 */
#include "GUI/reward/RewardWindows1.h"

#include "GUI/WindowMakers.h"
#include "GUI/reward/CelebrationForm.h"
#include "GUI/reward/DailyTaskBoard.h"
#include "GUI/reward/GotItemPopup.h"
#include "GUI/reward/RoomLock.h"

namespace {
// The new object starts with one reference: a failed init() gives it back, and success hands it to
// the autorelease pool, so the caller must add or retain the form to keep it.
template <class T>
T* makeInitialised() {
    auto* f = new T();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    return f;
}

Form* makeOwnForm(int windowId, int arg) {
    switch (windowId) {
        case WINDOW_ID_CELEBRATE: return makeInitialised<CelebrateForm>();
        case WINDOW_ID_LOCK_MODULE: {
            LockModuleForm* lock = makeInitialised<LockModuleForm>();
            if (lock) lock->setLockedWindowID(arg);
            return lock;
        }
        default: return nullptr;
    }
}

// Must list the same ids as makeOwnForm(): an id only here would yield null and hide an earlier
// maker, and one only there would not be reached.
bool isOwnForm(int windowId) { return windowId == WINDOW_ID_CELEBRATE || windowId == WINDOW_ID_LOCK_MODULE; }
}  // namespace

void installRewardWindows1() {
    auto previousMake = WindowMakers::makeForm;
    WindowMakers::makeForm = [previousMake](int windowId, int arg) -> Form* {
        if (isOwnForm(windowId)) return makeOwnForm(windowId, arg);
        return previousMake ? previousMake(windowId, arg) : nullptr;
    };
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::hasForm = [previousHas](int windowId) {
        return isOwnForm(windowId) || (previousHas && previousHas(windowId));
    };
    WindowMakers::makeDailyTaskBoard = [](std::function<void(bool)> onClose, engine::Vec2 from) -> engine::Node* {
        return DailyTaskForm::create(std::move(onClose), from);
    };
    WindowMakers::makeGotItemPopup = [](const std::string& picture, std::function<void()> onTap,
                                        int number) -> engine::Node* {
        return BuySuccessForm::create(picture, engine::ui::TextureResType::LOCAL, 1.0f,
                                      [onTap](engine::Ref*) {
                                          if (onTap) onTap();
                                      },
                                      number);
    };
}
