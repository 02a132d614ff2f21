/*
 * Supplies ready-made steps for the toilet's sub-rooms: tapping a tap or standing water, pouring
 * water on spots, and rubbing spots and dust with a rag. The prepare methods make the current
 * tool, attach callbacks to it and show the guide; the callbacks later finish the step. The rag
 * step ties two records together, the spots' own state and the dust layer _dirt, and needs both to
 * be clean.
 */
#include "GUI/room/ToiletSubRoomForm.h"

#include "GUI/Item/ItemWidget.h"
#include "engine/log.h"

using namespace engine;
using engine::ui::Widget;

ToiletSubRoomForm::ToiletSubRoomForm(WINDOW_ID id) : RoomForm(id, RoomKind::RegisteredSubRoom) {}

// With the threshold at 0.05, a remaining share of 0.04 passes and 0.06 does not, so the last
// specks need not be hunted down.
bool ToiletSubRoomForm::checkCleanDirty() const { return _dirt.isClean(kDustThreshold); }

std::vector<Widget*> ToiletSubRoomForm::waterSpots() const {
    std::vector<Widget*> spots;
    Widget* holder = widgetUnder(_panelGame, "Panel_Water");
    if (!holder) return spots;
    for (int n = 1; n <= kWaterSpotCount; ++n)
        if (Widget* w = widgetUnder(holder, "Img_Dirty_Water_" + std::to_string(n))) spots.push_back(w);
    return spots;
}

void ToiletSubRoomForm::prepareRunningTap(const std::string& openName, const std::string& closeName, int loopSound) {
    SoundManage::getInstance()->playSound(loopSound, true, true);
    Widget* closed = widgetUnder(_panelGame, closeName);
    ItemWidget* item = makeStepItem(openName, 0, "", "", closed, _panelGame);
    _currentTool = item;
    if (item) {
        // The item answers taps only; dragging is switched off for it.
        item->_isDraggable = false;
        item->_clickCallback = [this](ItemWidget* it) {
            // A tap after the job is done must not stop the sounds again or run the job twice.
            if (it->_isDone) return;
            // The running water's loop, then every other effect.
            SoundManage::getInstance()->stopSound();
            SoundManage::getInstance()->playSound(kSoundWaterOff, false, false);
            onTapJob(it, 0);
        };
    }
    showGuide(kGuideAfterStart);
}

ItemWidget* ToiletSubRoomForm::prepareDrain(const std::string& waterName, DrainLook look) {
    ItemWidget* item = makeStepItem(waterName, 0, "", "", nullptr, _panelGame);
    _currentTool = item;
    if (item) {
        item->_isDraggable = false;
        item->_clickCallback = [this, look](ItemWidget* it) {
            if (it->_isDone) return;
            cancelGuide();
            it->setEnabled(false);
            // Marked done before the animation starts, so a second tap during the half second is
            // turned away above.
            it->_isDone = true;
            if (look == DrainLook::FadeDrawing) {
                if (Node* drawing = it->getRender()) drawing->runAction(FadeOut::create(0.5f));
            } else if (it->_itemImage) {
                it->_itemImage->runAction(ScaleTo::create(0.5f, 0.0f));
            }
            SoundManage::getInstance()->playSound(kSoundDrain, false, false);
            if (it->_itemImage) addStepStar(worldPointOf(it->_itemImage));
            followUpLanding(kJobFollowUp, false);
        };
    }
    showGuide(kGuideAfterStart);
    return item;
}

void ToiletSubRoomForm::prepareWateringStep() {
    std::vector<std::pair<Widget*, int>> targets;
    // Each spot found starts at 3; a spot missing from the layout is simply not a target.
    for (Widget* spot : waterSpots()) targets.emplace_back(spot, kWaterSpotStart);
    prepareToolStep("Img_Tools_Watering", 11, targets, ToolJob::Water);
}

void ToiletSubRoomForm::prepareRagDustStep() {
    std::vector<std::pair<Widget*, int>> targets;
    for (Widget* spot : waterSpots()) {
        // The rag step begins with the water fully visible, whatever opacity the spots had before.
        spot->setOpacity(255);
        targets.emplace_back(spot, kWaterSpotStart);
    }
    prepareToolStep("Img_Tools_Rag", 1, targets, ToolJob::Wipe);
    // prepareToolStep leaves the rag in _currentTool; without one there is nothing to attach the
    // callbacks to.
    ItemWidget* rag = _currentTool;
    if (!rag) return;
    Widget* dot = rag->_itemImage ? getChildWidgetByName(rag->_itemImage, "Img_Prop_Dot") : nullptr;
    if (!dot) log("room %d: the rag has no Img_Prop_Dot; it erases no dust", _windowID);
    // The rag rubs the dust wherever it goes, over a water spot or not.
    rag->_moveCallback = [this, dot](const Vec2&) {
        if (dot) _dirt.eraseUnder(dot);
    };
    // A wiped spot fades; the step ends only on a release.
    rag->_triggerCallback = [](ItemWidget* it) {
        // The opacity follows from the spot's tag measured against its start value of 3.
        if (Widget* spot = it->getCollideTarget()) spot->setOpacity(wipeOpacity(spot->getTag(), kWaterSpotStart));
    };
    rag->_releaseCallback = [this](ItemWidget* it) { onRagDustRelease(it); };
}

void ToiletSubRoomForm::onRagDustRelease(ItemWidget* rag) {
    // Ignores a release from a tool that is no longer current or has already finished its job.
    if (rag != _currentTool || rag->_isDone) return;
    const bool spotsWiped = checkIsDirtyClean();
    const bool dustGone = checkCleanDirty();
    // claimStepFinish comes last, so the step is claimed only when spots and dust are both clean.
    // If the spots are wiped but dust remains, the release just brings the guide back and the rag
    // can go on.
    if (spotsWiped && dustGone && claimStepFinish(_stepIndex)) {
        _dirt.hide();
        finishToolJob();
        return;
    }
    showGuide(kGuideAfterMiss);
}
