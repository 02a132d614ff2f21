/*
 * Shows the closing board of a room and sends the player on from it. The screen is built on the
 * first entry, and whether a native advertisement is ready is decided once, early in that build,
 * because the layout, the title's size and the showing of the advertisement all depend on it. The
 * two buttons leave through the running GameScene: one asks for the hall, the other looks up the
 * module last played and opens its window again. Leaving the stage hides the advertisement, while
 * the memory clean-up waits for destruction.
 */
#include "GUI/reward/CelebrateForm.h"

#include "Entity/ItemList.h"
#include "GUI/GameScene.h"

using namespace engine;

namespace {
const char* const kLayout = "ui/UI_Celebrate.csb";
const char* const kTitleSkeleton = "skeleton/celebrate/jiesuan.json";
const char* const kTitleAtlas = "skeleton/celebrate/jiesuan.atlas";
const char* const kConfetti = "animation/effect_sahua.plist";
constexpr int kSoundClick = 11;
constexpr int kSoundFanfare = 502;
constexpr int kSoundHooray = 1201;
}  // namespace

CelebrateForm::CelebrateForm() : Form(WINDOW_ID_CELEBRATE) {}

// Requested here and not in onExit(), which also runs when the window merely leaves the stage and
// may enter again.
CelebrateForm::~CelebrateForm() { ResourceManager::getInstance()->delayClearMemory(); }

bool CelebrateForm::init() { return Form::init(); }

void CelebrateForm::onEnter() {
    Form::onEnter();
    // A window can enter the stage more than once; without this flag a second entry would stack a
    // second layout, animation and set of listeners on the first.
    if (_isUICreated) return;
    _isUICreated = true;
    createUI();
}

void CelebrateForm::onExit() {
    Form::onExit();
    KivSDK::getInstance()->hideNativeAd();
}

void CelebrateForm::createUI() {
    _root = LayoutReader::createNode(kLayout);
    addChild(_root);
    if (ui::Widget* bg = findWidget(_root, "Img_Bg")) bg->setTouchEnabled(true);

    KivSDK* sdk = KivSDK::getInstance();
    // Both must hold: native advertisements are in use and one is loaded. The answer is kept, so
    // an advertisement that loads later does not change a board already laid out.
    _nativeAd = sdk->isNativeWithNgs() && sdk->haveNativeAd();

    ui::Widget* board = findWidget(_root, "Panel_Board");
    ui::Widget* boardUp = findWidget(_root, "Panel_Board_Up");
    ui::Widget* boardDown = findWidget(_root, "Panel_Board_Down");
    ui::Widget* title = boardUp ? findWidget(boardUp, "Img_Title") : nullptr;
    ui::Widget* titleLight = boardUp ? findWidget(boardUp, "Img_Title_Light") : nullptr;

    if (title) {
        // The title picture itself is see-through; its children keep their own opacity.
        title->setOpacity(0);
        title->setCascadeOpacityEnabled(false);
    }
    if (titleLight) {
        // A negative order draws the light behind its siblings. Its opacity is set to 0 before the
        // FadeIn so that it starts unseen, and the fade runs alongside the endless turn of 72
        // degrees a second.
        titleLight->setLocalZOrder(-1);
        titleLight->runAction(RepeatForever::create(RotateBy::create(5.0f, 360.0f)));
        titleLight->setOpacity(0);
        titleLight->runAction(FadeIn::create(2.0f));
    }

    _titleAnimation = SkeletonAnimation::createWithJsonFile(kTitleSkeleton, kTitleAtlas, 1.0f);
    // The entrance plays once; the looping stand animation is queued behind it on the same track.
    // Calling setAnimation for the second one would cut the entrance off.
    _titleAnimation->setAnimation(0, "jiesuan_chuxian", false);
    _titleAnimation->addAnimation(0, "jiesuan_stand", true, 0);
    if (title) {
        const Size s = title->getContentSize();
        _titleAnimation->setPosition(s.width * 0.5f * title->getScaleX(), s.height * 0.5f * title->getScaleY());
        title->addChild(_titleAnimation, 10);
    } else {
        addChild(_titleAnimation, 10);
    }

    if (_nativeAd) {
        // The upper part moves up to the height of the middle panel, which leaves that panel free
        // for the advertisement: a panel 300 high puts the upper part at y 300.
        if (boardUp && board) boardUp->setPositionY(board->getContentSize().height);
        _titleAnimation->setScale(0.8f);
        if (title) title->setPositionY(title->getPositionY() - 50.0f);
        if (boardDown) boardDown->setPositionY(-5.0f);
    }

    if (auto* close = boardDown ? findWidget(boardDown, "Btn_Close") : nullptr)
        close->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onCloseTouch(s, t); });
    if (auto* retry = boardDown ? findWidget(boardDown, "Btn_Retry") : nullptr)
        retry->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onRetryTouch(s, t); });

    const Size win = Director::getInstance().getWinSize();
    addParticleOnNode(kConfetti, this, Vec2(win.width * 0.5f, win.height), 10);

    if (_nativeAd && board) GTools::getInstance()->showNativeWithRect(GTools::getInstance()->toWorldRect(board), true);

    delayExecute(this, 0.5f, [] {
        SoundManage::getInstance()->playSound(kSoundFanfare);
        SoundManage::getInstance()->playSound(kSoundHooray);
    });
}

void CelebrateForm::onCloseTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        ButtonAction(dynamic_cast<Node*>(sender));
        SoundManage::getInstance()->playSound(kSoundClick);
    } else if (type == ui::Widget::TouchEventType::ENDED) {
        if (GameScene* gs = GameScene::running()) gs->showWinForm(WINDOW_ID_HALL);
    }
}

void CelebrateForm::onRetryTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        ButtonAction(dynamic_cast<Node*>(sender));
        SoundManage::getInstance()->playSound(kSoundClick);
    } else if (type == ui::Widget::TouchEventType::ENDED) {
        GameScene* gs = GameScene::running();
        if (!gs) return;
        // The room is found from the module id the scene still remembers, so retry works for any
        // room listed in ItemList. An id without a module is logged and the board stays open.
        const Module* m = ItemList::getInstance()->getModuleByID(gs->getPlayingModuleID());
        if (!m) {
            log("CelebrateForm: no module %d to play again", gs->getPlayingModuleID());
            return;
        }
        gs->showWinForm(m->WindowID);
    }
}
