/*
 * Sorts the clothes, opens the machine and then washes two loads, steps 3 to 5 and steps 6 to 8,
 * with the same helpers given different names. A load goes from the dirty bundle to the detergent,
 * the timed run of the machine and the clean bundle. Steps start one another by direct calls, and
 * _stepIndex, counted from 0, tells shared code which load it is serving. _washer is found in step
 * 2 and gives access to the drum, so the later steps depend on it.
 */
#include "GUI/room/LaundryForm.h"

#include "GUI/GameScene.h"
#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"

using namespace engine;
using engine::ui::Widget;

LaundryForm::LaundryForm() : RoomForm(WINDOW_ID_LAUNDRY, RoomKind::Main) {}

LaundryForm::~LaundryForm() = default;

bool LaundryForm::init() { return RoomForm::init(); }

LaundryForm* LaundryForm::createInst() {
    return createInitialised<LaundryForm>();
}

Scene* LaundryForm::scene() {
    Scene* s = Scene::create();
    if (LaundryForm* f = createInst()) s->addChild(f);
    return s;
}

void LaundryForm::createUI() {
    if (!buildLayout("ui/UI_Module_Laundry.csb")) return;
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); },
              [this] { prepareTools7(); }, [this] { prepareTools8(); }});
    openWithPreview();
}

// Null until prepareTools2 has found the washer.
Widget* LaundryForm::getDrum() const { return _washer ? Form::getChildWidgetByName(_washer, "Panel_Block") : nullptr; }

// The door is two pictures, and both must be switched together, or it would look open and shut at
// once.
void LaundryForm::setDoorOpen(bool open) {
    if (Widget* w = widgetUnder(_panelGame, "Img_Cover_Open")) w->setVisible(open);
    if (Widget* w = widgetUnder(_panelGame, "Img_Cover_Close")) w->setVisible(!open);
}

// ---------------------------------------------------------------------------------------------------
// Step 1: the clothes into the bags

void LaundryForm::prepareTools1() {
    beginStep(1);
    GTools::getInstance()->setWidgetZOrder(_panelItem, "Img_Bag_1", 2);
    GTools::getInstance()->setWidgetZOrder(_panelItem, "Img_Bag_2", 2);
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "Img_Cloth_" + std::to_string(n);
        if (Widget* cloth = widgetUnder(_panelItem, name)) cloth->setTag(1);
        makePlacingItem(name);
    }
    // The single garments in the game panel, which carry the same names as the dragged ones, give
    // way to two bundles. These are what steps 3 and 6 drag into the machine.
    setStepFinish([this] {
        for (int n = 1; n <= 6; ++n)
            if (Widget* w = widgetUnder(_panelGame, "Img_Cloth_" + std::to_string(n))) w->setVisible(false);
        for (const char* bundle : {"Img_Cloth_Dirty_1", "Img_Cloth_Dirty_2"})
            if (Widget* w = widgetUnder(_panelItem, bundle)) w->setVisible(true);
        prepareTools2();
    });
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------
// Step 2: the machine opened

void LaundryForm::prepareTools2() {
    beginStep(2);
    _washer = widgetUnder(_panelGame, "Img_Washer");
    if (_washer) {
        // The washer is used as a plain touch widget here, not as an item, so the step ends
        // through its listener and not through the item checks.
        _washer->setTouchEnabled(true);
        _washer->addTouchEventListener([this](Ref*, Widget::TouchEventType type) { onWasherTouch(type); });
    }
    showGuide(kGuideAfterStart);
}

void LaundryForm::onWasherTouch(Widget::TouchEventType type) {
    // The listener stays on the washer after this step, so touches in later steps are turned away
    // by index: 1 is step 2.
    if (type != Widget::TouchEventType::ENDED || !_washer || _stepIndex != 1) return;
    SoundManage::getInstance()->playSound(kSoundDoor, false, false);
    // Switched off before the delay, or a second tap could start step 3 twice.
    _washer->setTouchEnabled(false);
    setDoorOpen(true);
    delayExecute(this, kPlaceFollowUp, [this] { prepareTools3(); });
}

// ---------------------------------------------------------------------------------------------------
// Steps 3 and 6: a dirty bundle into the drum

void LaundryForm::prepareTools3() { prepareBundleStep(3, "Img_Cloth_Dirty_2", &LaundryForm::prepareTools4); }

// The second load repeats step 3 with the other bundle and goes on to step 7 instead of step 4.
void LaundryForm::prepareTools6() { prepareBundleStep(6, "Img_Cloth_Dirty_1", &LaundryForm::prepareTools7); }

// Lets the child drag one dirty bundle to the drum, then shuts the door and calls next. The door
// must already be open: step 2 opens it for the first load, and the end of the first run for the
// second.
void LaundryForm::prepareBundleStep(int n, const char* bundle, void (LaundryForm::*next)()) {
    beginStep(n);
    ItemWidget* item = makePlacingItem(bundle, "", "", 0, getDrum());
    if (item) {
        item->setDefaultZOrder(0);
        item->_triggerCallback = [this, next](ItemWidget* it) {
            it->setEnabled(false);
            it->_isDone = true;
            Widget* drum = getDrum();
            Widget* picture = it->_itemImage;
            if (drum && picture) {
                // Into the drum, where it turns with the run.
                RefPtr<Widget> keep(picture);
                // Leaving the parent drops its reference to the picture; keep holds another, so
                // the picture survives until the drum takes it.
                picture->removeFromParentAndCleanup(true);
                const Size& size = picture->getContentSize();
                // The position now counts from the drum's corner. With a centre anchor, a picture
                // of 200 by 120 goes to (100, 60), which puts its lower left corner at the drum's
                // origin.
                picture->setPosition(Vec2(size.width / 2, size.height / 2));
                // As a child of the drum the bundle turns with it, and onWasherRunEnd removes it
                // with the drum's other children.
                drum->addChild(picture);
                addStepStar(worldPointOf(drum));
            }
            if (UIGuideForm* g = guideForm()) g->hideGuide();
            if (!checkIsItemsDirty()) {
                showGuide(kGuideAfterMiss);
                return;
            }
            const int step = _stepIndex;
            if (!claimStepFinish(step)) return;
            // The door shuts and the next step begins in the same delayed call, so the detergent
            // is not offered while the door is open.
            delayExecute(this, kPlaceFollowUp, [this, next] {
                SoundManage::getInstance()->playSound(kSoundDoor, false, false);
                setDoorOpen(false);
                (this->*next)();
            });
        };
    }
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------
// Steps 4 and 7: the detergent, then the run

void LaundryForm::prepareTools4() { prepareDetergentStep(4, "Img_Liquid_2", 5); }

void LaundryForm::prepareTools7() { prepareDetergentStep(7, "Img_Liquid_1", 6); }

// Sets up the pouring: the drawer is the target and its tag starts at kPours. When the pouring is
// finished, or when there is no bottle, the machine runs.
void LaundryForm::prepareDetergentStep(int n, const char* bottleName, int itemId) {
    beginStep(n);
    Widget* drawer = widgetUnder(_panelGame, "Img_Washer_Drawer");
    if (drawer) {
        drawer->setVisible(true);
        drawer->setTag(kPours);
    }
    Widget* picture = widgetUnder(_panelItem, bottleName);
    ItemWidget* bottle =
        picture ? ItemFactory::getInstance()->create(picture, GAME_ITEM_LIQUID_DETERGENT, itemId, "", "") : nullptr;
    if (!bottle) {
        // Without its bottle the step could never end: the machine runs at once.
        log("laundry: no detergent over %s; the machine runs without it", bottleName);
        delayExecute(this, 1.0f, [this] { playWasherWorkingAnimation(); });
        return;
    }
    if (drawer) bottle->setTargetWidget(drawer);
    bottle->setEnabled(true);
    bottle->_collisionMode = 1;
    // The bottle comes straight from the factory, so it has to be entered in the step's item list
    // here.
    _stepItems.push_back(bottle);
    bottle->_touchCallback = [this](ItemWidget*) { cancelGuide(); };
    bottle->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    bottle->_finishTriggerCallback = [this](ItemWidget* it) {
        if (!claimStepFinish(_stepIndex)) return;
        cancelGuide();
        // Not done: after its flight home it stays there, untouchable.
        it->setEnabled(false);
        // Both delays count from the same moment: the drawer disappears after 0.5 s and the
        // machine starts 0.5 s after that.
        delayExecute(this, 0.5f, [this] {
            if (Widget* d = widgetUnder(_panelGame, "Img_Washer_Drawer")) d->setVisible(false);
        });
        delayExecute(this, 1.0f, [this] { playWasherWorkingAnimation(); });
    };
    showGuide(kGuideAfterStart);
}

// Starts a looping sound and an endless turning of the drum. Neither stops by itself; the pulsing
// of the washer sets the length of the run and its last action calls onWasherRunEnd.
void LaundryForm::playWasherWorkingAnimation() {
    SoundManage::getInstance()->playSound(kSoundWasher, true, true);
    Widget* drum = getDrum();
    if (drum) drum->runAction(RepeatForever::create(RotateBy::create(0.5f, 360.0f)));
    // Without a washer there is no drum either, so the run ends at once and the game goes on.
    if (!_washer) {
        onWasherRunEnd(drum);
        return;
    }
    // The action's callback keeps this reference, so the drum still exists when the run ends.
    RefPtr<Widget> heldDrum(drum);
    // One pulse lasts 0.4 s, so the run takes kPulses times 0.4 s; 10 pulses would be 4 s.
    _washer->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 0.95f)), kPulses),
        CallFunc::create([this, heldDrum] { onWasherRunEnd(heldDrum.get()); })));
}

void LaundryForm::onWasherRunEnd(Widget* drum) {
    SoundManage::getInstance()->stopSound();
    if (drum) {
        // The turning repeats forever and would go on without this. The angle is set back
        // afterwards, since the drum can be stopped anywhere in a turn.
        drum->stopAllActions();
        drum->removeAllChildren();
        drum->setRotation(0.0f);
    }
    // The last pulse leaves the washer at 0.95 of its size.
    if (_washer) _washer->setScale(1.0f);
    SoundManage::getInstance()->playSound(kSoundDoor, false, false);
    setDoorOpen(true);
    // Index 3 is step 4, the first load, which goes on to its clean bundle in step 5. The other
    // run belongs to step 7 and leads to step 8.
    if (_stepIndex == 3)
        prepareTools5();
    else
        prepareTools8();
}

// ---------------------------------------------------------------------------------------------------
// Steps 5 and 8: a clean bundle out

void LaundryForm::prepareTools5() { prepareCleanStep(5, "Img_Cloth_Clean_2", "Img_Cloth_Clean_2_1"); }

void LaundryForm::prepareTools8() { prepareCleanStep(8, "Img_Cloth_Clean_1", "Img_Cloth_Clean_1_1"); }

// Shows the clean bundle, which the child drags to its place in the same panel. What follows
// depends on the load.
void LaundryForm::prepareCleanStep(int n, const char* bundle, const char* place) {
    beginStep(n);
    if (Widget* w = widgetUnder(_panelItem, bundle)) w->setVisible(true);
    ItemWidget* item = makePlacingItem(bundle, "", "", 0, widgetUnder(_panelItem, place), _panelItem);
    if (item) {
        item->_triggerCallback = [this](ItemWidget* it) {
            markItemPlaced(it);
            if (UIGuideForm* g = guideForm()) g->hideGuide();
            if (!checkIsItemsDirty()) {
                showGuide(kGuideAfterMiss);
                return;
            }
            if (!claimStepFinish(_stepIndex)) return;
            // Index 4 is step 5. The door stays open here, because step 6 puts the second bundle
            // into the drum; after step 8 it is shut before the result.
            if (_stepIndex == 4) {
                delayExecute(this, kPlaceFollowUp, [this] { prepareTools6(); });
                return;
            }
            delayExecute(this, 0.5f, [this] {
                SoundManage::getInstance()->playSound(kSoundDoor, false, false);
                setDoorOpen(false);
            });
            delayExecute(this, 1.0f, [this] { showGameResult(); });
        };
    }
    showGuide(kGuideAfterStart);
}

// The laundry is followed by another window, WINDOW_ID_LAUNDRY_OUTSIDE. With no game scene
// running, nothing is shown.
void LaundryForm::showGameResult() {
    if (GameScene* gs = GameScene::running()) gs->showWinForm(WINDOW_ID_LAUNDRY_OUTSIDE);
}

// ---------------------------------------------------------------------------------------------------
// The guide

RoomForm::GuideHint LaundryForm::guideHint(int stepIndex) const {
    if (stepIndex == 0) return GuideHint::IndicatorItem;
    // Indexes 2 to 7 are steps 3 to 8, where something is dragged. Index 1, the washer, gets no
    // standard hint because onScheduleGuide draws it.
    if (stepIndex >= 2 && stepIndex <= 7) return GuideHint::SlideItem;
    return GuideHint::None;
}

void LaundryForm::onScheduleGuide(float elapsed) {
    if (_stepIndex != 1) {
        RoomForm::onScheduleGuide(elapsed);
        return;
    }
    UIGuideForm* g = guideForm();
    if (!g || !_washer) return;
    const Vec2 at = worldPointOf(_washer);
    // Raised by half the washer's height: a washer at y 300 that is 400 high gets its click hint
    // at y 500.
    g->showClick(Vec2(at.x, at.y + _washer->getContentSize().height / 2));
}
