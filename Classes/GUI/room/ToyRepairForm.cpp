/*
 * Plays one toy's repair from the opening zoom to a single report to the opener. The first onEnter
 * builds the layout, then the toy's repair type picks one of three paths: sewing, cleaning or
 * chips. Each path readies its tool in the tray, reacts to dragging and ends in
 * finishRepaireLayer, which shrinks the picture back to where it came from and reports true. The
 * close button and the cancel notification go to report with false instead. Progress lives in
 * _stitchCount for sewing, in _dirtLayer for cleaning and in the items' done flags for chips.
 */
#include "GUI/room/ToyRepairForm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Entity/ItemList.h"
#include "GUI/GameScene.h"
#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/UIGuideForm.h"
#include "framework/KivUtils.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
constexpr int kSoundPick = 15;
constexpr int kSoundDone = 29;
constexpr int kSoundRagRub = 100;
constexpr int kSoundClose = 202;
constexpr int kSoundStitch = 1101;
constexpr float kZoomTime = 1.0f;
// The tray starts to move as the opening zoom ends, since both take 1 second; with kTrayMove
// added, the first hint comes about 2 seconds after the window is built.
constexpr float kTrayDelay = 1.0f;
constexpr float kTrayMove = 1.0f;
constexpr float kToolHome = 0.2f;
constexpr float kNeedleBack = 3.0f;
constexpr float kStitchShow = 0.5f;
constexpr float kTearFade = 1.0f;
constexpr float kCleanFollowUp = 0.5f;
// Shared by the opening and the closing zoom, so the picture shrinks back to the size it grew
// from.
constexpr float kOriginScale = 0.3f;

// Touch points arrive in world space, but setPosition takes the parent's space. A node without a
// parent gets the world point unchanged.
Vec2 parentPoint(Node* node, const Vec2& world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}
}  // namespace

// The origin and toy id are set after init, which works because nothing reads them until onEnter
// builds the window. The result is autoreleased, so the caller has to add it to a parent or retain
// it.
ToyRepairForm* ToyRepairForm::create(const Vec2& origin, int toyId) {
    auto* f = new ToyRepairForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->autorelease();
    f->setOrginPos(origin);
    f->setToyID(toyId);
    return f;
}

ToyRepairForm::ToyRepairForm() : Form(WINDOW_ID_TOY_REPAIR) {
    KivSDK::getInstance()->hideBannerAD();
    NotificationCenter::getInstance().addObserver(this, kCancelNotification, [this](Ref* o) { canelOperation(o); });
    if (GameScene* gs = GameScene::running()) gs->setCurrentSubFormID(WINDOW_ID_TOY_REPAIR);
}

// The observer's lambda holds a bare this, so it has to be removed before the object goes, or a
// later cancel would call into a deleted form.
ToyRepairForm::~ToyRepairForm() {
    NotificationCenter::getInstance().removeObserver(this, kCancelNotification);
    if (GameScene* gs = GameScene::running()) gs->setCurrentSubFormID(0);
}

void ToyRepairForm::onEnter() {
    Form::onEnter();
    // A later entry (the game scene back from the mini games) keeps the repair as it is.
    if (_isUICreated) return;
    _isUICreated = true;
    createUI();
}

// Null when the guide window is not open or is of another class; the callers check for that and
// then show no hint.
UIGuideForm* ToyRepairForm::guideForm() const {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// Builds a numbered child name from the format, so "Img_Repair_Dot%d" with 2 finds
// Img_Repair_Dot2. A missing child, or one that is not a widget, is logged and gives null, and
// callers have to allow for that.
ui::Widget* ToyRepairForm::toyPart(const char* format, int n) const {
    if (!_toyNode) return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    auto* w = dynamic_cast<ui::Widget*>(_toyNode->getChildByName(name));
    if (!w) log("toy repair: %s missing under %s", name, _toyNode->getName().c_str());
    return w;
}

void ToyRepairForm::addStepStar(const Vec2& world) { addParticleOnNode(kStarParticle, this, world, kStarZOrder); }

// ---------------------------------------------------------------------------------------------------
// Building

void ToyRepairForm::createUI() {
    _rootWidget = LayoutReader::createNode(kLayoutFile);
    addChild(_rootWidget);
    _toy = ItemList::getInstance()->getToyByID(_toyID);
    if (!_toy) log("toy repair: no toy %d in the toy table", _toyID);
    GTools* tools = GTools::getInstance();
    // The tools panel gets the highest order, so the tray and a dragged tool are drawn over the
    // toy picture.
    tools->setWidgetZOrder(_rootWidget, "Panel_Game", 0);
    tools->setWidgetZOrder(_rootWidget, "Panel_Item", 20);
    tools->setWidgetZOrder(_rootWidget, "Panel_Tools", 90);
    _panelGame = findWidget(_rootWidget, "Panel_Game");
    _panelItem = findWidget(_rootWidget, "Panel_Item");
    _panelTools = findWidget(_rootWidget, "Panel_Tools");

    _trayDot1 = findWidget(_rootWidget, "Img_Tray_Dot1");
    _trayDot2 = findWidget(_rootWidget, "Img_Tray_Dot2");
    _tray = findWidget(_panelTools ? _panelTools : _rootWidget, "Img_Tray");
    if (_tray) {
        // Img_Tray_Dot2 is the starting place and Img_Tray_Dot1 the resting place. Positions are
        // copied without conversion, so the tray and both dots must share one coordinate space.
        if (_trayDot2) _tray->setPosition(_trayDot2->getPosition());
        hideWidgetItem(_tray);
    }

    // Needs _toy, the panels and _tray to be set already, because the preparation for the toy's
    // type looks up its tool inside the tray.
    prepareRepaireWidget();
    prepareToolsItem();

    if (ui::Widget* close = findWidget(_rootWidget, "Btn_Close")) {
        close->setTouchEnabled(true);
        // The sound belongs to the press and the report to the release; a touch that ends as
        // CANCELED reports nothing.
        close->addTouchEventListener([this](Ref* sender, TouchType type) {
            auto* w = static_cast<ui::Widget*>(sender);
            if (type == TouchType::BEGAN) {
                ButtonAction(w);
                SoundManage::getInstance()->playSound(kSoundClose);
            } else if (type == TouchType::ENDED) {
                delayEnableWidget(w, 0.5f);
                delayExecute(this, 0.5f, [this] { report(false); });
            }
        });
        delayShowNode(close, 1.0f, FORM_SHOW_SPEED_NORMAL, false);
    }
}

// Loads the picture holding the toys, hides all of its children and shows just the node named by
// the toy's table entry. Without a toy or its node the picture still zooms in, but no tool is
// prepared.
void ToyRepairForm::prepareRepaireWidget() {
    _repairNode = LayoutReader::createNode(kRepairFile);
    _repairNode->setPosition(_orginPos);
    _repairNode->setScale(kOriginScale);
    if (_panelGame)
        _panelGame->addChild(_repairNode, 1);
    else
        addChild(_repairNode, 1);
    for (Node* c : _repairNode->getChildren()) c->setVisible(false);
    const Size win = Director::getInstance().getWinSize();
    _repairNode->runAction(Spawn::create(MoveTo::create(kZoomTime, Vec2(win.width / 2, win.height / 2)),
                                         ScaleTo::create(kZoomTime, 1.0f)));
    if (!_toy) return;
    _toyNode = _repairNode->getChildByName(_toy->Node_Name);
    if (!_toyNode) {
        log("toy repair: node %s missing in %s", _toy->Node_Name.c_str(), kRepairFile);
        return;
    }
    _toyNode->setVisible(true);
    switch (_toy->Type) {
        case REPAIR_SEWING: prepareSewing(); break;
        case REPAIR_CLEANING: prepareCleaning(); break;
        case REPAIR_CHIPS: prepareChips(); break;
        default: log("toy repair: toy %d has repair type %d; no tool", _toy->ID, _toy->Type); break;
    }
}

// Finds the needle in the tray and makes it draggable. Without a tray or needle the method leaves
// _needle null, which the touch and hint methods test for.
void ToyRepairForm::prepareSewing() {
    _stitchCount = 0;
    _needle = _tray ? findWidget(_tray, "Img_Neelde") : nullptr;
    if (!_needle) return;
    // The home position is kept as text in the tag data, because the needle's own position changes
    // while it is dragged; showSewingStepGuide reads it back.
    _needle->setTagData(kiv::KivUtils::pointToString(_needle->getPosition()));
    _needle->setVisible(true);
    _needle->setTouchEnabled(true);
    // With cascading off, opacity 0 hides just the needle's own picture during a drag, while its
    // child Img_Neelde_Animation stays visible.
    _needle->setCascadeOpacityEnabled(false);
    _needle->addTouchEventListener([this](Ref* s, TouchType t) { onTouchNeedleCallback(s, t); });
}

void ToyRepairForm::prepareCleaning() {
    _rag = _tray ? findWidget(_tray, "Img_Rag") : nullptr;
    if (!_rag) return;
    _rag->setTagData(kiv::KivUtils::pointToString(_rag->getPosition()));
    _rag->setVisible(true);
    _rag->setTouchEnabled(true);
    _rag->setCascadeOpacityEnabled(false);
    _rag->addTouchEventListener([this](Ref* s, TouchType t) { onTouchRagCallback(s, t); });
    _ragDot = findWidget(_rag, "Img_Rag_Dot");
    // Clears an earlier layer first, so the early return below leaves no old dirt behind.
    _dirtLayer.remove();
    // The static mask in the layout gives way to the erasable picture built below.
    if (Node* mask = _toyNode->getChildByName("Img_Repair_Mask")) mask->setVisible(false);
    // The sheet has to be loaded before the sprite is made, because the sprite is looked up by its
    // frame name.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(kDirtSheet);
    Sprite* dirt = Sprite::createWithSpriteFrameName(_toy->RepiareMask);
    if (!dirt) {
        log("toy repair: no dirt picture %s", _toy->RepiareMask.c_str());
        return;
    }
    // Anchor and positions are all zero, so the dirt's lower left corner sits on the toy node's
    // origin.
    dirt->setAnchorPoint(Vec2(0, 0));
    _dirtLayer.build(dirt, Vec2(0, 0), _toyNode, Vec2(0, 0), kEraserRadius);
}

void ToyRepairForm::prepareChips() {
    const int count = _toy->PartCount;
    for (int n = 1; n <= count; ++n) {
        // Null results are pushed too, which keeps both vectors aligned: index i stands for chip i
        // + 1 in each.
        _chipMasks.push_back(toyPart("Img_Repair_Chip%d_Mask", n));
        _chipPictures.push_back(toyPart("Img_Repair_Chip%d", n));
    }
    // Three different chips when the toy has them; a toy of fewer chips uses all it has.
    const int loose = std::min(kLooseChips, std::max(count, 0));
    std::vector<int> drawn;
    // Draws distinct indexes by trying again on a repeat. It ends because loose is at most count:
    // 5 chips give 3 draws, 2 chips give 2, and a count of 0 or less skips the loop, so the modulo
    // below never divides by zero.
    while (static_cast<int>(drawn.size()) < loose) {
        const int i = std::rand() % count;
        if (std::find(drawn.begin(), drawn.end(), i) == drawn.end()) drawn.push_back(i);
    }
    for (size_t l = 0; l < drawn.size(); ++l) {
        const int i = drawn[l];
        ui::Widget* mask = _chipMasks[i];
        ui::Widget* place = _chipPictures[i];
        // A chip lacking its mask or picture is left out and stays whole in the toy, so fewer
        // chips may be loose.
        if (!mask || !place || !_tray) continue;
        mask->setVisible(false);
        place->setVisible(false);
        // The clone goes into the tray while the hidden original marks the target and is shown
        // again once the chip is placed.
        ui::Widget* copy = place->clone();
        copy->setVisible(true);
        char dot[32];
        // Tray places follow the draw order, not the chip number: a draw of 4, 0, 2 puts chip 5 at
        // Img_Chips_Dot1, chip 1 at Dot2 and chip 3 at Dot3.
        std::snprintf(dot, sizeof dot, "Img_Chips_Dot%d", static_cast<int>(l) + 1);
        if (Node* d = _tray->getChildByName(dot)) copy->setPosition(d->getPosition());
        _tray->addChild(copy);
        ItemWidget* item = ItemFactory::getInstance()->create(copy, GAME_ITEM_NORMAL, 0, "", "");
        if (!item) continue;
        // The tag is the zero-based index into _chipMasks and _chipPictures, and the callbacks
        // below depend on it; tag 4 means Img_Repair_Chip5.
        item->setTagNumber(i);
        item->setEnabled(true);
        item->setTargetWidget(place);
        item->setDefaultPosition(copy->getPosition());
        // The mask shows where the chip belongs for as long as it is held; the release callback
        // hides it again.
        item->_touchCallback = [this](ItemWidget* it) {
            if (ui::Widget* m = _chipMasks[it->getTagNumber()]) m->setVisible(true);
            SoundManage::getInstance()->playSound(kSoundPick);
        };
        item->_releaseCallback = [this](ItemWidget* it) {
            if (ui::Widget* m = _chipMasks[it->getTagNumber()]) m->setVisible(false);
        };
        item->_triggerCallback = [this](ItemWidget* it) { onChipPlaced(it); };
        _chipItems.push_back(item);
    }
}

// Swaps the tray copy for the original picture in the toy. The picture needs no null test, since
// prepareChips makes items only for chips that have one.
void ToyRepairForm::onChipPlaced(ItemWidget* item) {
    item->setEnabled(false);
    if (item->_itemImage) item->_itemImage->setVisible(false);
    item->_isDone = true;
    ui::Widget* place = _chipPictures[item->getTagNumber()];
    place->setVisible(true);
    addStepStar(GTools::getInstance()->toWorldPoint(place));
    // The item was marked done above, so the last chip placed finds no open item and ends the
    // repair.
    for (ItemWidget* it : _chipItems)
        if (!it->_isDone) return;
    finishRepaireLayer();
}

void ToyRepairForm::prepareToolsItem() {
    if (!_tray) return;
    if (_trayDot2) _tray->setPosition(_trayDot2->getPosition());
    // The type is read when the delay is over. A missing toy gives -1, which fails the test below,
    // so the tray stays at its starting place and no hint appears.
    delayExecute(this, kTrayDelay, [this] {
        const int type = _toy ? _toy->Type : -1;
        if (type != REPAIR_SEWING && type != REPAIR_CLEANING && type != REPAIR_CHIPS) return;
        const Vec2 rest = _trayDot1 ? _trayDot1->getPosition() : _tray->getPosition();
        // The hint waits for the move to end, as the tool travels with the tray and its world
        // position is final only then.
        _tray->runAction(Sequence::create(MoveTo::create(kTrayMove, rest), CallFunc::create([this, type] {
                                              if (type == REPAIR_SEWING)
                                                  showSewingStepGuide();
                                              else if (type == REPAIR_CLEANING)
                                                  showCleaningStepGuide();
                                              else
                                                  showChipsStepGuide();
                                          })));
    });
}

// ---------------------------------------------------------------------------------------------------
// Sewing

void ToyRepairForm::onTouchNeedleCallback(Ref*, TouchType type) {
    if (!_needle) return;
    Node* inHand = _needle->getChildByName("Img_Neelde_Animation");
    switch (type) {
        case TouchType::BEGAN:
            // Jumps to the finger at once, so the needle's anchor, not the spot that was touched,
            // follows the drag.
            _needle->setPosition(parentPoint(_needle, _needle->getTouchBeganPosition()));
            _needle->setOpacity(0);
            if (inHand) inHand->setVisible(true);
            SoundManage::getInstance()->playSound(kSoundPick);
            break;
        case TouchType::MOVED: {
            _needle->setPosition(parentPoint(_needle, _needle->getTouchMovePosition()));
            ui::Widget* block = findWidget(_needle, "Img_Neelde_Block");
            // The target is Img_Repair_Damage1 for every stitch, even after onStitchDone has
            // hidden it; only its rectangle is used.
            ui::Widget* tear = toyPart("Img_Repair_Damage%d", 1);
            GTools* tools = GTools::getInstance();
            if (block && tear && tools->toWorldRect(block).intersectsRect(tools->toWorldRect(tear))) startStitch();
            break;
        }
        // A cancelled touch is treated like a release, otherwise the needle would stay see-through
        // and away from home.
        case TouchType::ENDED:
        case TouchType::CANCELED:
            _needle->setPosition(parentPoint(_needle, _needle->getTouchEndPosition()));
            _needle->setOpacity(255);
            if (inHand) inHand->setVisible(false);
            restoreWidgetPosition(_needle, kToolHome);
            showSewingStepGuide();
            break;
    }
}

// Puts the needle away and plays one stitch animation; the count goes up only when that animation
// completes, in onStitchDone.
void ToyRepairForm::startStitch() {
    _needle->setOpacity(255);
    if (Node* inHand = _needle->getChildByName("Img_Neelde_Animation")) inHand->setVisible(false);
    _needle->setVisible(false);
    // Touch off ends this drag: one drag sews one stitch.
    restoreAndDisableWidget(_needle, kNeedleBack, 0);
    // Created at the first stitch and reused for later ones. It is added to its parent before
    // parentPoint is called on it, since the conversion needs that parent.
    if (!_stitchSkeleton) {
        _stitchSkeleton = SkeletonAnimation::createWithJsonFile("skeleton/button/skeleton.json",
                                                                "skeleton/button/skeleton.atlas", 1.0f);
        Node* parent = _panelTools ? static_cast<Node*>(_panelTools) : this;
        parent->addChild(_stitchSkeleton, 2, kSkeletonTag);
        _stitchSkeleton->setScale(0.7f);
    }
    _stitchSkeleton->setVisible(false);
    // The dot follows the stitches already done: a count of 0 gives Img_Repair_Dot1, 2 gives Dot3,
    // and 3 or more stays at Dot4.
    if (ui::Widget* dot = toyPart("Img_Repair_Dot%d", _stitchCount >= 3 ? 4 : _stitchCount + 1))
        _stitchSkeleton->setPosition(parentPoint(_stitchSkeleton, GTools::getInstance()->toWorldPoint(dot)));
    _stitchSkeleton->setRotation(-10);
    // Both listeners are set before setAnimation, so the start of this run cannot be missed. The
    // skeleton stays hidden until kStitchShow after the start, when the sound plays as well.
    _stitchSkeleton->setStartListener([this](int) {
        delayExecuteWithNode(_stitchSkeleton, kStitchShow, [](Node* n) {
            SoundManage::getInstance()->playSound(kSoundStitch);
            n->setVisible(true);
        });
    });
    _stitchSkeleton->setCompleteListener([this](int track, int) {
        if (track == 0) onStitchDone();
    });
    // Not looped, so each run leads to one completion and one counted stitch.
    _stitchSkeleton->setAnimation(0, "animation", false);
}

// Moves the tear to its next picture. The first stitch leaves Img_Repair_Damage2 showing and the
// second Damage3; the third shows Damage4, which fades for kTearFade before the repair ends.
void ToyRepairForm::onStitchDone() {
    _stitchSkeleton->setVisible(false);
    ++_stitchCount;
    for (int n = 1; n <= 4; ++n)
        if (ui::Widget* d = toyPart("Img_Repair_Damage%d", n)) d->setVisible(false);
    GTools* tools = GTools::getInstance();
    if (_stitchCount < kStitches) {
        ui::Widget* next = toyPart("Img_Repair_Damage%d", _stitchCount + 1);
        if (next) {
            next->setVisible(true);
            addStepStar(tools->toWorldPoint(next));
        }
        SoundManage::getInstance()->playSound(kSoundDone);
        showSewingStepGuide();
        return;
    }
    ui::Widget* last = toyPart("Img_Repair_Damage%d", 4);
    SoundManage::getInstance()->playSound(kSoundDone);
    // Without the last picture there is nothing to fade, so the repair ends right away instead of
    // waiting for an action.
    if (!last) {
        finishRepaireLayer();
        return;
    }
    last->setVisible(true);
    addStepStar(tools->toWorldPoint(last));
    last->runAction(Sequence::create(FadeOut::create(kTearFade), CallFunc::create([this] { finishRepaireLayer(); })));
}

// ---------------------------------------------------------------------------------------------------
// Cleaning

void ToyRepairForm::onTouchRagCallback(Ref*, TouchType type) {
    if (!_rag) return;
    switch (type) {
        case TouchType::BEGAN:
            _rag->setPosition(parentPoint(_rag, _rag->getTouchBeganPosition()));
            SoundManage::getInstance()->playSound(kSoundPick);
            SoundManage::getInstance()->playSound(kSoundRagRub, true, true);
            break;
        case TouchType::MOVED:
            _rag->setPosition(parentPoint(_rag, _rag->getTouchMovePosition()));
            // Erasing follows the position update, so the dirt is rubbed off where the rag is now
            // and not where it was one move earlier.
            _dirtLayer.eraseUnder(_ragDot);
            break;
        case TouchType::ENDED:
        case TouchType::CANCELED:
            _rag->setPosition(parentPoint(_rag, _rag->getTouchEndPosition()));
            restoreWidgetPosition(_rag, kToolHome);
            // Ends the rubbing sound started on touch, and comes before the done sound below so as
            // not to cut that one off.
            SoundManage::getInstance()->stopSound();
            // Cleanness is measured on release only, so the toy is never finished in the middle of
            // a drag.
            if (checkRagCleanFinish()) {
                // Clean once: the rag's work is over.
                _rag->setTouchEnabled(false);
                addStepStar(GTools::getInstance()->toWorldPoint(_repairNode));
                SoundManage::getInstance()->playSound(kSoundDone);
                delayExecute(this, kCleanFollowUp, [this] { finishRepaireLayer(); });
            } else {
                showCleaningStepGuide();
            }
            break;
    }
}

// A layer that was not built, for example because the dirt picture was not found, does not count
// as clean.
bool ToyRepairForm::checkRagCleanFinish() { return _dirtLayer.isBuilt() && _dirtLayer.isClean(kCleanThreshold); }

// ---------------------------------------------------------------------------------------------------
// Hints

void ToyRepairForm::showSewingStepGuide() {
    UIGuideForm* g = guideForm();
    ui::Widget* tear = toyPart("Img_Repair_Damage%d", 1);
    if (!g || !_needle || !tear || !_needle->getParent()) return;
    // Starts from the stored home position rather than the current one, because this also runs on
    // release, when the needle may still be on its way back.
    const Vec2 home = _needle->getParent()->convertToWorldSpace(kiv::KivUtils::toPoint(_needle->getTagData().c_str()));
    g->showSlideGuide(home, GTools::getInstance()->toWorldPoint(tear));
}

void ToyRepairForm::showCleaningStepGuide() {
    UIGuideForm* g = guideForm();
    if (!g || !_rag || !_rag->getParent() || !_repairNode) return;
    const Vec2 home = _rag->getParent()->convertToWorldSpace(kiv::KivUtils::toPoint(_rag->getTagData().c_str()));
    g->showSlideGuide(home, GTools::getInstance()->toWorldPoint(_repairNode));
}

void ToyRepairForm::showChipsStepGuide() {
    UIGuideForm* g = guideForm();
    if (!g || !_trayDot1 || !_repairNode) return;
    GTools* tools = GTools::getInstance();
    // Chips have no single tool or target, so the slide runs from the tray's resting dot to the
    // picture as a whole.
    g->showSlideGuide(tools->toWorldPoint(_trayDot1), tools->toWorldPoint(_repairNode));
}

void ToyRepairForm::cancelGuide() {
    if (UIGuideForm* g = guideForm()) {
        g->hideClick();
        g->hideTrack();
        g->hideIndicator();
    }
    // Drops the callbacks still scheduled on this form, so work that has to outlive this call must
    // be scheduled after it.
    unscheduleAllCallbacks();
}

// ---------------------------------------------------------------------------------------------------
// Ending

void ToyRepairForm::finishRepaireLayer() {
    cancelGuide();
    if (_tray) _tray->setVisible(false);
    if (!_repairNode) return;
    // The action's lambda keeps a strong reference, so the form stays alive until the report has
    // run, even if its owner lets go during the zoom.
    RefPtr<ToyRepairForm> self(this);
    _repairNode->runAction(Sequence::create(
        Spawn::create(MoveTo::create(kZoomTime, _orginPos), ScaleTo::create(kZoomTime, kOriginScale)),
        CallFunc::create([self] { self->report(true); }), RemoveSelf::create()));
}

void ToyRepairForm::canelOperation(Ref*) { report(false); }

// Hiding the hints and asking for the memory clean-up happen on every call; only the callback is
// limited to the first.
void ToyRepairForm::report(bool done) {
    cancelGuide();
    ResourceManager::getInstance()->delayClearMemory();
    // Whichever report comes first is the only one (a cancel during the zoom back).
    if (_reported) return;
    // Set before the callback, so a report made from inside it stops at the test above.
    _reported = true;
    if (_subWindowCallback) {
        // Called through a local copy, which stays valid if the opener clears the member or
        // deletes the form during the call.
        auto callback = _subWindowCallback;
        callback(done);
    }
}
