/*
 * Shows three hot spots, opens a sub-room for the one touched and ends the module when all are
 * finished. Each hot spot carries its window id as its tag; the id selects the sub-room to create
 * and, once that reports, leads back to the hot spot. Progress is kept in the hot spots
 * themselves, as a finished one has its touch switched off. _isSubFormOpen blocks further touches
 * from the opening until the report has been dealt with, and _subForm tells which sub-room may
 * still report.
 */
#include "GUI/room/ToiletForm.h"

#include "GUI/UIGuideForm.h"
#include "GUI/room/ToiletBathtubForm.h"
#include "GUI/room/ToiletSinkForm.h"
#include "GUI/room/ToiletToiletForm.h"

using namespace engine;
using engine::ui::Widget;

ToiletForm::ToiletForm() : RoomForm(WINDOW_ID_TOILET, RoomKind::Main) {}

ToiletForm::~ToiletForm() { log("ToiletForm::~ToiletForm()"); }

bool ToiletForm::init() { return RoomForm::init(); }

Form* ToiletForm::createSubForm(int windowId) {
    switch (windowId) {
        case WINDOW_ID_TOILET_SINK: return createInitialised<ToiletSinkForm>();
        case WINDOW_ID_TOILET_TOILET: return createInitialised<ToiletToiletForm>();
        case WINDOW_ID_TOILET_BATHTUB: return createInitialised<ToiletBathtubForm>();
        default: return nullptr;
    }
}

void ToiletForm::createUI() {
    if (!buildLayout("ui/UI_Module_Toilet.csb")) return;
    const std::pair<const char*, int> spots[] = {
        {"Img_Sink", WINDOW_ID_TOILET_SINK}, {"Img_Toilet", WINDOW_ID_TOILET_TOILET}, {"Img_Bathtub", WINDOW_ID_TOILET_BATHTUB}};
    for (const auto& s : spots) {
        Widget* spot = widgetUnder(_panelGame, s.first);
        if (!spot) continue;
        spot->setTag(s.second);
        spot->addTouchEventListener(
            [this, spot](Ref*, Widget::TouchEventType type) { onHotSpotTouch(spot, type); });
        spot->setTouchEnabled(true);
        _hotSpots.push_back(spot);
    }
    if (Widget* light = widgetUnder(_panelGame, "Img_Light"))
        light->runAction(RepeatForever::create(Sequence::create(FadeOut::create(2.0f), FadeIn::create(2.0f))));
    // The guide is asked for in the callback, so it does not start before the preview hands over.
    openWithPreview([this] { showGuide(kGuideAfterMiss); });
}

void ToiletForm::onHotSpotTouch(Widget* spot, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || _isSubFormOpen) return;
    cancelGuide();
    // Set before opening, so a second finger lifted from another hot spot cannot open a second
    // sub-room; openSubForm clears it again on failure.
    _isSubFormOpen = true;
    openSubForm(spot->getTag());
}

void ToiletForm::openSubForm(int windowId) {
    Form* sub = createSubForm(windowId);
    if (!sub) {
        // The hot spot stays live and the child is pointed at the hot spots again.
        log("toilet: sub-room %d could not be built", windowId);
        _isSubFormOpen = false;
        showGuide(kGuideAfterMiss);
        return;
    }
    // The callback and _subForm are both in place before addChild, so even a report sent while the
    // child enters the scene would be accepted.
    sub->setSubWindowCallback([this, sub](bool done) { onSubFormReport(sub, done); });
    _subForm = sub;
    addChild(sub, kSubRoomZOrder);
}

// The way back from the ids set in createUI; an id that is neither basin nor bowl yields the
// bathtub, so a new sub-room needs its own case here.
Widget* ToiletForm::hotSpotOf(int windowId) const {
    const char* name = windowId == WINDOW_ID_TOILET_SINK     ? "Img_Sink"
                       : windowId == WINDOW_ID_TOILET_TOILET ? "Img_Toilet"
                                                             : "Img_Bathtub";
    return widgetUnder(_panelGame, name);
}

void ToiletForm::onSubFormReport(Form* sub, bool done) {
    // One report per opened sub-room: a late one from a sub-room already gone changes nothing.
    if (sub != _subForm) return;
    _subForm = nullptr;
    // The report runs from the sub-room's own callback, and removeFromParent below may drop the
    // last reference; this one keeps the form alive until the method returns.
    RefPtr<Form> keep(sub);
    const int windowId = sub->getWindowID();
    if (done) {
        Widget* spot = hotSpotOf(windowId);
        if (spot) {
            spot->setTouchEnabled(false);
            addParticleOnWidget(kDoneParticle, spot);
            SoundManage::getInstance()->playSound(kSoundSubRoomDone, false, false);
            // The comparison with spot keeps the hot spot itself from fading out if the search
            // returns it.
            if (Widget* dirt = getChildWidgetByName(spot, "Img_Dirty"); dirt && dirt != spot) {
                dirt->runAction(FadeOut::create(1.0f));
                if (windowId == WINDOW_ID_TOILET_BATHTUB)
                    if (Node* particle = dirt->getChildByName("Particle_1")) particle->setVisible(false);
            }
        }
        // The pause runs on this room, not on the sub-room, which is removed at once.
        // _isSubFormOpen stays true for that second, so no other hot spot opens before the result
        // or the guide.
        delayExecute(this, kFinishPause, [this, spot] {
            _isSubFormOpen = false;
            if (spot) addParticleOnWidget(kRepairedParticle, spot);
            if (allHotSpotsFinished())
                showGameResult();
            else
                showGuide(kGuideAfterMiss);
        });
    } else {
        // After a cancel the hot spot keeps its touch, so it can be opened again, with a newly
        // created sub-room that starts from its first step.
        showGuide(kGuideAfterMiss);
        _isSubFormOpen = false;
    }
    sub->removeFromParent();
}

bool ToiletForm::allHotSpotsFinished() const {
    for (Widget* spot : _hotSpots)
        if (spot->isTouchEnabled()) return false;
    return true;
}

void ToiletForm::onScheduleGuide(float) {
    std::vector<Widget*> live;
    for (Widget* spot : _hotSpots)
        if (spot->isTouchEnabled()) live.push_back(spot);
    UIGuideForm* guide = guideForm();
    if (live.empty() || !guide) return;
    // The empty check above also protects this modulo. With two live spots, a random 7 gives 7 % 2
    // = 1, the second one.
    guide->showClick(worldPointOf(live[static_cast<size_t>(engine::randomInt()) % live.size()]));
}
