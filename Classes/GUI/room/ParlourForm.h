// The parlour (module 1): remotes, straightening, putting back, rubbish, rag, mop and auto cleaner,
// then the lottery and the celebration.
#pragma once
#include "GUI/room/RoomForm.h"

namespace engine {
class SkeletonAnimation;
class ClippingNode;
}  // namespace engine

// The members below serve step 1 alone; the other steps run on the base class's jobs.
class ParlourForm : public RoomForm {
public:
    static constexpr int kSoundAirCondition = 400;
    static constexpr int kSoundSmallRemote = 15;
    // Played for the press on the big remote and again when the television's closing animation
    // ends.
    static constexpr int kSoundRemoteButton = 402;
    static constexpr int kSoundStraighten = 602;

    ParlourForm();
    ~ParlourForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();
    void prepareTools5();
    void prepareTools6();
    void prepareTools7();

    void showControllerActionLayer(ItemWidget* item);
    // Must run after showControllerActionLayer, whose remembered remote decides which appliance
    // goes off.
    void removeControllerActionLayer();

    engine::Node* getRemoteLayer() const { return _remoteLayer; }
    engine::SkeletonAnimation* getTvSkeleton() const { return _tvSkeleton; }

protected:
    GuideHint guideHint(int stepIndex) const override;

private:
    void onBigRemoteTouch(engine::ui::Widget* remote, engine::ui::Widget::TouchEventType type);
    void switchOffTv();
    void switchOffAirCondition();

    // Null while no big remote is open; the layer itself is a child of the room.
    engine::Node* _remoteLayer = nullptr;
    // Null until the television is switched off; the clipping node around it owns it.
    engine::SkeletonAnimation* _tvSkeleton = nullptr;
};
