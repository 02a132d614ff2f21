// The bedroom (module 6): a book set upright, books shelved, the wardrobe opened and filled, dirty
// clothes sorted into their bags, rubbish binned, then rag, mop and auto cleaner; the lottery and
// the celebration follow.
#pragma once
#include "GUI/room/RoomForm.h"

class BedroomForm : public RoomForm {
public:
    static constexpr int kSoundBookUp = 602;
    static constexpr int kSoundWardrobeOpen = 700;
    static constexpr int kSoundWardrobeClose = 701;
    static constexpr float kBagFollowUp = 1.0f;

    BedroomForm();
    ~BedroomForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();
    void prepareTools5();
    void prepareTools6();
    void prepareTools7();
    void prepareTools8();
    void prepareTools9();

    static engine::Scene* scene();

protected:
    GuideHint guideHint(int stepIndex) const override;

private:
    void shutWardrobe();
    void sendBagsBack();
};
