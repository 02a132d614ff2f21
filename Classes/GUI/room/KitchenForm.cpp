/*
 * Runs nine jobs one after another; createUI hands their methods to the base class in playing
 * order. A step method calls beginStep with a number counted from 1, while _stepIndex counts from
 * 0, then builds its items. Steps with tapped fixtures end through claimStepFinish and finishStep,
 * steps 2 and 6 through a handler that starts the next step itself, and the others leave their
 * ending to the base class. Step 4 lays a KitchenSinkForm over the room and waits for its report;
 * success shows the clean dish that step 6 puts away.
 */
#include "GUI/room/KitchenForm.h"

#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "GUI/room/KitchenSinkForm.h"

using namespace engine;
using engine::ui::Widget;

namespace {
constexpr const char* kPictures = "imgs/kitchen/";

// For example, "junk_juzipi_01.png" becomes "imgs/kitchen/junk_juzipi_01.png".
std::string picture(const char* name) { return std::string(kPictures) + name; }
}  // namespace

KitchenForm::KitchenForm() : RoomForm(WINDOW_ID_KITCHEN, RoomKind::Main) { _marksSubModuleFinished = true; }

KitchenForm::~KitchenForm() = default;

bool KitchenForm::init() { return RoomForm::init(); }

Scene* KitchenForm::scene() { return sceneWith<KitchenForm>(); }

void KitchenForm::createUI() {
    if (!buildLayout("ui/UI_Module_Kitchen.csb")) return;
    // The place in this list must agree with the number passed to beginStep: the entry at index 3
    // is prepareTools4, which calls beginStep(4).
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); },
              [this] { prepareTools7(); }, [this] { prepareTools8(); }, [this] { prepareTools9(); }});
    openWithPreview();
}

// Dragging is switched off, so the fixture answers through its _clickCallback, which the caller
// has to set. Null comes back when the item can't be made; the target may be null for a fixture
// that needs none.
ItemWidget* KitchenForm::makeFixture(const std::string& name, Widget* target) {
    ItemWidget* item = makeStepItem(name, 0, "", "", target, _panelGame);
    if (!item) return nullptr;
    item->_isDraggable = false;
    _currentTool = item;
    return item;
}

// Searches the children instead of keeping a pointer, so nothing has to be cleared when the sink
// is removed.
KitchenSinkForm* KitchenForm::getSinkForm() const {
    for (Node* child : getChildren())
        if (auto* sink = dynamic_cast<KitchenSinkForm*>(child)) return sink;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Steps 1 to 3: the fridge, the leftovers, the knife and the plate

void KitchenForm::prepareTools1() {
    beginStep(1);
    Widget* door = widgetUnder(_panelGame, "Img_Fridge_Cover");
    if (ItemWidget* fridge = makeFixture("Img_Fridge", door)) {
        fridge->_clickCallback = [this](ItemWidget* it) {
            if (it->_isDone) return;
            SoundManage::getInstance()->playSound(kSoundFridgeOpen, false, false);
            it->setEnabled(false);
            // Set before the check below, which looks at the state of the step's items. Despite
            // its name, checkIsItemsDirty is used here as the sign that the items are finished:
            // true ends the step, false brings the hint back.
            it->_isDone = true;
            // The fridge stands open: its door shows over it.
            if (Widget* open = it->getTargetWidget()) {
                open->setVisible(true);
                addStepStar(worldPointOf(open));
            }
            if (checkIsItemsDirty()) {
                if (claimStepFinish(_stepIndex)) finishStep();
            } else {
                showGuide(kGuideAfterMiss);
            }
        };
    }
    showGuide(kGuideAfterStart);
}

void KitchenForm::prepareTools2() {
    beginStep(2);
    const char* const food[][3] = {
        {"Img_Food_1", "leftover_shengtang_01.png", "leftover_shengtang_02.png"},
        {"Img_Food_2", "leftover_pisa_01.png", "leftover_pisa_02.png"},
        {"Img_Food_3", "leftover_shucai_01.png", "leftover_shucai_02.png"},
    };
    for (const auto& f : food) {
        ItemWidget* item = makePlacingItem(f[0], picture(f[1]), picture(f[2]));
        // A leftover that is missing from the layout is passed over, and the others can still be
        // played.
        if (!item) continue;
        // This takes the place of any trigger callback the item already had, so onPlacingArrive
        // must be called from it to keep the usual handling of an arrival.
        item->_triggerCallback = [this](ItemWidget* it) {
            onPlacingArrive(it);
            SoundManage::getInstance()->playSound(kSoundFoodIn, false, false);
        };
    }
    // Step 3 begins as the last leftover is in; the door shuts half a second later.
    setStepFinish([this] {
        delayExecute(this, 0.5f, [this] {
            if (Widget* door = widgetUnder(_panelGame, "Img_Fridge_Cover")) door->setVisible(false);
            SoundManage::getInstance()->playSound(kSoundFridgeShut, false, false);
        });
        prepareTools3();
    });
    showGuide(kGuideAfterStart);
}

void KitchenForm::prepareTools3() {
    beginStep(3);
    makePlacingItem("Img_Knife", picture("leftover_daoju_01.png"), picture("leftover_daoju_03.png"));
    makePlacingItem("Img_Disk", picture("leftover_panzi_01.png"), picture("leftover_panzi_02.png"), 0,
                    widgetUnder(_panelGame, "Img_Disk_Dirty_2"));
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------
// Step 4: the dirty dishes go to the sink

void KitchenForm::prepareTools4() {
    beginStep(4);
    if (ItemWidget* dishes = makeFixture("Img_Disk_Dirty", nullptr))
        dishes->_clickCallback = [this](ItemWidget* it) { openSink(it); };
    showGuide(kGuideAfterStart);
}

void KitchenForm::openSink(ItemWidget* dishes) {
    if (dishes->_isDone) return;
    // The dishes are locked before the sink is made, so a second tap can't open another one.
    // onSinkReport unlocks them if the washing is not completed.
    dishes->setEnabled(false);
    dishes->_isDone = true;
    cancelGuide();
    auto* sink = new KitchenSinkForm();
    if (!sink->init()) {
        log("kitchen: the sink could not be opened");
        // Nothing else holds the form yet, so the reference from new is given back here. The
        // failure is then reported like a cancelled sink, with null because there is no window to
        // remove.
        sink->release();
        onSinkReport(nullptr, false);
        return;
    }
    sink->autorelease();
    // The sink is a child of the kitchen: its report never outlives the kitchen.
    sink->setCallback([this, sink](bool done) { onSinkReport(sink, done); });
    addChild(sink, kSinkZOrder);
}

// Takes the sink's result: true swaps the dirty dishes for the clean one and ends step 4 after a
// pause, false makes the dishes ready for another tap. The sink may be null when it could not be
// opened.
void KitchenForm::onSinkReport(KitchenSinkForm* sink, bool done) {
    if (done) {
        if (Widget* dirty = widgetUnder(_panelGame, "Img_Disk_Dirty")) dirty->setVisible(false);
        if (Widget* clean = widgetUnder(_panelGame, "Img_Disk_OK")) clean->setVisible(true);
        // Remembered for the delayed call, which does nothing if the kitchen has gone on to
        // another step in the meantime.
        const int step = _stepIndex;
        delayExecute(this, kJobFollowUp, [this, step] {
            if (step == _stepIndex && claimStepFinish(step)) finishStep();
        });
    } else {
        // A cancelled sink leaves the dishes dirty: they can be tapped again.
        if (!_stepItems.empty() && _stepIndex == 3) {
            ItemWidget* dishes = _stepItems.front();
            dishes->_isDone = false;
            dishes->setEnabled(true);
        }
        showGuide(kGuideAfterMiss);
    }
    // Kept as the last action: removal can free the sink, and with it the callback from which this
    // method was called. The parent check also covers a sink that has already been taken out.
    if (sink && sink->getParent() == this) sink->removeFromParent();
}

// ---------------------------------------------------------------------------------------------------
// Steps 5 and 6: the cupboard and the clean dish

void KitchenForm::prepareTools5() {
    beginStep(5);
    if (ItemWidget* cupboard = makeFixture("Img_Cupboard", nullptr)) {
        cupboard->_clickCallback = [this](ItemWidget* it) {
            if (it->_isDone) return;
            SoundManage::getInstance()->playSound(kSoundCupboardOpen, false, false);
            it->setEnabled(false);
            it->_isDone = true;
            // The door is two pictures, shut and open, that are swapped. Step 6 swaps them back.
            if (Widget* shut = widgetUnder(_panelGame, "Img_Cupboard_Cover_1")) shut->setVisible(false);
            if (Widget* open = widgetUnder(_panelGame, "Img_Cupboard_Cover_2")) open->setVisible(true);
            if (checkIsItemsDirty()) {
                if (claimStepFinish(_stepIndex)) finishStep();
            } else {
                showGuide(kGuideAfterMiss);
            }
        };
    }
    showGuide(kGuideAfterStart);
}

// The dish dragged here is the picture that onSinkReport made visible, and it goes to the open
// cupboard from step 5, so this step relies on both.
void KitchenForm::prepareTools6() {
    beginStep(6);
    ItemWidget* dish = makePlacingItem("Img_Disk_OK", "", "", 0, widgetUnder(_panelGame, "Img_Cupboard_Disk_1"), _panelGame);
    if (dish) _currentTool = dish;
    setStepFinish([this] {
        if (Widget* shut = widgetUnder(_panelGame, "Img_Cupboard_Cover_1")) shut->setVisible(true);
        if (Widget* open = widgetUnder(_panelGame, "Img_Cupboard_Cover_2")) open->setVisible(false);
        SoundManage::getInstance()->playSound(kSoundCupboardShut, false, false);
        prepareTools7();
    });
    showGuide(kGuideAfterStart);
}

// ---------------------------------------------------------------------------------------------------
// Steps 7 to 9: the rubbish, the rag and the mop

void KitchenForm::prepareTools7() {
    beginStep(7);
    prepareTrashStep({{"Img_Trash_1", picture("junk_juzipi_01.png"), picture("junk_juzipi_02.png")},
                      {"Img_Trash_2", picture("junk_xiangjiaopi_01.png"), picture("junk_xiangjiaopi_02.png")}});
}

void KitchenForm::prepareTools8() {
    beginStep(8);
    prepareToolStep("Img_Tools_Rag", 1, {{"Img_FoodResidue_1", 50}, {"Img_FoodResidue_2", 50}}, ToolJob::Wipe);
}

void KitchenForm::prepareTools9() {
    beginStep(9);
    prepareToolStep("Img_Tools_Mop", 2,
                    {{"Img_Dirty_1", 100}, {"Img_Dirty_2", 100}, {"Img_Dirty_3", 100},
                     {"Img_OilDirty_1", 100}, {"Img_OilDirty_2", 100}, {"Img_OilDirty_3", 100}},
                    ToolJob::Wipe);
}

// Indexes count from 0: 0, 3 and 4 are the tapped fridge, dishes and cupboard, 5 is the dish
// carried to the cupboard, and 7 and 8 are the rag and the mop. Adding or moving a step means
// changing these cases too.
RoomForm::GuideHint KitchenForm::guideHint(int stepIndex) const {
    switch (stepIndex) {
        case 0:
        case 3:
        case 4: return GuideHint::ClickItem;
        case 1:
        case 2:
        case 6: return GuideHint::IndicatorItem;
        case 5: return GuideHint::SlideItem;
        case 7:
        case 8: return GuideHint::IndicatorTarget;
        default: return GuideHint::None;
    }
}
