/*
 * Supplies the makers of five reward windows and a helper that puts a pop-up over whatever scene
 * is running. installRewardWindows2() wraps the makeForm and hasForm hooks: ids accepted by
 * builds() are made here, and others go to the functions that were installed before.
 */
#include "GUI/reward/RewardWindows2.h"

#include "GUI/GameScene.h"
#include "GUI/WindowMakers.h"
#include "GUI/reward/EarnCoinsForm.h"
#include "GUI/reward/GiftBoxForm.h"
#include "GUI/reward/GrownUpsGate.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/VideoGiftForm.h"

using namespace engine;

namespace reward2 {

bool addPopLayer(Node* window) {
    if (!window) return false;
    if (GameScene* gs = GameScene::running()) {
        gs->addPopLayer(window, 10);
        return true;
    }
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) {
        log("no running scene for a pop-up window");
        return false;
    }
    log("pop-up window shown over a scene that is not the game");
    s->addChild(window, 10);
    return true;
}

}  // namespace reward2

namespace {

// Keep in step with the switch in build(). An id accepted here but missing there gives null, and
// the earlier maker is not asked.
bool builds(int id) {
    switch (id) {
        case WINDOW_ID_REWARD:
        case WINDOW_ID_PHOTO:
        case WINDOW_ID_PAY_CHECK:
        case WINDOW_ID_VIDEO_REWARD:
        case WINDOW_ID_VIDEO_GET_GIFT: return true;
        default: return false;
    }
}

Form* build(int id, int arg) {
    switch (id) {
        case WINDOW_ID_REWARD: return RewardForm::create();
        case WINDOW_ID_PHOTO: {
            PhotoForm* f = PhotoForm::create();
            // Must happen before the window enters a scene, since PhotoForm draws its picture on
            // first entry.
            if (f) f->setCapturedWindowID(arg);
            return f;
        }
        case WINDOW_ID_PAY_CHECK: return PayCheckForm::create(nullptr);
        case WINDOW_ID_VIDEO_REWARD: return VideoRewardForm::create();
        case WINDOW_ID_VIDEO_GET_GIFT: return VideoGetGiftForm::create();
        default: return nullptr;
    }
}

}  // namespace

void installRewardWindows2() {
    // Copied before the hook is overwritten and captured by value: calling the hook itself from
    // inside the new function would call that function again without end.
    auto previousMake = WindowMakers::makeForm;
    auto previousHas = WindowMakers::hasForm;
    WindowMakers::makeForm = [previousMake](int id, int arg) -> Form* {
        if (builds(id)) return build(id, arg);
        return previousMake ? previousMake(id, arg) : nullptr;
    };
    WindowMakers::hasForm = [previousHas](int id) { return builds(id) || (previousHas && previousHas(id)); };
}
