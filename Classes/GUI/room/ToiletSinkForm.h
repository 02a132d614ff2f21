// The wash-basin (a sub-room of the toilet): the running tap, the cup, the toiletries, the water in
// the basin, two spots for the rag and two for the brush; then it reports done to the toilet.
#pragma once
#include "GUI/room/ToiletSubRoomForm.h"

class ToiletSinkForm : public ToiletSubRoomForm {
public:
    static constexpr int kSoundTapWater = 801;
    static constexpr int kSoundCup = 602;
    static constexpr int kSpotStart = 50;

    ToiletSinkForm();
    ~ToiletSinkForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();
    void prepareTools5();
    void prepareTools6();
    void onScheduleGuide(float elapsed) override;

protected:
    GuideHint guideHint(int stepIndex) const override;
};
