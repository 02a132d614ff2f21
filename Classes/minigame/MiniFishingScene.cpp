/*
 * Runs a timed fishing game: a rope swings from the boat, a tap casts the hook along it, and a
 * caught fish pays stars or changes the remaining seconds. Waves of fish swim across on a timer,
 * while tick follows the hook, detects catches and clears away fish that have left. _gameStep is 0
 * before play, 1 while the rope swings and a cast is allowed, and 2 from the cast until castEnd or
 * reelEnd. At most one fish is held in _hookedFish; catching it replaces the running hook action
 * with a reel, and reelEnd gives the reward.
 */
#include "minigame/MiniFishingScene.h"

#include <algorithm>
#include <cmath>

#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniUi.h"

using namespace engine;

// A fish's id is its row index here, and fishKindForDraw uses the same order for its chances. The
// last row crosses the screen in 4.5 s, pays 7 stars and takes twice the normal time to reel in.
// Penalty and bonus values must be 5 or 10, since reelEnd has badges for these two amounts.
const FishKindSpec fishLevelDatas[_fishDataCounts] = {
    {0, "fishing_ani_fiah_01.png", 12.0f, FISH_KIND_STARS, 2, 0.1f, 0.3f, 90, 1.0f},
    {1, "fishing_ani_fiah_02.png", 15.0f, FISH_KIND_STARS, 1, 0.1f, 0.3f, 90, 1.0f},
    {2, "fishing_ani_fiah_03.png", 9.0f, FISH_KIND_STARS, 2, 0.4f, 0.9f, 0, 1.0f},
    {3, "fishing_ani_fiah_04.png", 12.0f, FISH_KIND_PENALTY, 5, 0.1f, 0.2f, 90, 1.0f},
    {4, "fishing_ani_fiah_05.png", 7.5f, FISH_KIND_PENALTY, 10, 0.1f, 0.2f, 90, 1.0f},
    {5, "fishing_ani_fiah_06.png", 10.5f, FISH_KIND_BONUS, 5, 0.1f, 0.2f, 90, 1.0f},
    {6, "fishing_ani_fiah_07.png", 7.5f, FISH_KIND_BONUS, 10, 0.1f, 0.2f, 90, 1.0f},
    {7, "fishing_ani_fiah_08.png", 6.0f, FISH_KIND_STARS, 3, 0.4f, 0.9f, 0, 1.0f},
    {8, "fishing_ani_fiah_09.png", 4.5f, FISH_KIND_STARS, 7, 0.1f, 0.4f, 90, 2.0f},
};

int fishKindForDraw(int r) {
    // Running upper bounds, so a kind's chance is the gap to the bound before it: 10, 20, 10, 10,
    // 5, 15, 10, 15 and 5 percent. A draw of 52 passes 50 but is below 55 and gives kind 4. Draws
    // of 100 or more fall to the last kind.
    static const int kUpper[_fishDataCounts] = {10, 30, 40, 50, 55, 70, 80, 95, 100};
    for (int i = 0; i < _fishDataCounts; ++i)
        if (r < kUpper[i]) return i;
    return _fishDataCounts - 1;
}

// ---------------------------------------------------------------- Fish

Fish* Fish::create(const std::string& frameName, int fishId) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrame(frameName);
    if (!frame) {
        log("fishing: no sprite frame %s", frameName.c_str());
        return nullptr;
    }
    auto* f = new Fish();
    f->initWithSpriteFrame(frame);
    f->autorelease();
    f->_fishId = fishId;
    // An id outside the table gives a fish without a value label. Such a fish must not reach tick
    // or reelEnd, which index the table by id without a check.
    if (fishId >= 0 && fishId < _fishDataCounts) {
        const FishKindSpec& row = fishLevelDatas[fishId];
        // Builds the text from kind and value: id 3 reads "-5", id 6 reads "+10" and id 8 reads
        // just "7".
        const char* sign = row.kind == FISH_KIND_PENALTY ? "-" : row.kind == FISH_KIND_BONUS ? "+" : "";
        auto* value = ui::Text::create(sign + std::to_string(row.value), "fonts/ARLRDBD.TTF", 26);
        value->setName("Txt_Value");
        value->setTextColor(Color4B(60, 40, 20, 255));
        value->enableOutline(Color4B(255, 255, 255, 255), 2);
        const Size& size = f->getContentSize();
        value->setPosition(Vec2(size.width / 2, size.height / 2));
        f->addChild(value, 1);
        f->_valueLabel = value;
    }
    return f;
}

void Fish::setMirrored(bool mirrored) {
    setScaleX(mirrored ? -1.0f : 1.0f);
    // The label is a child and flips with the fish; a second flip of its own cancels that, as -1 *
    // -1 = 1.
    if (_valueLabel) _valueLabel->setScaleX(mirrored ? -1.0f : 1.0f);
}

// ---------------------------------------------------------------- the game

Scene* MiniFishingScene::createScene() { return sceneWith<MiniFishingScene>(); }

MiniFishingScene* MiniFishingScene::create() { return createAutoreleased<MiniFishingScene>(); }

MiniFishingScene::MiniFishingScene() {
    _gameIndex = 2;
    _gameStep = 0;
    preLoadResource();
}

MiniFishingScene::~MiniFishingScene() { MiniGTools::getInstance()->stopAllSound(); }

void MiniFishingScene::preLoadResource() {
    // The sheet must be loaded first, because addAnimation looks its frames up in the cache.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/Fishing/Fishing.plist");
    MiniGTools::getInstance()->addAnimation("fish_ani_zengyi_", "ANI_ZENGYI", 99);
    MiniGTools::getInstance()->addAnimation("fish_ani_jianyi_", "ANI_JIANYI", 99);
}

bool MiniFishingScene::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_Game_Fishing.json");
    const Size win = Director::getInstance().getWinSize();
    ui::Widget* sea = miniui::widget(root, "Image_Sea");
    if (!sea) {
        log("fishing: layout Minigames/Mini_Game_Fishing.json has no Image_Sea");
        return false;
    }
    addGameLayout(root, root);
    if (sea->getContentSize().width > 0) sea->setScaleX(win.width / sea->getContentSize().width);
    const float seaHeight = sea->getContentSize().height;
    if (ui::Widget* sky = miniui::widget(root, "Image_Sky")) {
        const Size s = sky->getContentSize();
        // The sky fills the height above the sea plus 40 units of overlap: a 1136 high screen with
        // an 800 high sea gives 376.
        if (s.width > 0 && s.height > 0) sky->setScale(win.width / s.width, (win.height - seaHeight + 40) / s.height);
        sky->setPositionY(win.height);
    }
    _boat = Sprite::createWithSpriteFrameName("fishing_ani_chuang.png");
    // With the anchor in the lower left corner, the rope and landing points below are plain
    // offsets from that corner of the boat.
    _boat->setAnchorPoint(Vec2::ZERO);
    _boat->setPosition(Vec2(0.5f * win.width, 670));
    root->addChild(_boat, 2);

    _timeLabel = miniui::widget(root, "Label_Time");
    _scoreLabel = miniui::widget(root, "Label_Coin");
    miniui::setNumber(miniui::widget(root, "Label_Target"), 35);

    listenForTouches();

    ParticleSystem* bubbles = ParticleSystem::create("Minigames/Fishing/effect_diaoyu_paopao.plist");
    // A particle batch draws with a single texture, so it is created from the one the bubbles use.
    auto* batch = ParticleBatchNode::createWithTexture(bubbles->getTexture(), 500);
    root->addChild(batch, 10);
    bubbles->setPosition(Vec2(0.5f * win.width, 0));
    batch->addChild(bubbles);

    _rope = Scale9Sprite::create("Minigames/Fishing/fishrope.png", Rect::ZERO, Rect(1, 0, 6, 2));
    _rope->setContentSize(Size(100, 2));
    // Anchored at its left end, the rope turns about the rod's point and grows away from it when
    // its width changes.
    _rope->setAnchorPoint(Vec2(0, 0.5f));
    if (_rope->getTexture()) _rope->getTexture()->setAliasTexParameters();
    addChild(_rope, 10);
    _ropePoint = _boat->getPosition() + Vec2(5, 165);
    _boatPoint = _boat->getPosition() + Vec2(188, 88);
    _rope->setPosition(_ropePoint);
    _rope->setColor(Color3B(0, 0, 0));
    // Rotation is clockwise, so 90 degrees points the rope straight down.
    _rope->setRotation(90);
    startSwing();

    _hook = Sprite::createWithSpriteFrameName("fishing_ani_hook.png");
    _hook->setAnchorPoint(Vec2(0.5f, 1.0f));
    // Cancels the rope's 90 degrees, so the hook hangs upright at the middle of the swing.
    _hook->setRotation(-90);
    _hook->setPosition(Vec2(_rope->getContentSize().width, _rope->getContentSize().height * 0.5f));
    _rope->addChild(_hook);

    // Updates start only now because tick uses both the rope and the hook.
    scheduleUpdate();
    startGame();
    return true;
}

void MiniFishingScene::startSwing() {
    _rope->stopAllActions();
    // Swings between 135 and 45 degrees. The first leg from 90 covers half the usual angle in the
    // same 2.5 s, so it is slower.
    _rope->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(2.5f, 135), RotateTo::create(2.5f, 45))));
}

void MiniFishingScene::startGame() {
    _secondsLeft = 120;
    _score = 0;
    _gameStep = 0;
    _countdownStep = 0;
    _waveCounter = 0;
    refresh();
    runCountdown(EFFECT_MUSIC_FISHBG, [this] {
        // Play opens only from step 0, so the end of the countdown cannot overwrite a step set in
        // the meantime.
        if (_gameStep == 0) _gameStep = 1;
    });
    // Dropping both timers first keeps a repeated start from running them twice.
    unschedule("wave");
    unschedule("clock");
    schedule([this](float dt) { createWaveFish(dt); }, 2.0f, "wave");
    schedule([this](float dt) { cunDownTick(dt); }, 1.0f, "clock");
}

// The two keys must match those scheduled in startGame.
void MiniFishingScene::cunDownTick(float) { clockTick(_secondsLeft, "wave", "clock"); }

void MiniFishingScene::refresh() {
    miniui::setText(_timeLabel, MiniGTools::intToTime(_secondsLeft));
    miniui::setNumber(_scoreLabel, _score);
}

void MiniFishingScene::createWaveFish(float) {
    const Size win = Director::getInstance().getWinSize();
    int count = 1;
    // Waves 3, 6, 9 and so on bring two or three fish, the others one.
    if (_waveCounter >= 1 && _waveCounter % 3 == 0) count = (randomInt() & 1) + 2;
    for (int i = 0; i < count; ++i) {
        const int id = fishKindForDraw(miniui::randomMod(100));
        const FishKindSpec& row = fishLevelDatas[id];
        Fish* fish = Fish::create(row.frame, id);
        if (!fish) continue;
        addChild(fish, 5);
        const Size fs = fish->getContentSize();
        const char* anim = row.kind == FISH_KIND_PENALTY ? "ANI_JIANYI" : row.kind == FISH_KIND_BONUS ? "ANI_ZENGYI" : nullptr;
        if (anim) {
            if (Animation* animation = AnimationCache::getInstance().getAnimation(anim)) {
                auto* sparkle = Sprite::create();
                sparkle->setName("Fish_Ani");
                sparkle->setPosition(row.kind == FISH_KIND_PENALTY ? Vec2(0.7f * fs.width, 0.44f * fs.height)
                                                                    : Vec2(0.5f * fs.width, 0.5f * fs.height));
                fish->addChild(sparkle);
                sparkle->runAction(RepeatForever::create(Animate::create(animation)));
            }
        }
        const float h = fs.height;
        // A frame too tall for the band still gets a band of one unit.
        const int span = boundedInt(680.0 - h - 50 - 100, 1);
        float y = 0.5f * h + miniui::randomMod(span) + 100;
        // Redraws the height while the fish would overlap the previous one vertically; two fish
        // 100 high need centres at least 100 apart. The limit of 64 tries ends the search when the
        // band has no free height, and the overlap is then accepted.
        for (int tries = 0; tries < 64 && std::fabs(y - _lastFishY) < _lastFishHalfHeight + 0.5f * h; ++tries)
            y = 0.5f * h + miniui::randomMod(span) + 100;
        _lastFishY = y;
        _lastFishHalfHeight = 0.5f * h;
        Vec2 delta;
        if (miniui::randomMod(10) < 5) {
            fish->setDirection(FISH_DIRECTION_LEFT);
            // The fish starts just outside one edge and travels the screen width plus its own, so
            // it is fully out of view at the end.
            fish->setPosition(Vec2(win.width + fs.width / 2, y));
            delta = Vec2(-(win.width + fs.width), 0);
        } else {
            fish->setDirection(FISH_DIRECTION_RIGHT);
            fish->setMirrored(true);
            fish->setPosition(Vec2(-fs.width / 2, y));
            delta = Vec2(win.width + fs.width, 0);
        }
        // The first fish starts at once, later ones in the same wave after 0.1 to 0.39 s.
        const float delay = i == 0 ? 0.0f : miniui::randomMod(30) / 100.0f + 0.1f;
        fish->runAction(Sequence::create(DelayTime::create(delay), MoveBy::create(row.swimTime, delta),
                                         CallFuncN::create([this](Node* n) { onFishFinishAction(static_cast<Fish*>(n)); })));
        addToPauseList(fish);
    }
    ++_waveCounter;
}

// Marks the fish instead of removing it, as this runs inside the fish's own action; the sweep at
// the end of tick takes it out of _pauseList.
void MiniFishingScene::onFishFinishAction(Fish* fish) {
    fish->setIsFinishMove(true);
    fish->setVisible(false);
}

bool MiniFishingScene::onTouchBegan(Touch*, Event*) {
    if (_gameStep != 1) return false;
    // Pausing the rope freezes its angle for the whole cast. The hook's actions are its own and
    // keep running.
    _rope->pause();
    _gameStep = 2;
    const float ropeH = _rope->getContentSize().height;
    // The hook slides along the rope's local x axis from 100 to 800 and back, 3 s each way.
    // castEnd runs only if nothing interrupts this; a catch or a screen edge replaces it with a
    // reel.
    auto* cast = Sequence::create(MoveTo::create(3.0f, Vec2(800, ropeH * 0.5f)), MoveTo::create(3.0f, Vec2(100, ropeH * 0.5f)),
                                  CallFunc::create([this] { castEnd(); }));
    cast->setTag(CAST_TAG);
    _hook->runAction(cast);
    return true;
}

void MiniFishingScene::castEnd() {
    _rope->resume();
    // Once the game is over its step stays "over", so no later cast or star counts.
    if (_gameStep != GAME_STEP_OVER) _gameStep = 1;
}

// The distance is the rope length plus half the hook's height, and the factor turns degrees into
// radians. Sine is subtracted because rotation is clockwise while y points up: at 90 degrees, with
// length 100 and a hook 40 high, the tip lies 120 below the rope point.
Vec2 MiniFishingScene::hookTip() const {
    const float d = _rope->getContentSize().width + _hook->getContentSize().height / 2;
    const float a = _rope->getRotation() * 0.017453292f;
    return Vec2(_ropePoint.x + d * std::cos(a), _ropePoint.y - d * std::sin(a));
}

void MiniFishingScene::startRopeSound() {
    // The old loop is stopped before its id is overwritten, since that id is the only handle to
    // it. An id of -1 means none is held.
    stopRopeSound();
    _ropeSoundId = (int)MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_ROPE, true);
}

void MiniFishingScene::stopRopeSound() {
    if (_ropeSoundId != -1) MiniGTools::getInstance()->stopEffect(_ropeSoundId);
    _ropeSoundId = -1;
}

// Brings the hook back to its rest length and then calls reelEnd. fish is null when the hook
// returns empty. A running cast must be stopped first, or two actions would move the hook.
void MiniFishingScene::reelIn(float seconds, Fish* fish) {
    _hookedFish = fish;
    const float ropeH = _rope->getContentSize().height;
    auto* reel = Sequence::create(MoveTo::create(std::max(0.0f, seconds), Vec2(100, ropeH * 0.5f)),
                                  CallFunc::create([this] { reelEnd(); }));
    reel->setTag(REEL_TAG);
    _hook->runAction(reel);
    startRopeSound();
}


void MiniFishingScene::tick(float) {
    const Size win = Director::getInstance().getWinSize();
    Size ropeSize = _rope->getContentSize();
    // The rope's length follows the hook, and this must come before hookTip, which reads that
    // length.
    ropeSize.width = _hook->getPositionX();
    _rope->setContentSize(ropeSize);
    if (_gameStep == 2) {
        const float L = ropeSize.width;
        const Vec2 tip = hookTip();
        if (Action* cast = _hook->getActionByTag(CAST_TAG)) {
            // A tip at a side edge ends the cast early. Stopping the action also removes its tag,
            // so this branch starts one reel per cast.
            if (!cast->isDone() && (tip.x <= 0 || tip.x >= win.width)) {
                _hook->stopAction(cast);
                // An empty hook returns at 700 units in 5 s: from length 450 it needs 2.5 s.
                reelIn((L - 100) / 700 * 5.0f, nullptr);
            }
        }
        const float hookSide = _hook->getContentSize().height;
        const Rect hookBox(tip.x - hookSide / 2, tip.y - hookSide / 2, hookSide, hookSide);
        // An empty hook can still catch a fish while it is being reeled in. Once _hookedFish is
        // set the loop ends, so a cast brings up one fish at most.
        for (size_t i = _pauseList.size(); i-- > 0 && !_hookedFish;) {
            auto* fish = dynamic_cast<Fish*>(_pauseList[i].get());
            if (!fish) continue;
            const float side = fish->getContentSize().height;
            const Vec2 p = fish->getPosition();
            const Rect fishBox(p.x - side / 2, p.y - side / 2, side, side);
            // Both boxes are squares with the height of their image as side, and touching edges
            // count. A hook of 40 and a fish of 100 meet when their centres are at most 70 apart
            // on both axes.
            const bool touching = hookBox.getMinX() <= fishBox.getMaxX() && fishBox.getMinX() <= hookBox.getMaxX() &&
                                  hookBox.getMinY() <= fishBox.getMaxY() && fishBox.getMinY() <= hookBox.getMaxY();
            if (!touching) continue;
            // Holds the fish while it changes parent and leaves the list.
            RefPtr<Fish> keep(fish);
            const FishKindSpec& row = fishLevelDatas[fish->getFishID()];
            // The cleanup also ends the swim action, so the caught fish is not marked as finished
            // later.
            fish->removeFromParentAndCleanup(true);
            fish->setAnchorPoint(Vec2(row.anchorX, row.anchorY));
            fish->setPosition(Vec2(0, _hook->getContentSize().height * 0.5f));
            fish->setMirrored(false);
            fish->setRotation(row.rotation);
            fish->removeChildByName("Fish_Ani");
            _hook->addChild(fish);
            _pauseList.erase(_pauseList.begin() + (long)i);
            // Ends the cast, or an empty reel already under way, before the new reel starts.
            _hook->stopAllActions();
            reelIn(row.reelFactor * 5.0f * (L - 100) / 700, fish);
        }
    }
    // Runs at every step of the game. Going backwards, an erase does not shift the entries still
    // to be visited.
    for (size_t i = _pauseList.size(); i-- > 0;) {
        auto* fish = dynamic_cast<Fish*>(_pauseList[i].get());
        if (!fish || !fish->getIsFinishMove()) continue;
        RefPtr<Node> keep(fish);
        _pauseList.erase(_pauseList.begin() + (long)i);
        fish->removeFromParentAndCleanup(true);
    }
}

void MiniFishingScene::reelEnd() {
    // The member is cleared first, so the next cast starts with a free hook; the local reference
    // keeps the fish alive while it moves to the scene.
    RefPtr<Fish> fish = _hookedFish;
    _hookedFish = nullptr;
    if (fish && fish->getParent() == _hook) {
        MiniGTools* tools = MiniGTools::getInstance();
        // The position is taken before the fish leaves the hook, while the hook can still convert
        // it to the scene's space.
        const Vec2 at = convertToNodeSpace(_hook->convertToWorldSpace(fish->getPosition()));
        fish->removeFromParentAndCleanup(true);
        fish->setPosition(at);
        addChild(fish.get(), 5);
        const FishKindSpec& row = fishLevelDatas[fish->getFishID()];
        if (row.kind == FISH_KIND_STARS) {
            tools->playEffect(EFFECT_MUSIC_COIN2, false);
            const Vec2 target = MiniGTools::toWorldPoint(_scoreLabel);
            for (int i = 0; i < row.value; ++i) flyStar(at, target, 0.2f, nullptr, [this] { onAddCoinCallback(); });
        } else if (row.kind == FISH_KIND_PENALTY) {
            const Size win = Director::getInstance().getWinSize();
            auto* flash = Sprite::createWithSpriteFrameName("fish_attack_effect.png");
            flash->setPosition(Vec2(win.width / 2, win.height / 2));
            const Size fs = flash->getContentSize();
            if (fs.width > 0 && fs.height > 0) flash->setScale(win.width / fs.width, win.height / fs.height);
            addChild(flash, 10);
            // Three rounds of fading out and in take 0.6 s, then the flash removes itself.
            flash->runAction(Sequence::create(
                Repeat::create(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f)), 3), RemoveSelf::create()));
            tools->playEffect(EFFECT_MUSIC_DAMAGE, false);
            const int value = row.value;
            // The seconds change when the badge arrives at the time label, not at the catch.
            timeBadge(at, value == 5 ? "fish_sub_5s.png" : "fish_sub_10s.png", [this, value] { onSubTimeCallback(value); });
        } else {
            const int value = row.value;
            timeBadge(at, value == 5 ? "fish_add_5s.png" : "fish_add_10s.png", [this, value] { onAddTimeCallback(value); });
        }
        // The fish leaps to the boat while shrinking to nothing, and is removed a second later.
        fish->runAction(Sequence::create(
            Spawn::create(JumpTo::create(1.0f, _boatPoint, 200, 1), ScaleTo::create(1.0f, 0.0f)),
            CallFuncN::create([this](Node* n) { removeFish(static_cast<Fish*>(n)); })));
    }
    _rope->resume();
    if (_gameStep != GAME_STEP_OVER) _gameStep = 1;
    stopRopeSound();
}

void MiniFishingScene::removeFish(Fish* fish) {
    RefPtr<Node> keep(fish);
    removeFromPauseList(fish);
    fish->removeFromParentAndCleanup(true);
}

void MiniFishingScene::timeBadge(const Vec2& at, const std::string& frame, std::function<void()> arrival) {
    flyTimeBadge(at, frame, Vec2(0.5f, 0.5f), 0.2f, _timeLabel, std::move(arrival));
}

void MiniFishingScene::onAddCoinCallback() { starArrived(); }

void MiniFishingScene::onAddTimeCallback(int seconds) {
    // A badge may still be in flight when the game ends, and its seconds then no longer count.
    if (_gameStep == GAME_STEP_OVER) return;
    // The clock cannot exceed its starting value: 117 plus 10 gives 120.
    _secondsLeft = std::min(120, _secondsLeft + seconds);
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_INCREASETIME, false);
}

void MiniFishingScene::onSubTimeCallback(int seconds) {
    if (_gameStep == GAME_STEP_OVER) return;
    // The clock stops at zero: 3 minus 5 gives 0.
    _secondsLeft = std::max(0, _secondsLeft - seconds);
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_DECREASETIME, false);
}

void MiniFishingScene::pauseMiniGame() {
    MiniBaseLayer::pauseMiniGame();
    _rope->pause();
    _hook->pause();
}

void MiniFishingScene::resumeMiniGame() {
    MiniBaseLayer::resumeMiniGame();
    // The rope stays stopped while a cast is out; the idle hook resumes too, for the next cast.
    if (_hook->getNumberOfRunningActions() == 0) _rope->resume();
    _hook->resume();
}

void MiniFishingScene::restartGame() {
    MiniBaseLayer::restartGame();
    Director::getInstance().replaceScene(createScene(), this);
}
