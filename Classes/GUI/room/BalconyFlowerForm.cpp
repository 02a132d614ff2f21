/*
 * Runs the planting of one flower pot as a chain of three tool steps: shovel, seed bag, watering
 * can. Each prepareTools method gets its tool from prepareStepTool, hangs its own callbacks on it
 * and, when the tool finishes, schedules the next step with a delay; the last one calls
 * showGameResult. A step whose tool cannot be made schedules the same follow-up, so the chain
 * still reaches its end. The target's tag carries the remaining count, and _currentTool tells the
 * guide which tool to point at.
 */
#include "GUI/room/BalconyFlowerForm.h"

#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "engine/skeleton.h"

using namespace engine;
using engine::ui::Widget;

BalconyFlowerForm::BalconyFlowerForm() : RoomForm(WINDOW_ID_BALCONY_FLOWER, RoomKind::SubRoom) {
    _marksSubModuleFinished = true;
}

BalconyFlowerForm::~BalconyFlowerForm() = default;

bool BalconyFlowerForm::init() { return RoomForm::init(); }

BalconyFlowerForm* BalconyFlowerForm::createInst() {
    return createInitialised<BalconyFlowerForm>();
}

Scene* BalconyFlowerForm::scene() {
    Scene* s = Scene::create();
    if (BalconyFlowerForm* f = createInst()) s->addChild(f);
    return s;
}

void BalconyFlowerForm::createUI() {
    if (!buildLayout("ui/UI_Module_Balcony_Flower.csb")) return;
    if (Widget* soil = widgetUnder(_panelItem, "Img_Soil")) soil->setVisible(false);
    if (Widget* flower = widgetUnder(_panelItem, "Img_Flower")) flower->setVisible(false);
    // The ID is read at this moment: 3 loads flowerpot_03.png, while 0 keeps the picture from the
    // layout.
    if (_flowerID > 0) {
        char file[64];
        std::snprintf(file, sizeof file, "imgs/balcony/flower/flowerpot_0%d.png", _flowerID);
        if (auto* pot = dynamic_cast<ui::ImageView*>(widgetUnder(_panelGame, "Img_FlowerPot"))) pot->loadTexture(file);
    }
    prepareTools1();
}

// Returns the tool ready for use, or nullptr when a widget or the tool itself is missing; the
// caller must then move the chain on. Step-specific callbacks are left to the caller, and the
// guide starts only after the enter animation.
ItemWidget* BalconyFlowerForm::prepareStepTool(int step, const char* toolName, int itemId, const char* targetName,
                                               int count) {
    beginStep(step);
    // Cleared first, so that after a failed step the guide does not point at the previous tool.
    _currentTool = nullptr;
    // Built before the lookups that may return early, so the flower does not depend on the
    // watering can being there.
    if (step == 3) buildFlower();
    Widget* picture = widgetUnder(_panelTools, toolName);
    Widget* dot1 = widgetUnder(_panelLocation, "Img_Dot_1");
    Widget* dot2 = widgetUnder(_panelLocation, "Img_Dot_2");
    Widget* target = widgetUnder(_panelItem, targetName);
    if (!picture || !dot1 || !dot2 || !target) return nullptr;
    picture->setPosition(dot1->getPosition());
    ItemWidget* tool = ItemFactory::getInstance()->create(picture, GAME_ITEM_NORMAL, itemId, "", "");
    if (!tool) {
        log("room %d: no tool over %s", _windowID, toolName);
        return nullptr;
    }
    _currentTool = tool;
    // Steps 2 and 3 share Panel_Item_Collision, so the count has to be set afresh each time: 1 for
    // the seed bag, then 4 for the watering can.
    target->setTag(count);
    tool->setTargetWidget(target);
    tool->setEnabled(true);
    tool->_collisionMode = 1;
    tool->_touchCallback = [this](ItemWidget*) { cancelGuide(); };
    tool->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    playItemEnterAnimation(dot1, dot2, tool, [this] { showGuide(kGuideAfterStart); });
    return tool;
}

// Step 1: the shovel digs the soil.
void BalconyFlowerForm::prepareTools1() {
    ItemWidget* shovel = prepareStepTool(1, "Img_Tools_Shovel", kShovelId, "Img_Soil", 1);
    if (!shovel) {
        // Without its tool the pot could never be planted.
        delayExecute(this, 0.5f, [this] { prepareTools2(); });
        return;
    }
    shovel->_finishTriggerCallback = [this](ItemWidget* it) {
        // _isDone lets only the first finish through; a second one would schedule the next step
        // twice.
        if (it->_isDone) return;
        cancelGuide();
        it->_isDone = true;
        if (Widget* soil = widgetUnder(_panelItem, "Img_Soil")) soil->setVisible(true);
        delayExecute(this, 0.5f, [this] { prepareTools2(); });
    };
}

// Step 2: one shake of the seed bag sows the seed.
void BalconyFlowerForm::prepareTools2() {
    ItemWidget* bag = prepareStepTool(2, "Img_Tools_SeedBag", kSeedBagId, "Panel_Item_Collision", 1);
    if (!bag) {
        delayExecute(this, 1.0f, [this] { prepareTools3(); });
        return;
    }
    bag->_hitCallback = [this](ItemWidget* it) {
        Widget* target = it->getCollideTarget();
        // The seed falls only once the count has come down to 0, not on an earlier hit.
        if (!target || target->getTag() != 0) return;
        Widget* seed = widgetUnder(_panelItem, "Img_Sead");
        Node* hole = it->getRender() ? it->getRender()->getChildByName("Img_Dot_Hole") : nullptr;
        if (!seed || !hole) return;
        // The layout position is saved before the seed jumps to the hole of the bag, since it is
        // where the fall ends. The fall, the rest and the fade take 1 s each, so the seed can
        // still be fading when step 3 begins.
        const Vec2 place = seed->getPosition();
        seed->setPosition(worldPointOf(hole));
        seed->setVisible(true);
        seed->runAction(Sequence::create(MoveTo::create(1.0f, place), DelayTime::create(1.0f), FadeOut::create(1.0f)));
    };
    bag->_finishTriggerCallback = [this](ItemWidget* it) {
        if (it->_isDone) return;
        cancelGuide();
        it->_isDone = true;
        delayExecute(this, 1.0f, [this] { prepareTools3(); });
    };
}

// Step 3: four waterings, each growing the flower one stage.
void BalconyFlowerForm::prepareTools3() {
    ItemWidget* can = prepareStepTool(3, "Img_Tools_WateringCan", kWateringCanId, "Panel_Item_Collision", kWaterings);
    if (!can) {
        delayExecute(this, 2.0f, [this] { showGameResult(); });
        return;
    }
    can->_hitCallback = [this](ItemWidget* it) {
        Widget* target = it->getTargetWidget();
        if (!target) return;
        // Read now and passed by value, because another hit may change the tag during the half
        // second before the flower grows.
        const int left = target->getTag();
        delayExecute(this, 0.5f, [this, left] { growFlower(left); });
    };
    can->_finishTriggerCallback = [this](ItemWidget* it) {
        if (it->_isDone) return;
        cancelGuide();
        it->_isDone = true;
        // The wait leaves room for the last stage, which starts 0.5 s after its hit and plays its
        // sound 1 s later.
        delayExecute(this, 2.0f, [this] { showGameResult(); });
    };
}

// The hidden Img_Flower serves as a place marker: the skeleton takes its position and its parent,
// so both use the same coordinates. On failure _flowerSkeleton stays null, and growFlower then
// plays the sounds alone.
void BalconyFlowerForm::buildFlower() {
    Widget* place = widgetUnder(_panelItem, "Img_Flower");
    if (!place || !place->getParent()) return;
    _flowerSkeleton = SkeletonAnimation::createWithJsonFile("skeleton/flower/skeleton.json",
                                                            "skeleton/flower/skeleton.atlas", 1.0f);
    if (!_flowerSkeleton) return;
    _flowerSkeleton->setAnimation(0, "flower_00", false);
    _flowerSkeleton->setPosition(place->getPosition());
    place->getParent()->addChild(_flowerSkeleton, 10);
    if (_flowerID > 0) {
        char skin[16];
        // The zeros are literal text, so ID 3 gives skin "003" but ID 10 would give "0010".
        std::snprintf(skin, sizeof skin, "00%d", _flowerID);
        _flowerSkeleton->setSkin(skin);
    }
}

// Takes the waterings still to come, so the stages run backwards: of four, the first leaves 3 and
// plays flower_01, the last leaves 0 and plays flower_04. Other values do nothing.
void BalconyFlowerForm::growFlower(int left) {
    SoundManage* sound = SoundManage::getInstance();
    auto later = [this, sound](int id) {
        delayExecute(this, 1.0f, [sound, id] { sound->playSound(id, false, false); });
    };
    auto play = [this](const char* name) {
        if (_flowerSkeleton) _flowerSkeleton->setAnimation(0, name, false);
    };
    switch (left) {
        case 3:
            play("flower_01");
            later(kSoundSprout);
            break;
        case 2:
            play("flower_02");
            later(kSoundGrow);
            break;
        case 1:
            play("flower_03");
            sound->playSound(kSoundGrow, false, false);
            break;
        case 0:
            play("flower_04");
            // Queued behind flower_04 rather than set, so the bloom plays out before the standing
            // loop takes over.
            if (_flowerSkeleton) _flowerSkeleton->addAnimation(0, "flower_04_stand", true, 0.0f);
            later(kSoundBloom);
            break;
        default: break;
    }
}

// The slide hint from the tool to its target, whatever the step.
void BalconyFlowerForm::onScheduleGuide(float) {
    UIGuideForm* g = guideForm();
    if (!g || !_currentTool || !_currentTool->_itemImage) return;
    if (Widget* target = _currentTool->getTargetWidget())
        g->showSlideGuide(worldPointOf(_currentTool->_itemImage), worldPointOf(target));
}
