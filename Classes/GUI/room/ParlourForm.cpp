/*
 * Plays the parlour as seven steps built from the base class's kinds of job: tapping, placing,
 * rubbish and tools. Only step 1 has machinery of its own. A tap on a small remote opens a layer
 * with the big remote, a tap on that one sends it back, and removing the layer switches off the
 * appliance and checks whether both are done. _currentTool carries the tapped remote through that
 * chain, and _remoteLayer holds the open layer.
 */
#include "GUI/room/ParlourForm.h"

#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "engine/clipping_node.h"
#include "engine/sprite.h"

using namespace engine;
using engine::ui::Widget;

namespace {
// The tags tell the two remotes apart in one shared click handler; whatever is not the air
// conditioner's tag is treated as the television's.
constexpr int kAirConditionTag = 0;
constexpr int kTvTag = 1;
}  // namespace

ParlourForm::ParlourForm() : RoomForm(WINDOW_ID_PARLOUR, RoomKind::Main) {}

ParlourForm::~ParlourForm() = default;

bool ParlourForm::init() { return RoomForm::init(); }

void ParlourForm::createUI() {
    if (!buildLayout("ui/UI_Module_Parlour.csb")) return;
    if (Widget* glow = widgetUnder(_panelGame, "Img_Tv_Open_0")) glow->runAction(RepeatForever::create(Blink::create(1.0f, 2)));
    // The logo stays hidden until switchOffTv needs it for the closing picture.
    if (Widget* logo = widgetUnder(_panelGame, "Img_Tv_Logo")) logo->setVisible(false);
    setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }, [this] { prepareTools3(); },
              [this] { prepareTools4(); }, [this] { prepareTools5(); }, [this] { prepareTools6(); },
              [this] { prepareTools7(); }});
    prepareTools1();
}

// ---------------------------------------------------------------------------------------------------
// Step 1: the remotes

void ParlourForm::prepareTools1() {
    beginStep(1);
    SoundManage::getInstance()->playSound(kSoundAirCondition, true, true);
    const std::pair<const char*, int> remotes[] = {{"Img_AirCondition_Controller", kAirConditionTag},
                                                   {"Img_Tv_Controller", kTvTag}};
    for (const auto& r : remotes) {
        ItemWidget* item = makeStepItem(r.first, 0, "", "", nullptr);
        if (!item) continue;
        // A remote is tapped and not dragged, so it gets a click callback and no target.
        item->_isDraggable = false;
        item->setTag(r.second);
        item->_clickCallback = [this](ItemWidget* it) {
            showControllerActionLayer(it);
            SoundManage::getInstance()->playSound(kSoundSmallRemote, false, false);
        };
    }
    showGuide(kGuideAfterStart);
}

// Moves the big remote out of the tools panel into a new full-window layer and lets it grow from
// the small remote to the centre of the window. The layer goes above the panels of the room so
// that the dimmed background covers them.
void ParlourForm::showControllerActionLayer(ItemWidget* item) {
    cancelGuide();
    // A layer left from an earlier remote goes first, so that _remoteLayer never loses track of
    // one still on screen.
    if (_remoteLayer) {
        _remoteLayer->removeFromParent();
        _remoteLayer = nullptr;
    }
    const Size win = Director::getInstance().getWinSize();
    auto* layer = ui::Layout::create(win);
    _remoteLayer = layer;
    addChild(layer, 10);
    auto* dim = ui::Layout::create(win);
    dim->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    dim->setBackGroundColor(Color3B(0, 0, 0));
    dim->setBackGroundColorOpacity(150);
    dim->setTouchEnabled(true);
    layer->addChild(dim);

    item->setEnabled(false);
    // onBigRemoteTouch and removeControllerActionLayer read the tapped remote from here, so it has
    // to be set before the big one can be touched.
    _currentTool = item;

    Widget* remote = widgetUnder(_panelTools, item->getTag() != kAirConditionTag ? "Img_Tools_TvController"
                                                                                 : "Img_Tools_Air_Controller");
    if (!remote) return;
    {
        // Leaving its parent may drop the last reference to the remote; the extra one keeps it
        // alive until the layer has taken it.
        RefPtr<Widget> keep(remote);
        remote->removeFromParent();
        layer->addChild(remote, 1);
    }
    // Touch stays off for the whole entrance, 0.5 s of waiting and 0.5 s of growing, and comes
    // back in the last action, so a tap cannot start the way back while the remote is still
    // arriving.
    remote->setTouchEnabled(false);
    remote->addTouchEventListener(
        [this, remote](Ref*, Widget::TouchEventType type) { onBigRemoteTouch(remote, type); });
    remote->setPosition(worldPointOf(item->_itemImage));
    remote->setScale(0.0f);
    remote->runAction(Sequence::create(
        DelayTime::create(0.5f),
        Spawn::create(ScaleTo::create(0.5f, 1.0f), MoveTo::create(0.5f, windowCentre())),
        CallFunc::create([this, remote] {
            remote->setTouchEnabled(true);
            if (UIGuideForm* g = guideForm())
                if (Node* button = remote->getChildByName("Img_Button")) g->showClick(worldPointOf(button));
        })));
}

void ParlourForm::onBigRemoteTouch(Widget* remote, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Switched off at once, since a second tap would start a second return and a second removal.
    remote->setTouchEnabled(false);
    cancelGuide();
    SoundManage::getInstance()->playSound(kSoundRemoteButton, false, false);
    if (Node* button = remote->getChildByName("Img_Button"))
        button->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f)));
    // The way back ends at the small remote. The 0.5 s delay before it leaves time for the
    // button's press, which takes 0.2 s down and 0.2 s up.
    const Vec2 home = _currentTool ? worldPointOf(_currentTool->_itemImage) : remote->getPosition();
    remote->runAction(Sequence::create(DelayTime::create(0.5f),
                                       Spawn::create(ScaleTo::create(0.5f, 0.0f), MoveTo::create(0.5f, home)),
                                       CallFunc::create([this] { removeControllerActionLayer(); })));
}

void ParlourForm::removeControllerActionLayer() {
    if (_remoteLayer) {
        // The big remote goes with the layer; this may run inside its own action.
        RefPtr<Node> keep(_remoteLayer);
        _remoteLayer->removeFromParent();
        _remoteLayer = nullptr;
    }
    // From here the small remote counts as done, so the check below is true only after both
    // remotes have been used.
    ItemWidget* item = _currentTool;
    if (!item) return;
    item->setEnabled(false);
    item->_isDone = true;
    if (item->getTag() != kAirConditionTag)
        switchOffTv();
    else
        switchOffAirCondition();
    if (checkIsItemsDirty())
        finishStep();
    else
        showGuide(kGuideAfterMiss);
}

void ParlourForm::switchOffTv() {
    if (Widget* open = widgetUnder(_panelGame, "Img_Tv_Open")) open->setVisible(false);
    // Closes the picture with a skeleton that shows only inside the shape of the stencil sprite,
    // placed where the logo is.
    Widget* logo = widgetUnder(_panelGame, "Img_Tv_Logo");
    if (!logo || !logo->getParent()) return;
    logo->setVisible(true);
    ClippingNode* clip = ClippingNode::create(Sprite::create("imgs/parlour/dianshi_kai.png"));
    clip->setAlphaThreshold(0.0f);
    clip->setPosition(logo->getPosition());
    logo->getParent()->addChild(clip);
    _tvSkeleton = SkeletonAnimation::createWithJsonFile("skeleton/tv/k3_1.json", "skeleton/tv/k3_1.atlas", 1.0f);
    if (!_tvSkeleton) return;
    _tvSkeleton->setAnimation(0, "animation2", false);
    clip->addChild(_tvSkeleton);
    // The clipping node owns the skeleton, which owns this listener.
    _tvSkeleton->setCompleteListener([this, clip, logo](int, int) {
        SoundManage::getInstance()->playSound(kSoundRemoteButton, false, false);
        // The clip is hidden and not removed, because removing it could destroy the skeleton whose
        // listener is running.
        clip->setVisible(false);
        // Only the height goes to 0, so the logo folds into a flat line within 0.3 s.
        logo->runAction(ScaleTo::create(0.3f, 1.0f, 0.0f));
        addStepStar(worldPointOf(clip));
    });
}

void ParlourForm::switchOffAirCondition() {
    Widget* open = widgetUnder(_panelGame, "Img_AirCondition_Open");
    if (open) open->setVisible(false);
    if (Node* particle = _panelGame ? _panelGame->getChildByName("Particle_AirCondition") : nullptr)
        particle->setVisible(false);
    if (open) addStepStar(worldPointOf(open));
    // Ends the sound that prepareTools1 started.
    SoundManage::getInstance()->stopSound();
}

// ---------------------------------------------------------------------------------------------------
// Steps 2 to 7

void ParlourForm::prepareTools2() {
    beginStep(2);
    // The same name is looked up twice: the crooked picture in the item panel is tapped away and
    // its namesake in the game panel appears.
    makeTapItem("Img_PhotoFrame", kSoundStraighten);
    makeTapItem("Img_Vase", kSoundStraighten);
    showGuide(kGuideAfterStart);
}

void ParlourForm::prepareTools3() {
    beginStep(3);
    makePlacingItem("Img_Shoes", "imgs/parlour/wujian_tuoxie_01.png", "imgs/parlour/wujian_tuoxie_02.png");
    makePlacingItem("Img_Vase_Flower", "imgs/parlour/huaduo_dao.png", "imgs/parlour/huaduo_dao_02.png");
    makePlacingItem("Img_Origin", "imgs/parlour/wujian_juzi_01.png", "imgs/parlour/wujian_juzi_02.png");
    makePlacingItem("Img_Apple", "imgs/parlour/wujian_pingguo_01.png", "imgs/parlour/wujian_pingguo_02.png");
    showGuide(kGuideAfterStart);
}

void ParlourForm::prepareTools4() {
    beginStep(4);
    prepareTrashStep({{"Img_Dirty_1", "imgs/parlour/junk_zhituan_01.png", "imgs/parlour/junk_zhituan_02.png"},
                      {"Img_Dirty_2", "imgs/parlour/junk_xiangjiaopi_01.png", "imgs/parlour/junk_xiangjiaopi_02.png"}});
}

void ParlourForm::prepareTools5() {
    beginStep(5);
    // The numbers are the starting counts of the spots. With 50, a spot that has 25 left is drawn
    // at opacity 127.
    prepareToolStep("Img_Tools_Rag", 1,
                    {{"Img_Dirty_Dirty_1", 50}, {"Img_Dirty_Dirty_2", 50}, {"Img_Dirty_Dirty_3", 50}, {"Img_Dirty_Dirty_4", 50}},
                    ToolJob::Wipe);
}

void ParlourForm::prepareTools6() {
    beginStep(6);
    prepareToolStep("Img_Tools_Mop", 2,
                    {{"Img_Dirty_Water_1", 3}, {"Img_Dirty_Footprints_1", 50}, {"Img_Dirty_Footprints_2", 50}},
                    ToolJob::Wipe);
}

void ParlourForm::prepareTools7() {
    beginStep(7);
    std::vector<std::pair<Widget*, int>> chips;
    // The chips are taken from the panel's children and not by name, so chips can be added to the
    // layout without a change here. With a count of 1 a chip is picked up when its count reaches
    // 0.
    if (Widget* panel = widgetUnder(_panelGame, "Panel_Chips"))
        for (Node* child : panel->getChildren())
            if (auto* chip = dynamic_cast<Widget*>(child)) chips.emplace_back(chip, 1);
    if (chips.empty()) log("room %d: Panel_Chips holds no chip", _windowID);
    prepareToolStep("Img_Tools_AutoCleaner", 3, chips, ToolJob::PickUp);
}

RoomForm::GuideHint ParlourForm::guideHint(int stepIndex) const {
    switch (stepIndex) {
        case 0:
        case 1: return GuideHint::ClickItem;
        case 2: return GuideHint::IndicatorItem;
        case 3: return GuideHint::SlideItem;
        // Steps 5 to 7 work with a tool, so the hint points at a spot that is still dirty.
        default: return GuideHint::IndicatorTarget;
    }
}
