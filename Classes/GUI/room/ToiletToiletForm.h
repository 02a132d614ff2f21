// The toilet bowl (a sub-room of the toilet): waste paper into the trash can, water poured on the
// bowl, the water and the dust rubbed off with the rag, dirt scrubbed with the brush; then it
// reports done to the toilet.
#pragma once
#include "GUI/room/ToiletSubRoomForm.h"

class ToiletToiletForm : public ToiletSubRoomForm {
public:
    static constexpr int kBrushStart = 100;
    static constexpr int kBrushSpotCount = 7;
    static constexpr const char* kDustPicture = "imgs/toilet/toilet/matong_chuicen_3.png";

    ToiletToiletForm();
    ~ToiletToiletForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();

protected:
    GuideHint guideHint(int stepIndex) const override;
};
