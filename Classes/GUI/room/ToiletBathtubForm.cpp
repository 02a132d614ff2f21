/*
 * Runs the bathtub as six steps over one layout, choosing the names, pictures and order here and
 * leaving the mechanics of each step to the base class. createUI loads the layout, hides the water
 * spots, builds the dust layer, hands over the step list and starts the first step. The dust layer
 * is built before the steps because the rag of the fifth one erases it.
 */
#include "GUI/room/ToiletBathtubForm.h"

#include "GUI/Item/ItemWidget.h"
#include "engine/sprite.h"

using namespace engine;
using engine::ui::Widget;

ToiletBathtubForm::ToiletBathtubForm() : ToiletSubRoomForm(WINDOW_ID_TOILET_BATHTUB) {}

ToiletBathtubForm::~ToiletBathtubForm() = default;

bool ToiletBathtubForm::init() { return ToiletSubRoomForm::init(); }

void ToiletBathtubForm::createUI() {
    if (!buildLayout("ui/UI_Module_ToiletBathtub.csb")) return;
    if (Widget* water = widgetUnder(_panelGame, "Panel_Water")) hideWidgetItem(water);
    // The dust's centre goes at the layout picture's position, in the layer and in its parent.
    if (Widget* dust = widgetUnder(_panelGame, "Img_Bathtub_Dirty")) {
        // Made transparent, not removed: its position and parent still place the erasable layer
        // that shows the dust instead.
        dust->setOpacity(0);
        const Vec2 at = dust->getPosition();
        _dirt.build(Sprite::create(kDustPicture), at, dust->getParent(), at, 10, kEraserRadius);
    }
    // The order must match the numbers given to beginStep and the cases of guideHint, which count
    // from 0.
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); }});
    prepareTools1();
}

void ToiletBathtubForm::prepareTools1() {
    beginStep(1);
    prepareRunningTap("Img_Huasa_Switch_Open", "Img_Huasa_Switch_Close", kSoundShower);
}

void ToiletBathtubForm::prepareTools2() {
    beginStep(2);
    makePlacingItem("Img_Toy_1", "imgs/toilet/bathtub/piqiu.png", "imgs/toilet/bathtub/ball.png");
    makePlacingItem("Img_Toy_2", "imgs/toilet/bathtub/yazi.png", "imgs/toilet/bathtub/ui_dark.png");
    showGuide(kGuideAfterStart);
}

void ToiletBathtubForm::prepareTools3() {
    beginStep(3);
    prepareDrain("Img_Water", DrainLook::FadeDrawing);
}

void ToiletBathtubForm::prepareTools4() {
    // Pouring comes before the rag because both steps work on the same six water spots.
    beginStep(4);
    prepareWateringStep();
}

void ToiletBathtubForm::prepareTools5() {
    beginStep(5);
    prepareRagDustStep();
}

void ToiletBathtubForm::prepareTools6() {
    beginStep(6);
    std::vector<std::pair<std::string, int>> marks;
    for (int n = 1; n <= kBrushSpotCount; ++n) marks.emplace_back("Img_Dirty_" + std::to_string(n), kBrushStart);
    prepareToolStep("Img_Tools_Brush", 10, marks, ToolJob::Wipe);
}

// The index is one less than the step number: 2 is the drain of prepareTools3, a plain tap like
// the shower at 0, while 1 is the toys, which have to be carried.
RoomForm::GuideHint ToiletBathtubForm::guideHint(int stepIndex) const {
    switch (stepIndex) {
        case 0:
        case 2: return GuideHint::ClickItem;
        case 1: return GuideHint::IndicatorItem;
        default: return GuideHint::IndicatorTarget;
    }
}
