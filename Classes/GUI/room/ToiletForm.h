// The toilet (module 3): no steps of its own; its three hot spots open the wash-basin, the toilet
// bowl and the bathtub as child windows, and when all three are done it ends with the lottery.
#pragma once
#include <vector>

#include "GUI/room/RoomForm.h"

class ToiletForm : public RoomForm {
public:
    static constexpr int kSoundSubRoomDone = 14;
    static constexpr float kFinishPause = 1.0f;
    static constexpr const char* kDoneParticle = "effect/finisheffect/effect_dabuwancheng.plist";
    static constexpr const char* kRepairedParticle = "effect/finisheffect/effect_xiuliwancheng.plist";

    ToiletForm();
    ~ToiletForm() override;
    bool init() override;

    void createUI() override;
    void onScheduleGuide(float elapsed) override;

    // A new, initialised sub-room of the window id (31, 32 or 33), or null.
    static Form* createSubForm(int windowId);

    // "Img_Sink", "Img_Toilet", "Img_Bathtub"; a hot spot whose touch is off is finished.
    const std::vector<engine::ui::Widget*>& getHotSpots() const { return _hotSpots; }
    bool isSubFormOpen() const { return _isSubFormOpen; }
    // The sub-room on screen, or null.
    Form* getSubForm() const { return _subForm; }

private:
    void onHotSpotTouch(engine::ui::Widget* spot, engine::ui::Widget::TouchEventType type);
    void openSubForm(int windowId);
    void onSubFormReport(Form* sub, bool done);
    engine::ui::Widget* hotSpotOf(int windowId) const;
    bool allHotSpotsFinished() const;

    std::vector<engine::ui::Widget*> _hotSpots;
    bool _isSubFormOpen = false;
    Form* _subForm = nullptr;
};
