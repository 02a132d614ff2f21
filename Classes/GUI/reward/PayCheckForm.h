// The grown-ups gate: a one-digit sum and five number tiles; only dragging the tile with the result
// onto the answer slot lets the guarded action go on.
#pragma once
#include <functional>
#include <vector>

#include "GUI/Form.h"

class PayCheckForm : public Form {
public:
    using PassedCallback = std::function<void(engine::Ref*)>;

    // A new gate with its question and tiles, or null when the window cannot initialise.
    static PayCheckForm* create(PassedCallback passed);
    PayCheckForm();
    ~PayCheckForm() override;
    void closeForm(engine::Ref* sender) override;
    // Adds the gate to the running game scene at draw order 10.
    void show();

    // A new question: first + second = answer or first - second = answer, every number 0 to 9.
    void randomNums();
    // Five distinct tile numbers, one of them the answer, in random order.
    void randomAnswer();
    // Whether the tile's centre lies inside the answer slot's panel.
    bool checkCollisionWithAnswer(engine::ui::Widget* tile) const;
    void checkAnswer();
    // What a drag does when the tile's centre enters the slot: shows its number there, sends it home
    // and checks the answer; a wrong answer's cross stands for half a second, in which no tile is
    // taken, then a new question comes with an empty box.
    void dropOnSlot(engine::ui::Widget* tile);
    // The tile the answer moves to after a wrong drop: never its old tile. With three tiles or more
    // it is the dropped tile one time in `tiles` and each other tile evenly otherwise, so that to a
    // child, who only learns that the dropped tile was wrong, every tile is equally likely again and
    // no way of dragging beats chance.
    static int nextAnswerTile(int tiles, int answerTile, int droppedTile);

    int getFirstNumber() const { return _first; }
    int getSecondNumber() const { return _second; }
    int getAnswer() const { return _answer; }
    // 0 addition, 1 subtraction.
    int getOperation() const { return _operation; }
    bool isSolved() const { return _isSolved; }
    // A wrong answer's cross is up and the next question not yet asked.
    bool isShowingCross() const { return _isShowingCross; }
    const std::vector<engine::ui::Widget*>& getTiles() const { return _tiles; }

private:
    void createUI();
    void onTileTouch(engine::ui::Widget* tile, engine::ui::Widget::TouchEventType type);
    void moveTileTo(engine::ui::Widget* tile, const engine::Vec2& worldPoint);
    void sendTileHome(engine::ui::Widget* tile);
    void drawQuestion();
    void showQuestion();
    // Empties the answer box and takes its mark away.
    void clearSlot();
    // Index of the tile carrying the answer, -1 when none does.
    int answerTile() const;
    // A new question after a miss: other numbers, the tiles shuffled, the answer on another tile.
    void askAgain(engine::ui::Widget* dropped);

    engine::Node* _root = nullptr;
    engine::ui::Text* _num1 = nullptr;
    engine::ui::Text* _num2 = nullptr;
    engine::ui::Text* _slot = nullptr;
    engine::ui::Text* _sign = nullptr;
    engine::ui::ListView* _tileList = nullptr;
    engine::ui::ImageView* _flag = nullptr;
    engine::ui::Widget* _slotPanel = nullptr;
    std::vector<engine::ui::Widget*> _tiles;
    bool _isSolved = false;
    bool _isClosing = false;
    bool _isShowingCross = false;
    int _first = 0;
    int _second = 0;
    int _answer = 0;
    int _operation = 0;
    PassedCallback _passedCallback;
};
