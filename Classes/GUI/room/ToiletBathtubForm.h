// The bathtub (a sub-room of the toilet): the shower turned off, two bath toys put back, the bath
// water let out, water poured on the tub, the water and the dust rubbed off with the rag, dirt
// marks scrubbed with the brush; then it reports done to the toilet.
#pragma once
#include "GUI/room/ToiletSubRoomForm.h"

class ToiletBathtubForm : public ToiletSubRoomForm {
public:
    static constexpr int kSoundShower = 803;
    static constexpr int kBrushStart = 100;
    static constexpr int kBrushSpotCount = 8;
    static constexpr const char* kDustPicture = "imgs/toilet/bathtub/yugang_huichen.png";

    ToiletBathtubForm();
    ~ToiletBathtubForm() override;
    bool init() override;

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void prepareTools4();
    void prepareTools5();
    void prepareTools6();

protected:
    GuideHint guideHint(int stepIndex) const override;
};
