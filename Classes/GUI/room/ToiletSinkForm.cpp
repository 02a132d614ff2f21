/*
 * Runs the wash-basin as six steps: tap, cup, toiletries, drain, rag and brush. createUI loads the
 * layout, hands the step list to the base class and starts the first step; a failed layout starts
 * none. The guide follows guideHint through the base class, except in the drain step, which
 * onScheduleGuide handles itself because its hand is placed above the water.
 */
#include "GUI/room/ToiletSinkForm.h"

#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"

using namespace engine;
using engine::ui::Widget;

ToiletSinkForm::ToiletSinkForm() : ToiletSubRoomForm(WINDOW_ID_TOILET_SINK) {}

ToiletSinkForm::~ToiletSinkForm() = default;

bool ToiletSinkForm::init() { return ToiletSubRoomForm::init(); }

void ToiletSinkForm::createUI() {
    if (!buildLayout("ui/UI_Module_ToiletSink.csb")) return;
    // The list positions count from 0 and the prepareTools numbers from 1, so moving an entry also
    // means changing guideHint and the index tested in onScheduleGuide.
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); }});
    prepareTools1();
}

void ToiletSinkForm::prepareTools1() {
    beginStep(1);
    prepareRunningTap("Img_Sink_Tap_Open", "Img_Sink_Tap_Close", kSoundTapWater);
}

void ToiletSinkForm::prepareTools2() {
    beginStep(2);
    _currentTool = makeTapItem("Img_Sink_Cup", kSoundCup);
    showGuide(kGuideAfterStart);
}

void ToiletSinkForm::prepareTools3() {
    beginStep(3);
    makePlacingItem("Img_Sink_ToothBrush", "imgs/toilet/sink/wujian_yashuan_03.png",
                    "imgs/toilet/sink/wujian_yashuan_02.png");
    makePlacingItem("Img_FaceCleaner", "imgs/toilet/sink/wujian_ximiannai_01.png",
                    "imgs/toilet/sink/wujian_ximiannai_02.png");
    makePlacingItem("Img_Soap", "imgs/toilet/sink/wujian_xiangzao_01.png", "imgs/toilet/sink/wujian_xiangzao_03.png");
    showGuide(kGuideAfterStart);
}

void ToiletSinkForm::prepareTools4() {
    beginStep(4);
    prepareDrain("Img_Water", DrainLook::ShrinkPicture);
}

void ToiletSinkForm::prepareTools5() {
    beginStep(5);
    // The rag takes the first two dirt spots and the brush of the next step the other two, each
    // starting at 50, so no spot is shared between the tools.
    prepareToolStep("Img_Tools_Rag", 1, {{"Img_Dirty_1", kSpotStart}, {"Img_Dirty_2", kSpotStart}}, ToolJob::Wipe);
}

void ToiletSinkForm::prepareTools6() {
    beginStep(6);
    prepareToolStep("Img_Tools_Brush", 10, {{"Img_Dirty_3", kSpotStart}, {"Img_Dirty_4", kSpotStart}}, ToolJob::Wipe);
}

// Index 3, the drain, also falls under the default, but onScheduleGuide does not pass that step to
// the base class.
RoomForm::GuideHint ToiletSinkForm::guideHint(int stepIndex) const {
    switch (stepIndex) {
        case 0:
        case 1: return GuideHint::ClickItem;
        case 2: return GuideHint::IndicatorItem;
        default: return GuideHint::IndicatorTarget;
    }
}

void ToiletSinkForm::onScheduleGuide(float elapsed) {
    if (_stepIndex != 3) {
        ToiletSubRoomForm::onScheduleGuide(elapsed);
        return;
    }
    // The drain: the click hand half the water's height above it.
    std::vector<ItemWidget*> pool;
    // Finished items and items without a picture are left out, so the hand never points at water
    // already let out.
    for (ItemWidget* item : _stepItems)
        if (!item->_isDone && item->_itemImage) pool.push_back(item);
    UIGuideForm* guide = guideForm();
    if (pool.empty() || !guide) return;
    Widget* water = pool[static_cast<size_t>(engine::randomInt()) % pool.size()]->_itemImage;
    const Vec2 at = worldPointOf(water);
    // For a picture 80 high whose world point has y = 200, the hand goes to y = 240.
    guide->showClick(Vec2(at.x, at.y + water->getContentSize().height / 2));
}
