// The kitchen sink, opened by the kitchen over itself: the tap turned on, three dishes washed with
// the rag onto the rack, the tap turned off; then it reports to the kitchen. While the water runs a
// timer restarts its looping sound every 0.6 s.
#pragma once
#include "GUI/room/RoomForm.h"

class KitchenSinkForm : public RoomForm {
public:
    static constexpr int kSoundTap = 600;
    static constexpr int kSoundWater = 601;
    static constexpr int kSoundDishOnRack = 606;
    static constexpr int kDishCount = 50;
    static constexpr float kWaterInterval = 0.6f;
    static constexpr const char* kWaterTimer = "replayWaterSound";

    KitchenSinkForm();
    ~KitchenSinkForm() override;
    bool init() override;
    // A new engine scene holding a new, initialised sink window.
    static engine::Scene* scene();

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void replayWaterSound(float elapsed);
    void canelOperation(engine::Ref* object) override;

    int getCleanedDishCount() const { return _cleanedDishCount; }
    bool isWaterRunning() const { return isScheduled(kWaterTimer); }

protected:
    GuideHint guideHint(int stepIndex) const override;
    void onScheduleGuide(float elapsed) override;

private:
    ItemWidget* makeTapHandle();
    void onDishWiped(ItemWidget* rag);

    int _cleanedDishCount = 0;
};
