// The study room (window 80): the toy shelf with the parts won so far, the toy repair of complete
// toys, the room's own mini-game launcher and the reward video. It has no steps and no end.
#pragma once
#include <string>
#include <vector>

#include "GUI/Form.h"

class Toy;
class UIGuideForm;
class ToyRepairForm;

class StudyRoomForm : public Form {
public:
    static constexpr int kRepairZOrder = 100;
    static constexpr int kPopupZOrder = 10;
    static constexpr int kMiniGameCoins = 30;
    static constexpr int kVideoCoins = 10;
    static constexpr const char* kVideoReward = "Video_Reward";
    static constexpr const char* kLayoutFile = "ui/UI_Module_StudyRoom.csb";
    static constexpr const char* kExclamationFile = "ui/Node_Exclamation.csb";
    static constexpr const char* kRepairedParticle = "effect/finisheffect/effect_dabuwancheng.plist";

    StudyRoomForm();
    ~StudyRoomForm() override;
    bool init() override;
    void onEnter() override;
    void finishVideoWatch(const std::string& rewardKey) override;

    void createUI();
    void refreshToysStatus(engine::Ref* sender);
    void onScheduleGuide(float elapsed);
    void cancelGuide();
    void onTouchToyCallback(engine::ui::Widget* widget);
    // Result of the mini games (MINI_GAME_RESULT).
    void onMiniGameResult(int result);

    // Whether every part flag of the toy is set (a toy of no parts is complete).
    static bool isToyComplete(const Toy* toy);
    static bool isToyRepaired(const Toy* toy);
    static std::string partFlagKey(const Toy* toy, int part);

    const std::vector<engine::ui::Widget*>& getToyWidgets() const { return _toyWidgets; }
    const std::vector<int>& getExclamationToys() const { return _exclamationToys; }
    ToyRepairForm* getRepairForm() const { return _repairForm; }

private:
    void guideRun();
    UIGuideForm* guideForm() const;
    void onExitTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onMiniGameTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onVideoTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void launchMiniGame();
    void onRepairFinished(ToyRepairForm* repair, bool done);
    void pickExclamations(const std::vector<int>& completeToys);

    engine::Node* _rootWidget = nullptr;
    std::vector<engine::ui::Widget*> _toyWidgets;
    std::vector<int> _exclamationToys;
    ToyRepairForm* _repairForm = nullptr;
};
