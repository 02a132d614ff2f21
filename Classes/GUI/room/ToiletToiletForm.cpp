/*
 * Runs the toilet bowl as four steps: waste paper, pouring, rag and brush. createUI loads the
 * layout, hides the water spots, replaces the layout's dust picture by an erasable layer on the
 * bowl and then starts the first step. The layer has to exist by the third step, where the rag
 * wipes the poured water and the dust together.
 */
#include "GUI/room/ToiletToiletForm.h"

#include "GUI/Item/ItemWidget.h"
#include "engine/sprite.h"

using namespace engine;
using engine::ui::Widget;

ToiletToiletForm::ToiletToiletForm() : ToiletSubRoomForm(WINDOW_ID_TOILET_TOILET) {}

ToiletToiletForm::~ToiletToiletForm() = default;

bool ToiletToiletForm::init() { return ToiletSubRoomForm::init(); }

void ToiletToiletForm::createUI() {
    if (!buildLayout("ui/UI_Module_ToiletToilet.csb")) return;
    if (Widget* water = widgetUnder(_panelGame, "Panel_Water")) hideWidgetItem(water);
    if (Widget* dust = widgetUnder(_panelGame, "Img_Dirty_1")) dust->setOpacity(0);
    // The dust fills a layer of its own size centred on the bowl.
    if (Widget* bowl = widgetUnder(_panelGame, "Img_Toilet")) {
        const Size size = bowl->getContentSize();
        // A bowl of 300 by 200 gives (150, 100), used both for the dust inside its layer and for
        // the layer inside the bowl.
        const Vec2 half(size.width / 2, size.height / 2);
        _dirt.build(Sprite::create(kDustPicture), half, bowl, half, 0, kEraserRadius);
    }
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }});
    prepareTools1();
}

void ToiletToiletForm::prepareTools1() {
    beginStep(1);
    TrashOptions options;
    options.jumpTime = 1.0f;
    options.slideHintOnTouch = true;
    std::vector<Junk> papers;
    // The three papers differ only in their layout names and share the same two pictures.
    for (int n = 1; n <= 3; ++n)
        papers.push_back({"Img_Wastepaper_" + std::to_string(n), "imgs/parlour/junk_zhituan_01.png",
                          "imgs/parlour/junk_zhituan_02.png"});
    prepareTrashStep(papers, options);
}

void ToiletToiletForm::prepareTools2() {
    beginStep(2);
    prepareWateringStep();
}

void ToiletToiletForm::prepareTools3() {
    beginStep(3);
    prepareRagDustStep();
}

void ToiletToiletForm::prepareTools4() {
    beginStep(4);
    std::vector<std::pair<std::string, int>> spots;
    // Builds Img_Toilet_Dirty_1 to Img_Toilet_Dirty_7, each starting at 100; the layout names must
    // run without a gap.
    for (int n = 1; n <= kBrushSpotCount; ++n) spots.emplace_back("Img_Toilet_Dirty_" + std::to_string(n), kBrushStart);
    prepareToolStep("Img_Tools_Brush", 10, spots, ToolJob::Wipe);
}

RoomForm::GuideHint ToiletToiletForm::guideHint(int stepIndex) const {
    return stepIndex == 0 ? GuideHint::IndicatorItem : GuideHint::IndicatorTarget;
}
