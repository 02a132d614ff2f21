/*
 * Plays a short washing game in three steps and passes its result back through the callback set by
 * its opener. Steps 1 and 3 use the same tap handle, first to start and then to stop the water;
 * between them the rag wipes dishes that move to the rack. The running water is a visible particle
 * node plus a named timer, and that timer spans all three steps, so it has to be ended both in
 * step 3 and on cancelling. Hints are drawn by this class itself, not chosen through guideHint.
 */
#include "GUI/room/KitchenSinkForm.h"

#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"

using namespace engine;
using engine::ui::Widget;

KitchenSinkForm::KitchenSinkForm() : RoomForm(WINDOW_ID_KITCHEN_SINK, RoomKind::SubRoom) {
    // The water timer must outlive every hint.
    _cancelsOnlyGuideTimer = true;
    _marksSubModuleFinished = true;
    // Observed, although the sink never becomes the game scene's sub-window.
    NotificationCenter::getInstance().addObserver(this, kCancelNotification, [this](Ref* o) { canelOperation(o); });
}

// The observer's function holds a bare pointer to this window, so it must be gone before the
// window is.
KitchenSinkForm::~KitchenSinkForm() { NotificationCenter::getInstance().removeObserver(this, kCancelNotification); }

bool KitchenSinkForm::init() { return RoomForm::init(); }

Scene* KitchenSinkForm::scene() { return sceneWith<KitchenSinkForm>(); }

void KitchenSinkForm::createUI() {
    if (!buildLayout("ui/UI_Module_KitchenSink.csb")) return;
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); }});
    // The first step starts at once, with no preview before it.
    prepareTools1();
}

// The child taps Img_Switch_1, while Img_Switch_2 is the lever that turns, reached as the item's
// target. Both tap steps make their own item this way and add their own click callback.
ItemWidget* KitchenSinkForm::makeTapHandle() {
    ItemWidget* handle = makeStepItem("Img_Switch_1", 0, "", "", widgetUnder(_panelGame, "Img_Switch_2"), _panelGame);
    if (!handle) return nullptr;
    handle->_isDraggable = false;
    _currentTool = handle;
    return handle;
}

// ---------------------------------------------------------------------------------------------------
// Step 1: the water on

void KitchenSinkForm::prepareTools1() {
    beginStep(1);
    if (ItemWidget* handle = makeTapHandle()) {
        handle->_clickCallback = [this](ItemWidget* it) {
            if (it->_isDone) return;
            SoundManage::getInstance()->playSound(kSoundTap, false, false);
            it->setEnabled(false);
            it->_isDone = true;
            Widget* lever = it->getTargetWidget();
            // An absolute angle: the lever ends at -90 degrees wherever it stood. Step 3 turns it
            // by +90, which brings it back to 0.
            if (lever) lever->runAction(RotateTo::create(0.5f, -90.0f));
            if (Node* water = _panelItem ? _panelItem->getChildByName("Particle_Water") : nullptr) water->setVisible(true);
            // The name is what unschedule and isScheduled use to find the timer again. The sound
            // first starts with the timer's first tick, about 0.6 s after the tap.
            schedule([this](float dt) { replayWaterSound(dt); }, kWaterInterval, kWaterTimer);
            if (lever) addStepStar(worldPointOf(lever));
            if (checkIsItemsDirty()) {
                if (claimStepFinish(_stepIndex)) finishStep();
            } else {
                showGuide(kGuideAfterMiss);
            }
        };
    }
    showGuide(kGuideAfterStart);
}

void KitchenSinkForm::replayWaterSound(float) {
    // Every effect stops and the water starts again from its beginning.
    SoundManage::getInstance()->stopSound();
    SoundManage::getInstance()->playSound(kSoundWater, true, true);
}

// ---------------------------------------------------------------------------------------------------
// Step 2: the dishes

void KitchenSinkForm::prepareTools2() {
    beginStep(2);
    _cleanedDishCount = 0;
    for (int n = 1; n <= 3; ++n) {
        if (Widget* dish = widgetUnder(_panelItem, "Img_Disk_" + std::to_string(n))) {
            // Despite its name, kDishCount is the amount of wiping for one dish, 50, and not the
            // number of dishes, which is 3. The tag holds what is left of it.
            dish->setTag(kDishCount);
            _stepTargets.push_back(dish);
        }
    }
    _currentTool = nullptr;
    Widget* picture = widgetUnder(_panelItem, "Img_Rag");
    ItemWidget* rag = picture ? ItemFactory::getInstance()->create(picture, GAME_ITEM_NORMAL, 4, "", "") : nullptr;
    if (!rag) {
        log("kitchen sink: no rag; the washing is skipped");
        // Without the rag no wipe could ever end the step, so it is finished after a pause and the
        // tap can still be turned off.
        delayExecute(this, kJobFollowUp, [this] { finishStep(); });
        return;
    }
    _currentTool = rag;
    rag->setEnabled(true);
    rag->_targetWidgets = _stepTargets;
    rag->_touchCallback = [this](ItemWidget*) {
        cancelGuide();
        Widget* spot = widgetUnder(_panelLocation, "Img_Dot_3");
        if (UIGuideForm* g = guideForm(); g && spot) g->showSwipeGuide(worldPointOf(spot));
    };
    rag->_triggerCallback = [this](ItemWidget* it) { onDishWiped(it); };
    rag->_releaseCallback = [this](ItemWidget*) { showGuide(kGuideAfterMiss); };
    showGuide(kGuideAfterStart);
}

// Runs for a wipe of the rag over a dish: fades the dirt by the wiping left, sends a clean dish to
// the rack, and ends the step once all are clean.
void KitchenSinkForm::onDishWiped(ItemWidget* rag) {
    Widget* dish = rag->getCollideTarget();
    if (!dish) return;
    const uint8_t opacity = wipeOpacity(dish->getTag(), kDishCount);
    if (Widget* dirt = Form::getChildWidgetByName(dish, "Img_Disk_Dirty")) dirt->setOpacity(opacity);
    if (opacity == 0) {
        ++_cleanedDishCount;
        // Dishes and rack places share the names Img_Disk_1 to Img_Disk_3 but lie under different
        // panels. Places fill in the order of cleaning: if dish 3 is clean first, the count
        // becomes 1 and it goes to rack place 1.
        Widget* slot = _panelGame ? Form::getChildWidgetByName(_panelGame, "Img_Disk_" + std::to_string(_cleanedDishCount))
                                  : nullptr;
        if (slot && dish->getParent()) {
            // MoveTo works in the coordinates of the dish's parent, so the world position of the
            // rack place has to be converted.
            const Vec2 to = dish->getParent()->convertToNodeSpace(worldPointOf(slot));
            // The wiped dish hides when it arrives and the rack's own picture takes its place, so
            // the two are not seen together.
            dish->runAction(Sequence::create(MoveTo::create(0.5f, to), Hide::create(), CallFunc::create([slot] {
                                                 SoundManage::getInstance()->playSound(kSoundDishOnRack, false, false);
                                                 slot->setVisible(true);
                                             })));
        }
    }
    // Most wipes leave here. The claim comes second, so it is not used up while a dish is still
    // dirty.
    if (!checkIsDirtyClean() || !claimStepFinish(_stepIndex)) return;
    // This silences the water only for a moment: its timer still runs and starts the sound again
    // within 0.6 s.
    SoundManage::getInstance()->stopSound();
    cancelGuide();
    rag->setEnabled(false);
    // Not done: the rag stays visible at home.
    rag->restoreItem();
    addStepStar(windowCentre());
    SoundManage::getInstance()->playSound(kSoundToolDone, false, false);
    delayExecute(this, kJobFollowUp, [this] { finishStep(); });
}

// ---------------------------------------------------------------------------------------------------
// Step 3: the water off

void KitchenSinkForm::prepareTools3() {
    beginStep(3);
    if (ItemWidget* handle = makeTapHandle()) {
        handle->_clickCallback = [this](ItemWidget* it) {
            if (it->_isDone) return;
            SoundManage::getInstance()->stopSound();
            SoundManage::getInstance()->playSound(kSoundTap, false, false);
            it->setEnabled(false);
            it->_isDone = true;
            Widget* lever = it->getTargetWidget();
            if (lever) lever->runAction(RotateBy::create(0.5f, 90.0f));
            if (Node* water = _panelItem ? _panelItem->getChildByName("Particle_Water") : nullptr) water->setVisible(false);
            // Stopping the sound would not be enough, because a live timer would start it again at
            // its next tick.
            unschedule(kWaterTimer);
            SoundManage::getInstance()->stopSound();
            if (lever) addStepStar(worldPointOf(lever));
            if (checkIsItemsDirty()) {
                if (claimStepFinish(_stepIndex)) finishStep();
            } else {
                showGuide(kGuideAfterMiss);
            }
        };
    }
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------

void KitchenSinkForm::canelOperation(Ref* object) {
    // A cancelled sink leaves no water running behind it.
    if (isScheduled(kWaterTimer)) {
        // Done only while the water runs, since stopSound would also cut off sounds that have
        // nothing to do with it.
        unschedule(kWaterTimer);
        SoundManage::getInstance()->stopSound();
    }
    RoomForm::canelOperation(object);
}

// No standard hint is asked for; onScheduleGuide below draws them.
RoomForm::GuideHint KitchenSinkForm::guideHint(int) const { return GuideHint::None; }

void KitchenSinkForm::onScheduleGuide(float) {
    UIGuideForm* g = guideForm();
    if (!g) return;
    // Indexes 0 and 2 are the two tap steps, which point at the handle. In the washing step the
    // hint slides from the rag to Img_Dot_3, a fixed spot, not to a particular dish.
    if (_stepIndex == 0 || _stepIndex == 2) {
        if (_currentTool && _currentTool->_itemImage) g->showIndicator(worldPointOf(_currentTool->_itemImage));
    } else if (_stepIndex == 1) {
        Widget* spot = widgetUnder(_panelLocation, "Img_Dot_3");
        if (_currentTool && _currentTool->_itemImage && spot)
            g->showSlideGuide(worldPointOf(_currentTool->_itemImage), worldPointOf(spot));
    }
}
