/*
 * Points the player at things by moving three prebuilt hint nodes over the window. createUI builds
 * them once, hidden, from animations 1, 2 and 4; the show methods then position and reveal a node,
 * and the hide methods conceal it again. The click and track hands share _isShowing, which the
 * indicator's own show and hide leave untouched. init must have succeeded before a show or hide
 * method is called, as they use the nodes unchecked.
 */
#include "GUI/UIGuideForm.h"

#include "Entity/AniList.h"

using namespace engine;

UIGuideForm::UIGuideForm() : Form(WINDOW_ID_GUIDE) {
    _isBackKeyEnabled = false;
    _isShowing = false;
}

UIGuideForm::~UIGuideForm() {
    if (_touchListener) {
        EventDispatcher::getInstance().removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool UIGuideForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

Node* UIGuideForm::makeHint(int aniId) {
    AniList* table = AniList::getInstance();
    Node* n = table->getAnimationByID(aniId);
    if (n) {
        if (Timeline* tl = table->getActionTimeByID(aniId, true, true)) n->runAction(tl);
    } else {
        // Without its animation the hint is an empty node that shows nothing.
        log("guide: animation %d is missing", aniId);
        n = Node::create();
    }
    addChild(n);
    n->setVisible(false);
    return n;
}

void UIGuideForm::createUI() {
    _rootNode = LayoutReader::createNode("ui/UI_Guide.csb");
    addChild(_rootNode);
    _touchListener = EventListenerTouchOneByOne::create();
    // Keeps a reference of our own, released in the destructor, so the pointer stays usable after
    // onExit has unregistered the listener.
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    EventDispatcher::getInstance().addEventListenerWithFixedPriority(_touchListener, -2);
    _trackHand = makeHint(1);
    _clickHand = makeHint(2);
    _indicator = makeHint(4);
}

void UIGuideForm::onExit() {
    Form::onExit();
    if (_touchListener) EventDispatcher::getInstance().removeEventListener(_touchListener);
}

void UIGuideForm::showClick(const Vec2& p) {
    _clickHand->setPosition(p);
    _clickHand->setVisible(true);
    _isShowing = true;
}

void UIGuideForm::showIndicator(const Vec2& p) {
    _indicator->setPosition(p);
    _indicator->setVisible(true);
}

void UIGuideForm::showSlideGuide(const Vec2& a, const Vec2& b) {
    _trackHand->setPosition(a);
    _trackHand->setVisible(true);
    startTrack({a, b});
}

// Loops a path: jump to the first point, move along the rest at 400 units per second, then rest
// one second. From (0,0) to (300,400) is 500 units, hence 1.25 s.
void UIGuideForm::startTrack(std::vector<Vec2> points) {
    _trackHand->stopAllActions();
    std::vector<FiniteTimeAction*> steps;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            steps.push_back(Place::create(points[0]));
        else
            steps.push_back(MoveTo::create(points[i].distance(points[i - 1]) / 400.0f, points[i]));
    }
    steps.push_back(DelayTime::create(1.0f));
    _trackHand->stopActionByTag(kMoveTag);
    auto* a = RepeatForever::create(Sequence::create(steps));
    a->setTag(kMoveTag);
    _trackHand->runAction(a);
    _isShowing = true;
}

// Swings 200 units around p at half a second each way; a p.x of 300 gives 200 to 400. The action
// tagged kMoveTag is stopped first so that two moves do not fight over the hand's position.
void UIGuideForm::showSwipeGuide(const Vec2& p) {
    const Vec2 left(p.x - 100, p.y), right(p.x + 100, p.y);
    _trackHand->setPosition(left);
    _trackHand->setVisible(true);
    auto* a = RepeatForever::create(Sequence::create(MoveTo::create(0.5f, right), MoveTo::create(0.5f, left)));
    a->setTag(kMoveTag);
    _trackHand->stopActionByTag(kMoveTag);
    _trackHand->runAction(a);
    _isShowing = true;
}

void UIGuideForm::hideClick() {
    _isShowing = false;
    _clickHand->setVisible(false);
}

void UIGuideForm::hideIndicator() { _indicator->setVisible(false); }

void UIGuideForm::hideTrack() {
    _isShowing = false;
    _trackHand->stopActionByTag(kMoveTag);
    _trackHand->stopAllActions();
    _trackHand->setVisible(false);
}

void UIGuideForm::hideGuide() {
    _isShowing = false;
    _trackHand->setVisible(false);
}

void UIGuideForm::autoHideGuide() {
    _isShowing = false;
    _clickHand->setVisible(false);
    _indicator->setVisible(false);
    hideTrack();
}
