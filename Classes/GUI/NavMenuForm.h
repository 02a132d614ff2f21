// The navigation menu over the hall and the rooms: the fold-out hall menu, the back button, the coin
// board, the calendar, the leave requests, the daily task board, the offer panel and video buttons.
#pragma once
#include "GUI/AlertDialog.h"
#include "GUI/Form.h"

// The widget pointers are filled by createUI and may stay null if the layout lacks a name, so
// methods test them before use. The nodes belong to the tree under _root; only the touch listener
// is retained here.
class NavMenuForm : public Form {
public:
    NavMenuForm();
    ~NavMenuForm() override;
    bool init() override;
    void onEnter() override;
    void refresh(engine::Ref* object) override;
    void createUI();

    void showHallMenu();
    void showGameMenu();
    void showNoneMenu();
    void showCoinBoard();
    void hideCoinBoard();
    void showMenu();
    void hideMenu();
    // Here startsOpaque sets the opacity before the move, fadesIn chooses between appearing and
    // fading out into hiding, and elasticOut chooses the easing.
    void menuItemMoveTo(engine::Node* node, const engine::Vec2& target, bool startsOpaque, bool fadesIn, bool elasticOut);
    void restoreDefualtStatus();
    void showShopForm(engine::Ref* object);
    void showCaptureForm(engine::Ref* object);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Leave requests and the task board.
    void goBackFrom(engine::Ref* object);
    void onGameExitHallCallback(AlertDialogButtonEnum button);
    void onGameExitAlertCallback(AlertDialogButtonEnum button);
    void onStudyRoomExitCallback(AlertDialogButtonEnum button);
    void onDailyTaskTouchCallback(engine::Ref* object);
    void onClseDailyTaskCallback(bool allDone);
    void clearPopLayer();
    void showTipDialog(engine::Ref* object);
    void onGameLastStepSendNotice(AlertDialogButtonEnum) {}

    // Offer panel and video buttons.
    void showAdPanelWith(int mode);
    void playAdRewardCheck();
    void playVideoAvailableCheck();
    void hideAdPanel();
    void playVideoRewardAnimation();
    // Coins that jump near the point and fly to the coin board, then the texts are refreshed.
    void playAddCoinAnimation(const engine::Vec2& point, int count);

    int getMenuState() const { return _menuState; }
    bool isMoving() const { return _isMoving; }
    engine::ui::Layout* getPopLayer() const { return _popLayer; }
    engine::ui::Widget* getAdBlock() const { return _adBlock; }
    int getNextOfferKind() const { return _nextOfferKind; }

    // Tags the animation inside _adBlock. It is separate from the tag of _adBlock itself, which
    // holds the offer kind.
    static constexpr int kOfferTag = 100;

private:
    void setupButton(const char* name, engine::Node* panel, bool alignTop, bool visible, engine::ui::Widget*& out);
    void onButton(engine::ui::Widget* w, engine::ui::Widget::TouchEventType type);
    void offerStep();
    void onAdBlockTap(engine::ui::Widget::TouchEventType type);
    void openVideoOffer(std::function<void(bool)> onClose);
    void startMiniGames();
    void writeDayText(int day);

    engine::Node* _root = nullptr;
    engine::ui::Widget* _btnBack = nullptr;
    engine::ui::Widget* _btnOpen = nullptr;
    engine::ui::Widget* _btnClose = nullptr;
    engine::ui::Widget* _btnHome = nullptr;
    engine::ui::Widget* _btnShop = nullptr;
    engine::ui::Widget* _btnCapture = nullptr;
    engine::ui::Widget* _btnSoundOn = nullptr;
    engine::ui::Widget* _btnSoundOff = nullptr;
    engine::ui::Widget* _gamePanel = nullptr;
    engine::ui::Widget* _hallPanel = nullptr;
    // Non-null exactly while a task board layer is up; goBackFrom refuses to act during that time.
    engine::ui::Layout* _popLayer = nullptr;
    engine::ui::TextBMFont* _coinText = nullptr;
    engine::ui::Widget* _calendar = nullptr;
    // Retained in createUI and released in the destructor.
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    // 0 while the hall menu is folded, 1 while it is unfolded. It changes when a fold starts, not
    // when it ends.
    int _menuState = 0;
    // True for 1.0 s from the start of a fold; the open and close buttons do nothing meanwhile.
    bool _isMoving = false;
    engine::ui::Widget* _adLayout = nullptr;
    engine::ui::Widget* _adBlock = nullptr;
    engine::ui::Widget* _videoAd = nullptr;
    engine::ui::Widget* _videoReward = nullptr;
    // Machine time of the last offer. It outlives a restart of the loop, so restarting does not
    // shorten the wait.
    int _lastOfferTime = 0;
    int _nextOfferKind = 1;
    int _adPanelMode = 0;
};
