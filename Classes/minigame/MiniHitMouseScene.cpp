/*
 * Runs the whack-a-mouse game: mice climb four lanes, and a touch swings the hammer at the lane
 * under it. createUI measures the lanes from the board, and startGame sets the clock and, after
 * the countdown, starts one timer for seconds and one for waves. Each mouse ends in one of two
 * ways: hitCheck stops it and sends stars to the score, or it finishes its climb and costs time.
 * The pause list ties these together, as it holds the running mice that hitCheck searches, and
 * both endings take the mouse out of it.
 */
#include "minigame/MiniHitMouseScene.h"

#include <algorithm>

#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniUi.h"

using namespace engine;

namespace {
// These tables are indexed by the mouse kind, 0 to 2. The movement numbers are positions in the
// HitMouseAni armature, so reordering its movements breaks them.
const int kRunMovement[3] = {6, 2, 4};
const int kDieMovement[3] = {7, 3, 5};
const int kStars[3] = {1, 2, 3};
// Must agree with the badge pictures below: kind 2 shows the 10s badge and takes 10 seconds.
const int kSecondsLost[3] = {2, 5, 10};
const char* const kBadgeFrame[3] = {"ani_suzi_2s.png", "ani_suzi_5s.png", "ani_suzi_10s.png"};

// Edges that only touch count as an overlap, so a mouse whose box ends exactly at y 540 can
// already be hit.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}
}  // namespace

// ---------------------------------------------------------------- Mouse

Mouse* Mouse::create(const std::string& armatureName, int kind) {
    auto* m = new Mouse();
    if (!m->init(armatureName)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    // An unknown kind becomes 0, which keeps every later lookup in the kind tables within bounds.
    m->_kind = kind >= 0 && kind <= 2 ? kind : 0;
    return m;
}

void Mouse::playRunAnimation() {
    getAnimation()->stop();
    getAnimation()->playWithIndex(kRunMovement[_kind]);
    getAnimation()->setMovementEventCallFunc(nullptr);
}

void Mouse::playDieAnimation() {
    getAnimation()->stop();
    getAnimation()->playWithIndex(kDieMovement[_kind]);
    // Clears any earlier callback, so a caller that wants to know when the animation ends must set
    // its own after this call.
    getAnimation()->setMovementEventCallFunc(nullptr);
}

Rect Mouse::collisionRect() const {
    const Vec2 p = getPosition();
    const Size s = getContentSize();
    // Half the content size, centred across but reaching further down than up. A 100 by 200 mouse
    // at (300, 600) gives x 275 to 325 and y 540 to 640.
    return Rect(p.x - 0.25f * s.width, p.y - 0.3f * s.height, 0.5f * s.width, 0.5f * s.height);
}

// ---------------------------------------------------------------- the game

Scene* MiniHitMouseScene::createScene() { return sceneWith<MiniHitMouseScene>(); }

MiniHitMouseScene* MiniHitMouseScene::create() { return createAutoreleased<MiniHitMouseScene>(); }

MiniHitMouseScene::MiniHitMouseScene() {
    _gameIndex = 0;
    // Done in the constructor so that the frames and the armature are registered before createUI
    // builds the hammer and before any mouse is created.
    preLoadResource();
}

MiniHitMouseScene::~MiniHitMouseScene() {
    _waveLanes.clear();
    MiniGTools::getInstance()->stopAllSound();
}

void MiniHitMouseScene::preLoadResource() {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/HitMouse/hitmouse.plist");
    ArmatureDataManager::getInstance().addArmatureFileInfo("Minigames/HitMouse/HitMouseAni.json");
}

bool MiniHitMouseScene::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_Game_HitMouse.json");
    const Size win = Director::getInstance().getWinSize();
    _gamePanel = miniui::widget(root, "Panel_Game");
    ui::Widget* bg = miniui::widget(root, "Image_Bg");
    ui::Widget* board = miniui::widget(root, "Image_Board");
    // The background height and board width set the climb and the lanes, and the climb is a
    // divisor later, so a layout without usable sizes is refused here.
    if (!_gamePanel || !bg || !board || bg->getContentSize().height <= 0 || board->getContentSize().width <= 0) {
        log("whack-a-mouse: layout Minigames/Mini_Game_HitMouse.json lacks its game panel, background or board");
        return false;
    }
    addGameLayout(root, _gamePanel);
    ui::Widget* house = miniui::widget(root, "Image_House");
    auto stretch = [&](Node* n) {
        if (n && n->getContentSize().width > 0) n->setScaleX(win.width / n->getContentSize().width);
    };
    if (house) {
        house->setPositionX(win.width / 2);
        stretch(house);
    }
    stretch(bg);
    _bgHeight = bg->getContentSize().height;
    if (house && house->getContentSize().height > 0) {
        house->setPositionY(win.height);
        // Fits the house into the space above the background. With a window of 960, a background
        // of 800 and a house 200 high, the scale is 160 / 200 = 0.8.
        house->setScaleY((win.height - _bgHeight) / house->getContentSize().height);
    }
    if (ui::Widget* line = miniui::widget(root, "Image_Line")) {
        line->setPositionX(win.width / 2);
        stretch(line);
    }
    board->setPositionX(win.width / 2);

    _hammer = Armature::create("HitMouseAni");
    // The game goes on without a hammer if the armature fails to load; later uses check for null.
    if (_hammer) {
        _hammer->setPosition(Vec2(win.width / 2, _bgHeight + 10));
        addChild(_hammer, 8);
        _hammer->getAnimation()->playWithIndex(1);
    }

    // A board 400 wide centred at x 320 gives lanes of 100, edges 120, 220, 320, 420 and 520, and
    // centres 170, 270, 370 and 470. Touches, mice and the hammer use these numbers directly, with
    // no conversion between spaces.
    _laneWidth = board->getContentSize().width * 0.25f;
    const float left = board->getPositionX() - 2 * _laneWidth;
    for (int k = 0; k <= 4; ++k) _laneEdges[k] = left + k * _laneWidth;
    for (int k = 0; k < 4; ++k) {
        _laneCentres[k] = left + (k + 0.5f) * _laneWidth;
        _strikeZones[k] = Rect(left + k * _laneWidth, 540, _laneWidth, 100);
    }

    _timeLabel = miniui::widget(root, "Label_Time");
    _scoreLabel = miniui::widget(root, "Label_Coin");
    miniui::setNumber(miniui::widget(root, "Label_Target"), 40);

    auto makeBatch = [this](const char* file) {
        // The probe is created only for its texture. Each batch must be given particles from the
        // same file later, as hitCheck does.
        ParticleSystem* probe = ParticleSystem::create(file);
        auto* batch = ParticleBatchNode::createWithTexture(probe->getTexture(), 500);
        addChild(batch, 9);
        return batch;
    };
    _burstBatch = makeBatch("Minigames/HitMouse/effect_dalaoshu_bao_add.plist");
    _starBatch = makeBatch("Minigames/HitMouse/effect_dalaoshu_star.plist");

    listenForTouches();
    startGame();
    return true;
}

void MiniHitMouseScene::startGame() {
    _score = 0;
    _waveCounter = 0;
    _countdownStep = 0;
    _hammerLane = -1;
    _secondsLeft = 120;
    refresh();
    // The clock and the waves start only when the countdown calls back, so the 120 seconds are not
    // used up by it.
    runCountdown(EFFECT_MUSIC_MOUSEBG, [this] {
        unschedule("tick");
        unschedule("wave");
        schedule([this](float dt) { tick(dt); }, 1.0f, "tick");
        schedule([this](float dt) { createMouseWave(dt); }, 4.0f, "wave");
        // Sends the first wave at once instead of after the first 4 second interval.
        createMouseWave(0);
    });
}

// The two names must match those startGame schedules.
void MiniHitMouseScene::tick(float) { clockTick(_secondsLeft, "tick", "wave"); }

void MiniHitMouseScene::refresh() {
    miniui::setText(_timeLabel, MiniGTools::intToTime(_secondsLeft));
    miniui::setNumber(_scoreLabel, _score);
}

void MiniHitMouseScene::createMouseWave(float) {
    int count = 1;
    // Waves hold one mouse, except that waves 4, 8, 12 and so on hold one or two. The first test
    // keeps wave 0 out, since 0 % 4 is also 0.
    if (_waveCounter >= 1 && _waveCounter % 4 == 0) count = miniui::randomMod(2) + 1;
    _waveLanes.clear();
    // Mice start at y -100, so this climb ends 50 above the top of the background.
    const float climb = _bgHeight + 150;
    for (int i = 0; i < count; ++i) {
        const int r = miniui::randomMod(100);
        int kind = MOUSE_SLOW;
        // Waves 0 to 3 are all slow. After that half the mice are slow, 30 in 100 zigzag and 20 in
        // 100 are fast.
        if (_waveCounter >= 4) kind = r < 50 ? MOUSE_SLOW : r < 80 ? MOUSE_ZIGZAG : MOUSE_FAST;
        Mouse* mouse = Mouse::create("HitMouseAni", kind);
        if (!mouse) continue;
        mouse->playRunAnimation();
        // Lanes differ only within one wave. The search for a free lane ends because a wave has at
        // most two mice for four lanes.
        int lane = miniui::randomMod(4);
        while (std::find(_waveLanes.begin(), _waveLanes.end(), lane) != _waveLanes.end()) lane = miniui::randomMod(4);
        _waveLanes.push_back(lane);
        mouse->setPosition(Vec2(_laneCentres[lane], -100));
        _gamePanel->addChild(mouse, 3);
        const float delay = i == 0 ? 0.0f : miniui::randomMod(100) / 100.0f + 0.2f;
        std::vector<FiniteTimeAction*> steps{DelayTime::create(delay)};
        if (kind == MOUSE_SLOW) {
            steps.push_back(MoveBy::create(6.0f, Vec2(0, climb)));
        } else if (kind == MOUSE_FAST) {
            steps.push_back(MoveBy::create(1.5f, Vec2(0, climb)));
        } else {
            const int quarter = boundedInt(_bgHeight * 0.25);
            // A zigzag mouse climbs t, crosses one lane and climbs the rest, at one speed
            // throughout. With a climb of 1000, t 500 and lanes of 100, the steps take 1.5, 0.3
            // and 1.5 seconds.
            const float t = _bgHeight * 0.5f + miniui::randomMod(quarter);
            // The outer lanes can only turn inwards, which keeps the mouse on the board.
            int side = lane == 0 ? 1 : lane == 3 ? -1 : (miniui::randomMod(2) == 0 ? 1 : -1);
            steps.push_back(MoveBy::create(t / climb * 3.0f, Vec2(0, t)));
            steps.push_back(MoveBy::create(_laneWidth / climb * 3.0f, Vec2(side * _laneWidth, 0)));
            steps.push_back(MoveBy::create((climb - t) / climb * 3.0f, Vec2(0, climb - t)));
        }
        steps.push_back(CallFuncN::create([this](Node* n) { onMouseFinishAction(static_cast<Mouse*>(n)); }));
        mouse->runAction(Sequence::create(steps));
        // hitCheck looks for mice in this list only, so a mouse left out of it could not be hit.
        addToPauseList(mouse);
    }
    ++_waveCounter;
}

bool MiniHitMouseScene::onTouchBegan(Touch* touch, Event*) {
    const float x = touch->getLocation().x;
    // A touch beside the board swings nothing. An inner edge belongs to the lane on its right, and
    // the last edge to lane 3.
    if (x < _laneEdges[0] || x > _laneEdges[4]) return true;
    int lane = 3;
    if (x < _laneEdges[1]) lane = 0;
    else if (x < _laneEdges[2]) lane = 1;
    else if (x < _laneEdges[3]) lane = 2;
    _hammerLane = lane;
    if (_hammer) _hammer->setPositionX(_laneCentres[lane]);
    hitCheck();
    return true;
}

void MiniHitMouseScene::hitCheck() {
    if (_hammer) _hammer->getAnimation()->playWithIndex(0);
    if (_hammerLane < 0) return;
    MiniGTools* tools = MiniGTools::getInstance();
    const Rect zone = _strikeZones[_hammerLane];
    // Works on a copy that holds references, so changes to _pauseList during the loop can neither
    // upset the iteration nor free a mouse.
    const std::vector<RefPtr<Node>> mice = _pauseList;
    for (auto it = mice.rbegin(); it != mice.rend(); ++it) {
        auto* mouse = dynamic_cast<Mouse*>(it->get());
        if (!mouse || mouse->getState() != MOUSESTATE_RUN) continue;
        if (!overlaps(mouse->collisionRect(), zone)) {
            // The sound for a miss depends on the lane, so the four HIT values must stay
            // consecutive. It plays for each running mouse outside the zone, and the loop goes on,
            // so one swing can hit several mice.
            tools->playEffect(EFFECT_MUSIC_HIT1 + _hammerLane, false);
            continue;
        }
        // Also drops the callback at the end of the climb, so a mouse that was hit does not count
        // as escaped. The new state keeps further swings from hitting it again while it dies.
        mouse->stopAllActions();
        mouse->setState(MOUSESTATE_HIT);
        mouse->playDieAnimation();
        // Has to come after playDieAnimation, which clears the callback. Without it the dead mouse
        // would never be removed.
        mouse->getAnimation()->setMovementEventCallFunc(
            [this](Armature* a, MovementEventType type, const std::string& id) { movementCallback(a, type, id); });
        tools->playEffect(EFFECT_MUSIC_HITMOUSE, false);
        const Vec2 at = mouse->getPosition();
        for (auto [batch, file] : {std::make_pair(_burstBatch, "Minigames/HitMouse/effect_dalaoshu_bao_add.plist"),
                                   std::make_pair(_starBatch, "Minigames/HitMouse/effect_dalaoshu_star.plist")}) {
            ParticleSystem* p = ParticleSystem::create(file);
            p->setAutoRemoveOnFinish(true);
            p->setPosition(at);
            if (batch) batch->addChild(p);
        }
        const int stars = kStars[mouse->getMouse()];
        tools->playEffect(EFFECT_MUSIC_COIN2, false);
        const Vec2 target = MiniGTools::toWorldPoint(_scoreLabel);
        // The score is not raised here; each star carries its own starArrived call, so a mouse of
        // kind 2 brings three of them.
        for (int i = 0; i < stars; ++i) flyStar(at, target, 0, nullptr, [this] { starArrived(); });
    }
}

void MiniHitMouseScene::movementCallback(Armature* armature, MovementEventType type, const std::string&) {
    if (type != MovementEventType::COMPLETE) return;
    // Holds the armature until the function ends, as the two removals may drop its last other
    // references while its own animation is calling.
    RefPtr<Node> keep(armature);
    removeFromPauseList(armature);
    armature->removeFromParentAndCleanup(true);
}

void MiniHitMouseScene::onMouseFinishAction(Mouse* mouse) {
    RefPtr<Node> keep(mouse);
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_ESCAPE, false);
    const int kind = mouse->getMouse();
    // Kind and position are read while the mouse is still in place. The penalty is handed over as
    // a callback and captures the kind by value, so it does not need the mouse.
    flyTimeBadge(mouse->getPosition(), kBadgeFrame[kind], Vec2(1.0f, 0.5f), 0, _timeLabel,
                 [this, kind] { penalty(kind); });
    removeFromPauseList(mouse);
    mouse->removeFromParentAndCleanup(true);
}

void MiniHitMouseScene::penalty(int kind) {
    // Stops at zero: with 7 seconds left, a loss of 10 gives 0, not -3.
    _secondsLeft = std::max(0, _secondsLeft - kSecondsLost[kind]);
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_DECREASETIME, false);
}

void MiniHitMouseScene::restartGame() {
    MiniBaseLayer::restartGame();
    // A restart builds a whole new scene, so mice, timers and counters are not reset one by one.
    Director::getInstance().replaceScene(createScene(), this);
}
