/*
 * Gives the rooms their common course: building the layout, running numbered steps, hinting and
 * ending. A room registers its steps, and each step calls beginStep and then creates items or a
 * tool whose callbacks report back here. When all the items are done or all the targets are clean,
 * claimStepFinish lets one caller through, and finishStep leads to the next step or to
 * showGameResult. Delayed work compares or claims the step index, so that a late callback does not
 * end the wrong step. Main rooms end in the lottery and the celebration, the other kinds by
 * reporting to their opener.
 */
#include "GUI/room/RoomForm.h"

#include "Entity/ItemList.h"
#include "Entity/Module.h"
#include "GUI/GameScene.h"
#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "engine/clock.h"
#include "framework/Player.h"

using namespace engine;
using engine::ui::Widget;

// Both hooks may be empty. The room then goes on without the window: to the celebration instead of
// the lottery, or to step 1 instead of the preview.
std::function<Node*(int, std::function<void(Ref*)>)> RoomHooks::makeLottery;
std::function<Node*(int, std::function<void(Ref*)>)> RoomHooks::makePreview;

namespace {
// One key for scheduling and cancelling, so that at most one hint is waiting at a time.
const char* const kGuideKey = "onScheduleGuide";
}

// Only a registered sub room listens for the cancel notification and enters its id in the game
// scene; the destructor has to undo both for the same kind.
RoomForm::RoomForm(WINDOW_ID id, RoomKind kind) : Form(id), _roomKind(kind) {
    _stepFinish = [this] { nextStep(); };
    if (_roomKind == RoomKind::RegisteredSubRoom) {
        NotificationCenter::getInstance().addObserver(this, kCancelNotification, [this](Ref* o) { canelOperation(o); });
        if (GameScene* gs = GameScene::running()) gs->setCurrentSubFormID(id);
    }
}

RoomForm::~RoomForm() {
    if (_roomKind == RoomKind::Main) {
        ResourceManager::getInstance()->delayClearMemory();
    } else if (_roomKind == RoomKind::RegisteredSubRoom) {
        NotificationCenter::getInstance().removeObserver(this, kCancelNotification);
        if (GameScene* gs = GameScene::running()) gs->setCurrentSubFormID(0);
    }
}

bool RoomForm::init() { return Form::init(); }

void RoomForm::onEnter() {
    Form::onEnter();
    // A later entry (the game scene back from the mini games) keeps the room as it is.
    if (_isUICreated) return;
    // Set before createUI, so an entry during the building does not build the room a second time.
    _isUICreated = true;
    createUI();
}

// ---------------------------------------------------------------------------------------------------
// Building and steps

bool RoomForm::buildLayout(const std::string& file) {
    // A missing root ends the building here. A root without children is still added, but the
    // result is false, so the caller sets up no steps on it.
    Node* root = LayoutReader::createNode(file);
    if (!root || root->getChildren().empty()) {
        log("room %d: layout %s gives no widgets", _windowID, file.c_str());
        if (!root) return false;
    }
    _rootNode = root;
    addChild(root);
    GTools* tools = GTools::getInstance();
    // The orders stack the room from back to front: background 0, game 10, items 20, tools 90,
    // hero 99.
    tools->setWidgetZOrder(root, "Img_Bg", 0);
    tools->setWidgetZOrder(root, "Panel_Game", 10);
    tools->setWidgetZOrder(root, "Panel_Item", 20);
    tools->setWidgetZOrder(root, "Panel_Tools", 90);
    tools->setWidgetZOrder(root, "Panel_Hero", 99);
    // A panel that is not in the layout stays null, and widgetUnder then searches the whole layout
    // instead.
    _panelGame = findWidget(root, "Panel_Game");
    _panelItem = findWidget(root, "Panel_Item");
    _panelTools = findWidget(root, "Panel_Tools");
    _panelLocation = findWidget(root, "Panel_Location");
    return !root->getChildren().empty();
}

void RoomForm::openWithPreview(std::function<void()> first) {
    // An explicit first action wins over the list; without one the first registered step starts,
    // and with an empty list nothing happens.
    auto start = [this, first] {
        if (first)
            first();
        else if (!_steps.empty())
            _steps.front()();
    };
    if (!RoomHooks::makePreview) {
        log("room %d: no room preview is installed; step 1 starts at once", _windowID);
        start();
        return;
    }
    // The preview is a child of the room: its callback never outlives it.
    Node* preview = RoomHooks::makePreview(_windowID, [start](Ref*) { start(); });
    if (!preview) {
        log("room %d: the room preview could not be built; step 1 starts at once", _windowID);
        start();
        return;
    }
    addChild(preview);
}

// Must open each step before its items are made, because it empties both lists and releases the
// finish claim. n counts from 1 and _stepIndex from 0, so beginStep(3) gives index 2.
void RoomForm::beginStep(int n) {
    _stepItems.clear();
    _stepTargets.clear();
    _stepIndex = n - 1;
    _stepFinish = [this] { nextStep(); };
    _stepFinishClaimed = false;
}

// Lets a step finish once: the first caller with the current index gets true, while later callers
// and those from an earlier step get false. Without it, two landings close together could skip a
// step.
bool RoomForm::claimStepFinish(int stepIndex) {
    if (stepIndex != _stepIndex || _stepFinishClaimed) return false;
    _stepFinishClaimed = true;
    return true;
}

// Does the delayed work after an item has landed: the next hint while items remain, or the end of
// the step.
void RoomForm::followUpLanding(float delay, bool hidesGuide, std::function<void()> finish) {
    const int step = _stepIndex;
    // Decided at the landing and not after the delay. If item 5 lands and item 6 follows before
    // the delay is over, the follow-up of 5 holds false, finds everything done and shows no hint;
    // the follow-up of 6 holds true and finishes the step.
    const bool completes = checkIsItemsDirty();
    delayExecute(this, delay, [this, step, completes, hidesGuide, finish] {
        // The follow-up belongs to this step: a later step's items are not its business.
        if (step != _stepIndex) return;
        if (hidesGuide)
            if (UIGuideForm* g = guideForm()) g->hideGuide();
        if (!completes) {
            if (!checkIsItemsDirty()) showGuide(kGuideAfterMiss);
            return;
        }
        if (!claimStepFinish(step)) return;
        if (finish)
            finish();
        else
            finishStep();
    });
}

void RoomForm::nextStep() {
    const size_t next = static_cast<size_t>(_stepIndex + 1);
    // With seven steps, index 0 leads to entry 1, and index 6 gives 7, which is past the end and
    // goes to the result. The first test keeps a negative index out of the unsigned comparison.
    if (_stepIndex + 1 >= 0 && next < _steps.size())
        _steps[next]();
    else
        showGameResult();
}

void RoomForm::finishStep() {
    // The step's finish may begin the next step, which replaces _stepFinish.
    std::function<void()> finish = _stepFinish;
    if (finish) finish();
}

// Returns true when all items of the step are done, the reverse of what the name suggests. An
// empty list also counts as done.
bool RoomForm::checkIsItemsDirty() const {
    for (ItemWidget* item : _stepItems)
        if (!item->_isDone) return false;
    return true;
}

// A target's tag is its remaining count, so it is clean at 0 or below. A step without targets is
// clean from the start.
bool RoomForm::checkIsDirtyClean() const {
    for (Widget* target : _stepTargets)
        if (target->getTag() >= 1) return false;
    return true;
}

// Scales the remaining count to 0..255 and cuts off the fraction: 25 of 50 gives 127.5 and so 127.
// A count above the start is held at 255, and a zero or negative count or start gives 0.
uint8_t RoomForm::wipeOpacity(int tag, int start) {
    if (start <= 0 || tag <= 0) return 0;
    const float v = static_cast<float>(tag) / static_cast<float>(start) * 255.0f;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<int>(v));
}

// The reverse of wiping: the opacity grows as the count falls. From a start of 4, a tag of 3 means
// 1 of 4 done and gives 63, and a tag of 0 gives 255. Negative tags count as 0.
uint8_t RoomForm::waterOpacity(int tag, int start) {
    if (start <= 0) return 255;
    return wipeOpacity(start - (tag < 0 ? 0 : tag), start);
}

// ---------------------------------------------------------------------------------------------------
// Items

Widget* RoomForm::widgetUnder(Node* root, const std::string& name) const {
    return findWidget(root ? root : _rootNode, name);
}

// The common base of taps, placings and rubbish. Only an item that was really created enters
// _stepItems; a missing picture gives null and does not hold up the step.
ItemWidget* RoomForm::makeStepItem(const std::string& name, int itemId, const std::string& normal,
                                   const std::string& held, Widget* target, Node* under) {
    Widget* picture = widgetUnder(under ? under : _panelItem, name);
    if (!picture) return nullptr;
    ItemWidget* item = ItemFactory::getInstance()->create(picture, GAME_ITEM_NORMAL, itemId, normal, held);
    if (!item) {
        log("room %d: no item over %s", _windowID, name.c_str());
        return nullptr;
    }
    if (target) item->setTargetWidget(target);
    item->setEnabled(true);
    _stepItems.push_back(item);
    return item;
}

ItemWidget* RoomForm::makeTapItem(const std::string& name, int soundId, int itemId, Widget* target, Node* under) {
    // Without an explicit target the widget of the same name in the game panel is used; it is the
    // one shown when the job is done.
    if (!target) target = widgetUnder(_panelGame, name);
    ItemWidget* item = makeStepItem(name, itemId, "", "", target, under);
    if (!item) return nullptr;
    item->_isDraggable = false;
    item->_clickCallback = [this, soundId](ItemWidget* it) { onTapJob(it, soundId); };
    return item;
}

ItemWidget* RoomForm::makePlacingItem(const std::string& name, const std::string& normal, const std::string& held,
                                      int itemId, Widget* target, Node* under) {
    if (!target) target = widgetUnder(_panelGame, name);
    ItemWidget* item = makeStepItem(name, itemId, normal, held, target, under);
    if (!item) return nullptr;
    item->_collisionMode = 1;
    // The item rests at order 1 and rises to 10 while held, so it passes over its neighbours.
    item->setDefaultZOrder(1);
    item->_touchZOrder = 10;
    item->_touchCallback = [this](ItemWidget* it) { onPlacingTouch(it); };
    item->_triggerCallback = [this](ItemWidget* it) { onPlacingArrive(it); };
    item->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    return item;
}

void RoomForm::prepareTrashStep(const std::vector<Junk>& junk, const TrashOptions& options) {
    // Kept in a member because the callbacks read the options long after this call has returned.
    _trashOptions = options;
    _trashCan = widgetUnder(_panelItem, "Img_Tools_Trash");
    Widget* dot1 = widgetUnder(_panelLocation, "Img_Dot_1");
    Widget* dot2 = widgetUnder(_panelLocation, "Img_Dot_2");
    if (_trashCan && dot1 && dot2) {
        // The can starts at dot 1 and comes in to dot 2. Its lid opens only on arrival, and the
        // first hint waits for that too.
        _trashCan->setPosition(dot1->getPosition());
        playItemEnterAnimation(dot1, dot2, _trashCan, [this] {
            if (Node* trash = _trashCan->getChildByName("Node_Trash")) {
                trash->setLocalZOrder(10);
                _trashTimeline = Timeline::createFromFile(kTrashTimelineFile);
                _trashTimeline->play("animation_open", false);
                trash->runAction(_trashTimeline);
            } else {
                log("room %d: Node_Trash not found in the trash can", _windowID);
            }
            showGuide(kGuideAfterStart);
        });
    }
    for (const Junk& j : junk) {
        ItemWidget* item = makeStepItem(j.name, 0, j.normal, j.held, _trashCan);
        if (!item) continue;
        item->_collisionMode = 1;
        item->_touchCallback = [this](ItemWidget* it) {
            cancelGuide();
            if (_trashOptions.slideHintOnTouch && _trashCan)
                if (UIGuideForm* g = guideForm())
                    g->showSlideGuide(worldPointOf(it->_itemImage), worldPointOf(_trashCan));
        };
        item->_triggerCallback = [this](ItemWidget* it) { onJunkArrive(it); };
        item->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    }
}

void RoomForm::prepareToolStep(const std::string& toolName, int itemId,
                               const std::vector<std::pair<std::string, int>>& targets, ToolJob job) {
    std::vector<std::pair<Widget*, int>> widgets;
    // Names without a widget are dropped here, so the step asks only for targets that exist.
    for (const auto& t : targets)
        if (Widget* w = widgetUnder(_panelGame, t.first)) widgets.emplace_back(w, t.second);
    prepareToolStep(toolName, itemId, widgets, job);
}

void RoomForm::prepareToolStep(const std::string& toolName, int itemId,
                               const std::vector<std::pair<Widget*, int>>& targets, ToolJob job) {
    _toolJob = job;
    for (const auto& t : targets) {
        // The tag carries the count still to go, and _startCounts keeps the full count that the
        // opacity is measured against.
        t.first->setTag(t.second);
        _startCounts[t.first] = t.second;
        if (job == ToolJob::Water) {
            t.first->setVisible(true);
            // Water appears gradually, so its target has to start visible but fully transparent.
            t.first->setOpacity(0);
        }
        _stepTargets.push_back(t.first);
    }
    // Cleared first: if this step gets no tool, finishToolJob must not act on the one from the
    // step before.
    _currentTool = nullptr;
    Widget* picture = widgetUnder(_panelTools, toolName);
    Widget* dot1 = widgetUnder(_panelLocation, "Img_Dot_1");
    if (picture && dot1) picture->setPosition(dot1->getPosition());
    ItemWidget* tool = picture ? ItemFactory::getInstance()->create(picture, GAME_ITEM_NORMAL, itemId, "", "") : nullptr;
    if (!tool) {
        // Without its tool the step could never end.
        log("room %d: no tool over %s; the step is skipped", _windowID, toolName.c_str());
        delayExecute(this, kJobFollowUp, [this] { finishStep(); });
        return;
    }
    _currentTool = tool;
    tool->setEnabled(false);
    // Copies the list filled above, so the targets must be complete before the tool is set up.
    tool->_targetWidgets = _stepTargets;
    tool->_touchCallback = [this](ItemWidget*) { cancelGuide(); };
    tool->_triggerCallback = [this](ItemWidget* it) { onToolTrigger(it); };
    tool->_releaseCallback = [this](ItemWidget* it) { onMissRelease(it); };
    playToolEnter(tool, [this] {
        // A step without a live target would wait for ever: it is done once the tool is in.
        if (checkIsDirtyClean() && claimStepFinish(_stepIndex)) {
            log("room %d: step %d has nothing left to clean", _windowID, _stepIndex + 1);
            finishToolJob();
            return;
        }
        showGuide(kGuideAfterStart);
    });
}

void RoomForm::playToolEnter(ItemWidget* tool, std::function<void()> arrived) {
    Widget* dot1 = widgetUnder(_panelLocation, "Img_Dot_1");
    Widget* dot2 = widgetUnder(_panelLocation, "Img_Dot_2");
    if (!tool || !tool->_itemImage || !dot2) return;
    tool->setEnabled(false);
    const Vec2 rest = dot2->getPosition();
    // The animation's callback holds a reference, so the tool still exists when it arrives.
    RefPtr<ItemWidget> held(tool);
    playItemEnterAnimation(dot1, dot2, tool->_itemImage, [held, rest, arrived] {
        // Dot 2 becomes the tool's resting position, and only then may it be touched.
        held->setDefaultPosition(rest);
        held->setEnabled(true);
        if (arrived) arrived();
    });
}

// ---------------------------------------------------------------------------------------------------
// Job handlers

void RoomForm::markItemPlaced(ItemWidget* item) {
    item->setEnabled(false);
    item->_isDone = true;
    // The dragged or tapped picture vanishes and the target takes its place, which looks like one
    // object put in order.
    if (item->_itemImage) item->_itemImage->setVisible(false);
    Widget* target = item->getTargetWidget();
    if (target) {
        target->setVisible(true);
        addStepStar(worldPointOf(target));
    }
}

void RoomForm::onTapJob(ItemWidget* item, int soundId) {
    // A further tap on a finished item would play the sound and add a star again.
    if (item->_isDone) return;
    if (soundId > 0) SoundManage::getInstance()->playSound(soundId, false, false);
    markItemPlaced(item);
    if (checkIsItemsDirty()) {
        if (claimStepFinish(_stepIndex)) finishStep();
    } else {
        showGuide(kGuideAfterMiss);
    }
}

void RoomForm::onPlacingTouch(ItemWidget* item) {
    cancelGuide();
    Widget* target = item->getTargetWidget();
    // The arrow appears at once on pick-up, without the timer, and runs from the item to its own
    // target.
    if (UIGuideForm* g = guideForm(); g && target) g->showSlideGuide(worldPointOf(item->_itemImage), worldPointOf(target));
}

void RoomForm::onPlacingArrive(ItemWidget* item) {
    markItemPlaced(item);
    followUpLanding(_placeFollowUp, true);
}

void RoomForm::onMissRelease(ItemWidget*) {
    // The slide arrow from the pick-up goes away, and a new hint follows after the longer or
    // shorter delay set for misses.
    if (UIGuideForm* g = guideForm()) g->hideGuide();
    showGuide(kGuideAfterMiss);
}

void RoomForm::onJunkArrive(ItemWidget* item) {
    // A slide hint shown at pick-up goes when the piece is in.
    cancelGuide();
    item->setEnabled(false);
    item->_isDone = true;
    Widget* picture = item->_itemImage;
    if (picture && _trashCan) {
        // Out of its parent (which ends its own hide after arrival) and into the can.
        RefPtr<Widget> keep(picture);
        picture->removeFromParentAndCleanup(true);
        // Order 0 puts the piece behind Node_Trash, which was raised to 10, so it falls into the
        // can and not in front of it.
        _trashCan->addChild(picture, 0);
        Node* in = _trashCan->getChildByName("Img_Dot_1");
        Node* bottom = _trashCan->getChildByName("Img_Dot_2");
        if (in) picture->setPosition(in->getPosition());
        const float d = _trashOptions.jumpTime;
        // Without the lower dot the piece jumps on the spot where it was put.
        const Vec2 to = bottom ? bottom->getPosition() : picture->getPosition();
        // The piece jumps once with a height of 100 while it turns 1530 degrees, which is four and
        // a quarter turns, and is hidden at the end.
        std::vector<FiniteTimeAction*> together{JumpTo::create(d, to, 100.0f, 1), RotateBy::create(d, 1530.0f)};
        if (_trashOptions.shrink) together.push_back(ScaleTo::create(d, 0.5f));
        picture->runAction(Sequence::create(Spawn::create(together), Hide::create()));
        addStepStar(worldPointOf(_trashCan));
    }
    // hidesGuide is false because the guide was already cancelled above. The last piece closes the
    // lid and sends the can back to dot 1; the step ends after 0.5 s of waiting and 0.5 s of
    // moving.
    followUpLanding(kJobFollowUp, false, [this] {
        if (_trashTimeline) _trashTimeline->play("animation_close", false);
        Widget* dot1 = widgetUnder(_panelLocation, "Img_Dot_1");
        if (!_trashCan || !dot1) {
            finishStep();
            return;
        }
        // The can's action holds the room, so that finishStep still has an object to work on when
        // the can is gone.
        RefPtr<RoomForm> self(this);
        _trashCan->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, dot1->getPosition()),
                                              CallFunc::create([self] { self->finishStep(); })));
    });
}

void RoomForm::onToolTrigger(ItemWidget* tool) {
    Widget* target = tool->getCollideTarget();
    if (target) {
        const int start = startCountOf(target);
        switch (_toolJob) {
            case ToolJob::Wipe: target->setOpacity(wipeOpacity(target->getTag(), start)); break;
            case ToolJob::Water: target->setOpacity(waterOpacity(target->getTag(), start)); break;
            case ToolJob::PickUp:
                // Only an exact 0 starts the pick-up. MoveTo works in the coordinates of the
                // target's parent, so the tool's world point is converted to them first.
                if (target->getTag() == 0 && target->getParent()) {
                    Node* dot = tool->_itemImage ? tool->_itemImage->getChildByName("Img_Dot_1") : nullptr;
                    const Vec2 world = dot ? worldPointOf(dot) : worldPointOf(tool->_itemImage);
                    const Vec2 to = target->getParent()->convertToNodeSpace(world);
                    target->runAction(Sequence::create(
                        Spawn::create(MoveTo::create(0.5f, to), ScaleTo::create(0.5f, 0.0f)), Hide::create()));
                }
                break;
        }
    }
    // The trigger can come again after the last target is clean; the claim lets only the first
    // such call finish the job.
    if (!checkIsDirtyClean() || !claimStepFinish(_stepIndex)) return;
    finishToolJob();
}

void RoomForm::finishToolJob() {
    SoundManage::getInstance()->stopSound();
    // Comes before delayExecute on purpose: cancelGuide may clear all scheduled callbacks of the
    // room, and a delay set earlier could go with them.
    cancelGuide();
    if (ItemWidget* tool = _currentTool) {
        tool->setEnabled(false);
        tool->_isDone = true;
        tool->restoreItem();
    }
    addStepStar(windowCentre());
    SoundManage::getInstance()->playSound(kSoundToolDone, false, false);
    delayExecute(this, kJobFollowUp, [this] { finishStep(); });
}

int RoomForm::startCountOf(Widget* target) const {
    auto it = _startCounts.find(target);
    // An unknown target counts as starting from 1, which also keeps the division in wipeOpacity
    // away from 0.
    return it == _startCounts.end() ? 1 : it->second;
}

// ---------------------------------------------------------------------------------------------------
// Guide and star

UIGuideForm* RoomForm::guideForm() const {
    // Gives null while the guide window is not open, so callers test the result before using it.
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

void RoomForm::cancelGuide() {
    if (UIGuideForm* g = guideForm()) {
        g->hideClick();
        g->hideTrack();
        g->hideIndicator();
    }
    // With the flag only the waiting hint is dropped. Without it the room loses all its scheduled
    // callbacks, so one that must survive has to be scheduled after this call.
    if (_cancelsOnlyGuideTimer)
        unschedule(kGuideKey);
    else
        unscheduleAllCallbacks();
}

// Restarts the wait: a hint that is showing or pending is dropped first, so hints come only after
// a quiet spell of the given length.
void RoomForm::showGuide(float delay) {
    cancelGuide();
    scheduleOnce([this](float dt) { onScheduleGuide(dt); }, delay, kGuideKey);
}

RoomForm::GuideHint RoomForm::guideHint(int) const { return GuideHint::None; }

// The kind of hint is chosen when the timer fires, from the step that is current then.
void RoomForm::onScheduleGuide(float) { showHint(guideHint(_stepIndex)); }

void RoomForm::showHint(GuideHint hint) {
    UIGuideForm* g = guideForm();
    if (!g || hint == GuideHint::None) return;
    if (hint == GuideHint::ClickTarget || hint == GuideHint::IndicatorTarget) {
        std::vector<Widget*> pool;
        // Hints about targets choose at random among those with a count left, so a clean spot is
        // not pointed at.
        for (Widget* t : _stepTargets)
            if (t->getTag() > 0) pool.push_back(t);
        if (pool.empty()) return;
        Widget* picked = pool[static_cast<size_t>(engine::randomInt()) % pool.size()];
        if (hint == GuideHint::ClickTarget)
            g->showClick(worldPointOf(picked));
        else
            g->showIndicator(worldPointOf(picked));
        return;
    }
    std::vector<ItemWidget*> pool;
    for (ItemWidget* item : _stepItems)
        if (!item->_isDone) pool.push_back(item);
    if (pool.empty()) return;
    // The conversion to size_t makes even a negative random number usable, since the remainder
    // stays below the pool's size. The empty pool has to be turned away first, as the division
    // would fail on 0.
    ItemWidget* picked = pool[static_cast<size_t>(engine::randomInt()) % pool.size()];
    const Vec2 at = worldPointOf(picked->_itemImage);
    switch (hint) {
        case GuideHint::ClickItem: g->showClick(at); break;
        case GuideHint::IndicatorItem: g->showIndicator(at); break;
        case GuideHint::SlideItem:
            if (Widget* target = picked->getTargetWidget()) g->showSlideGuide(at, worldPointOf(target));
            break;
        default: break;
    }
}

void RoomForm::addStepStar(const Vec2& worldPoint) { addParticleOnNode(kStarParticle, this, worldPoint, kStarZOrder); }

Vec2 RoomForm::worldPointOf(Node* node) const { return GTools::getInstance()->toWorldPoint(node); }

Vec2 RoomForm::windowCentre() const {
    const Size win = Director::getInstance().getWinSize();
    return Vec2(win.width / 2, win.height / 2);
}

// ---------------------------------------------------------------------------------------------------
// Ending

void RoomForm::showGameResult() {
    // Set before the kinds of room part, so it holds for both ways of ending.
    if (_marksSubModuleFinished) Player::getInstance()->_isCurrentSubModuleFinished = true;
    if (_roomKind != RoomKind::Main) {
        GTools::getInstance()->playRandomStepFinishNarrator();
        // Other rooms have no lottery: they report success to the opener one second after the
        // narrator starts.
        delayExecute(this, 1.0f, [this] { finishModuleWork(true); });
        return;
    }
    const Size win = Director::getInstance().getWinSize();
    auto* layer = ui::Layout::create(win);
    layer->setBackGroundColorType(ui::Layout::BackGroundColorType::NONE);
    layer->setBackGroundColorOpacity(100);
    // The layer has no visible background but takes touches, so the finished room beneath it is
    // out of play.
    layer->setTouchEnabled(true);
    addChild(layer, kResultZOrder);
    _resultLayer = layer;

    // The lottery is a child of the room: its callback never outlives it.
    auto toCelebration = [this](Ref*) {
        delayExecute(this, 0.5f, [] {
            if (GameScene* gs = GameScene::running()) gs->showWinForm(WINDOW_ID_CELEBRATE);
        });
    };
    // The module is found by lotteryWindowId and not by the room's own window, so a follow-up room
    // such as the clothes line can pay out for the laundry.
    const Module* module = ItemList::getInstance()->getModuleByWindowID(lotteryWindowId());
    if (!module) {
        log("room %d: no module has window %d; the room ends without a lottery", _windowID, lotteryWindowId());
        // As in the two cases below, the celebration is started directly, so the player is not
        // left on an ended room.
        toCelebration(nullptr);
        return;
    }
    if (!RoomHooks::makeLottery) {
        log("room %d: no lottery is installed; the room counts as finished", _windowID);
        toCelebration(nullptr);
        return;
    }
    Node* lottery = RoomHooks::makeLottery(module->ID, toCelebration);
    if (!lottery) {
        log("room %d: the lottery of module %d could not be built; the room counts as finished", _windowID, module->ID);
        toCelebration(nullptr);
        return;
    }
    layer->addChild(lottery);
}

void RoomForm::reportResult(bool done) {
    // _finishCallback comes first and _subWindowCallback only stands in for it. The call goes
    // through a copy, so a callback that replaces or destroys the member does not pull it away
    // while running.
    std::function<void(bool)> cb = _finishCallback ? _finishCallback : _subWindowCallback;
    if (cb) cb(done);
}

void RoomForm::finishModuleWork(bool done) {
    // The opener's callback may remove this window: keep it until the work is over.
    RefPtr<RoomForm> self(this);
    // The hint timer goes before the report, since the opener may close the room and no hint
    // should follow.
    cancelGuide();
    reportResult(done);
    ResourceManager::getInstance()->delayClearMemory();
}

// Ends the room like a normal finish but reports false; the cancel notification of registered sub
// rooms leads here.
void RoomForm::canelOperation(Ref*) { finishModuleWork(false); }
