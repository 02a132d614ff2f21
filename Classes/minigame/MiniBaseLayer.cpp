/*
 * Runs the frame that mini-game layers share: layout, countdown, flying rewards, clock, pause and
 * game-over panels, and the way out. Control turns on _state: init() leaves it playing, the pause
 * and resume pairs switch it, and showGameOverPanel() ends it, while onBackKey() picks its action
 * from it. Pausing saves the audio volumes and mutes them, so resuming, restarting and quitting
 * must each put them back, with _volumesSaved telling whether there is something to restore.
 * Rewards reach the score through starArrived(), and the score against miniGameTarget() decides
 * both the game-over picture and where quitGame() leads.
 */
#include "minigame/MiniBaseLayer.h"

#include <algorithm>

#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"
#include "minigame/MiniGameEntries.h"
#include "minigame/MiniUi.h"

using namespace engine;

// The back listener is set up before createUI(), so it already exists when a game's layout fails
// and init() returns false; the destructor then removes it.
bool MiniBaseLayer::init() {
    if (!Layer::init()) return false;
    // A fixed priority: pausing the layer must not pause its back key.
    _backListener = EventListenerKeyboard::create();
    // Acts on release of the back key alone and stops the event there, so that listeners further
    // down do not handle the same press.
    _backListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* e) {
        if (key != EventKeyboard::KeyCode::KEY_BACK) return;
        e->stopPropagation();
        onBackKey();
    };
    // Stays off until onEnter(), so a layer that is built but not yet shown does not react to the
    // back key.
    _backListener->setEnabled(false);
    // This reference is balanced by the release in the destructor, which still needs the pointer
    // to take the listener off the dispatcher.
    _backListener->retain();
    EventDispatcher::getInstance().addEventListenerWithFixedPriority(_backListener, 1);
    return createUI();
}

// Each widget is optional: a layout without one of them just skips that step.
void MiniBaseLayer::addGameLayout(Node* root, Node* barScope) {
    const Size win = Director::getInstance().getWinSize();
    addChild(root, 0);
    miniui::addBannerStrip(this);
    // Counts on a bottom anchor: with a window 1000 high and a panel 120 high, y is 880 and the
    // panel's upper edge meets the window's.
    if (ui::Widget* top = miniui::widget(root, "Panel_Top")) top->setPositionY(win.height - top->getContentSize().height);
    // The width check avoids a division by zero for an image without a size. A 640 wide image in a
    // 960 wide window gets scale 1.5.
    if (ui::Widget* barBg = miniui::widget(barScope, "Img_Bar_Bg"))
        if (barBg->getContentSize().width > 0) barBg->setScaleX(win.width / barBg->getContentSize().width);
    // Half the width is taken off because the button is placed by its centre. Its world point is
    // read after the move, since showPausePanel() later puts the close button on that spot.
    if (ui::Widget* pauseButton = miniui::widget(root, "Button_Pause")) {
        pauseButton->setPositionX(win.width - pauseButton->getContentSize().width / 2);
        miniui::onButton(pauseButton, [this] { showPausePanel(); });
        _pauseButtonPoint = MiniGTools::toWorldPoint(pauseButton);
    }
}

// The base onTouchBegan() returns false and so claims no touch; a game that calls this overrides
// it.
void MiniBaseLayer::listenForTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

// The listener's callback captures this layer, so it has to leave the dispatcher before the layer
// is gone.
MiniBaseLayer::~MiniBaseLayer() {
    _pauseList.clear();
    if (_backListener) {
        EventDispatcher::getInstance().removeEventListener(_backListener);
        _backListener->release();
    }
}

void MiniBaseLayer::onEnter() {
    Layer::onEnter();
    if (_backListener) _backListener->setEnabled(true);
}

// The counterpart of onEnter(): once off the stage, the layer no longer answers the back key.
void MiniBaseLayer::onExit() {
    Layer::onExit();
    if (_backListener) _backListener->setEnabled(false);
}

// The calls are virtual, so a game's own versions run here too. Any other state value ignores the
// key.
void MiniBaseLayer::onBackKey() {
    if (_state == STATE_PLAYING) showPausePanel();
    else if (_state == STATE_PAUSED) resumeGame();
    else if (_state == STATE_OVER) quitGame();
}

// The list holds a reference, so a listed node stays alive until it is removed from the list or
// the layer dies. Null is ignored; a node added twice is listed twice.
void MiniBaseLayer::addToPauseList(Node* n) {
    if (n) _pauseList.emplace_back(n);
}

// Drops the first entry for the node only; a node that is not listed changes nothing.
void MiniBaseLayer::removeFromPauseList(Node* n) {
    auto it = std::find_if(_pauseList.begin(), _pauseList.end(), [n](const RefPtr<Node>& p) { return p.get() == n; });
    if (it != _pauseList.end()) _pauseList.erase(it);
}

// Volumes are read before they are set to 0. Two calls need a resume between them, or the second
// would save the muted 0 as the volume to restore.
void MiniBaseLayer::pauseMiniGame() {
    _volumesSaved = true;
    auto& audio = AudioEngine::getInstance();
    _savedMusicVolume = audio.getBackgroundMusicVolume();
    _savedEffectsVolume = audio.getEffectsVolume();
    audio.setBackgroundMusicVolume(0);
    audio.setEffectsVolume(0);
    pause();
    // Listed nodes are paused one by one in addition to the layer itself; a game lists those that
    // must stop with it.
    for (auto& n : _pauseList) n->pause();
    _state = STATE_PAUSED;
}

// Clearing _volumesSaved keeps a later restart or quit from writing old volumes over ones set
// since.
void MiniBaseLayer::resumeMiniGame() {
    _volumesSaved = false;
    auto& audio = AudioEngine::getInstance();
    audio.setBackgroundMusicVolume(_savedMusicVolume);
    audio.setEffectsVolume(_savedEffectsVolume);
    resume();
    for (auto& n : _pauseList) n->resume();
    _state = STATE_PLAYING;
    MiniGTools::getInstance()->hideNativeAd();
}

// The returned root has no parent yet; the caller must add it to its panel.
Node* MiniBaseLayer::loadPanel(const char* file, bool showNative) {
    Node* root = LayoutReader::createNode(file);
    const Size win = Director::getInstance().getWinSize();
    if (ui::Widget* centre = miniui::widget(root, "Img_Center")) {
        centre->setPosition(Vec2(win.width / 2, win.height / 2));
        centre->setTouchEnabled(true);  // the panel is modal
    }
    ui::Widget* board = miniui::widget(root, "Panel_Board");
    if (board) {
        board->setCascadeOpacityEnabled(false);
        if (showNative) {
            if (ui::Widget* top = miniui::widget(board, "Panel_Board_Top"))
                top->setPositionY(board->getContentSize().height);
            // With a bottom anchor, a half 200 high goes to y -205, which leaves a gap of 5 below
            // the board.
            if (ui::Widget* bottom = miniui::widget(board, "Panel_Board_Bottom"))
                bottom->setPositionY(-5 - bottom->getContentSize().height);
        }
    }
    return root;
}

void MiniBaseLayer::showPausePanel() {
    MiniGTools* tools = MiniGTools::getInstance();
    pauseMiniGame();
    // Set again here so that the state holds even if an override of the virtual pauseMiniGame()
    // does not set it.
    _state = STATE_PAUSED;
    tools->hideBannerAd();
    // Removing an earlier panel first keeps at most one on screen.
    if (_pausePanel) {
        _pausePanel->removeFromParent();
        _pausePanel = nullptr;
    }
    // The rejection flag counts only when a pop is allowed; otherwise a loaded native
    // advertisement is enough to show it.
    const bool popAllowed = tools->isShowRandomPopAvailable();
    bool showNative;
    if (popAllowed)
        showNative = tools->isRejectPopAndNative() ? false : tools->isNativeAdLoaded();
    else
        showNative = tools->isNativeAdLoaded();

    Node* root = loadPanel("Minigames/Mini_Game_Pause.json", showNative);
    auto* panel = ui::Layout::create(Director::getInstance().getWinSize());
    panel->setName("Mini_Game_Pause");
    panel->addChild(root);
    _pausePanel = panel;
    ui::Widget* board = miniui::widget(root, "Panel_Board");
    ui::Widget* title = miniui::widget(board, "Img_Title");
    ui::Widget* restart = miniui::widget(board, "Button_Restart");
    ui::Widget* quit = miniui::widget(board, "Button_Quit");
    ui::Widget* close = miniui::widget(board, "Button_Close");
    miniui::onButton(restart, [this] { restartGame(); });
    miniui::onButton(quit, [this] { quitGame(); });
    miniui::onButton(close, [this] { resumeGame(); });
    if (popAllowed) tools->showPop1();
    miniui::popIn(title, 0.2f);
    miniui::popIn(restart, 0.6f);
    miniui::popIn(quit, 0.6f);
    miniui::popIn(close, 0.8f);
    // The panel goes into the running scene, not into this paused layer.
    if (Scene* scene = Director::getInstance().getRunningScene()) scene->addChild(panel);
    // Done after the panel is attached, so the parent's transform is complete and the close button
    // lands where the pause button was.
    if (close && close->getParent()) close->setPosition(close->getParent()->convertToNodeSpace(_pauseButtonPoint));
    if (board) {
        // The delayed call runs on the board and captures two flags, not the layer, so it does not
        // depend on the layer's lifetime.
        board->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([showNative, popAllowed](Node* b) {
            if (showNative) MiniGTools::getInstance()->showNativeAd(b);
            if (popAllowed) MiniGTools::getInstance()->showPop2AndConfirm();
        })));
    }
}

// The layer is not paused here, so stars in flight still land; starArrived() drops them because
// _gameStep is already GAME_STEP_OVER. That step and _state are set before refresh(), so a game's
// refresh() sees the final values.
void MiniBaseLayer::showGameOverPanel() {
    MiniGTools* tools = MiniGTools::getInstance();
    if (_gameOverPanel) {
        _gameOverPanel->removeFromParent();
        _gameOverPanel = nullptr;
    }
    tools->hideBannerAd();
    _gameStep = GAME_STEP_OVER;
    _state = STATE_OVER;
    refresh();
    const bool showNative = tools->isRejectPopAndNative() ? false : tools->isNativeAdLoaded();
    Node* root = loadPanel("Minigames/Mini_Game_GameOver.json", showNative);
    auto* panel = ui::Layout::create(Director::getInstance().getWinSize());
    panel->setName("Mini_Game_GameOver");
    panel->addChild(root);
    _gameOverPanel = panel;

    const int target = miniGameTarget(_gameIndex);
    // Reaching the target exactly wins: 10 points against a target of 10 is a success, 9 is not.
    const bool won = _score >= target;
    tools->playEffect(won ? EFFECT_MUSIC_GAMEWIN : EFFECT_MUSIC_GAMEOVER, false);

    ui::Widget* board = miniui::widget(root, "Panel_Board");
    ui::Widget* success = miniui::widget(board, "Img_Success_Title");
    ui::Widget* fail = miniui::widget(board, "Img_Fail_Title");
    ui::Widget* boardBg = miniui::widget(board, "Img_Board_Bg");
    ui::Widget* bonus = miniui::widget(board, "Img_Bonus");
    ui::Widget* targetImg = miniui::widget(board, "Img_Target");
    ui::Widget* ticket1 = miniui::widget(board, "Label_Ticket_1");
    ui::Widget* ticket2 = miniui::widget(board, "Label_Ticket_2");
    ui::Widget* ticket3 = miniui::widget(board, "Label_Ticket_3");
    ui::Widget* retry = miniui::widget(board, "Button_Retry");
    ui::Widget* quit = miniui::widget(board, "Button_Quit");
    if (success) success->setVisible(won);
    if (fail) fail->setVisible(!won);
    // The first two labels both get the score, one for each outcome, and just the matching one is
    // shown; the third holds the target.
    miniui::setNumber(ticket1, _score);
    miniui::setNumber(ticket2, _score);
    miniui::setNumber(ticket3, target);
    if (ticket1) ticket1->setVisible(won);
    if (ticket2) ticket2->setVisible(!won);
    miniui::onButton(retry, [this] { restartGame(); });
    miniui::onButton(quit, [this] { quitGame(); });
    // After a win there is no retry, so the quit button moves to the middle of the board.
    if (won) {
        if (retry) retry->setVisible(false);
        if (quit && board) quit->setPositionX(board->getContentSize().width / 2);
    }
    tools->showPop1();
    miniui::popIn(won ? success : fail, 0.2f);
    miniui::popIn(boardBg, 0.2f);
    miniui::popIn(bonus, 0.6f);
    miniui::popIn(won ? ticket1 : ticket2, 0.7f);
    miniui::popIn(targetImg, 0.8f);
    miniui::popIn(ticket3, 0.9f);
    miniui::popIn(retry, 1.0f);
    miniui::popIn(quit, 1.0f);
    if (Scene* scene = Director::getInstance().getRunningScene()) scene->addChild(panel);
    if (board) {
        board->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([showNative](Node* b) {
            if (showNative) MiniGTools::getInstance()->showNativeAd(b);
            MiniGTools::getInstance()->showPop2();
        })));
    }
}

// Works without a pause panel too; the game then simply runs on.
void MiniBaseLayer::resumeGame() {
    resumeMiniGame();
    if (_pausePanel) {
        _pausePanel->removeFromParent();
        _pausePanel = nullptr;
    }
}

// Restores what pausing muted, so the next round is not silent. The base neither resets the score
// nor changes the scene; that is left to the game's override.
void MiniBaseLayer::restartGame() {
    if (_volumesSaved) {
        AudioEngine::getInstance().setBackgroundMusicVolume(_savedMusicVolume);
        AudioEngine::getInstance().setEffectsVolume(_savedEffectsVolume);
    }
    MiniGTools::getInstance()->hideNativeAd();
}

void MiniBaseLayer::quitGame() {
    if (_volumesSaved) {
        AudioEngine::getInstance().setBackgroundMusicVolume(_savedMusicVolume);
        AudioEngine::getInstance().setEffectsVolume(_savedEffectsVolume);
    }
    MiniGTools::getInstance()->hideNativeAd();
    // Turned off before the scene change, so a second back press cannot quit twice.
    if (_backListener) _backListener->setEnabled(false);
    // The score alone decides, not the state: leaving from the pause panel with the target already
    // reached also returns success.
    if (_score >= miniGameTarget(_gameIndex))
        MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_SUCCESS, this);
    else
        Director::getInstance().replaceScene(MiniGame::loadMiniGame(false), this);
}

// The sequence show, wait, advance runs four times on this layer, so afterGo comes after 4 x 0.6 =
// 2.4 s. _countdownStep is not reset here and must be 0 at the start.
void MiniBaseLayer::runCountdown(int music, std::function<void()> afterGo) {
    static const char* const kPictures[4] = {"Minigames/Common/countdown_03.png", "Minigames/Common/countdown_02.png",
                                             "Minigames/Common/countdown_01.png", "Minigames/Common/countdown_go.png"};
    auto show = CallFunc::create([this, music] {
        const int step = _countdownStep;
        // Keeps the index inside the four pictures.
        if (step < 0 || step > 3) return;
        const Size win = Director::getInstance().getWinSize();
        auto* sprite = Sprite::create(kPictures[step]);
        sprite->setPosition(Vec2(win.width / 2, win.height / 2));
        sprite->setScale(4.0f);
        addChild(sprite, 10);
        // A picture lives 0.5 + 0.5 = 1 s while the next comes after 0.6 s, so neighbours overlap
        // for 0.4 s as the older one fades.
        sprite->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f), FadeOut::create(0.5f), RemoveSelf::create()));
        MiniGTools* tools = MiniGTools::getInstance();
        if (step < 3) tools->playEffect(EFFECT_MUSIC_321, false);
        else tools->playEffect(EFFECT_MUSIC_GO, false);
        if (step == 0) tools->playBgMusic(music, true);
    });
    auto advance = CallFunc::create([this, afterGo] {
        // The old value is tested: the fourth pass sees 3, calls afterGo and leaves the counter at
        // 4.
        const int step = _countdownStep++;
        if (step == 3 && afterGo) afterGo();
    });
    runAction(Repeat::create(Sequence::create(show, DelayTime::create(0.6f), advance), 4));
}

// Takes 0.3 + 0.3 + 0.5 = 1.1 s in all; the move and the shrinking to 0.2 run together in the last
// part.
std::vector<FiniteTimeAction*> MiniBaseLayer::flight(const Vec2& jump, float height, const Vec2& target) {
    return {JumpBy::create(0.3f, jump, height, 1), DelayTime::create(0.3f),
            Spawn::create(MoveTo::create(0.5f, target), ScaleTo::create(0.5f, 0.2f))};
}

void MiniBaseLayer::flyStar(const Vec2& from, const Vec2& target, float delay, std::function<void()> onShow,
                            std::function<void()> arrival) {
    auto* star = Sprite::create("Minigames/Common/ui_minigame_floor_stars.png");
    star->setPosition(from);
    // A delayed star exists at once but stays hidden until the Show step, so it does not sit at
    // its start early.
    if (delay > 0) star->setVisible(false);
    addChild(star, 10);
    std::vector<FiniteTimeAction*> steps;
    if (delay > 0) {
        steps.push_back(DelayTime::create(delay));
        steps.push_back(Show::create());
    }
    if (onShow) steps.push_back(CallFunc::create(std::move(onShow)));
    // Drawn one by one: across, down, then the height (argument order is unspecified).
    const float dx = (float)(miniui::randomMod(100) - 50);
    // A draw of 0 gives -130 and one of 59 gives -71, so the hop ends below its start.
    const float dy = (float)(miniui::randomMod(60) - 130);
    const float height = (float)(miniui::randomMod(60) + 70);
    for (auto* a : flight(Vec2(dx, dy), height, target)) steps.push_back(a);
    // The arrival call comes before RemoveSelf, so it runs while the star is still in the layer.
    steps.push_back(CallFunc::create(std::move(arrival)));
    steps.push_back(RemoveSelf::create());
    star->runAction(Sequence::create(steps));
}

// The clock's place is read now, not on landing, and its world point serves as a point in the
// layer's space, which fits while the layer sits unscaled at the window's origin.
void MiniBaseLayer::flyTimeBadge(const Vec2& at, const std::string& frame, const Vec2& anchor, float delay, Node* clock,
                                 std::function<void()> arrival) {
    auto* badge = Sprite::create("Minigames/Common/mini_ui_info_time.png");
    badge->setAnchorPoint(anchor);
    badge->setPosition(at);
    if (delay > 0) badge->setVisible(false);
    addChild(badge, 10);
    // Without the frame the badge flies alone. The text starts at 1.1 times the badge's width: x
    // 55 for a badge 50 wide.
    if (auto* text = Sprite::createWithSpriteFrameName(frame)) {
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setPosition(Vec2(badge->getContentSize().width * 1.1f, badge->getContentSize().height * 0.5f));
        text->setScale(0.6f);
        badge->addChild(text);
    }
    std::vector<FiniteTimeAction*> steps;
    if (delay > 0) {
        steps.push_back(DelayTime::create(delay));
        steps.push_back(Show::create());
    }
    const float dy = (float)(miniui::randomMod(60) - 130);
    const float height = (float)(miniui::randomMod(60) + 70);
    for (auto* a : flight(Vec2(0, dy), height, MiniGTools::toWorldPoint(clock))) steps.push_back(a);
    steps.push_back(CallFunc::create(std::move(arrival)));
    steps.push_back(RemoveSelf::create());
    badge->runAction(Sequence::create(steps));
}

void MiniBaseLayer::starArrived() {
    if (_gameStep == GAME_STEP_OVER) return;
    ++_score;
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN1, false);
}

// The counter belongs to the caller and is changed through the reference; it never ends below 0.
// At 1 the tick gives 0, shows it through refresh(), and stops both schedules before the panel
// opens, so no further tick opens it again.
void MiniBaseLayer::clockTick(int& secondsLeft, const std::string& firstSchedule, const std::string& secondSchedule) {
    secondsLeft = std::max(0, secondsLeft - 1);
    refresh();
    if (secondsLeft == 0) {
        unschedule(firstSchedule);
        unschedule(secondSchedule);
        showGameOverPanel();
    }
}
