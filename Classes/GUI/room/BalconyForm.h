// The balcony (module 5): withered flowers into the can, a flower grown in each of the six pots
// (each in its own flower pot window), leaves swallowed by the auto cleaner and dirt mopped; the
// lottery and the celebration follow.
#pragma once
#include "GUI/room/RoomForm.h"

class BalconyFlowerForm;

class BalconyForm : public RoomForm {
public:
    static constexpr int kPotCount = 6;
    static constexpr int kSoundPotTap = 15;
    static constexpr int kFlowerZOrder = 99;

    BalconyForm();
    ~BalconyForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();

    void onTouchFlowerPotCallback(engine::Ref* pot, engine::ui::Widget::TouchEventType type);

    static engine::Scene* scene();

protected:
    GuideHint guideHint(int stepIndex) const override;

private:
    void onFlowerResult(engine::ui::Widget* pot, BalconyFlowerForm* flower, bool grown);
};
