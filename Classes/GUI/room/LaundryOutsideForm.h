// The clothes line outside the laundry (window 71): the washed clothes hung on the line, dried
// while the alarm clock runs, and taken back into the bags; then the laundry's lottery.
#pragma once
#include "GUI/room/RoomForm.h"

namespace engine {
class SkeletonAnimation;
}

class LaundryOutsideForm : public RoomForm {
public:
    static constexpr int kSoundClockTick = 37;
    static constexpr int kSoundClockAlarm = 38;
    static constexpr int kClockZOrder = 10;

    LaundryOutsideForm();
    ~LaundryOutsideForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();

    engine::SkeletonAnimation* getClock() const { return _clock; }

protected:
    GuideHint guideHint(int stepIndex) const override;
    // The prize and the finished mark go to the laundry's module.
    int lotteryWindowId() const override { return WINDOW_ID_LAUNDRY; }

private:
    static std::string clothName(int n);
    static std::string placeName(int n);
    void drawBagFronts();
    // Shows or hides the pictures that show only while the clothes dry.
    void setDryingPictures(bool visible);
    ItemWidget* makeClothItem(engine::ui::Widget* picture, engine::ui::Widget* target);

    engine::SkeletonAnimation* _clock = nullptr;
};
