/*
 * Base behaviour shared by the windows: registration with the UI manager, back key, banner strip,
 * widget lookup, small scale animations, and the reward flows for videos, offer wall and mini
 * games. Construction registers the window, init builds the strip, and onEnter and onExit add and
 * remove the key listener and the tips observer. Delayed work runs as node actions whose steps
 * often hold a counted reference to the window, so it outlives its own removal until they finish.
 * A video reward travels through _videoKey: showRewardVideo or playVideo stores the key, and
 * watchVideoSuccess takes it and passes it to finishVideoWatch.
 */
#include "GUI/Form.h"

#include <cstdio>

#include "GUI/AlertDialog.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/WindowMakers.h"
#include "framework/KivUtils.h"
#include "framework/Player.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"

using namespace engine;

// Shared by all windows; playVideo adds one per request, before it is known whether a video can
// play.
int Form::_iVideoPlayCount = 0;

namespace {
// Each name must be the same in the add and remove methods further down, since an observer is
// removed by window and name.
const char* const kWatchVideo = "ENotify_Finish_WatchVideo";
const char* const kOfferWall = "ENotify_OfferWall_Reward";
const char* const kRefreshTips = "ENotify_RefreshTips";
// Used in two separate roles: the tag of the waiting action in delayShowReddot, and the tag of the
// child that restoreAndDisableWidget removes.
constexpr int kRedDotTag = 1000;
constexpr int kMiniGameCoins = 30;
}  // namespace

// Registers the pointer while only the Form part of the object exists, so a virtual call made at
// this point would not reach a derived window. Every new window also hides the banner; one that
// wants it must call showBanner afterwards.
Form::Form(WINDOW_ID id) {
    _windowID = WINDOW_ID_NONE;
    _windowID = id;
    UIManager::getInstance()->createForm(id, this);
    KivSDK::getInstance()->hideBannerAD();
}

// Undoes what may still be registered. The notification and key callbacks capture a plain this, so
// they have to be gone before the object is. removeAllObservers also covers the video and offer
// wall observers, which onExit leaves in place.
Form::~Form() {
    UIManager::getInstance()->releaseForm(_windowID, this);
    NotificationCenter::getInstance().removeAllObservers(this);
    if (_keyboardListener) {
        EventDispatcher::getInstance().removeEventListener(_keyboardListener);
        _keyboardListener = nullptr;
    }
    _ownerForm = nullptr;
}

// Lays a white strip along the bottom, as wide as the screen and as high as the banner, at z 10 so
// that it covers children with a lower z. On iOS it stays hidden.
bool Form::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    _bannerBg = LayerColor::create(Color4B(255, 255, 255, 255), win.width, static_cast<float>(KivSDK::getInstance()->getBannerHeight()));
    _bannerBg->setAnchorPoint(Vec2(0, 0));
    _bannerBg->setPosition(0, 0);
    addChild(_bannerBg, 10);
    if (KivSDK::getInstance()->isIOS()) _bannerBg->setVisible(false);
    return true;
}

// Attaches the key listener and tips observer for as long as the window is on stage. The flags are
// read here, so a subclass has to set _isBackKeyEnabled and _isTipsEnabled before entering.
void Form::onEnter() {
    Layer::onEnter();
    if (_isBackKeyEnabled && !_keyboardListener) {
        _keyboardListener = EventListenerKeyboard::create();
        _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    }
    if (_isTipsEnabled) {
        addUnlockTipsListenter();
        // Called once directly, because the observer only hears of changes posted from now on.
        refreshTips(nullptr);
    }
    // The constructor has already hidden the banner, but it may have been shown between
    // construction and entry.
    if (entryHidesBanner(_windowID)) {
        if (_bannerBg) _bannerBg->setVisible(false);
        KivSDK::getInstance()->hideBannerAD();
    }
}

// Mirrors onEnter. Clearing the pointer lets a later onEnter create a fresh listener, since that
// one is only made when the pointer is null.
void Form::onExit() {
    Layer::onExit();
    if (_keyboardListener) {
        EventDispatcher::getInstance().removeEventListener(_keyboardListener);
        _keyboardListener = nullptr;
    }
    if (_isTipsEnabled) removeUnlockTipsListenter();
}

void Form::onKeyReleased(EventKeyboard::KeyCode key, Event* event) {
    log("Form::onKeyReleased window %d", _windowID);
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    // Stops the event here so that one press of the back key does not go on to the listeners
    // behind this window. This happens even when the window's action is None, so such a window
    // swallows the key.
    if (event) event->stopPropagation();
    switch (backKeyActionFor(_windowID)) {
        case BackKeyAction::ExitAd: KivSDK::getInstance()->exitAD(); break;
        case BackKeyAction::LeaveRequest: NotificationCenter::getInstance().postNotification("ENotify_Finish_GoBackMenu"); break;
        case BackKeyAction::Close: closeForm(nullptr); break;
        case BackKeyAction::None: break;
    }
}

void Form::refreshTips(Ref*) { log("11"); }

void Form::dismiss() { removeFromParentAndCleanup(true); }

// Depth-first search that tests the root before its children and returns the first match. Only
// widgets can match: a plain node with the same name is passed over, though its children are still
// searched. A null root gives null.
ui::Widget* Form::getChildWidgetByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (auto* w = dynamic_cast<ui::Widget*>(root); w && root->getName() == name) return w;
    for (Node* c : root->getChildren())
        if (ui::Widget* found = getChildWidgetByName(c, name)) return found;
    return nullptr;
}

// Same search, but a miss leaves a log line, for widgets the window expects to have.
ui::Widget* Form::findWidget(Node* root, const std::string& name) const {
    ui::Widget* w = getChildWidgetByName(root, name);
    if (!w) log("window %d: widget %s not found", _windowID, name.c_str());
    return w;
}

// ---------------------------------------------------------------------------------------------------
// Animations and timing

namespace {
// Three steps of 0.1 s, 0.3 s in all. The last one goes to scale 1, so a node that normally rests
// at another scale does not return to it.
Sequence* squash() {
    return Sequence::create(ScaleTo::create(0.1f, 1.3f, 0.7f), ScaleTo::create(0.1f, 0.7f, 1.3f),
                            ScaleTo::create(0.1f, 1.0f, 1.0f));
}
}  // namespace

// Plays the squash and calls the member function when it ends, 0.3 s later. Stopping the node's
// actions first means a second tap in that time restarts the squash and drops the first tap's
// pending callback, so quick taps give one call. It also ends any other action on the node.
void Form::ButtonAction(Node* node, MemberCallback callback) {
    if (!node) return;
    node->stopAllActions();
    if (callback) {
        // The reference keeps the window alive until the step has run, even if it is removed from
        // its parent meanwhile.
        RefPtr<Form> self(this);
        node->runAction(Sequence::create(squash(), CallFunc::create([self, callback] { ((*self.get()).*callback)(); })));
    } else {
        node->runAction(squash());
    }
}

void Form::ButtonAction2(Node* node, MemberCallback callback) {
    if (!node) return;
    node->stopAllActions();
    RefPtr<Form> self(this);
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.0f),
                                     CallFunc::create([self, callback] {
                                         if (callback) ((*self.get()).*callback)();
                                     })));
}

void Form::RepeatButtonAction(Node* node) {
    node->stopAllActions();
    node->runAction(RepeatForever::create(Sequence::create(squash(), DelayTime::create(1.0f))));
}

// Scales to a with a slow start, then to b with a slow end, each taking duration seconds. With
// forever set, b should be the resting scale, as every round ends there.
void Form::PulseNode(Node* node, float a, float b, float duration, bool forever, bool stopFirst) {
    if (!node) return;
    if (stopFirst) node->stopAllActions();
    auto* seq = Sequence::create(EaseExponentialIn::create(ScaleTo::create(duration, a)),
                                 EaseExponentialOut::create(ScaleTo::create(duration, b)));
    if (forever)
        node->runAction(RepeatForever::create(seq));
    else
        node->runAction(seq);
}

ActionInterval* Form::genBounceShowAction() {
    return Sequence::create(ScaleTo::create(0, 0), EaseInOut::create(ScaleTo::create(0.08f, 0.3f, 1.1f), 1.2f),
                            EaseIn::create(ScaleTo::create(0.08f, 0.8f, 1.1f), 1.3f),
                            EaseInOut::create(ScaleTo::create(0.14f, 1.1f, 0.6f), 1.3f),
                            EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f), 0.3f));
}

// Counterpart of the show action: jumps to scale 1, then shrinks to 0 in 0.1 + 0.1 + 0.1 + 0.08 =
// 0.38 s.
ActionInterval* Form::genBounceDisappearAction() {
    return Sequence::create(ScaleTo::create(0, 1), ScaleTo::create(0.1f, 1.1f, 0.65f), ScaleTo::create(0.1f, 0.75f, 1.1f),
                            ScaleTo::create(0.1f, 0.3f, 1.1f), ScaleTo::create(0.08f, 0.0f));
}

void Form::NodeElasticAppear(Node* node, std::function<void()> callback, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setVisible(true);
    // Set now and not left to the bounce, which sets scale 0 only after the delay; otherwise the
    // node would stand at its old size while waiting. With a delay of 0.5 the callback comes after
    // 0.5 + 0.7 = 1.2 s.
    node->setScale(0);
    std::vector<FiniteTimeAction*> steps;
    if (delay > 0) steps.push_back(DelayTime::create(delay));
    steps.push_back(genBounceShowAction());
    if (callback) steps.push_back(CallFunc::create(std::move(callback)));
    node->runAction(Sequence::create(steps));
}

// The node ends at scale 0 but stays in its parent and is still flagged visible; removing or
// hiding it is up to the callback.
void Form::NodeElasticDisAppear(Node* node, std::function<void()> callback, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setVisible(true);
    node->setScale(1);
    std::vector<FiniteTimeAction*> steps;
    if (delay > 0) steps.push_back(DelayTime::create(delay));
    steps.push_back(genBounceDisappearAction());
    if (callback) steps.push_back(CallFunc::create(std::move(callback)));
    node->runAction(Sequence::create(steps));
}

void Form::elasticPanelAction(Node* node, std::function<void()> callback) {
    node->stopAllActions();
    // Only the width starts at 0, so the panel unfolds sideways at the height it has.
    node->setScaleX(0);
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f, 1.0f), ScaleTo::create(0.1f, 0.9f, 1.0f),
                                     ScaleTo::create(0.1f, 1.0f, 1.0f), CallFunc::create([callback] {
                                         if (callback) callback();
                                     })));
}

// Blocks touches on a widget for the wait, then enables them before the callback, so the callback
// may disable them again. They are enabled even if they were off before the call. Stopping the
// node's actions during the wait drops both the re-enabling and the callback. A node that is not a
// widget is only delayed.
void Form::delayExecuteWithNode(Node* node, float delay, std::function<void(Node*)> callback) {
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (widget) widget->setTouchEnabled(false);
    node->runAction(Sequence::create(DelayTime::create(delay), CallFuncN::create([widget, callback](Node* n) {
                                         if (widget) widget->setTouchEnabled(true);
                                         if (callback) callback(n);
                                     })));
}

void Form::delayExecute(Node* node, float delay, std::function<void()> callback) {
    delayExecuteWithNode(node, delay, [callback](Node*) {
        if (callback) callback();
    });
}

// Pops the node in after the delay with three equal steps. At the fast speed and a delay of 1 s it
// is done after 1 + 3 × 0.05 = 1.15 s; an unknown speed counts as normal. With breathe set, the
// endless breathing starts as the last step.
void Form::delayShowNode(Node* node, float delay, int speed, bool breathe) {
    node->stopAllActions();
    node->setScale(0);
    float step = 0.1f;
    switch (static_cast<unsigned>(speed)) {
        case FORM_SHOW_SPEED_FAST: step = 0.05f; break;
        case FORM_SHOW_SPEED_NORMAL: step = 0.1f; break;
        case FORM_SHOW_SPEED_SLOW: step = 0.15f; break;
        default: step = 0.1f; break;
    }
    RefPtr<Form> self(this);
    std::vector<FiniteTimeAction*> steps{DelayTime::create(delay), ScaleTo::create(step, 1.3f), ScaleTo::create(step, 0.9f),
                                         ScaleTo::create(step, 1.0f)};
    if (breathe) steps.push_back(CallFuncN::create([self](Node* n) { self->ButtonBreathAction(n); }));
    node->runAction(Sequence::create(steps));
}

// Stops the node's other actions first, including the delayShowNode sequence that may be calling
// it; that sequence has nothing left to do by then.
void Form::ButtonBreathAction(Node* node) {
    node->stopAllActions();
    node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 1.1f), ScaleTo::create(1.0f, 1.0f))));
}

// Grows the named picture from 0, slightly past full size, to finalScale in 0.2 s. The opening
// sound plays even when the picture is not found.
void Form::showFormAction(Node* root, const std::string&, const std::string& imageName, float finalScale) {
    if (Node* img = getChildWidgetByName(root, imageName)) {
        img->setScale(0);
        img->runAction(Sequence::create(ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, finalScale)));
    }
    SoundManage::getInstance()->playSound(33);
}

// Shrinks the named picture and reports through the callback at the end. With removeWindow the
// window itself leaves; without it only the picture's parent is removed, and the window stays.
void Form::closeFormAction(Node* root, bool removeWindow, const std::string&, const std::string& imageName,
                           std::function<void(Ref*)> callback) {
    SoundManage::getInstance()->playSound(34);
    Node* img = getChildWidgetByName(root, imageName);
    if (!img) {
        // Without the picture there is nothing to animate: report and go at once.
        log("window %d: closing without %s", _windowID, imageName.c_str());
        // The callback may drop the last other reference to this window, which is still needed on
        // the next line.
        RefPtr<Form> self(this);
        if (callback) callback(nullptr);
        if (removeWindow) self->removeFromParent();
        return;
    }
    img->setScale(0.8f);
    RefPtr<Form> self(this);
    img->runAction(Sequence::create(ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.2f, 0.0f),
                                    CallFuncN::create([self, removeWindow, callback](Node* n) {
                                        // The callback may remove the picture from its parent, and
                                        // the picture is still asked for its parent afterwards.
                                        RefPtr<Node> keep(n);
                                        if (callback) callback(n);
                                        if (removeWindow)
                                            self->removeFromParent();
                                        else if (Node* p = n->getParent())
                                            p->removeFromParent();
                                    })));
}

// The home position is read from the node's tag data text, so that must have been filled in
// beforehand. Zero or negative seconds move the node at once.
void Form::restoreWidgetPosition(Node* node, float seconds) {
    const Vec2 home = kiv::KivUtils::toPoint(node->getTagData().c_str());
    if (seconds <= 0)
        node->setPosition(home);
    else
        node->runAction(MoveTo::create(seconds, home));
}

// Sends a widget home with touches off, so it cannot be caught on the way. On arrival it is made
// touchable, visible and opaque again and loses the child tagged kRedDotTag. With zero or negative
// seconds a Place action replaces the move, so the same final step still runs.
void Form::restoreAndDisableWidget(ui::Widget* widget, float seconds, float) {
    widget->setTouchEnabled(false);
    const Vec2 home = kiv::KivUtils::toPoint(widget->getTagData().c_str());
    FiniteTimeAction* go = seconds <= 0 ? static_cast<FiniteTimeAction*>(Place::create(home))
                                        : static_cast<FiniteTimeAction*>(MoveTo::create(seconds, home));
    widget->runAction(Sequence::create(go, CallFuncN::create([](Node* n) {
                                           auto* w = static_cast<ui::Widget*>(n);
                                           w->setTouchEnabled(true);
                                           w->setVisible(true);
                                           w->setOpacity(255);
                                           if (Node* deco = w->getChildByTag(kRedDotTag)) deco->removeFromParent();
                                       })));
}

void Form::addParticleOnWidget(const std::string& file, Node* widget) {
    auto* p = ParticleSystem::create(file);
    if (!p || !widget) return;
    widget->addChild(p, 10);
    p->setAutoRemoveOnFinish(true);
    const Size s = widget->getContentSize();
    p->setPosition(s.width * 0.5f * widget->getScaleX(), s.height * 0.5f * widget->getScaleY());
}

void Form::addParticleOnNode(const std::string& file, Node* node, const Vec2& position, int z) {
    auto* p = ParticleSystem::create(file);
    if (!p || !node) return;
    node->addChild(p, z);
    p->setAutoRemoveOnFinish(true);
    p->setPosition(position);
}

// Changes the direct children only; the node itself keeps its state. Its counterpart shows every
// child, including those that were hidden before this call.
void Form::hideWidgetItem(Node* node) {
    for (Node* c : node->getChildren()) c->setVisible(false);
}
void Form::showWidgetItem(Node* node) {
    for (Node* c : node->getChildren()) c->setVisible(true);
}
// Looks through the whole tree, but for widgets only. The SubNode pair below asks the root's
// getChildByName instead, so it also works for nodes that are not widgets.
void Form::hideSubWidgetByName(Node* root, const std::string& name) {
    if (Node* n = getChildWidgetByName(root, name)) n->setVisible(false);
}
void Form::showSubWidgetByName(Node* root, const std::string& name) {
    if (Node* n = getChildWidgetByName(root, name)) n->setVisible(true);
}
void Form::hideSubNodeByName(Node* root, const std::string& name) {
    if (Node* n = root ? root->getChildByName(name) : nullptr) n->setVisible(false);
}
void Form::showSubNodeByName(Node* root, const std::string& name) {
    if (Node* n = root ? root->getChildByName(name) : nullptr) n->setVisible(true);
}

void Form::delayEnableWidget(ui::Widget* widget, float seconds) {
    if (!widget) return;
    widget->setTouchEnabled(false);
    widget->runAction(Sequence::create(DelayTime::create(seconds), CallFuncN::create([](Node* n) {
                                           static_cast<ui::Widget*>(n)->setTouchEnabled(true);
                                       })));
}

// Hides the dot and shows it again after 5 s. The tag lets a repeated call cancel only its own
// earlier wait and start the 5 s anew, while other animations of the widget go on.
void Form::delayShowReddot(ui::Widget* widget) {
    widget->stopActionByTag(kRedDotTag);
    hideSubWidgetByName(widget, "Img_RedDot");
    RefPtr<Form> self(this);
    auto* a = Sequence::create(DelayTime::create(5.0f), CallFuncN::create([self](Node* n) {
                                   self->showSubWidgetByName(n, "Img_RedDot");
                               }));
    a->setTag(kRedDotTag);
    widget->runAction(a);
}

// Covers the window with an empty layout that takes the touches before they reach what lies below
// it. No pointer to it is kept, so a window that needs touches again has to find and remove this
// child itself.
void Form::setFormTouchDisEnabled() {
    auto* blocker = ui::Layout::create();
    blocker->ignoreContentAdaptWithSize(false);
    blocker->setContentSize(getContentSize());
    blocker->setAnchorPoint(Vec2(0, 0));
    blocker->setPosition(0, 0);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    addChild(blocker, 10);
}

// Waits 0.5 s, then moves the item to the target's position in another 0.5 s. An ItemWidget is
// disabled meanwhile, and its picture moves if it has one. On arrival the target position becomes
// its default position before it is enabled. If item or target is null, nothing happens and the
// callback is not called.
void Form::playItemEnterAnimation(Node*, Node* target, Node* item, std::function<void()> callback) {
    if (!item || !target) return;
    const Vec2 to = target->getPosition();
    auto* widget = dynamic_cast<ItemWidget*>(item);
    Node* runner = widget && widget->_itemImage ? static_cast<Node*>(widget->_itemImage) : item;
    // The action may run on the picture and not on the item, so the item needs a reference of its
    // own for the final step.
    RefPtr<Node> keepItem(item);
    if (widget) widget->setEnabled(false);
    runner->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, to),
                                       CallFunc::create([keepItem, widget, to, callback] {
                                           if (widget) {
                                               widget->setDefaultPosition(to);
                                               widget->setEnabled(true);
                                           }
                                           if (callback) callback();
                                       })));
}

void Form::showPopAD() { KivSDK::getInstance()->showPopAD(); }
void Form::showBanner() { KivSDK::getInstance()->showBannerAD(); }
void Form::hideBanner() { KivSDK::getInstance()->hideBannerAD(); }
void Form::setBannerBgVisible(bool visible) {
    // On iOS the strip stays hidden whatever is asked, as in init.
    if (_bannerBg) _bannerBg->setVisible(KivSDK::getInstance()->isIOS() ? false : visible);
}

// ---------------------------------------------------------------------------------------------------
// Reward videos, offer wall, mini games

void Form::addVideoListener() {
    NotificationCenter::getInstance().addObserver(this, kWatchVideo, [this](Ref* o) { watchVideoSuccess(o); });
}
void Form::removeVideoListener() { NotificationCenter::getInstance().removeObserver(this, kWatchVideo); }
void Form::addOfferWallListener() {
    NotificationCenter::getInstance().addObserver(this, kOfferWall, [this](Ref* o) { offerWallReward(o); });
}
void Form::removeOfferWallListener() { NotificationCenter::getInstance().removeObserver(this, kOfferWall); }
void Form::addUnlockTipsListenter() {
    NotificationCenter::getInstance().addObserver(this, kRefreshTips, [this](Ref* o) { refreshTips(o); });
}
void Form::removeUnlockTipsListenter() { NotificationCenter::getInstance().removeObserver(this, kRefreshTips); }

// Asks for the video without a dialog. The reward comes through watchVideoSuccess, so the window
// must have called addVideoListener.
void Form::showRewardVideo(const std::string& rewardKey) {
    _videoKey = rewardKey;
    KivSDK::getInstance()->playVideo();
}

// Runs in every window that listens for the notification. Only one with a stored key pays, but
// each of them refreshes.
void Form::watchVideoSuccess(Ref*) {
    log(" Form::watchVideoSuccess");
    if (!_videoKey.empty()) {
        // One watched video pays once: the key goes before the reward is paid.
        const std::string key = _videoKey;
        _videoKey.clear();
        finishVideoWatch(key);
    }
    refresh(nullptr);
}

void Form::showRewardPopup(const std::string& picture, int number, std::function<void()> onTap) {
    Node* popup = WindowMakers::makeGotItemPopup ? WindowMakers::makeGotItemPopup(picture, onTap, number) : nullptr;
    if (!popup) {
        // No pop-up to tap away: the coins are shown as soon as they are paid.
        log("window %d: got-item pop-up is not available", _windowID);
        if (onTap) onTap();
        return;
    }
    addChild(popup, 10);
}

// An amount that is not a boxed Integer is ignored. The coins are added at once, so the payment
// does not depend on the pop-up that follows half a second later.
void Form::offerWallReward(Ref* amount) {
    auto* boxed = dynamic_cast<Integer*>(amount);
    if (!boxed) return;
    const int n = boxed->getValue();
    Player::getInstance()->addCoins(n);
    log("offer wall reward %d", n);
    RefPtr<Form> self(this);
    delayExecute(this, 0.5f, [self, n] { self->showRewardPopup("imgs/common/ui_reward_0.png", n, nullptr); });
}

// Sets the callbacks of the shared MiniGTools object, then opens the mini game scene. Both ad
// modes set the same hooks, so nothing from an earlier launch in the other mode is left among
// them. Returns false when the scene could not be pushed; then the music plays on and onResult is
// never registered.
bool Form::launchMiniGames(MiniGameAds ads, std::function<void(int)> onResult, const Node* from) {
    const bool hostPaced = ads == MiniGameAds::HostPaced;
    MiniGTools* mg = MiniGTools::getInstance();
    mg->isSoundEnabledHook = [] { return SoundManage::getInstance()->isSoundOn(); };
    mg->showNativeAdHook = [](const Rect& r) { GTools::getInstance()->showNativeWithRect(r, true); };
    mg->showLoadingNativeAdHook = [] { KivSDK::getInstance()->showNativeAdForLoading(); };
    mg->hideNativeAdHook = [] { KivSDK::getInstance()->hideNativeAd(); };
    mg->isNativeAdLoadedHook = [] { return KivSDK::getInstance()->haveNativeAd(); };
    mg->isRejectPopAndNativeHook = [hostPaced] { return !hostPaced; };
    mg->showPop1Hook = [] {};
    mg->showPop2Hook = [] {};
    mg->showNormalPopAdHook = [] {};
    if (hostPaced) {
        mg->isShowRandomPopAvailableHook = [] { return GTools::getInstance()->canShowRandomPopAd(); };
        mg->confirmPop2Hook = [] { GTools::getInstance()->endRandomPopAd(); };
    } else {
        mg->isShowRandomPopAvailableHook = [] { return true; };
        mg->confirmPop2Hook = [] {};
    }
    mg->hidePopAdHook = [] { KivSDK::getInstance()->exitAD(); };
    mg->hideBannerAdHook = [] { KivSDK::getInstance()->hideBannerAD(); };
    // The hooks must be in place before this line, because loading the mini games may already ask
    // them.
    if (!Director::getInstance().pushScene(MiniGame::loadMiniGame(true), from)) return false;
    SoundManage::getInstance()->stopMusic();
    SoundManage::getInstance()->stopSound();
    mg->SetResultCallback(std::move(onResult));
    return true;
}

// Hides the ads, launches the mini games and handles their result: 30 coins on success, then a
// pop-up if this window is still in the tree. The callback runs after any result, not just
// success, but not when the launch fails.
void Form::playMiniGame(bool showBannerOnLeave, std::function<void()> callback) {
    KivSDK::getInstance()->hideOptAD();
    KivSDK::getInstance()->hideBannerAD();
    MiniGTools::getInstance()->isShowAdLeaveGameHook = [showBannerOnLeave] { return showBannerOnLeave; };
    // The result step holds this window, so it is alive when the mini games come back.
    RefPtr<Form> self(this);
    const bool launched = launchMiniGames(MiniGameAds::HostPaced, [self, callback](int result) {
        KivSDK::getInstance()->hideNativeAd();
        // Paid before the parent check, so a player whose window has gone still gets the coins.
        if (result == MINI_GAME_RESULT_SUCCESS) Player::getInstance()->addCoins(kMiniGameCoins);
        if (!self->getParent()) {
            // The window left while the mini games ran: nothing of it will run again, so a delayed step
            // on it would hold it for ever. The coins are paid; the caller's step runs now.
            log("window %d left during the mini games; no reward pop-up", self->getWindowID());
            if (callback) callback();
            return;
        }
        if (result == MINI_GAME_RESULT_SUCCESS) {
            Form* f = self.get();
            // The pop-up gets 0 as its number, as the coins are already paid above. Tapping it
            // posts ENotify_Refresh, which lets listening windows update.
            f->delayExecute(f, 0.1f, [self] {
                self->showRewardPopup("imgs/common/ui_reward_2.png", 0,
                                      [] { NotificationCenter::getInstance().postNotification("ENotify_Refresh"); });
            });
        }
        Form* f = self.get();
        f->delayExecute(f, 0.1f, [callback] {
            if (callback) callback();
        });
    }, this);
    // Only a launch that really opened the scene is counted.
    if (launched) KivSDK::getInstance()->showUmEvent("UMEVENT_MINIGAME");
}

// Like showRewardVideo, but asks the player first through the watch-video dialog. The key is
// stored before the dialog opens, so it is ready when the video's notification arrives.
void Form::playVideo(const std::string& rewardKey, Node* widget) {
    _videoKey = rewardKey;
    _videoWidget = widget;
    ++_iVideoPlayCount;
    auto* d = AlertDialog::createWatchVideoDialog([](AlertDialogButtonEnum) {
        // Asked when the dialog reports, after its closing animation, and not when it opens, so a
        // video that became available meanwhile can still play. Otherwise message 5 is shown, with
        // nothing to call back.
        if (KivSDK::getInstance()->canPlayVideo()) {
            KivSDK::getInstance()->playVideo();
        } else if (auto* none = AlertDialog::createDialog(5, false, nullptr)) {
            none->show();
        }
    });
    if (d) d->show();
}
