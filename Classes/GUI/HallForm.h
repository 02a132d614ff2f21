// The hall: the home with its rooms, the day cycle (day, night, new day), the daily task board, the
// rate offer and the guide hint.
#pragma once
#include <vector>

#include "GUI/Form.h"

class HallForm : public Form {
public:
    // 0 not set yet, 1 day, 2 night; kept for the life of the process.
    static int _status;
    // Rooms entered from the hall since the count was last reset.
    static int _taskCount;

    static engine::Scene* scene();
    HallForm();
    ~HallForm() override;
    bool init() override;
    void onEnter() override;

    void createUI();
    void refreshLock(engine::Ref* sender);
    void setSceneStatus(int wanted);
    void playSceneAnimation(int kind);
    void onTouchModuleItemCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void finishDailyTask(engine::Ref* sender);
    void showTaskBoard();
    bool checkFinishDailyTask();
    void showRateAppDialog();
    void cancelGuide();
    void onScheduleGuide(float seconds);
    void showGuide();

    // Day counter clamped to 1..7.
    static int dayInUse();
    // Today's module ids; ids that name no module are left out (logged).
    static std::vector<int> todayTasks();
    // The room window of a module, 0 for none.
    static int windowOfModule(int module);

    bool isTransitionRunning() const { return _transitionRunning; }
    engine::Timeline* getTimeline() const { return _timeline; }
    engine::Node* getRoot() const { return _root; }

private:
    void nightStep();
    void newDayStep();
    void openRoom(int k);

    engine::Node* _root = nullptr;
    engine::ui::Widget* _bgPanel = nullptr;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::ui::Widget* _touchPanel = nullptr;
    std::vector<engine::ui::Widget*> _locks;
    std::vector<engine::Node*> _taskMarks;
    std::vector<engine::ui::Widget*> _modulePanels;
    engine::Timeline* _timeline = nullptr;
    bool _transitionRunning = false;
    // The board closed with the day done and the day-to-night change is about to start.
    bool _nightComing = false;
    // A room card was taken: its story and then its window are on their way.
    bool _roomOnItsWay = false;
};
