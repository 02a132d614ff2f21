/*
 * Runs the menu layer that lies over the game's windows: the fold-out hall menu, the back button,
 * the calendar with its task board, the coin board, the offer panel and the video buttons.
 * createUI finds the layout's widgets and wires them, many of them to onButton, which plays the
 * press on touch and starts the work shortly after the lift. Other code reaches the same methods
 * through the five notifications registered in the constructor. Leave requests meet in goBackFrom,
 * which does nothing while _popLayer holds a task board. The offer and the video buttons are
 * driven by repeating two-second checks, each restarted after its own use.
 */
#include "GUI/NavMenuForm.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/HomeForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/WindowMakers.h"
#include "framework/KivUtils.h"
#include "framework/Player.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
// The constructor registers and the destructor removes observers by these names, so a name added
// here has to go into both places.
const char* const kGoBack = "ENotify_Finish_GoBackMenu";
const char* const kShowBoard = "ENotify_ShowDailyTaskBoard";
const char* const kRefresh = "ENotify_Refresh";
const char* const kShowShop = "ENotify_ShowShopForm";
const char* const kTip = "ENotify_Dialog_Tip";
// The day and the coins keep this far from the sides of the calendar and the coin board, shrunk when
// a number is too long for them.
constexpr float kBoardMargin = 10;

// Keeps the node's present position as text in its tag data, where homeOf reads it back. Call it
// before anything moves the node, and write no other tag data to that node.
void storeHome(Node* n) { n->setTagData(kiv::KivUtils::pointToString(n->getPosition())); }
// Needs an earlier storeHome on the same node; createUI does that for _adLayout and _videoAd, the
// two nodes whose home is read back here.
Vec2 homeOf(Node* n) { return kiv::KivUtils::toPoint(n->getTagData().c_str()); }
}  // namespace

NavMenuForm::NavMenuForm() : Form(WINDOW_ID_NAV_MENU) {
    _isBackKeyEnabled = false;
    auto& nc = NotificationCenter::getInstance();
    // The handlers hold a bare this, so none of them may outlive the menu; the destructor takes
    // them all out.
    nc.addObserver(this, kGoBack, [this](Ref* o) { goBackFrom(o); });
    nc.addObserver(this, kShowBoard, [this](Ref* o) { onDailyTaskTouchCallback(o); });
    nc.addObserver(this, kRefresh, [this](Ref* o) { refresh(o); });
    nc.addObserver(this, kShowShop, [this](Ref* o) { showShopForm(o); });
    nc.addObserver(this, kTip, [this](Ref* o) { showTipDialog(o); });
}

NavMenuForm::~NavMenuForm() {
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    // Null when init stopped before createUI, for instance because Form::init failed. The release
    // pairs with the retain in createUI.
    if (_touchListener) {
        EventDispatcher::getInstance().removeEventListener(_touchListener);
        _touchListener->release();
    }
    auto& nc = NotificationCenter::getInstance();
    for (const char* n : {kGoBack, kShowBoard, kRefresh, kShowShop, kTip}) nc.removeObserver(this, n);
}

bool NavMenuForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void NavMenuForm::onEnter() {
    Form::onEnter();
    refresh(nullptr);
}

// Finds a button and stores it in out, which becomes null when the layout lacks it; the menu code
// therefore tests the button members before it uses them. The home position is stored before
// layoutTop runs, so the tag data keeps the point from the layout file.
void NavMenuForm::setupButton(const char* name, Node* panel, bool alignTop, bool visible, ui::Widget*& out) {
    out = findWidget(panel, name);
    if (!out) return;
    ui::Widget* w = out;
    w->addTouchEventListener([this, w](Ref*, TouchType t) { onButton(w, t); });
    storeHome(w);
    if (alignTop) GTools::getInstance()->layoutTop(w);
    // False hides the button, while true changes nothing and leaves the visibility the layout file
    // gave it.
    if (!visible) w->setVisible(false);
}

void NavMenuForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_NavMenu.csb");
    addChild(_root);
    _touchListener = EventListenerTouchOneByOne::create();
    // The retain keeps the pointer valid for the destructor, whatever the dispatcher does with its
    // own hold on the listener.
    _touchListener->retain();
    // The listener only watches for touches to fold the menu; swallowing them would keep them from
    // whatever lies below.
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(_touchListener, this);

    _gamePanel = findWidget(_root, "Panel_GameMenu");
    if (_gamePanel) _gamePanel->setVisible(false);
    _hallPanel = findWidget(_root, "Panel_HallMenu");
    setupButton("Btn_Open", _hallPanel, true, true, _btnOpen);
    setupButton("Btn_Close", _hallPanel, true, false, _btnClose);
    setupButton("Btn_Back", _gamePanel, true, true, _btnBack);
    setupButton("Btn_Home", _hallPanel, true, false, _btnHome);
    setupButton("Btn_Capture", _hallPanel, true, false, _btnCapture);
    setupButton("Btn_Shop", _hallPanel, false, false, _btnShop);
    setupButton("Btn_SoundOn", _hallPanel, true, false, _btnSoundOn);
    setupButton("Btn_SoundOff", _hallPanel, true, false, _btnSoundOff);

    _calendar = findWidget(_root, "Img_Calendar");
    if (_calendar) {
        auto* tl = Timeline::createFromFile("ui/UI_NavMenu.csb");
        tl->play("aniBoard", true);
        _calendar->runAction(tl);
        _calendar->setTouchEnabled(true);
        ui::Widget* c = _calendar;
        _calendar->addTouchEventListener([this, c](Ref*, TouchType t) { onButton(c, t); });
    }
    int day = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    writeDayText(day < 1 ? 1 : (day > 7 ? 7 : day));
    if (KivSDK::getInstance()->isIOS() && _btnShop) _btnShop->setVisible(false);

    if (ui::Widget* gold = findWidget(_root, "Img_Gold")) {
        gold->addTouchEventListener([this, gold](Ref*, TouchType t) { onButton(gold, t); });
        GTools::getInstance()->autoLayoutNode(gold, {4, 1, 0});
        _coinText = findWidgetAs<ui::TextBMFont>(gold, "Fnt_Gold");
    }

    _adLayout = findWidget(_root, "Panel_AdLayout");
    if (_adLayout) {
        storeHome(_adLayout);
        _adBlock = findWidget(_adLayout, "Panel_AdBlock");
        if (_adBlock) {
            // onAdBlockTap decides by this tag: 1 starts the mini-games, 0 opens the video gift
            // offer.
            _adBlock->setTag(1);
            if (auto* l = dynamic_cast<ui::Layout*>(_adBlock)) l->setBackGroundColorOpacity(0);
            _adBlock->addTouchEventListener([this](Ref*, TouchType t) { onAdBlockTap(t); });
        }
        if (ui::Widget* mini = findWidget(_adLayout, "Img_MiniGame"))
            mini->addTouchEventListener([this, mini](Ref*, TouchType t) {
                if (t == TouchType::BEGAN) {
                    ButtonAction(mini);
                    SoundManage::getInstance()->playSound(11);
                } else if (t == TouchType::ENDED) {
                    // The work starts after 0.2 s, while the widget is still waiting out its 0.5 s
                    // pause, so a quick second tap does not start it again.
                    delayEnableWidget(mini, 0.5f);
                    delayExecute(this, 0.2f, [this] { startMiniGames(); });
                }
            });
    }
    if (ui::Widget* pos2 = findWidget(_root, "Img_AdPos2")) GTools::getInstance()->autoLayoutNode(pos2, {4, 0});
    _videoAd = findWidget(_root, "Img_VideoAd");
    if (_videoAd) {
        ui::Widget* v = _videoAd;
        v->addTouchEventListener([this, v](Ref*, TouchType t) {
            if (t == TouchType::BEGAN) {
                ButtonAction(v);
                SoundManage::getInstance()->playSound(11);
            } else if (t == TouchType::ENDED) {
                delayEnableWidget(v, 0.5f);
                delayExecute(this, 0.2f, [this] {
                    KivSDK::getInstance()->playVideo();
                    // Starts the check afresh: the reward button goes out of sight until
                    // canPlayVideo answers yes again.
                    playVideoAvailableCheck();
                    KivSDK::getInstance()->showUmEvent("UMEVENT_GIFT");
                });
            }
        });
        GTools::getInstance()->autoLayoutNode(v, {4, 0});
        storeHome(v);
        if (KivSDK::getInstance()->isIOS()) v->setVisible(false);
    }
    _videoReward = findWidget(_root, "Img_VideoReward");
    if (_videoReward) {
        ui::Widget* v = _videoReward;
        v->addTouchEventListener([this, v](Ref*, TouchType t) {
            if (t == TouchType::BEGAN) {
                ButtonAction(v);
                SoundManage::getInstance()->playSound(11);
            } else if (t == TouchType::ENDED) {
                delayEnableWidget(v, 0.5f);
                // Taken at the tap and not inside the delayed step: the window can change during
                // the 0.2 s, and the offer must open only over the one that was tapped.
                const WindowAsker asker = WindowAsker::current();
                delayExecute(this, 0.2f, [this, asker] {
                    if (!asker.sceneToOpenOn("video gift offer")) return;
                    openVideoOffer([this](bool watched) {
                        // An offer closed without watching leaves the reward button as it is; only
                        // a watched video sends it back to waiting for the next one.
                        if (watched) playVideoAvailableCheck();
                    });
                });
            }
        });
        // Stays hidden until playVideoAvailableCheck finds a video or playVideoRewardAnimation
        // shows it directly.
        v->setVisible(false);
        ButtonBreathAction(v);
    }
}

// Shared handler of the menu buttons, the calendar and the coin board. Moves and cancelled touches
// are dropped. The calendar and the coin board come first because they have conditions of their
// own and return early; the rest share one press reaction and then branch on the widget when the
// finger lifts.
void NavMenuForm::onButton(ui::Widget* w, TouchType t) {
    if (t != TouchType::BEGAN && t != TouchType::ENDED) return;
    const bool began = t == TouchType::BEGAN;
    SoundManage* sm = SoundManage::getInstance();
    if (w == _calendar) {
        // The calendar answers by day only. onDailyTaskTouchCallback tests the same again, since
        // the notification reaches it without passing here.
        if (HallForm::_status != 1) return;
        if (began)
            sm->playSound(11);
        else
            onDailyTaskTouchCallback(w);
        return;
    }
    // Told by its name because no member holds the coin board; the methods that show, hide or aim
    // at it look it up the same way.
    if (w->getName() == "Img_Gold") {
        GameScene* gs = GameScene::running();
        // Coins are offered from the hall only; in a room the board just shows the number.
        if (!gs || gs->getCurrentForm() != WINDOW_ID_HALL) return;
        if (began) {
            ButtonAction(w);
            sm->playSound(11);
        } else {
            delayEnableWidget(w, 0.5f);
            const WindowAsker asker = WindowAsker::current();
            // On a phone the press still plays and pauses the widget, but no window opens.
            if (!KivSDK::getInstance()->isPhone())
                delayExecute(this, 0.5f, [asker] {
                    GameScene* scene = asker.sceneToOpenOn("earn-coins window");
                    if (!scene) return;
                    if (Form* reward = WindowMakers::make(WINDOW_ID_REWARD)) scene->addPopLayer(reward, 10);
                });
        }
        return;
    }
    if (began) {
        ButtonAction(w);
        sm->playSound(w == _btnCapture ? 12 : 11);
        return;
    }
    if (w == _btnOpen) {
        w->setScale(1);
        // _isMoving stays set for 1.0 s after a fold or unfold begins, so a tap on Open or Close
        // during that time starts no second run over the first.
        if (!_isMoving) showMenu();
    } else if (w == _btnClose) {
        w->setScale(1);
        if (!_isMoving) hideMenu();
        delayExecute(w, 0.5f, nullptr);
    } else if (w == _btnBack) {
        delayExecute(w, 0.5f, [this] { goBackFrom(nullptr); });
    } else if (w == _btnHome) {
        delayExecute(w, 0.5f, [this] {
            KivSDK::getInstance()->hideNativeAd();
            Director::getInstance().replaceScene(HomeForm::scene(), this);
        });
    } else if (w == _btnCapture) {
        const WindowAsker asker = WindowAsker::current();
        delayExecute(w, 0.5f, [this, asker] {
            if (asker.sceneToOpenOn("photo window")) showCaptureForm(nullptr);
        });
    } else if (w == _btnShop) {
        const WindowAsker asker = WindowAsker::current();
        delayExecute(w, 0.5f, [this, asker] {
            if (asker.sceneToOpenOn("earn-coins window")) showShopForm(nullptr);
        });
    } else if (w == _btnSoundOn) {
        delayExecute(w, 0.5f, [this] {
            SoundManage::getInstance()->setSoundOn(false);
            _btnSoundOn->setVisible(false);
            _btnSoundOn->setOpacity(0);
            if (_btnSoundOff) {
                _btnSoundOff->setVisible(true);
                // showMenu fades the sound button that does not apply down to 0 before hiding it,
                // so setVisible alone would bring back a button nobody can see.
                _btnSoundOff->setOpacity(255);
            }
        });
    } else if (w == _btnSoundOff) {
        delayExecute(w, 0.5f, [this] {
            SoundManage::getInstance()->setDefaultScene(1);
            SoundManage::getInstance()->setSoundOn(true);
            if (_btnSoundOn) {
                _btnSoundOn->setVisible(true);
                _btnSoundOn->setOpacity(255);
            }
            _btnSoundOff->setVisible(false);
            _btnSoundOff->setOpacity(0);
        });
    }
}

// Unfolds the menu from the Open button: Home and Shop go to the right, sound and capture
// downwards. With Open at (60, 700), Home lands at (170, 700), Shop at (280, 700), the sound
// button at (60, 590) and capture at (60, 480). The shop is left out on a phone.
void NavMenuForm::showMenu() {
    if (!_btnOpen) return;
    // 1 means unfolded and 0 folded; onTouchBegan folds the menu only at 1.
    _menuState = 1;
    _btnOpen->setVisible(false);
    if (_btnClose) _btnClose->setVisible(true);
    _isMoving = true;
    const Vec2 p = _btnOpen->getPosition();
    const bool on = SoundManage::getInstance()->isSoundOn();
    if (_btnHome) menuItemMoveTo(_btnHome, Vec2(p.x + 110, p.y), false, true, true);
    if (_btnShop && !KivSDK::getInstance()->isPhone()) menuItemMoveTo(_btnShop, Vec2(p.x + 220, p.y), false, true, true);
    // Both sound buttons travel to the same spot. The one that matches the present setting fades
    // in; the other starts at opacity 0, fades out and ends hidden, so the two are not seen on top
    // of each other.
    if (_btnSoundOn) menuItemMoveTo(_btnSoundOn, Vec2(p.x, p.y - 110), false, on, true);
    if (_btnSoundOff) menuItemMoveTo(_btnSoundOff, Vec2(p.x, p.y - 110), false, !on, true);
    if (_btnCapture) menuItemMoveTo(_btnCapture, Vec2(p.x, p.y - 220), true, true, true);
    // Twice the 0.5 s the items need, so they have settled before Open and Close react again.
    delayExecute(this, 1.0f, [this] { _isMoving = false; });
}

// The reverse of showMenu: the items fly back to the Open button, fade out on the way and are
// hidden at the end.
void NavMenuForm::hideMenu() {
    if (!_btnOpen) return;
    _menuState = 0;
    _btnOpen->setVisible(true);
    if (_btnClose) _btnClose->setVisible(false);
    _isMoving = true;
    const Vec2 p = _btnOpen->getPosition();
    if (_btnHome) menuItemMoveTo(_btnHome, p, true, false, false);
    if (_btnShop && !KivSDK::getInstance()->isPhone()) menuItemMoveTo(_btnShop, p, true, false, false);
    if (_btnSoundOn) menuItemMoveTo(_btnSoundOn, p, true, false, false);
    if (_btnSoundOff) menuItemMoveTo(_btnSoundOff, p, true, false, false);
    // Capture is given its own position as the target, so it fades where it stands and does not
    // fly back.
    if (_btnCapture) menuItemMoveTo(_btnCapture, _btnCapture->getPosition(), true, false, false);
    delayExecute(this, 1.0f, [this] { _isMoving = false; });
}

// Runs fade, move and squash side by side. The squash takes three steps of 0.1 s and is over at
// 0.3 s, ahead of the 0.5 s of the other two. The node is made visible first, even for a fade-out,
// since a hidden node would show nothing of it.
void NavMenuForm::menuItemMoveTo(Node* node, const Vec2& target, bool startsOpaque, bool fadesIn, bool elasticOut) {
    node->setVisible(true);
    node->setOpacity(startsOpaque ? 255 : 0);
    FiniteTimeAction* fade = fadesIn ? static_cast<FiniteTimeAction*>(FadeIn::create(0.5f))
                                     : static_cast<FiniteTimeAction*>(FadeOut::create(0.5f));
    FiniteTimeAction* move = elasticOut ? static_cast<FiniteTimeAction*>(EaseElasticOut::create(MoveTo::create(0.5f, target), 0.3f))
                                        : static_cast<FiniteTimeAction*>(EaseElasticIn::create(MoveTo::create(0.5f, target), 0.3f));
    auto* group = Spawn::create(fade, move,
                                Sequence::create(ScaleTo::create(0.1f, 1.3f, 0.7f), ScaleTo::create(0.1f, 0.7f, 1.3f),
                                                 ScaleTo::create(0.1f, 1.0f, 1.0f)));
    if (fadesIn)
        node->runAction(group);
    else
        node->runAction(Sequence::create(group, Hide::create()));
}

// Folds the menu at once, without the flight of hideMenu, for when the hall menu is shown anew.
void NavMenuForm::restoreDefualtStatus() {
    _menuState = 0;
    if (_btnOpen) _btnOpen->setVisible(true);
    if (_btnClose) _btnClose->setVisible(false);
    for (ui::Widget* w : {_btnHome, _btnShop, _btnSoundOn, _btnSoundOff, _btnCapture}) {
        if (!w) continue;
        // showMenu and hideMenu do not move the shop on a phone, so there is no action to stop and
        // no place to restore.
        if (w == _btnShop && KivSDK::getInstance()->isPhone()) {
            w->setVisible(false);
            continue;
        }
        // A move or fade still running would go on after the reset and undo it. Stopping can catch
        // an item in the middle of its squash, hence the scale of 1 next.
        w->stopAllActions();
        w->setScale(1);
        w->setVisible(false);
        restoreWidgetPosition(w, 0.2f);
    }
}

// Folds the open hall menu on a touch that reaches this listener. Returning false leaves the touch
// unclaimed, so its moves and its end are not followed here.
bool NavMenuForm::onTouchBegan(Touch*, Event*) {
    if (_hallPanel && _hallPanel->isVisible() && _menuState == 1) hideMenu();
    return false;
}

// The hall menu comes back folded, whatever state it was left in, together with the coin board.
void NavMenuForm::showHallMenu() {
    if (_hallPanel) _hallPanel->setVisible(true);
    if (_gamePanel) _gamePanel->setVisible(false);
    showCoinBoard();
    _menuState = 1;
    restoreDefualtStatus();
}

void NavMenuForm::showGameMenu() {
    if (_hallPanel) _hallPanel->setVisible(false);
    if (_gamePanel) _gamePanel->setVisible(true);
    if (_btnBack) _btnBack->setVisible(true);
}

// Uses the game panel with its back button hidden. The coin board returns with showHallMenu and
// the offer panel with showAdPanelWith; showGameMenu brings back the button but neither of these.
void NavMenuForm::showNoneMenu() {
    if (_hallPanel) _hallPanel->setVisible(false);
    if (_gamePanel) _gamePanel->setVisible(true);
    if (_btnBack) _btnBack->setVisible(false);
    if (_adLayout) _adLayout->setVisible(false);
    hideCoinBoard();
}

void NavMenuForm::showCoinBoard() {
    if (Node* gold = findWidget(_root, "Img_Gold")) gold->setVisible(true);
}

void NavMenuForm::hideCoinBoard() {
    if (Node* gold = findWidget(_root, "Img_Gold")) gold->setVisible(false);
}

void NavMenuForm::writeDayText(int day) {
    if (!_calendar) return;
    if (auto* t = findWidgetAs<ui::Text>(_calendar, "Txt_Day")) {
        // 16 characters hold any 32-bit number: the longest, -2147483648, takes 11 and the
        // terminator one more.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", day);
        t->setString(buf);
        // Has to follow setString, because the width to be fitted is that of the new text.
        GTools::getInstance()->fitWidthInParent(t, kBoardMargin);
    }
}

void NavMenuForm::refresh(Ref*) {
    const int day = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    // Anything below 2 shows as 1, including the default 0 when no day has been saved yet.
    writeDayText(day >= 2 ? day : 1);
    if (_coinText) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", Player::getInstance()->getCoins());
        _coinText->setString(buf);
        GTools::getInstance()->fitWidthInParent(_coinText, kBoardMargin);
    }
}

// Opens the reward window over the running game scene. Without such a scene, or when no reward
// window can be made, nothing happens.
void NavMenuForm::showShopForm(Ref*) {
    GameScene* gs = GameScene::running();
    Form* reward = WindowMakers::make(WINDOW_ID_REWARD);
    if (!reward || !gs) return;
    reward->setOwnerForm(getOwnerForm());
    gs->addPopLayer(reward, 10);
    KivSDK::getInstance()->hideOptAD();
}

// The photo window is made for the form on show at this moment, and goes in as a plain child of
// the scene instead of through addPopLayer.
void NavMenuForm::showCaptureForm(Ref*) {
    GameScene* gs = GameScene::running();
    if (!gs) return;
    if (Form* photo = WindowMakers::make(WINDOW_ID_PHOTO, gs->getCurrentForm())) gs->addChild(photo, 10);
}

// ---------------------------------------------------------------------------------------------------
// Leave requests and the task board

void NavMenuForm::goBackFrom(Ref*) {
    // While the task board is up, leave requests are dropped; the board has to be closed first.
    if (_popLayer) return;
    GameScene* gs = GameScene::running();
    if (!gs) return;
    // One question at a time, and none while the window is about to change.
    if (gs->hasQuestion() || gs->isSwitchPending()) return;
    // The dialog's callback holds the menu through this pointer, so an answer given late still
    // finds it alive.
    RefPtr<NavMenuForm> self(this);
    if (gs->getCurrentForm() == WINDOW_ID_HALL) {
        if (auto* d = AlertDialog::createDialog(10, true, [self](AlertDialogButtonEnum b) { self->onGameExitHallCallback(b); }))
            d->show();
    } else if (gs->getCurrentForm() == WINDOW_ID_STUDY_ROOM) {
        if (gs->getCurrentSubFormID() >= 1) {
            NotificationCenter::getInstance().postNotification("ENotify_Pop_CancelForm");
        } else if (auto* d = AlertDialog::createDialog(11, true, [self](AlertDialogButtonEnum b) {
                       self->onStudyRoomExitCallback(b);
                   })) {
            d->show();
        }
    } else if (auto* d = AlertDialog::createDialog(1, true, [self](AlertDialogButtonEnum b) { self->onGameExitAlertCallback(b); })) {
        d->show();
    }
}

void NavMenuForm::onGameExitHallCallback(AlertDialogButtonEnum b) {
    if (b != ALERT_BUTTON_YES) return;
    Director::getInstance().replaceScene(HomeForm::scene(), this);
    KivSDK::getInstance()->hideNativeAd();
}

void NavMenuForm::onStudyRoomExitCallback(AlertDialogButtonEnum b) {
    if (b != ALERT_BUTTON_YES) return;
    if (GameScene* gs = GameScene::running()) gs->showWinForm(WINDOW_ID_HALL);
}

void NavMenuForm::onGameExitAlertCallback(AlertDialogButtonEnum b) {
    if (b != ALERT_BUTTON_YES) return;
    if (auto* guide = dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE))) guide->hideGuide();
    GameScene* gs = GameScene::running();
    // With a sub form open, yes closes only that one and the room stays; without one it leads to
    // the hall. The sound stops in both cases.
    if (gs && gs->getCurrentSubFormID() >= 1)
        NotificationCenter::getInstance().postNotification("ENotify_Pop_CancelForm");
    else if (gs)
        gs->showWinForm(WINDOW_ID_HALL);
    SoundManage::getInstance()->stopSound();
}

// Opens the task board, by day only. It is reached from the calendar and through kShowBoard, so
// the conditions are tested here and not left to the callers.
void NavMenuForm::onDailyTaskTouchCallback(Ref*) {
    if (HallForm::_status != 1) return;
    GameScene* gs = GameScene::running();
    // The board belongs to the window it opens over: none for a window on its way out, nor over a
    // question or pop-up of that window (a board of its own is replaced).
    clearPopLayer();
    // An old board has to be gone before this test: it was added through addPopLayer, so it could
    // itself count as a pop-up and keep the new one shut.
    if (gs && (gs->isSwitchPending() || gs->hasPopUp())) {
        log("menu: the window is leaving or covered; the task board stays shut");
        return;
    }
    _popLayer = ui::Layout::create();
    // Lets the layer take the size set next, the whole screen, in place of one worked out from its
    // content.
    _popLayer->ignoreContentAdaptWithSize(false);
    _popLayer->setContentSize(Director::getInstance().getWinSize());
    // On top of whatever covers the screen (the room lock, a pop-up, a question), so that its OK,
    // the only way to close it, takes the taps.
    if (gs && getParent() == gs)
        gs->addPopLayer(_popLayer, 10);
    else
        addChild(_popLayer, 10);
    // The calendar's place on the screen, handed to the board as its starting point; the origin
    // stands in when the layout has no calendar.
    const Vec2 from = _calendar ? GTools::getInstance()->toWorldPoint(_calendar) : Vec2::ZERO;
    // Outside a game scene the board lives under this menu, so its callback must not own the menu
    // (that would be a cycle).
    Node* board = WindowMakers::makeDailyTaskBoard
                      ? WindowMakers::makeDailyTaskBoard([this](bool allDone) { onClseDailyTaskCallback(allDone); }, from)
                      : nullptr;
    // Null in two cases: no maker has been set, or the maker returned nothing.
    if (board) {
        _popLayer->addChild(board);
    } else {
        // No board to close: an empty layer would hold off every leave request.
        log("window %d is not available", WINDOW_ID_DAILY_TASK);
        clearPopLayer();
    }
}

// Posts before it clears, so observers that run at once still find the board's layer in place.
void NavMenuForm::onClseDailyTaskCallback(bool allDone) {
    if (allDone) NotificationCenter::getInstance().postNotification("ENotify_FinishDailyTask");
    clearPopLayer();
}

// The member does not retain the layer, and removal can destroy it, so the pointer has to be
// cleared together with it. goBackFrom also takes a set pointer as a sign that a board is open.
void NavMenuForm::clearPopLayer() {
    if (!_popLayer) return;
    _popLayer->removeFromParent();
    _popLayer = nullptr;
}

// Expects the dialog's number boxed in an Integer; null or an object of another type is ignored.
void NavMenuForm::showTipDialog(Ref* object) {
    auto* boxed = dynamic_cast<Integer*>(object);
    if (!boxed) return;
    if (auto* d = AlertDialog::createDialog(boxed->getValue(), false, nullptr)) d->show();
}

// ---------------------------------------------------------------------------------------------------
// Offer panel and video buttons

void NavMenuForm::showAdPanelWith(int mode) {
    if (!_adLayout) return;
    _adLayout->setVisible(true);
    _adPanelMode = mode;
    if (mode == 1) {
        if (Node* pos2 = findWidget(_root, "Img_AdPos2")) _adLayout->setPosition(pos2->getPosition());
    } else if (mode == 0) {
        _adLayout->setPosition(homeOf(_adLayout));
    }
    if (_videoReward) _videoReward->setVisible(false);
    playAdRewardCheck();
}

// Clears the present offer and looks every 2 s whether the next is due. Stopping the old actions
// first keeps repeated calls from running several checks at once. Touch stays off until the next
// offer's entrance turns it on.
void NavMenuForm::playAdRewardCheck() {
    if (!_adBlock) return;
    _adBlock->setVisible(false);
    _adBlock->removeAllChildren();
    _adBlock->stopAllActions();
    _adBlock->setTouchEnabled(false);
    _adBlock->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { offerStep(); }))));
}

void NavMenuForm::offerStep() {
    const int now = GTools::getInstance()->currentMachineTime();
    // Offers start at least 40 apart on this clock: after one at 100, a check at 139 returns and
    // one at 140 goes on. playAdRewardCheck does not reset the time, so starting the check over
    // brings no offer earlier.
    if (now - _lastOfferTime < 40) return;
    _lastOfferTime = now;
    _adBlock->removeChildByTag(kOfferTag);
    _adBlock->setVisible(true);
    _adBlock->setTag(_nextOfferKind);
    if (KivSDK::getInstance()->isPhone()) _nextOfferKind = 1;
    std::string enter, stand;
    if (_nextOfferKind == 1) {
        enter = "xiaoyouxi_chuxian";
        stand = "xiaoyouxi_stand";
    } else if (_nextOfferKind == 0) {
        enter = "liwuhe_chuxian";
        stand = "liwuhe_stand";
    }
    auto* anim = SkeletonAnimation::createWithJsonFile("skeleton/ui/ui.json", "skeleton/ui/ui.atlas", 1.0f);
    anim->setAnimation(0, enter, false);
    anim->addAnimation(0, stand, true, 0);
    // The offer takes taps from its entrance's event "event"; a skeleton that never sends it (damaged,
    // with an empty one standing in, or without events) lets them in at the entrance's end instead, at
    // once when the entrance cannot play. Either turns the touch on once only.
    ui::Widget* block = _adBlock;
    // Both callbacks outlive this method and are copied, so the flag is shared on the heap; a
    // plain captured bool would give each its own. arm returns true only to the first caller,
    // which is how the delayed step knows that the event never came.
    auto armed = std::make_shared<bool>(false);
    auto arm = [block, armed] {
        if (*armed) return false;
        *armed = true;
        block->setTouchEnabled(true);
        return true;
    };
    anim->setEventListener([arm](int, const std::string& name) {
        if (name == "event") arm();
    });
    delayExecute(anim, std::max(0.0f, anim->getAnimationDuration(enter)), [arm] {
        if (arm()) log("menu: the offer's skeleton sent no \"event\"; the offer takes taps from its entrance's end");
    });
    const Size s = _adBlock->getContentSize();
    anim->setPosition(s.width / 2, s.height / 2);
    _adBlock->addChild(anim, 1, kOfferTag);
    // Outside iOS the number wraps: 1 goes to 2 and back to 0, and 0 goes to 1. On iOS it is set
    // to 1 after each offer.
    _nextOfferKind += 1;
    if (KivSDK::getInstance()->isIOS())
        _nextOfferKind = 1;
    else if (_nextOfferKind >= 2)
        _nextOfferKind = 0;
}

// The callback captures nothing of the menu, so it can still run when the menu has gone by the
// time the games end.
void NavMenuForm::startMiniGames() {
    playMiniGame(false, [] {
        SoundManage::getInstance()->playMusic(2);
        NotificationCenter::getInstance().postNotification("Enum_Restore_AfterMiniGame");
    });
}

// onClose gets whether the video was watched. When the window cannot be made or no game scene is
// running, the method returns without calling it.
void NavMenuForm::openVideoOffer(std::function<void(bool)> onClose) {
    GameScene* gs = GameScene::running();
    Form* offer = WindowMakers::make(WINDOW_ID_VIDEO_REWARD);
    if (!offer || !gs) return;
    offer->setOwnerForm(getOwnerForm());
    gs->addPopLayer(offer, 10);
    offer->setSubWindowCallback(std::move(onClose));
}

void NavMenuForm::onAdBlockTap(TouchType t) {
    if (t != TouchType::ENDED || !_adBlock) return;
    delayEnableWidget(_adBlock, 0.5f);
    const WindowAsker asker = WindowAsker::current();
    delayExecute(this, 0.2f, [this, asker] {
        const int kind = _adBlock->getTag();
        // The gift offer opens only for the window it was tapped over; otherwise the panel carries on
        // (its check and the 0.5 s re-enabling keep running).
        if (kind == 0 && !asker.sceneToOpenOn("video gift offer")) return;
        // The check must rest while the gift offer is open, or its next step could swap the offer
        // underneath. Both branches start it again: the mini-games at once, the gift when its
        // window closes, watched or not.
        _adBlock->stopAllActions();
        if (kind == 1) {
            startMiniGames();
            playAdRewardCheck();
        } else if (kind == 0) {
            openVideoOffer([this](bool) {
                _adBlock->setVisible(false);
                playAdRewardCheck();
            });
        }
    });
}

// Waits for a playable video, asking every 2 s. The button goes back to its stored home because
// stopping its actions may have caught it on the move.
void NavMenuForm::playVideoAvailableCheck() {
    if (!_videoAd) return;
    _videoAd->setTouchEnabled(false);
    _videoAd->stopAllActions();
    _videoAd->setPosition(homeOf(_videoAd));
    if (_videoReward) _videoReward->setVisible(false);
    ui::Widget* v = _videoAd;
    _videoAd->runAction(RepeatForever::create(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this, v] {
                                                                   if (!KivSDK::getInstance()->canPlayVideo()) return;
                                                                   // Ends the check from inside its own step; the
                                                                   // reward button then stays up until the check is
                                                                   // started again.
                                                                   v->stopAllActions();
                                                                   if (_videoReward) _videoReward->setVisible(true);
                                                               }))));
}

void NavMenuForm::hideAdPanel() {
    if (_adLayout) _adLayout->setVisible(false);
}

// Shows the reward button without waiting for the check, which is stopped because its answer is no
// longer needed.
void NavMenuForm::playVideoRewardAnimation() {
    if (_videoAd) _videoAd->stopAllActions();
    if (_videoReward) _videoReward->setVisible(true);
}

// Sends count coins from the point to the coin board, or back to the point when there is no board.
// It changes no balance: refresh at the end only writes what Player already holds, so the coins
// must have been added by then.
void NavMenuForm::playAddCoinAnimation(const Vec2& point, int count) {
    Node* gold = findWidget(_root, "Img_Gold");
    const Vec2 target = gold ? GTools::getInstance()->toWorldPoint(gold) : point;
    float longest = 0;
    for (int i = 0; i < count; ++i) {
        auto* coin = Sprite::create("imgs/common/ui_coin_icon.png");
        coin->setPosition(point);
        addChild(coin, 20);
        // For a random number of 0 or more, the hop goes up to 60 to either side and 20 to 80
        // upwards, which spreads the coins before they fly off.
        const Vec2 hop(static_cast<float>(randomInt() % 121 - 60), static_cast<float>(randomInt() % 61 + 20));
        const float delay = 0.05f * static_cast<float>(i);
        // A coin needs 0.4 s for the hop and 0.7 s for the flight, 1.1 s after its own delay. With
        // 10 coins the last starts at 0.45 s and lands at 1.55 s, when number and sound follow. A
        // count of 0 leaves 0, so they follow without a wait.
        longest = std::max(longest, delay + 1.1f);
        coin->runAction(Sequence::create(DelayTime::create(delay), JumpBy::create(0.4f, hop, 40, 1),
                                         Spawn::create(MoveTo::create(0.7f, target), ScaleTo::create(0.7f, 0.4f)),
                                         RemoveSelf::create()));
    }
    runAction(Sequence::create(DelayTime::create(longest), CallFunc::create([this] {
                                   refresh(nullptr);
                                   SoundManage::getInstance()->playSound(35);
                               })));
}
