// The toy repair (window 81), a sub-room of the study room: the repair picture grows out of the
// toy's shelf place, a tray brings the tool of the toy's kind (needle, rag or loose chips), and the
// window reports once to its opener: true when the toy is repaired, false when cancelled.
#pragma once
#include <vector>

#include "GUI/Form.h"
#include "GUI/room/DirtLayer.h"

class Toy;
class ItemWidget;
class UIGuideForm;

class ToyRepairForm : public Form {
public:
    enum RepairType { REPAIR_SEWING = 0, REPAIR_CLEANING = 1, REPAIR_CHIPS = 2 };

    static constexpr int kStitches = 3;
    static constexpr int kLooseChips = 3;
    static constexpr double kCleanThreshold = 0.1;
    static constexpr float kEraserRadius = 30.0f;
    static constexpr int kStarZOrder = 100;
    static constexpr int kSkeletonTag = 2000;
    static constexpr const char* kLayoutFile = "ui/UI_Module_StudyRoom_Toy.csb";
    static constexpr const char* kRepairFile = "ui/Node_Toy_Repair.csb";
    static constexpr const char* kDirtSheet = "imgs/toy/toy_repair.plist";
    static constexpr const char* kStarParticle = "animation/effect_wancheng_star.plist";
    static constexpr const char* kCancelNotification = "ENotify_Pop_CancelForm";

    // A new window for the toy, growing out of the world point; null when it cannot be made.
    static ToyRepairForm* create(const engine::Vec2& origin, int toyId);

    ToyRepairForm();
    ~ToyRepairForm() override;
    void onEnter() override;

    virtual int getToyID() const { return _toyID; }
    virtual void setToyID(int id) { _toyID = id; }
    virtual engine::Vec2 getOrginPos() const { return _orginPos; }
    virtual void setOrginPos(const engine::Vec2& p) { _orginPos = p; }

    void createUI();
    void prepareRepaireWidget();
    void prepareToolsItem();
    void onTouchNeedleCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchRagCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void showSewingStepGuide();
    void showCleaningStepGuide();
    void showChipsStepGuide();
    bool checkRagCleanFinish();
    void finishRepaireLayer();
    void cancelGuide();
    void canelOperation(engine::Ref* sender);

    // For the tests and the study room.
    engine::Node* getRepairNode() const { return _repairNode; }
    engine::Node* getToyNode() const { return _toyNode; }
    engine::ui::Widget* getTray() const { return _tray; }
    engine::ui::Widget* getNeedle() const { return _needle; }
    engine::ui::Widget* getRag() const { return _rag; }
    int getStitchCount() const { return _stitchCount; }
    engine::SkeletonAnimation* getStitchSkeleton() const { return _stitchSkeleton; }
    const DirtLayer& getDirtLayer() const { return _dirtLayer; }
    const std::vector<ItemWidget*>& getChipItems() const { return _chipItems; }
    const std::vector<engine::ui::Widget*>& getChipPictures() const { return _chipPictures; }
    const std::vector<engine::ui::Widget*>& getChipMasks() const { return _chipMasks; }
    bool hasReported() const { return _reported; }

private:
    // Cleans up and reports the outcome to the opener, the first time only.
    void report(bool done);
    UIGuideForm* guideForm() const;
    engine::ui::Widget* toyPart(const char* format, int n) const;
    void addStepStar(const engine::Vec2& world);
    void prepareSewing();
    void prepareCleaning();
    void prepareChips();
    void startStitch();
    void onStitchDone();
    void onChipPlaced(ItemWidget* item);

    engine::Vec2 _orginPos;
    int _toyID = 0;
    engine::Node* _rootWidget = nullptr;
    engine::ui::Widget* _panelGame = nullptr;
    engine::ui::Widget* _panelItem = nullptr;
    engine::ui::Widget* _panelTools = nullptr;
    const Toy* _toy = nullptr;
    engine::Node* _repairNode = nullptr;
    engine::Node* _toyNode = nullptr;
    engine::ui::Widget* _tray = nullptr;
    engine::ui::Widget* _trayDot1 = nullptr;
    engine::ui::Widget* _trayDot2 = nullptr;
    engine::ui::Widget* _needle = nullptr;
    int _stitchCount = 0;
    engine::SkeletonAnimation* _stitchSkeleton = nullptr;
    engine::ui::Widget* _rag = nullptr;
    engine::ui::Widget* _ragDot = nullptr;
    DirtLayer _dirtLayer;
    std::vector<engine::ui::Widget*> _chipMasks;
    std::vector<engine::ui::Widget*> _chipPictures;
    std::vector<ItemWidget*> _chipItems;
    bool _reported = false;
};
