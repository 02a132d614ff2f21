// The balcony's flower pot window: the soil is dug with the shovel, a seed sown from the seed bag
// and the pot watered four times while the flower grows; then it reports true to the balcony.
#pragma once
#include "GUI/room/RoomForm.h"

namespace engine {
class SkeletonAnimation;
}

class BalconyFlowerForm : public RoomForm {
public:
    static constexpr int kSoundSprout = 900;
    static constexpr int kSoundGrow = 901;
    static constexpr int kSoundBloom = 902;
    static constexpr int kShovelId = 8;
    static constexpr int kSeedBagId = 9;
    static constexpr int kWateringCanId = 7;
    static constexpr int kWaterings = 4;

    BalconyFlowerForm();
    ~BalconyFlowerForm() override;
    bool init() override;

    virtual int getFlowerID() const { return _flowerID; }
    virtual void setFlowerID(int id) { _flowerID = id; }

    void createUI() override;
    void prepareTools1();
    void prepareTools2();
    void prepareTools3();
    void onScheduleGuide(float elapsed) override;

    engine::SkeletonAnimation* getFlowerSkeleton() const { return _flowerSkeleton; }

    static engine::Scene* scene();
    static BalconyFlowerForm* createInst();

private:
    // The frame every step shares: the tool enters from Img_Dot_1 and works on its target.
    ItemWidget* prepareStepTool(int step, const char* toolName, int itemId, const char* targetName, int count);
    void buildFlower();
    void growFlower(int left);

    int _flowerID = 0;
    engine::SkeletonAnimation* _flowerSkeleton = nullptr;
};
