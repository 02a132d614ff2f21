// The step framework of every room and sub-room window with tidying steps.
//
// How a room uses it:
//   class KitchenForm : public RoomForm {
//     KitchenForm() : RoomForm(WINDOW_ID_KITCHEN, RoomKind::Main) {}
//     void createUI() override {
//       if (!buildLayout("ui/UI_Module_Kitchen.csb")) return;   // draw orders and the four panels
//       ...own preparation...
//       setSteps({[this] { prepareTools1(); }, [this] { prepareTools2(); }});
//       openWithPreview();                                     // or prepareTools1() at once
//     }
//     void prepareTools1() {
//       beginStep(1);                                          // lists emptied, _stepIndex = 0
//       makePlacingItem("Img_Cup");                            // twin "Img_Cup" under Panel_Game
//       showGuide(kGuideAfterStart);
//     }
//     void prepareTools2() {
//       beginStep(2);
//       prepareToolStep("Img_Tools_Rag", 1, {{"Img_Dirty_1", 50}}, ToolJob::Wipe);
//     }
//     GuideHint guideHint(int stepIndex) const override { return stepIndex == 0 ? GuideHint::SlideItem
//                                                                             : GuideHint::IndicatorTarget; }
//   };
// Each job helper wires the item's callbacks to the shared job handlers (tap, placing, trash,
// wipe, watering, pick-up), which mark the job done, show the step star, re-arm the guide and call
// nextStep() (the next function given to setSteps, or showGameResult after the last) when the step
// is finished. A room replaces a callback after the helper when its step differs; finishStep()
// starts what follows a finished step (setStepFinish changes it for one step).
// Sub-rooms pass RoomKind::SubRoom (opener's callback through setCallback) or RegisteredSubRoom
// (setSubWindowCallback; the game scene's current sub-window, cancelled by the menu); the opener
// adds them at kSubRoomZOrder and removes them in its callback. Per-room values: lotteryWindowId
// (the laundry outside pays window 70), _marksSubModuleFinished, _placeFollowUp,
// _cancelsOnlyGuideTimer. A room window is made by its row of the window table
// (WindowTable.cpp). The erasable dirt layer is DirtLayer.h.
// The lottery and the room preview belong to other parts of the game and are reached through
// RoomHooks (filled from the window table); while a hook is empty the room logs it and goes on as if that window had closed.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GUI/Form.h"

class ItemWidget;
class UIGuideForm;

// The windows of other parts that rooms open.
struct RoomHooks {
    // A new, initialised lottery of the module that calls onClose once with itself when the child
    // has tapped it away; null when it cannot be built.
    static std::function<engine::Node*(int moduleId, std::function<void(engine::Ref*)> onClose)> makeLottery;
    // A new, initialised room preview of the window that calls onDone once when it is over (and
    // then removes itself); null when it cannot be built.
    static std::function<engine::Node*(int windowId, std::function<void(engine::Ref*)> onDone)> makePreview;
};

class RoomForm : public Form {
public:
    enum class RoomKind {
        Main,             // ends with the lottery and the celebration
        SubRoom,          // reports to its opener; not registered with the game scene
        RegisteredSubRoom // also the game scene's current sub-window, cancelled by "ENotify_Pop_CancelForm"
    };
    enum class ToolJob { Wipe, Water, PickUp };
    // What onScheduleGuide shows for a step: at a random unfinished item, or at a random live target.
    enum class GuideHint { None, ClickItem, IndicatorItem, SlideItem, ClickTarget, IndicatorTarget };

    // Delays shared by the rooms.
    static constexpr float kGuideAfterStart = 0.5f;
    static constexpr float kGuideAfterMiss = 1.5f;
    static constexpr float kPlaceFollowUp = 0.5f;
    static constexpr float kJobFollowUp = 1.0f;
    static constexpr int kStarZOrder = 100;
    static constexpr int kResultZOrder = 101;
    static constexpr int kSubRoomZOrder = 99;
    static constexpr int kSoundToolDone = 29;
    static constexpr const char* kStarParticle = "animation/effect_wancheng_star.plist";
    static constexpr const char* kTrashTimelineFile = "ui/Node_Trash.csb";
    static constexpr const char* kCancelNotification = "ENotify_Pop_CancelForm";

    RoomForm(WINDOW_ID id, RoomKind kind);
    ~RoomForm() override;
    bool init() override;
    // Form's entry, then createUI on the first entry only (main rooms and sub-rooms alike).
    void onEnter() override;

    virtual void createUI() = 0;
    virtual void cancelGuide();
    // cancelGuide, then onScheduleGuide once after the delay.
    void showGuide(float delay);
    virtual void onScheduleGuide(float elapsed);
    // Main room: result layer and lottery; sub-room: reports done 1 s later.
    virtual void showGameResult();
    // Cancelled: the callback with false, then the texture clear.
    virtual void canelOperation(engine::Ref* object);
    void finishModuleWork(bool done);
    // Sub-rooms that keep their callback in their own member.
    void setCallback(const std::function<void(bool)>& callback) { _finishCallback = callback; }

    bool checkIsItemsDirty() const;  // every step item done (an empty list too)
    bool checkIsDirtyClean() const;  // every step target below 1 (an empty list too)

    RoomKind getRoomKind() const { return _roomKind; }
    int getStepIndex() const { return _stepIndex; }
    const std::vector<ItemWidget*>& getStepItems() const { return _stepItems; }
    const std::vector<engine::ui::Widget*>& getStepTargets() const { return _stepTargets; }
    ItemWidget* getCurrentTool() const { return _currentTool; }
    engine::Node* getResultLayer() const { return _resultLayer; }
    // The opacity of a wiped target: int(tag / start * 255) in single precision; a watered one
    // shows int((start - tag) / start * 255).
    static uint8_t wipeOpacity(int tag, int start);
    static uint8_t waterOpacity(int tag, int start);

protected:
    // --- building ---
    // Loads the layout, adds its root, sets the shared draw orders and finds the four panels.
    // False (with a log line) when the file gives no layout.
    bool buildLayout(const std::string& file);
    // The step functions in order: step N is steps[N - 1].
    void setSteps(std::vector<std::function<void()>> steps) { _steps = std::move(steps); }
    // Opens the room preview (RoomHooks::makePreview) whose end runs `start` (step 1 when empty);
    // without a preview `start` runs at once.
    void openWithPreview(std::function<void()> start = nullptr);
    // Step N begins: lists emptied, _stepIndex = N - 1, finishStep back to nextStep.
    void beginStep(int n);
    // The following step, or showGameResult after the last.
    void nextStep();
    // What ends the current step (nextStep unless setStepFinish changed it).
    void finishStep();
    // Once per step: true for the first job that finds the step finished, false for any later
    // follow-up of the same step (two landings within one follow-up delay) or of an earlier one.
    bool claimStepFinish(int stepIndex);
    void setStepFinish(std::function<void()> finish) { _stepFinish = std::move(finish); }
    // Call right after an item of the step landed (marked done). `delay` later: when that landing
    // completed the step, the step ends (`finish`, finishStep when empty), so the delay always
    // counts from the last landing; an earlier landing's follow-up only re-arms the hint while
    // items are left. `hidesGuide`: every follow-up first hides the guide's slide hint.
    void followUpLanding(float delay, bool hidesGuide, std::function<void()> finish = nullptr);

    // --- items ---
    // A widget of the layout by name under `root` (the layout root when null), logged when missing.
    engine::ui::Widget* widgetUnder(engine::Node* root, const std::string& name) const;
    // A new item over the named picture under `under` (Panel_Item when null), enabled, appended
    // to _stepItems with `target` (if any) as its first target. Null (logged) when the picture
    // or the row is missing.
    ItemWidget* makeStepItem(const std::string& name, int itemId, const std::string& normal,
                             const std::string& held, engine::ui::Widget* target, engine::Node* under = nullptr);
    // Tap job: tap-only item whose click plays `soundId` (none for 0), hides the picture, shows its
    // target and finishes the step when all items are done. Target: the same name under Panel_Game.
    ItemWidget* makeTapItem(const std::string& name, int soundId = 0, int itemId = 0,
                            engine::ui::Widget* target = nullptr, engine::Node* under = nullptr);
    // Placing job: dragged onto its hidden twin (the same name under Panel_Game when null).
    ItemWidget* makePlacingItem(const std::string& name, const std::string& normal = "",
                                const std::string& held = "", int itemId = 0, engine::ui::Widget* target = nullptr,
                                engine::Node* under = nullptr);
    // Trash job: "Img_Tools_Trash" enters, then each piece (name, normal, held) goes into it.
    struct Junk {
        std::string name, normal, held;
    };
    struct TrashOptions {
        float jumpTime = 1.0f;           // the piece's jump into the can
        bool shrink = false;             // the piece also scales to 0.5 during the jump
        bool slideHintOnTouch = false;   // pick-up shows the slide hint to the can
    };
    void prepareTrashStep(const std::vector<Junk>& junk, const TrashOptions& options);
    void prepareTrashStep(const std::vector<Junk>& junk) { prepareTrashStep(junk, TrashOptions()); }
    // Tool step: targets (under Panel_Game unless given as widgets) get their starting counts, the
    // tool (under Panel_Tools) enters from Img_Dot_1 to Img_Dot_2 and does the job.
    void prepareToolStep(const std::string& toolName, int itemId,
                         const std::vector<std::pair<std::string, int>>& targets, ToolJob job);
    void prepareToolStep(const std::string& toolName, int itemId,
                         const std::vector<std::pair<engine::ui::Widget*, int>>& targets, ToolJob job);

    // --- shared job handlers (the helpers above set them; rooms may call them from their own) ---
    // Tap or placing job done on `item`: disabled, done, picture hidden, target shown, star.
    void markItemPlaced(ItemWidget* item);
    void onTapJob(ItemWidget* item, int soundId);
    void onPlacingTouch(ItemWidget* item);
    void onPlacingArrive(ItemWidget* item);
    void onMissRelease(ItemWidget* item);
    void onJunkArrive(ItemWidget* item);
    void onToolTrigger(ItemWidget* tool);
    // The tool's job is over: sounds stopped, tool home and hidden, star at the centre, sound 29,
    // finishStep 1 s later.
    void finishToolJob();
    // The tool or the can comes from Img_Dot_1 to Img_Dot_2 (0.5 s pause, 0.5 s move).
    void playToolEnter(ItemWidget* tool, std::function<void()> arrived);

    // --- guide and star ---
    UIGuideForm* guideForm() const;
    virtual GuideHint guideHint(int stepIndex) const;
    void showHint(GuideHint hint);
    void addStepStar(const engine::Vec2& worldPoint);
    engine::Vec2 worldPointOf(engine::Node* node) const;
    engine::Vec2 windowCentre() const;
    // The starting count of a target of this room's tool steps (1 when never set).
    int startCountOf(engine::ui::Widget* target) const;

    // --- ending ---
    // The window whose module the lottery pays (the room's own unless overridden).
    virtual int lotteryWindowId() const { return _windowID; }
    void reportResult(bool done);

    engine::Node* _rootNode = nullptr;
    engine::Node*& _rootWidget = _rootNode;
    engine::ui::Widget* _panelGame = nullptr;
    engine::ui::Widget* _panelItem = nullptr;
    engine::ui::Widget* _panelTools = nullptr;
    engine::ui::Widget* _panelLocation = nullptr;
    ItemWidget* _currentTool = nullptr;
    std::vector<ItemWidget*> _stepItems;
    std::vector<engine::ui::Widget*> _stepTargets;
    int _stepIndex = 0;
    engine::Timeline* _trashTimeline = nullptr;
    engine::ui::Widget* _trashCan = nullptr;
    std::function<void(bool)> _finishCallback;
    // Set by rooms whose end also marks the player's sub-module finished.
    bool _marksSubModuleFinished = false;
    // Delay from the last placed item to finishStep (room Parts name their exceptions).
    float _placeFollowUp = kPlaceFollowUp;
    // Rooms with timers of their own: cancelGuide drops only the guide's timer.
    bool _cancelsOnlyGuideTimer = false;

private:
    RoomKind _roomKind;
    std::vector<std::function<void()>> _steps;
    std::function<void()> _stepFinish;
    bool _stepFinishClaimed = false;
    std::map<engine::ui::Widget*, int> _startCounts;
    ToolJob _toolJob = ToolJob::Wipe;
    TrashOptions _trashOptions;
    engine::Node* _resultLayer = nullptr;
};
