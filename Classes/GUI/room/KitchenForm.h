// The kitchen (module 2): the fridge, the leftovers, the knife and the plate, the dishes washed in
// the sink, the cupboard and the clean dish, the rubbish, the rag and the mop; then the lottery
// and the celebration.
#pragma once
#include "GUI/room/RoomForm.h"

class KitchenSinkForm;

class KitchenForm : public RoomForm {
public:
    static constexpr int kSoundFridgeOpen = 602;
    static constexpr int kSoundFridgeShut = 603;
    static constexpr int kSoundCupboardOpen = 604;
    static constexpr int kSoundCupboardShut = 605;
    static constexpr int kSoundFoodIn = 607;
    static constexpr int kSinkZOrder = 99;

    KitchenForm();
    ~KitchenForm() override;
    bool init() override;
    // A new engine scene holding a new, initialised kitchen window.
    static engine::Scene* scene();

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

    // The sink window while it is open, else null.
    KitchenSinkForm* getSinkForm() const;

protected:
    GuideHint guideHint(int stepIndex) const override;

private:
    // A fixture that the child taps (the fridge, the dishes, the cupboard), kept in _currentTool.
    ItemWidget* makeFixture(const std::string& name, engine::ui::Widget* target);
    void openSink(ItemWidget* dishes);
    void onSinkReport(KitchenSinkForm* sink, bool done);
};
