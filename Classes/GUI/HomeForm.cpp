/*
 * Builds the title screen from a layout file, wires its buttons and staggers its entrance with
 * delayed calls. The constructor loads the resources of scene 3 before init builds anything, and
 * the destructor gives them back, so the form's lifetime brackets their use. createUI finds
 * widgets by name and keeps them in members; a button the layout lacks stays null and its setup is
 * skipped. The button handlers play the press effect on touch and act on lift, the start button
 * leading to the game scene.
 */
#include "GUI/HomeForm.h"

#include <utility>

#include "GUI/GameScene.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

Scene* HomeForm::scene() {
    Scene* s = Scene::create();
    if (HomeForm* f = createInst()) s->addChild(f);
    return s;
}

HomeForm* HomeForm::createInst() {
    return createInitialised<HomeForm>();
}

HomeForm::HomeForm() : Form(WINDOW_ID_HOME) { ResourceManager::getInstance()->loadResourceByScene(3); }

HomeForm::~HomeForm() {
    ResourceManager::getInstance()->removeResourceByScene(3, true);
    KivSDK::getInstance()->hideOptAD();
}

bool HomeForm::init() {
    if (!Form::init()) return false;
    createUI();
    delayExecute(this, 0.5f, [] { KivSDK::getInstance()->showOnLoadAd(); });
    return true;
}

void HomeForm::refreshSoundButtons() {
    const bool on = SoundManage::getInstance()->isSoundOn();
    // With both buttons present just one is visible: Btn_SoundOn while sound is on, Btn_SoundOff
    // while it is off. createUI and both sound handlers call this so the picture follows the
    // setting.
    if (_soundOn) _soundOn->setVisible(on);
    if (_soundOff) _soundOff->setVisible(!on);
}

void HomeForm::createUI() {
    SoundManage::getInstance()->playMusic(1);
    _root = LayoutReader::createNode("ui/UI_Home.csb");
    addChild(_root, 4);
    const std::pair<const char*, int> orders[] = {{"Img_Bg", 10}, {"Panel_Touch", 99}};
    for (const auto& [name, z] : orders)
        if (findWidget(_root, name)) GTools::getInstance()->setWidgetZOrder(_root, name, z);

    _soundOn = findWidget(_root, "Btn_SoundOn");
    _soundOff = findWidget(_root, "Btn_SoundOff");
    if (_soundOn) _soundOn->addTouchEventListener([this](Ref* s, TouchType t) { onClickSoundOnCallback(s, t); });
    if (_soundOff) _soundOff->addTouchEventListener([this](Ref* s, TouchType t) { onClickSoundOffCallback(s, t); });
    // Needs both pointers set above; any earlier it would change nothing and the layout's own
    // visibility would stay.
    refreshSoundButtons();

    _parent = findWidget(_root, "Btn_Parent");
    if (_parent) {
        _parent->addTouchEventListener([this](Ref* s, TouchType t) { onClickToParenetsCallback(s, t); });
        _parent->setVisible(true);
    }
    _miniGame = findWidget(_root, "Img_MiniGame");
    if (_miniGame) _miniGame->addTouchEventListener([this](Ref*, TouchType t) { onMiniGameButton(t); });

    _moreGame = findWidget(_root, "Btn_MoreGame");
    if (_moreGame) {
        _moreGame->setVisible(false);
        // The hidden button only marks the place for the ad, so it is moved before its rectangle
        // is measured.
        _moreGame->setPositionY(100);
        if (KivSDK::getInstance()->canShowOptAD()) GTools::getInstance()->showOptAdWithRect(GTools::getInstance()->toWorldRect(_moreGame));
    }

    _start = findWidget(_root, "Btn_StartGame");
    if (_start) {
        _start->setLocalZOrder(90);
        _start->setScale(0);
        _start->addTouchEventListener([this](Ref*, TouchType t) { onStartButton(t); });
        delayExecuteWithNode(_start, 0.6f, [this](Node* n) {
            auto* b = static_cast<ui::Widget*>(n);
            b->setTouchEnabled(false);
            // Grows to full size in 1 s while turning 1800 degrees, five whole turns, so it ends
            // upright. With the 0.6 s wait before and 0.5 s after, pulsing begins about 2.1 s
            // after the build.
            b->runAction(Sequence::create(Spawn::create(ScaleTo::create(1.0f, 1.0f), RotateTo::create(1.0f, 1800)),
                                          CallFuncN::create([this](Node* m) {
                                              delayExecute(m, 0.5f, [this, m] { PulseNode(m, 1.1f, 0.9f, 1.5f, true, true); });
                                          })));
        });
    }

    delayExecute(this, 0.2f, [this] { showLogo(); });

    auto* girl = SkeletonAnimation::createWithJsonFile("skeleton/girl/nvhai.json", "skeleton/girl/nvhai.atlas", 1.0f);
    girl->setAnimation(0, "saodi", true);
    Node* dot1 = findWidget(_root, "Img_Dot_Role_1");
    Node* dot2 = findWidget(_root, "Img_Dot_Role_2");
    if (dot1) girl->setPosition(dot1->getPosition());
    if (dot2) girl->runAction(MoveTo::create(0.5f, dot2->getPosition()));
    // The girl is a child of the form at order 10, above _root at 4, so she is drawn over the
    // whole layout.
    addChild(girl, 10);
    girl->setScale(0.7f);
}

void HomeForm::showLogo() {
    SoundManage::getInstance()->playSound(200);
    auto* logo = SkeletonAnimation::createWithJsonFile("skeleton/logo/logo.json", "skeleton/logo/logo.atlas", 1.0f);
    logo->setAnimation(0, "chuxian", false);
    // Queued behind the first clip, so the loop starts when the one-shot clip ends.
    logo->addAnimation(0, "xunhuan", true, 0);
    if (Node* title = findWidget(_root, "Img_Title")) logo->setPosition(title->getPosition());
    _root->addChild(logo, 90);
    delayExecute(this, 1.0f, [] { SoundManage::getInstance()->playSound(1200); });
}

// A lift outside the button arrives as CANCELED, which restores the scale without running onEnded.
void HomeForm::pressButton(Ref* sender, TouchType type, const std::function<void()>& onEnded) {
    auto* w = dynamic_cast<Node*>(sender);
    if (type == TouchType::BEGAN) {
        SoundManage::getInstance()->playSound(11);
        ButtonAction(w);
    } else if (type == TouchType::ENDED) {
        if (w) w->setScale(1.0f);
        onEnded();
    } else if (type == TouchType::CANCELED && w) {
        w->setScale(1.0f);
    }
}

void HomeForm::onClickSoundOnCallback(Ref* sender, TouchType type) {
    pressButton(sender, type, [this] {
        // This button shows while sound is on, so pressing it turns sound off; the refresh then
        // swaps the buttons.
        SoundManage::getInstance()->setSoundOn(false);
        refreshSoundButtons();
    });
}

void HomeForm::onClickSoundOffCallback(Ref* sender, TouchType type) {
    pressButton(sender, type, [this] {
        SoundManage::getInstance()->setDefaultScene(0);
        SoundManage::getInstance()->setSoundOn(true);
        refreshSoundButtons();
    });
}

void HomeForm::onClickToParenetsCallback(Ref* sender, TouchType type) {
    pressButton(sender, type, [] { KivSDK::getInstance()->showParentsMail(); });
}

void HomeForm::onMiniGameButton(TouchType type) {
    if (type == TouchType::BEGAN) {
        ButtonAction(_miniGame);
        SoundManage::getInstance()->playSound(11);
    } else if (type == TouchType::ENDED) {
        _miniGame->setScale(1.0f);
        delayEnableWidget(_miniGame, 0.5f);
        // The title music is restarted by the callback given to playMiniGame, not by this handler.
        delayExecute(this, 0.2f, [this] { playMiniGame(false, [] { SoundManage::getInstance()->playMusic(1); }); });
    }
}

void HomeForm::onStartButton(TouchType type) {
    if (type == TouchType::BEGAN) {
        ButtonAction(_start);
        SoundManage::getInstance()->playSound(202);
    } else if (type == TouchType::ENDED) {
        // Touch goes off at once so that a second tap during the 1 s wait cannot schedule another
        // scene change.
        _start->setTouchEnabled(false);
        addParticleOnNode("effect/start/effect_start.plist", this, GTools::getInstance()->toWorldPoint(_start), 100);
        delayExecute(this, kStartDelay, [] {
            if (GameScene* gs = GameScene::scene()) Director::getInstance().replaceScene(gs);
        });
    }
}
