/*
 * Runs the clothes line as three steps over six numbered pairs of widgets, a cloth in its bag and
 * its place on the line. Step 1 drags the cloth to the place, step 2 waits for the clock, and step
 * 3 swaps the roles, so that the place is dragged and the bag cloth is the target. The places have
 * to be hidden and the steps registered before step 1 begins. Steps 1 and 2 move on through the
 * step list kept by the base class, while step 3 ends the room itself.
 */
#include "GUI/room/LaundryOutsideForm.h"

#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "engine/skeleton.h"

using namespace engine;
using engine::ui::Widget;

LaundryOutsideForm::LaundryOutsideForm() : RoomForm(WINDOW_ID_LAUNDRY_OUTSIDE, RoomKind::Main) {}

LaundryOutsideForm::~LaundryOutsideForm() = default;

bool LaundryOutsideForm::init() { return RoomForm::init(); }

std::string LaundryOutsideForm::clothName(int n) { return "Img_Cloth_" + std::to_string(n); }

std::string LaundryOutsideForm::placeName(int n) { return "Img_Cloth_Clean_" + std::to_string(n); }

void LaundryOutsideForm::createUI() {
    if (!buildLayout("ui/UI_Module_LaundryOutside.csb")) return;
    GTools::getInstance()->setWidgetZOrder(_rootNode, "Particle_Sun", -1);
    for (int n = 1; n <= 6; ++n) {
        if (Widget* place = widgetUnder(_panelItem, placeName(n))) {
            hideWidgetItem(place);
            place->setVisible(false);
        }
    }
    // The list counts from 0: when step 1 (index 0) ends, nextStep calls entry 1, which is
    // prepareTools2.
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); }});
    prepareTools1();
}

void LaundryOutsideForm::drawBagFronts() {
    // Order 2 lies above a resting cloth (1) and below one in the hand (10), so a cloth looks
    // tucked into its bag until it is picked up.
    GTools::getInstance()->setWidgetZOrder(_panelItem, "Img_Bag_1_Cover", 2);
    GTools::getInstance()->setWidgetZOrder(_panelItem, "Img_Bag_2_Cover", 2);
}

void LaundryOutsideForm::setDryingPictures(bool visible) {
    std::vector<Node*> holders;
    for (int n = 1; n <= 6; ++n)
        if (Widget* place = widgetUnder(_panelItem, placeName(n))) holders.push_back(place);
    if (Widget* sun = widgetUnder(_rootNode, "Img_Sun")) holders.push_back(sun);
    for (Node* holder : holders) {
        if (visible)
            showWidgetItem(holder);
        else
            hideWidgetItem(holder);
    }
}

// Sets up the same drag as makePlacingItem but leaves the trigger callback to the caller, because
// hanging and taking in treat a landed cloth differently. On a null return nothing was added to
// _stepItems, so the step does not wait for that cloth.
ItemWidget* LaundryOutsideForm::makeClothItem(Widget* picture, Widget* target) {
    if (!picture) return nullptr;
    ItemWidget* item = ItemFactory::getInstance()->create(picture, GAME_ITEM_NORMAL, 0, "", "");
    if (!item) return nullptr;
    if (target) item->setTargetWidget(target);
    item->setEnabled(true);
    item->_collisionMode = 1;
    item->setDefaultZOrder(1);
    item->_touchZOrder = 10;
    item->_touchCallback = [this](ItemWidget* it) { onPlacingTouch(it); };
    item->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    _stepItems.push_back(item);
    return item;
}

// ---------------------------------------------------------------------------------------------------
// Step 1: hanging

void LaundryOutsideForm::prepareTools1() {
    beginStep(1);
    drawBagFronts();
    for (int n = 1; n <= 6; ++n) {
        Widget* cloth = widgetUnder(_panelItem, clothName(n));
        if (cloth) cloth->setTag(1);
        ItemWidget* item = makeClothItem(cloth, widgetUnder(_panelItem, placeName(n)));
        if (!item) continue;
        item->_triggerCallback = [this](ItemWidget* it) {
            it->setEnabled(false);
            it->_isDone = true;
            if (Widget* picture = it->_itemImage) {
                // Back in its bag, hidden, until it is taken in again.
                picture->setVisible(false);
                picture->stopAllActions();
                // Step 3 uses this picture as its drop target and only makes it visible again, so
                // position, order and scale must be put back now.
                picture->setPosition(it->getDefaultPosition());
                picture->setLocalZOrder(it->getDefaultZOrder());
                picture->setScale(it->getDefaultScale());
            }
            if (Widget* place = it->getTargetWidget()) {
                place->setVisible(true);
                addStepStar(worldPointOf(place));
            }
            // The landing that makes all the items done is the one that finishes the step; an
            // earlier one only brings the next hint.
            followUpLanding(kPlaceFollowUp, true);
        };
    }
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------
// Step 2: drying

void LaundryOutsideForm::prepareTools2() {
    beginStep(2);
    setDryingPictures(true);
    _clock = SkeletonAnimation::createWithJsonFile("skeleton/clock/ani.json", "skeleton/clock/ani.atlas", 1.0f);
    const Size win = Director::getInstance().getWinSize();
    _clock->setAnimation(0, "ani_naozhong", false);
    _clock->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(_clock, kClockZOrder);
    SoundManage::getInstance()->playSound(kSoundClockTick, true, true);
    // Whatever its name, an event of the animation ends the drying pictures; the name "sound" also
    // starts the alarm.
    _clock->setEventListener([this](int, const std::string& name) {
        if (name == "sound") SoundManage::getInstance()->playSound(kSoundClockAlarm, true, true);
        setDryingPictures(false);
    });
    _clock->setCompleteListener([this](int track, int) {
        // Counts only track 0, and only while step 2 (index 1) is current, so a late completion
        // cannot finish another step.
        if (track != 0 || _stepIndex != 1) return;
        delayExecute(this, kPlaceFollowUp, [this] { finishStep(); });
        _clock->setVisible(false);
        SoundManage::getInstance()->stopSound();
    });
    if (!_clock->isLoaded()) {
        // A clock that never ends would hold the clothes on the line for ever.
        log("laundry outside: the clock does not play; the clothes are dry at once");
        setDryingPictures(false);
        _clock->setVisible(false);
        SoundManage::getInstance()->stopSound();
        delayExecute(this, kPlaceFollowUp, [this] { finishStep(); });
    }
    _clock->setScale(0.0f);
    _clock->runAction(Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 1.0f)));
}

// ---------------------------------------------------------------------------------------------------
// Step 3: taking in

void LaundryOutsideForm::prepareTools3() {
    beginStep(3);
    drawBagFronts();
    for (int n = 1; n <= 6; ++n) {
        Widget* place = widgetUnder(_panelItem, placeName(n));
        if (place) {
            place->setTag(1);
            place->setVisible(true);
        }
        ItemWidget* item = makeClothItem(place, widgetUnder(_panelItem, clothName(n)));
        if (!item) continue;
        item->_triggerCallback = [this](ItemWidget* it) {
            // A cloth that lands once _stepIndex has become 3 is ignored.
            if (_stepIndex != 2) return;
            markItemPlaced(it);
            if (UIGuideForm* g = guideForm()) g->hideGuide();
            // Despite its name the call returns true when all items are done, so this branch means
            // that clothes are still on the line.
            if (!checkIsItemsDirty()) {
                showGuide(kGuideAfterMiss);
                return;
            }
            if (!claimStepFinish(_stepIndex)) return;
            delayExecute(this, kPlaceFollowUp, [this] {
                // Index 3 lies past the last step: guideHint then gives None, and the step check
                // at the top of the trigger fails.
                _stepIndex = 3;
                showGameResult();
            });
        };
    }
    showGuide(kGuideAfterStart);
}

RoomForm::GuideHint LaundryOutsideForm::guideHint(int stepIndex) const {
    return stepIndex == 0 || stepIndex == 2 ? GuideHint::IndicatorItem : GuideHint::None;
}
