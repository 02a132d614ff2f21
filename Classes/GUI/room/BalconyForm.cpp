/*
 * Takes the balcony through four steps: clearing withered flowers, growing new ones, picking up
 * leaves and mopping dirt. createUI registers the steps with RoomForm, whose helpers run the trash
 * and tool steps. The second step is handled here: a tap on a pot opens a BalconyFlowerForm as a
 * child, and its result comes back to onFlowerResult. A pot's tag is both its flower number and
 * its state, with 0 meaning grown.
 */
#include "GUI/room/BalconyForm.h"

#include "GUI/Item/ItemWidget.h"
#include "GUI/room/BalconyFlowerForm.h"

using namespace engine;
using engine::ui::Widget;

namespace {
// The format must hold exactly one int conversion; "Img_Leaf_%d" with 3 gives "Img_Leaf_3". Names
// beyond 63 characters are cut.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}
}  // namespace

BalconyForm::BalconyForm() : RoomForm(WINDOW_ID_BALCONY, RoomKind::Main) {}

BalconyForm::~BalconyForm() = default;

bool BalconyForm::init() { return RoomForm::init(); }

Scene* BalconyForm::scene() { return sceneWith<BalconyForm>(); }

void BalconyForm::createUI() {
    if (!buildLayout("ui/UI_Module_Balcony.csb")) return;
    for (int n = 1; n <= kPotCount; ++n)
        if (Widget* good = widgetUnder(_panelItem, numbered("Img_Good_Flower_%d", n))) good->setVisible(false);
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }});
    openWithPreview();
}

// Step 1: the withered flowers into the can; they shrink as they fall in.
void BalconyForm::prepareTools1() {
    beginStep(1);
    std::vector<Junk> junk;
    for (int n = 1; n <= kPotCount; ++n) junk.push_back({numbered("Img_Bad_Flower_%d", n), "", ""});
    TrashOptions options;
    options.jumpTime = 0.5f;
    options.shrink = true;
    options.slideHintOnTouch = true;
    prepareTrashStep(junk, options);
    // Has to follow prepareTrashStep, since it replaces the trigger callback on the items made
    // there.
    for (ItemWidget* item : _stepItems)
        item->_triggerCallback = [this](ItemWidget* it) {
            cancelGuide();
            onJunkArrive(it);
        };
}

// Step 2: every pot opens a flower pot window; the step ends when all six have grown a flower.
void BalconyForm::prepareTools2() {
    beginStep(2);
    for (int n = 1; n <= kPotCount; ++n) {
        Widget* pot = widgetUnder(_panelItem, numbered("Panel_Pot_%d", n));
        if (!pot) continue;
        pot->setVisible(true);
        pot->setTouchEnabled(true);
        // The number goes on to the flower window as its ID and picks the matching
        // Img_Good_Flower. A pot missing from the layout is not listed as a target.
        pot->setTag(n);
        pot->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onTouchFlowerPotCallback(sender, type); });
        _stepTargets.push_back(pot);
    }
    if (_stepTargets.empty()) {
        // Without its pots the step could never end.
        delayExecute(this, kPlaceFollowUp, [this] { nextStep(); });
        return;
    }
    showGuide(kGuideAfterStart);
}

void BalconyForm::onTouchFlowerPotCallback(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* pot = dynamic_cast<Widget*>(sender);
    if (!pot) return;
    cancelGuide();
    SoundManage::getInstance()->playSound(kSoundPotTap, false, false);
    auto* flower = new BalconyFlowerForm();
    if (!flower->init()) {
        // autorelease has not been called yet, so this single release drops the only reference
        // held here.
        flower->release();
        showGuide(kGuideAfterMiss);
        return;
    }
    flower->autorelease();
    flower->setTag(pot->getTag());
    flower->setFlowerID(pot->getTag());
    // The flower is captured as a plain pointer because it stores this callback itself; a counted
    // reference would keep it alive in a cycle.
    flower->setCallback([this, pot, flower](bool grown) { onFlowerResult(pot, flower, grown); });
    addChild(flower, kFlowerZOrder);
}

void BalconyForm::onFlowerResult(Widget* pot, BalconyFlowerForm* flower, bool grown) {
    if (grown && pot->getTag() > 0) {
        if (Widget* good = widgetUnder(_panelItem, numbered("Img_Good_Flower_%d", pot->getTag()))) {
            // Scaled to nothing before it is shown, so the flower springs up without first
            // flashing at full size.
            good->setScale(0.0f);
            good->setVisible(true);
            good->runAction(EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f), 0.3f));
        }
        // The pot is closed before the check, so the check sees its final state. A window that
        // reports false skips this, and the pot can be tapped again.
        pot->setTouchEnabled(false);
        pot->setTag(0);
        if (checkIsDirtyClean()) {
            // Remembers which step the last flower completed, so the delayed claim is made for
            // that step and not for whichever is current by then.
            const int step = _stepIndex;
            delayExecute(this, kPlaceFollowUp, [this, step] {
                if (claimStepFinish(step)) finishStep();
            });
        } else {
            showGuide(kGuideAfterMiss);
        }
    } else {
        showGuide(kGuideAfterMiss);
    }
    // The window reports from inside its own delayed call, which holds it meanwhile.
    flower->removeFromParent();
}

// Step 3: the auto cleaner swallows the leaves.
void BalconyForm::prepareTools3() {
    beginStep(3);
    std::vector<std::pair<std::string, int>> leaves;
    for (int n = 1; n <= 4; ++n) leaves.emplace_back(numbered("Img_Leaf_%d", n), 1);
    prepareToolStep("Img_Tools_AutoCleaner", 3, leaves, ToolJob::PickUp);
}

// Step 4: the mop over the dirt.
void BalconyForm::prepareTools4() {
    beginStep(4);
    // Only the list is built here, Img_Dirty_1 to Img_Dirty_4; as in step 3, prepareToolStep gets
    // the rest of the work and no callbacks are added.
    std::vector<std::pair<std::string, int>> dirt;
    for (int n = 1; n <= 4; ++n) dirt.emplace_back(numbered("Img_Dirty_%d", n), 50);
    prepareToolStep("Img_Tools_Mop", 2, dirt, ToolJob::Wipe);
}

// The index counts from 0 while beginStep counts from 1: case 1 is the pot step, and the default
// serves the cleaner and the mop.
RoomForm::GuideHint BalconyForm::guideHint(int stepIndex) const {
    switch (stepIndex) {
        case 0: return GuideHint::IndicatorItem;
        case 1: return GuideHint::ClickTarget;
        default: return GuideHint::IndicatorTarget;
    }
}
