/*
 * Guards an action behind a small sum that is answered by dragging a number tile onto a slot. The
 * numbers live in the tags of the tiles and of the slot, and the texts only mirror them. A drag
 * that brings a tile over the slot copies its number there and checks it: a right answer runs the
 * callback a second later and closes the window, a wrong one shows a cross and then brings another
 * question. _isSolved, _isShowingCross and _isClosing block input during these waits, and the
 * delayed steps check _isClosing before they act.
 */
#include "GUI/reward/PayCheckForm.h"

#include <algorithm>
#include <cstdio>

#include "Entity/MessageList.h"
#include "GUI/GameScene.h"
#include "framework/KivUtils.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
// Must not exceed the number of distinct values that random(0, 10) can give, or the search for
// unused numbers in randomAnswer would not end.
constexpr int kTileCount = 5;
// How long a wrong answer's cross stands beside the question it answers; then the next question
// comes with an empty box, as the dropped tile can be dragged again.
constexpr float kCrossSeconds = 0.5f;
const char* const kFont = "ttf/ERASBD.TTF";

std::string numberText(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

// Converts two opposite corners and sorts them, so a mirrored node still gives a positive width
// and height. For a rotated node this is only the box spanned by those two corners.
Rect worldRectOf(const Node* node) {
    const Size s = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = node->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}
}  // namespace

// The gate comes back autoreleased and not yet on screen, so show() has to follow before the pool
// is drained, unless the caller retains it.
PayCheckForm* PayCheckForm::create(PassedCallback passed) {
    auto* f = new PayCheckForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->_passedCallback = std::move(passed);
    f->createUI();
    f->autorelease();
    return f;
}

PayCheckForm::PayCheckForm() : Form(WINDOW_ID_PAY_CHECK) {}

PayCheckForm::~PayCheckForm() { _passedCallback = nullptr; }

void PayCheckForm::show() { GameScene::addPopUpWindow(this); }

void PayCheckForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_PayCheck.csb");
    addChild(_root);
    const Size win = Director::getInstance().getWinSize();
    GTools* tools = GTools::getInstance();
    ui::Widget* content = findWidget(_root, "Panel_Content");
    if (content) tools->autoLayoutNode(content, {6});  // centre x
    if (ui::Widget* bg = findWidget(_root, "Img_Bg")) {
        // Each axis is stretched on its own to fill the window: a picture 800 wide in a window of
        // 1200 gets a scaleX of 1.5. The size check avoids a division by zero.
        const Size s = bg->getContentSize();
        if (s.width > 0 && s.height > 0) {
            bg->setScaleX(win.width / s.width);
            bg->setScaleY(win.height / s.height);
        }
    }
    _num1 = findWidgetAs<ui::Text>(_root, "Txt_Num1");
    _num2 = findWidgetAs<ui::Text>(_root, "Txt_Num2");
    _slot = findWidgetAs<ui::Text>(_root, "Txt_Num3");
    _sign = findWidgetAs<ui::Text>(_root, "Txt_Tag1");
    _flag = findWidgetAs<ui::ImageView>(_root, "Img_Flag");
    _slotPanel = findWidget(_root, "Panel_Num");
    if (_slot) {
        // The tag carries the dropped number. As 0 can also be a real answer, the slot's
        // visibility, not its tag, tells whether something has been dropped.
        _slot->setTagNumber(0);
        _slot->setVisible(false);
    }
    if (_flag) {
        _flag->ignoreContentAdaptWithSize(true);
        _flag->setOpacity(180);
        _flag->setVisible(false);
    }
    const MessageList* messages = MessageList::getInstance();
    const std::pair<const char*, int> texts[] = {{"Txt_Title", 19}, {"Txt_Tip", 20}};
    for (const auto& [name, id] : texts) {
        auto* t = findWidgetAs<ui::Text>(content ? static_cast<Node*>(content) : _root, name);
        if (!t) continue;
        const Message* m = messages->getMessageByID(id);
        t->setString(m ? m->MessageName : "");
        t->setFontName(kFont);
    }
    _tileList = findWidgetAs<ui::ListView>(_root, "ListView_A");
    if (_tileList) {
        for (ui::Widget* tile : _tileList->getItems()) {
            // The resting place has to be recorded here, before the first drag moves the tile.
            tile->setTagData(kiv::KivUtils::pointToString(tile->getPosition()));
            tile->setTouchEnabled(true);
            tile->setLocalZOrder(0);
            tile->addTouchEventListener([this, tile](Ref*, TouchType t) { onTileTouch(tile, t); });
            _tiles.push_back(tile);
        }
    }
    if (_tiles.size() != kTileCount) log("PayCheckForm: %d answer tiles instead of %d", (int)_tiles.size(), kTileCount);
    // The close button rides on the card's corner, away from the corner button of the photo window
    // under the gate, so that a second tap there does not close that window too.
    if (ui::Widget* close = findWidget(_root, "Btn_Close")) {
        close->addTouchEventListener([this, close](Ref*, TouchType t) {
            if (t != TouchType::ENDED) return;
            delayEnableWidget(close, 0.5f);
            closeForm(nullptr);
        });
    }
    randomNums();
}

// The question comes first, since randomAnswer builds the tile numbers around _answer.
void PayCheckForm::randomNums() {
    drawQuestion();
    showQuestion();
    clearSlot();
    randomAnswer();
}

void PayCheckForm::clearSlot() {
    // The slot shows only what the child drops on it, never the answer.
    if (_slot) {
        _slot->setString("");
        _slot->setTagNumber(0);
        _slot->setVisible(false);
    }
    if (_flag) _flag->setVisible(false);
}

// Both kinds are built so that no result is negative. Addition: b = 4 and a second number of 5
// give 4 + 5 = 9, the limit 10 - b keeping the sum small. Subtraction starts from the result: b =
// 3 and c = 4 give 7 - 3 = 4.
void PayCheckForm::drawQuestion() {
    GTools* tools = GTools::getInstance();
    _operation = tools->random(0, 2);
    const int b = tools->random(1, 9);
    if (_operation == 0) {
        _first = b;
        _second = tools->random(0, 10 - b);
        _answer = _first + _second;
    } else {
        _second = b;
        const int c = tools->random(0, 10 - b);
        _first = b + c;
        _answer = c;
    }
}

void PayCheckForm::showQuestion() {
    if (_num1) _num1->setString(numberText(_first));
    if (_num2) _num2->setString(numberText(_second));
    if (_sign) _sign->setString(_operation == 0 ? "+" : "-");
}

int PayCheckForm::answerTile() const {
    for (size_t i = 0; i < _tiles.size(); ++i)
        if (_tiles[i]->getTagNumber() == _answer) return static_cast<int>(i);
    return -1;
}

// Example with five tiles after a miss: the dropped tile gets the answer with chance 1/5, each of
// the three other candidates with 4/15. Any tile not dropped held the old answer with chance 1/4,
// so it gets the new one with 3/4 * 4/15 = 1/5 as well.
int PayCheckForm::nextAnswerTile(int tiles, int answerTile, int droppedTile) {
    if (tiles < 2 || answerTile < 0 || answerTile >= tiles) return 0;
    // The offset runs from 1 to tiles - 1, so the old tile cannot come up: five tiles, old tile 3
    // and a remainder of 2 give (3 + 1 + 2) % 5 = 1.
    if (droppedTile < 0 || droppedTile >= tiles || droppedTile == answerTile || tiles < 3)
        return (answerTile + 1 + randomInt() % (tiles - 1)) % tiles;
    if (randomInt() % tiles == 0) return droppedTile;
    // One of the tiles that are neither the old answer's nor the dropped one.
    int k = randomInt() % (tiles - 2);
    // Counts k down over the candidates only: with old tile 1, dropped tile 3 and k = 1, the
    // candidates are 0, 2 and 4, and tile 2 is returned.
    for (int i = 0; i < tiles; ++i) {
        if (i == answerTile || i == droppedTile) continue;
        if (k-- == 0) return i;
    }
    return droppedTile;
}

void PayCheckForm::askAgain(ui::Widget* dropped) {
    const int oldOperation = _operation, oldFirst = _first, oldSecond = _second;
    // Must be read before the new question is drawn, as drawQuestion replaces _answer and
    // randomAnswer replaces the tags it is compared with.
    const int oldTile = answerTile();
    // Taken from the slot, so clearSlot may run only after this method. The -1 used without a slot
    // equals no answer and rules nothing out.
    const int wrong = _slot ? _slot->getTagNumber() : -1;
    // Other numbers, and an answer other than the wrong one still shown in the slot.
    do {
        drawQuestion();
    } while ((_operation == oldOperation && _first == oldFirst && _second == oldSecond) || _answer == wrong);
    showQuestion();
    randomAnswer();
    const int n = static_cast<int>(_tiles.size());
    const int now = answerTile();
    if (n < 2 || oldTile < 0 || now < 0) return;
    int dropIndex = -1;
    for (int i = 0; i < n; ++i)
        if (_tiles[i] == dropped) dropIndex = i;
    const int target = nextAnswerTile(n, oldTile, dropIndex);
    if (target == now) return;
    // Swapping the two numbers keeps all five distinct: if the answer 6 lies on tile 0 and tile 3
    // holds 2, tile 3 gets 6 and tile 0 gets 2. Only these two labels need a new text.
    const int moved = _tiles[target]->getTagNumber();
    _tiles[now]->setTagNumber(moved);
    _tiles[target]->setTagNumber(_answer);
    for (int i : {now, target})
        if (auto* t = findWidgetAs<ui::Text>(_tiles[i], "Txt_Num")) t->setString(numberText(_tiles[i]->getTagNumber()));
}

// Starts with the answer and adds random numbers, drawing again on a duplicate, so exactly one
// tile is right.
void PayCheckForm::randomAnswer() {
    GTools* tools = GTools::getInstance();
    std::vector<int> numbers{_answer};
    while (numbers.size() < kTileCount) {
        int v = tools->random(0, 10);
        while (std::find(numbers.begin(), numbers.end(), v) != numbers.end()) v = tools->random(0, 10);
        numbers.push_back(v);
    }
    // A Fisher-Yates shuffle, from the last place down. Without it the answer would always sit on
    // the first tile.
    for (size_t i = numbers.size() - 1; i > 0; --i) std::swap(numbers[i], numbers[randomInt() % (i + 1)]);
    for (size_t i = 0; i < _tiles.size() && i < numbers.size(); ++i) {
        _tiles[i]->setTagNumber(numbers[i]);
        if (auto* t = findWidgetAs<ui::Text>(_tiles[i], "Txt_Num")) t->setString(numberText(numbers[i]));
    }
}

// Puts the tile's centre under the finger. The position is treated as the lower left corner: a
// tile of 100 by 80 at scale 1 dragged to (300, 200) is placed at (250, 160).
void PayCheckForm::moveTileTo(ui::Widget* tile, const Vec2& worldPoint) {
    Node* parent = tile->getParent();
    if (!parent) return;
    const Vec2 local = parent->convertToNodeSpace(worldPoint);
    const Size s = tile->getContentSize();
    tile->setPosition(local - Vec2(s.width * tile->getScaleX() * 0.5f, s.height * tile->getScaleY() * 0.5f));
}

// The draw order drops back only after the 0.2 s flight, so the tile passes over the others on its
// way.
void PayCheckForm::sendTileHome(ui::Widget* tile) {
    restoreWidgetPosition(tile, 0.2f);
    tile->runAction(Sequence::create(DelayTime::create(0.2f), CallFuncN::create([](Node* n) { n->setLocalZOrder(0); })));
}

void PayCheckForm::onTileTouch(ui::Widget* tile, TouchType type) {
    if (_isSolved || _isClosing || _isShowingCross) return;
    switch (type) {
        case TouchType::BEGAN:
            moveTileTo(tile, tile->getTouchBeganPosition());
            tile->setLocalZOrder(2);
            break;
        case TouchType::MOVED:
            moveTileTo(tile, tile->getTouchMovePosition());
            // The answer is taken as soon as the centre enters the slot, without waiting for the
            // finger to lift. The later ENDED of a wrong drop may fall into the cross's time and
            // be ignored, as the tile is already on its way home.
            if (checkCollisionWithAnswer(tile)) dropOnSlot(tile);
            break;
        case TouchType::ENDED: sendTileHome(tile); break;
        case TouchType::CANCELED: break;
    }
}

void PayCheckForm::dropOnSlot(ui::Widget* tile) {
    if (_isSolved || _isClosing || _isShowingCross) return;
    const int n = tile->getTagNumber();
    if (_slot) {
        _slot->setString(numberText(n));
        _slot->setTagNumber(n);
        _slot->setVisible(true);
    }
    delayEnableWidget(tile, 0.5f);
    sendTileHome(tile);
    // Must follow the filling of the slot, because checkAnswer reads its tag and visibility. It
    // sets _isSolved at once, which the next line relies on.
    checkAnswer();
    if (_isSolved) return;
    // A wrong answer gets a new question, so neither patience nor chance opens the gate; the cross is
    // shown with the question it answers first, then the box is emptied for the new one.
    _isShowingCross = true;
    RefPtr<PayCheckForm> self(this);
    // The counted reference keeps the form alive through the wait. The tile is a plain pointer,
    // which askAgain only compares with its list and does not dereference.
    delayExecute(this, kCrossSeconds, [self, tile] {
        self->_isShowingCross = false;
        if (self->_isClosing) return;
        self->askAgain(tile);
        self->clearSlot();
    });
}

bool PayCheckForm::checkCollisionWithAnswer(ui::Widget* tile) const {
    if (!tile || !_slotPanel || !tile->getParent()) return false;
    const Size s = tile->getContentSize();
    const Vec2 centre = tile->getParent()->convertToWorldSpace(tile->getPosition()) +
                        Vec2(s.width * tile->getScaleX() * 0.5f, s.height * tile->getScaleY() * 0.5f);
    return worldRectOf(_slotPanel).containsPoint(centre);
}

// Sets the mark and, when right, _isSolved; asking anew after a miss is left to dropOnSlot.
void PayCheckForm::checkAnswer() {
    if (_flag) _flag->setVisible(true);
    // Nothing has been dropped while the slot is hidden, and a hidden slot never counts as an answer.
    const bool right = _slot && _slot->isVisible() && _slot->getTagNumber() == _answer;
    if (!right) {
        if (_flag) _flag->loadTexture("imgs/shop/ui_flag_0.png");
        return;
    }
    if (_flag) _flag->loadTexture("imgs/shop/ui_flag_1.png");
    _isSolved = true;
    RefPtr<PayCheckForm> self(this);
    // The second leaves time to see the mark. Closing the window within it cancels the callback.
    // If the callback closes the gate itself, the closeForm after it does nothing.
    delayExecute(this, 1.0f, [self] {
        if (self->_isClosing) return;
        if (self->_passedCallback) self->_passedCallback(self.get());
        self->closeForm(nullptr);
    });
}

void PayCheckForm::closeForm(Ref* sender) {
    if (_isClosing) return;
    // Set before the closing steps, so that a second call, a tile touch or a pending delayed step
    // finds the window already closing.
    _isClosing = true;
    Form::closeForm(sender);
    closeFormAction(_root, true, "Panel_Game", "Panel_Content", nullptr);
}
