// The laundry (module 4): six clothes into the bags, then two loads through the washing machine
// (bundle into the drum, detergent poured, the run, the clean bundle out); then the game goes on
// to the clothes line outside, whose end pays the laundry's lottery.
#pragma once
#include "GUI/room/RoomForm.h"

class LaundryForm : public RoomForm {
public:
    static constexpr int kSoundDoor = 602;
    static constexpr int kSoundWasher = 1000;
    static constexpr int kPours = 3;
    static constexpr int kPulses = 10;

    LaundryForm();
    ~LaundryForm() override;
    bool init() override;
    // A new, initialised laundry, or null.
    static LaundryForm* createInst();
    static engine::Scene* scene();

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();
    void prepareTools5();
    void prepareTools6();
    void prepareTools7();
    void prepareTools8();
    void playWasherWorkingAnimation();
    // Goes on to the clothes line.
    void showGameResult() override;

    engine::ui::Widget* getWasher() const { return _washer; }
    engine::ui::Widget* getDrum() const;

protected:
    GuideHint guideHint(int stepIndex) const override;
    void onScheduleGuide(float elapsed) override;

private:
    void setDoorOpen(bool open);
    void onWasherTouch(engine::ui::Widget::TouchEventType type);
    // Steps 3 and 6: a dirty bundle into the drum, then `next`.
    void prepareBundleStep(int n, const char* bundle, void (LaundryForm::*next)());
    // Steps 4 and 7: a detergent bottle poured into the drawer.
    void prepareDetergentStep(int n, const char* bottle, int itemId);
    // Steps 5 and 8: a clean bundle out of the machine.
    void prepareCleanStep(int n, const char* bundle, const char* place);
    void onWasherRunEnd(engine::ui::Widget* drum);

    engine::ui::Widget* _washer = nullptr;
};
