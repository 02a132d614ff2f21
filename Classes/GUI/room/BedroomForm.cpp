/*
 * Plays the bedroom as nine steps registered by createUI, using the RoomForm helpers for placing,
 * binning and cleaning. Steps 4 and 5 replace the usual end of a step through setStepFinish:
 * shutWardrobe and sendBagsBack play a closing scene and must then call nextStep themselves. Some
 * state crosses method borders: the wardrobe pictures opened in step 3 are shut after step 4, and
 * the bag panel's home position and the changed follow-up delay of step 5 are restored by
 * sendBagsBack.
 */
#include "GUI/room/BedroomForm.h"

#include "GUI/Item/ItemWidget.h"
#include "framework/KivUtils.h"

using namespace engine;
using engine::ui::Widget;

BedroomForm::BedroomForm() : RoomForm(WINDOW_ID_BEDROOM, RoomKind::Main) { _marksSubModuleFinished = true; }

BedroomForm::~BedroomForm() = default;

bool BedroomForm::init() { return RoomForm::init(); }

Scene* BedroomForm::scene() { return sceneWith<BedroomForm>(); }

void BedroomForm::createUI() {
    if (!buildLayout("ui/UI_Module_BedRoom.csb")) return;
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); },
              [this] { prepareTools7(); }, [this] { prepareTools8(); }, [this] { prepareTools9(); }});
    openWithPreview();
}

// Step 1: the fallen book is set upright with a tap.
void BedroomForm::prepareTools1() {
    beginStep(1);
    _currentTool = makeTapItem("Img_Book_1", kSoundBookUp);
    showGuide(kGuideAfterStart);
}

// Step 2: two books back onto the shelf.
void BedroomForm::prepareTools2() {
    beginStep(2);
    makePlacingItem("Img_Book_2", "imgs/bedroom/wupin_shuji01_01.png", "imgs/bedroom/wupin_shuji01_02.png");
    makePlacingItem("Img_Book_3", "imgs/bedroom/wupin_shuji02_01.png", "imgs/bedroom/wupin_shuji02_02.png");
    showGuide(kGuideAfterStart);
}

// Step 3: a tap opens the wardrobe; it only swaps the wardrobe's pictures.
void BedroomForm::prepareTools3() {
    beginStep(3);
    _currentTool = makeStepItem("Img_Wardrobe", 0, "", "", nullptr, _panelGame);
    if (_currentTool) {
        _currentTool->_isDraggable = false;
        _currentTool->_clickCallback = [this](ItemWidget* it) {
            // The first tap disables the item a few lines below, so further taps neither repeat
            // the sound nor try to finish the step again.
            if (!it->isEnabled()) return;
            SoundManage::getInstance()->playSound(kSoundWardrobeOpen, false, false);
            it->setEnabled(false);
            if (Widget* shut = widgetUnder(_panelGame, "Img_Wardrobe_Close")) shut->setVisible(false);
            if (Widget* open = widgetUnder(_panelGame, "Img_Wardrobe_Open")) open->setVisible(true);
            if (claimStepFinish(_stepIndex)) finishStep();
        };
    } else {
        // Without the wardrobe the room could go no further.
        delayExecute(this, kPlaceFollowUp, [this] { nextStep(); });
    }
    showGuide(kGuideAfterStart);
}

// Step 4: two clean clothes into the wardrobe, which then shuts.
void BedroomForm::prepareTools4() {
    beginStep(4);
    makePlacingItem("Img_Clean_Cloth_1", "imgs/bedroom/yifu_clean1_01.png", "imgs/bedroom/yifu_clean1_02.png");
    makePlacingItem("Img_Clean_Cloth_2", "imgs/bedroom/yifu_clean2_01.png", "imgs/bedroom/yifu_clean2_02.png");
    // Set in place of the normal ending, so the room moves on only when shutWardrobe calls
    // nextStep.
    setStepFinish([this] { shutWardrobe(); });
    showGuide(kGuideAfterStart);
}

// Both delays start together: the star, the picture swap and the sound come at 0.5 seconds and the
// next step at 1.0, which leaves the shut wardrobe in view for half a second.
void BedroomForm::shutWardrobe() {
    delayExecute(this, 0.5f, [this] {
        if (Widget* wardrobe = widgetUnder(_panelGame, "Img_Wardrobe")) addStepStar(worldPointOf(wardrobe));
        if (Widget* shut = widgetUnder(_panelGame, "Img_Wardrobe_Close")) shut->setVisible(true);
        if (Widget* open = widgetUnder(_panelGame, "Img_Wardrobe_Open")) open->setVisible(false);
        SoundManage::getInstance()->playSound(kSoundWardrobeClose, false, false);
    });
    delayExecute(this, 1.0f, [this] { nextStep(); });
}

// Step 5: the bag panel jumps in and the dirty clothes are sorted, white and coloured.
void BedroomForm::prepareTools5() {
    beginStep(5);
    Widget* bags = widgetUnder(_panelItem, "Panel_Cloth_Bg");
    Widget* white = bags ? widgetUnder(bags, "Img_Cloth_Bag_White") : nullptr;
    Widget* colour = bags ? widgetUnder(bags, "Img_Cloth_Bag_Color") : nullptr;
    if (bags) {
        // The home position is stored as text on the panel itself before the jump changes it;
        // sendBagsBack parses it to find the way back.
        bags->setTagData(kiv::KivUtils::pointToString(bags->getPosition()));
        for (Widget* bag : {white, colour})
            if (bag)
                if (Widget* cover = widgetUnder(bag, "Img_Cloth_Bag_Cover")) cover->setLocalZOrder(10);
        // One hop, 100 high, that keeps the panel's x and lands at y 0.
        bags->runAction(JumpTo::create(0.5f, Vec2(bags->getPositionX(), 0.0f), 100.0f, 1));
    }
    struct Cloth {
        Widget* bag;
        const char* slot;
    };
    // Both bags use the same slot names, so each slot is looked up inside its own bag. For n = 3
    // the entry is slots[2]: Img_Dirty_Cloth_3 goes to Img_Cloth_1 of the coloured bag, with
    // pictures whose names begin with yifu_zang3.
    const Cloth slots[] = {{white, "Img_Cloth_1"}, {white, "Img_Cloth_2"}, {colour, "Img_Cloth_1"}, {colour, "Img_Cloth_2"}};
    for (int n = 1; n <= 4; ++n) {
        const Cloth& c = slots[n - 1];
        Widget* slot = c.bag ? widgetUnder(c.bag, c.slot) : nullptr;
        // A cloth whose bag or slot is absent gets no item, so the step does not wait for one that
        // has nowhere to go.
        if (!slot) continue;
        const std::string stem = "imgs/bedroom/yifu_zang" + std::to_string(n);
        makePlacingItem("Img_Dirty_Cloth_" + std::to_string(n), stem + "_01.png", stem + "_02.png", 0, slot);
    }
    // This longer delay is meant for the bag step alone; sendBagsBack sets the common value again
    // before later steps use it.
    _placeFollowUp = kBagFollowUp;
    setStepFinish([this] { sendBagsBack(); });
    showGuide(kGuideAfterStart);
}

void BedroomForm::sendBagsBack() {
    _placeFollowUp = kPlaceFollowUp;
    Widget* bags = widgetUnder(_panelItem, "Panel_Cloth_Bg");
    // With no panel to move, the room goes on at once instead of waiting for an animation.
    if (!bags) {
        nextStep();
        return;
    }
    const Vec2 home = kiv::KivUtils::toPoint(bags->getTagData().c_str());
    RefPtr<BedroomForm> self(this);
    // Half a second of rest and half a second of travel put nextStep at 1.0 seconds. The captured
    // reference keeps the window alive until the sequence lets go of it.
    bags->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, home),
                                     CallFunc::create([self] { self->nextStep(); })));
}

// Step 6: the rubbish into the can.
void BedroomForm::prepareTools6() {
    beginStep(6);
    prepareTrashStep({{"Img_Trash_1", "imgs/bedroom/junk_zhituan_01.png", "imgs/bedroom/junk_zhituan_02.png"},
                      {"Img_Trash_2", "imgs/kitchen/junk_xiangjiaopi_01.png", "imgs/kitchen/junk_xiangjiaopi_02.png"}});
}

// Steps 7 to 9: hand prints with the rag, footprints with the mop, crumbs with the auto cleaner.
void BedroomForm::prepareTools7() {
    beginStep(7);
    prepareToolStep("Img_Tools_Rag", 1, {{"Img_Dirty_Hand_1", 50}, {"Img_Dirty_Hand_2", 50}, {"Img_Dirty_Hand_3", 50}},
                    ToolJob::Wipe);
}

void BedroomForm::prepareTools8() {
    beginStep(8);
    prepareToolStep("Img_Tools_Mop", 2, {{"Img_Dirty_Foot_1", 100}, {"Img_Dirty_Foot_2", 100}}, ToolJob::Wipe);
}

void BedroomForm::prepareTools9() {
    beginStep(9);
    std::vector<std::pair<Widget*, int>> crumbs;
    // Crumbs are collected as the children of the panel and not by name, so the layout alone
    // decides how many there are. Children that are not widgets are skipped.
    if (Widget* panel = widgetUnder(_panelGame, "Panel_Chips"))
        for (Node* child : panel->getChildren())
            if (auto* crumb = dynamic_cast<Widget*>(child)) crumbs.emplace_back(crumb, 1);
    if (crumbs.empty()) log("room %d: Panel_Chips holds no crumb", _windowID);
    prepareToolStep("Img_Tools_AutoCleaner", 3, crumbs, ToolJob::PickUp);
}

// Indexes 0 to 5 are steps 1 to 6, done by tapping or placing; 6 to 8 are the rag, mop and auto
// cleaner.
RoomForm::GuideHint BedroomForm::guideHint(int stepIndex) const {
    return stepIndex <= 5 ? GuideHint::ClickItem : GuideHint::IndicatorTarget;
}
