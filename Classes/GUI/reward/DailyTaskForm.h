// The board of the day's tasks: "DAY %d" and up to three rooms with their icons and names; rooms
// finished today get their mark and three stars. It pops out of a start point and, when closed,
// shrinks back there and reports whether all of today's tasks are done. Its owner removes it.
#pragma once
#include <functional>

#include "GUI/Form.h"

class DailyTaskForm : public Form {
public:
    using Callback = std::function<void(bool allDone)>;

    // A new board, or null when the window cannot be initialised; the screen is built on entering.
    static DailyTaskForm* create(Callback callback, const engine::Vec2& startPoint);
    DailyTaskForm();
    ~DailyTaskForm() override;
    void onEnter() override;
    void onExit() override;

    // Shrinks the board back to its start point, then reports. Runs once per board.
    void closeDailyTaskBoard();

    // Whether every module of today's list is finished today (an empty list is all done).
    static bool isAllTasksDone();
    bool hasNativeAd() const { return _nativeAd; }

private:
    void createUI();
    void showTask(engine::ui::Widget* panel, int index, int moduleId);
    void onOkTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::Node* _root = nullptr;
    Callback _callback;
    engine::Vec2 _startPoint;
    bool _nativeAd = false;
    bool _closing = false;
};
