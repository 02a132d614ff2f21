/*
 * Runs a shell game: the boxes show which one holds the cat, swap places, and the player taps the
 * one thought to hide it. startGame counts down and then calls createBoxWave, which lays out a
 * round; after that randomSwapeBox and swapStepDone alternate until the round's swaps are done.
 * _gameStep gates touches: 1 while boxes move or are being revealed, 2 while a pick is accepted.
 * _pauseList holds the round's boxes, and a box's target is the slot it stands in or is moving to.
 * A right pick leads to the next wave, a wrong one to the game over panel.
 */
#include "minigame/MiniFindCatScene.h"

#include <algorithm>

#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniUi.h"

using namespace engine;

// After the running number come boxes, swaps, seconds per swap and stars for a find: round 6 has 3
// boxes, 4 swaps of 0.5 s and pays 2 stars. Box counts must stay within 2 to 4, because
// createBoxWave has slot positions for those alone.
const CatRoundSpec catLevelDatas[_levelDataCounts] = {
    {1, 2, 1, 0.75f, 1},  {2, 2, 2, 0.75f, 1},  {3, 2, 3, 0.75f, 1},  {4, 2, 3, 0.75f, 2},  {5, 2, 4, 0.75f, 2},
    {6, 3, 4, 0.5f, 2},   {7, 3, 4, 0.5f, 3},   {8, 3, 5, 0.5f, 3},   {9, 3, 5, 0.5f, 3},   {10, 3, 5, 0.5f, 3},
    {11, 3, 5, 0.5f, 3},  {12, 3, 5, 0.5f, 3},  {13, 3, 5, 0.5f, 3},  {14, 3, 6, 0.5f, 3},  {15, 3, 6, 0.5f, 3},
    {16, 4, 6, 0.3f, 4},  {17, 4, 6, 0.3f, 4},  {18, 4, 6, 0.3f, 4},  {19, 4, 7, 0.3f, 4},  {20, 4, 7, 0.3f, 4},
    {21, 4, 7, 0.3f, 4},  {22, 4, 7, 0.3f, 4},  {23, 4, 7, 0.3f, 4},  {24, 4, 7, 0.3f, 4},  {25, 4, 7, 0.3f, 4},
    {26, 4, 8, 0.3f, 4},  {27, 4, 8, 0.3f, 4},  {28, 4, 8, 0.3f, 4},  {29, 4, 8, 0.3f, 4},  {30, 4, 8, 0.3f, 5},
};

namespace {
// Draw order by slot. Slots 0 and 1 stand lower on the screen, so their boxes are drawn over those
// in slots 2 and 3.
const int _zOrers[4] = {2, 2, 1, 1};
const int _checkSeq[4] = {0, 1, 2, 3};
const char* const kArmature = "FindCatAni";
}  // namespace

// ---------------------------------------------------------------- Box

Box* Box::create(const std::string& armatureName, int state) {
    auto* b = new Box();
    if (!b->init(armatureName)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    // The state is set after init, so init cannot depend on it; createBoxWave starts the matching
    // animation later through playInitAnimation.
    b->_boxState = state;
    return b;
}

Box::~Box() { AudioEngine::getInstance().stopAllEffects(); }

void Box::playInitAnimation() {
    getAnimation()->stop();
    getAnimation()->playWithIndex(_boxState == BOXSTATE_CAT ? 0 : 1);
}

// Plays an animation by index, at once when delay is zero or less. Otherwise the wait runs as an
// action on the box itself, so a stopAllActions on the box also cancels the pending animation.
void Box::playLater(int movement, float delay) {
    if (delay <= 0) {
        getAnimation()->stop();
        getAnimation()->playWithIndex(movement);
        return;
    }
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, movement] {
        getAnimation()->stop();
        getAnimation()->playWithIndex(movement);
    })));
}

void Box::playOpenAnimation(float delay) { playLater(_boxState == BOXSTATE_CAT ? 4 : 5, delay); }
void Box::playOpenWrongAnimation(float delay) { playLater(6, delay); }

// The box is centred on its position, in the parent's space: at (100, 200) with size 60 x 40 the
// rectangle starts at (70, 180).
Rect Box::collisionRect() const {
    const Vec2 p = getPosition();
    const Size s = getContentSize();
    return Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
}

// ---------------------------------------------------------------- the game

Scene* MiniFindCatScene::createScene() { return sceneWith<MiniFindCatScene>(); }

MiniFindCatScene* MiniFindCatScene::create() { return createAutoreleased<MiniFindCatScene>(); }

MiniFindCatScene::MiniFindCatScene() {
    _gameIndex = 1;
    _gameStep = 0;
    preLoadResource();
}

MiniFindCatScene::~MiniFindCatScene() { MiniGTools::getInstance()->stopAllSound(); }

void MiniFindCatScene::preLoadResource() {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/FindCat/FindCatAni.plist");
    ArmatureDataManager::getInstance().addArmatureFileInfo("Minigames/FindCat/FindCatAni.json");
}

bool MiniFindCatScene::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_Game_FindCat.json");
    const Size win = Director::getInstance().getWinSize();
    _gamePanel = miniui::widget(root, "Panel_Game");
    if (!_gamePanel) {
        log("find the cat: layout Minigames/Mini_Game_FindCat.json has no Panel_Game");
        return false;
    }
    addGameLayout(root, _gamePanel);
    if (ui::Widget* bg = miniui::widget(root, "Image_Bg")) {
        bg->setPosition(Vec2(win.width / 2, win.height / 2));
        const Size s = bg->getContentSize();
        // An image with a zero side is left unscaled, which avoids a division by zero.
        if (s.width > 0 && s.height > 0) bg->setScale(win.width / s.width, win.height / s.height);
    }
    _roundLabel = miniui::widget(root, "Label_Round");
    _scoreLabel = miniui::widget(root, "Label_Coin");
    _container = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
    // The layer's own opacity is 0; if it cascaded, the boxes inside would be invisible too.
    _container->setCascadeOpacityEnabled(false);
    // A layer normally ignores its anchor when placed. Turning that off centres the container, so
    // createBoxWave's scaling shrinks the boxes towards the middle of the screen.
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0.5f, 0.5f));
    _container->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(_container, 10);
    miniui::setNumber(miniui::widget(root, "Label_Target"), 20);

    listenForTouches();
    startGame();
    return true;
}

void MiniFindCatScene::startGame() {
    const Size win = Director::getInstance().getWinSize();
    _countdownStep = 0;
    _round = 1;
    _score = 0;
    // Step 1 keeps touches out during the countdown, since onTouchBegan accepts a pick at step 2
    // only.
    _gameStep = 1;
    refresh();
    // Two empty boxes stand in for the first wave during the countdown, at the spots createBoxWave
    // uses for two boxes. Tag 1000 lets the callback remove them just before the real boxes
    // appear.
    auto* standing = Layer::create();
    const Vec2 spots[2] = {Vec2(0.25f * win.width, 0.4f * win.height), Vec2(0.75f * win.width, 0.4f * win.height)};
    for (const Vec2& p : spots) {
        if (Box* box = Box::create(kArmature, BOXSTATE_EMPTY)) {
            box->setPosition(p);
            standing->addChild(box);
        }
    }
    addChild(standing, 9, 1000);
    runCountdown(EFFECT_MUSIC_CATBG, [this] {
        removeChildByTag(1000, true);
        createBoxWave();
    });
}

void MiniFindCatScene::createBoxWave() {
    const Size win = Director::getInstance().getWinSize();
    for (auto it = _pauseList.rbegin(); it != _pauseList.rend(); ++it)
        if ((*it)->getParent()) (*it)->removeFromParent();
    _pauseList.clear();

    // Rounds beyond the table reuse its last row.
    const CatRoundSpec& row = catLevelDatas[std::min(_round, _levelDataCounts) - 1];
    _boxCount = row.boxes;
    _swapCount = row.swaps;
    _moveTime = row.moveTime;
    // A negative scale means no layout was chosen, and the container then keeps its current scale.
    float scale = -1;
    if (_boxCount == 2) {
        _points[0] = Vec2(0.25f * win.width, 0.4f * win.height);
        _points[1] = Vec2(0.75f * win.width, 0.4f * win.height);
        scale = 1.0f;
    } else if (_boxCount == 3) {
        _points[0] = Vec2(0.25f * win.width, 0.2f * win.height);
        _points[1] = Vec2(0.75f * win.width, 0.2f * win.height);
        _points[2] = Vec2(0.5f * win.width, 0.6f * win.height);
        scale = 0.9f;
    } else if (_boxCount == 4) {
        _points[0] = Vec2(0.2f * win.width, 0.2f * win.height);
        _points[1] = Vec2(0.8f * win.width, 0.2f * win.height);
        _points[2] = Vec2(0.2f * win.width, 0.6f * win.height);
        _points[3] = Vec2(0.8f * win.width, 0.6f * win.height);
        scale = 0.8f;
    }
    // Slots are given in unscaled container space. On a screen 1000 wide with four boxes, slot x
    // 200 appears at 500 + (200 - 500) * 0.8 = 260.
    if (scale > 0 && _container) _container->runAction(ScaleTo::create(0.2f, scale));
    _catPosition = miniui::randomMod(_boxCount);
    for (int i = 0; i < _boxCount; ++i) {
        Box* box = Box::create(kArmature, i == _catPosition ? BOXSTATE_CAT : BOXSTATE_EMPTY);
        if (!box) continue;
        box->setPosition(_points[i]);
        box->setTarget(i);
        _container->addChild(box, _zOrers[i]);
        addToPauseList(box);
    }
    _gameStep = 1;
    _catFound = false;
    _swapsDone = 0;
    for (auto& n : _pauseList) static_cast<Box*>(n.get())->playInitAnimation();
    // The first swap waits 2 s, which leaves time to see the opening animations.
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { randomSwapeBox(); })));
    // From here on _round names the next round, so code about the wave on screen must use _round -
    // 1.
    ++_round;
}

// Finds a box by the slot it occupies, not by its order in the list. The cast relies on _pauseList
// holding nothing but boxes in this game; an empty slot gives null.
Box* MiniFindCatScene::getBoxByIndex(int index) const {
    for (const auto& n : _pauseList) {
        auto* box = static_cast<Box*>(n.get());
        if (box->getTarget() == index) return box;
    }
    return nullptr;
}

void MiniFindCatScene::randomSwapeBox() {
    // With fewer than two boxes the search for a different b below would never end.
    if (_boxCount < 2) {
        swapStepDone();
        return;
    }
    // The first swap always moves the cat. _catPosition is its starting slot and is not updated
    // afterwards, so it is valid for that swap alone.
    const int a = _swapsDone == 0 ? _catPosition : miniui::randomMod(_boxCount);
    int b = miniui::randomMod(_boxCount);
    while (b == a) b = miniui::randomMod(_boxCount);
    Box* boxA = getBoxByIndex(a);
    Box* boxB = getBoxByIndex(b);
    for (Box* box : {boxA, boxB}) {
        if (box && box->getNumberOfRunningActions() > 0) {
            // The swap timer and the box's MoveTo are separate actions, so a move may still be
            // running when the next swap begins. The box is snapped to its slot before the targets
            // change, while getTarget still names where it was heading.
            box->stopAllActions();
            box->setPosition(_points[box->getTarget()]);
            box->setLocalZOrder(_zOrers[box->getTarget()]);
        }
    }
    if (!boxA || !boxB) {
        swapStepDone();
        return;
    }
    ++_swapsDone;
    // Targets change when the move starts, so lookups already see the new arrangement while the
    // boxes are still travelling.
    boxA->setTarget(b);
    boxB->setTarget(a);
    boxA->setLocalZOrder(_zOrers[b]);
    boxB->setLocalZOrder(_zOrers[a]);
    boxA->runAction(MoveTo::create(_moveTime, _points[b]));
    boxB->runAction(MoveTo::create(_moveTime, _points[a]));
    runAction(Sequence::create(DelayTime::create(_moveTime), CallFunc::create([this] { swapStepDone(); })));
}

void MiniFindCatScene::swapStepDone() {
    // A round with 3 swaps comes back here with _swapsDone at 1, 2 and 3, and the third call opens
    // the pick. The _boxCount test keeps this method and randomSwapeBox from calling each other
    // forever.
    if (_swapsDone < _swapCount && _boxCount >= 2) {
        randomSwapeBox();
        return;
    }
    _gameStep = 2;
    for (auto& n : _pauseList)
        n->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
}

bool MiniFindCatScene::onTouchBegan(Touch* touch, Event*) {
    if (_gameStep != 2) return false;
    // The boxes are drawn in the scaled container: the touch is tested in the container's space.
    const Vec2 at = _container ? _container->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    Box* picked = nullptr;
    for (int position : _checkSeq) {
        Box* box = getBoxByIndex(position);
        if (box && box->collisionRect().containsPoint(at)) {
            picked = box;
            break;
        }
    }
    // A tap beside the boxes leaves the step at 2, so the player can try again.
    if (!picked) return true;
    MiniGTools* tools = MiniGTools::getInstance();
    // Closes the gate at once, so a second tap cannot pick another box during the reveal.
    _gameStep = 1;
    picked->setSelected(true);
    if (picked->getState() == BOXSTATE_EMPTY) {
        picked->playOpenWrongAnimation(0);
        tools->playEffect(EFFECT_MUSIC_JUNK, false);
        for (auto& n : _pauseList) {
            auto* box = static_cast<Box*>(n.get());
            // After a wrong pick the other boxes open half a second later and show where the cat
            // was.
            if (!box->getSelected()) box->playOpenAnimation(0.5f);
        }
    } else {
        picked->playOpenAnimation(0);
        _catFound = true;
        tools->playEffect(EFFECT_MUSIC_CATMIAOMIAO, false);
        // _round was already advanced by createBoxWave: in the first wave it is 2, which gives row
        // 0 here.
        const int stars = catLevelDatas[std::min(_round - 1, _levelDataCounts) - 1].stars;
        // The box's position is in the scaled container's space, so it goes through world space to
        // the scene, where the stars fly.
        const Vec2 from = convertToNodeSpace(_container->convertToWorldSpace(picked->getPosition()));
        const Vec2 target = MiniGTools::toWorldPoint(_scoreLabel);
        for (int i = 0; i < stars; ++i)
            flyStar(
                from, target, 0.5f, [] { MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN2, false); },
                [this] { starArrived(); });
    }
    const bool found = _catFound;
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this, found] {
        if (found) createBoxWave();
        else showGameOverPanel();
    })));
    return true;
}

void MiniFindCatScene::refresh() {
    miniui::setNumber(_roundLabel, _round);
    miniui::setNumber(_scoreLabel, _score);
}

// Restarting replaces the scene with a new one, so no state of this game has to be reset here.
void MiniFindCatScene::restartGame() {
    MiniBaseLayer::restartGame();
    Director::getInstance().replaceScene(createScene(), this);
}
