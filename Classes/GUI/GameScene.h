// The scene of play: the current window at draw order 1, the guide overlay at 2, the navigation menu
// at 3, the room lock at 4 and pop-up windows above; it switches the current window by id.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GUI/Form.h"

class UIGuideForm;
class NavMenuForm;
class GameScene;

// The window that asked for a pop-up: the running game scene's current window at the moment of asking.
// A window opened after a delay opens only for that window while it is still current.
class WindowAsker {
public:
    // The current window of the running game scene (none when no game scene runs).
    static WindowAsker current();
    // The asker is still the current window of the running game scene and no switch is pending.
    bool isStillCurrent() const;
    // The game scene to open the pop-up on, or null (with a log line naming `what`) when the asker is
    // no longer current, a switch is pending or something else has been opened over it meanwhile.
    GameScene* sceneToOpenOn(const char* what) const;

private:
    engine::RefPtr<Form> _window;
};

class GameScene : public engine::Scene {
public:
    // A new game scene that opens the hall at once; null when it cannot initialise.
    static GameScene* scene();
    // The running scene as a game scene, or null.
    static GameScene* running();
    ~GameScene() override;
    bool init() override;

    virtual int getCurrentForm() const { return _currentFormID; }
    virtual void setCurrentForm(int id) { _currentFormID = static_cast<WINDOW_ID>(id); }
    virtual int getCurrentSubFormID() const { return _currentSubFormID; }
    virtual void setCurrentSubFormID(int id) { _currentSubFormID = id; }
    virtual int getPlayingModuleID() const { return _playingModuleID; }
    virtual void setPlayingModuleID(int id) { _playingModuleID = id; }

    // Whether the game can build the window of that id now (the hall, and windows whose maker is set).
    static bool canBuildWindow(int id);
    void showWinForm(int id);
    void finishLoading();
    void addLockForm();
    void removeLockForm();
    // Adds a pop-up at that draw order; pop-ups go with the window they were opened over at the next
    // switch.
    void addPopLayer(engine::Node* node, int z);
    // Adds a pop-up window to the running game scene at draw order 10 (to the running scene when it is
    // not a game scene, with a log line); false when no scene runs.
    static bool addPopUpWindow(engine::Node* window);
    void hideMenu();
    void showMenu();
    // A question (a message or story dialog) stands over the scene.
    bool hasQuestion() const;
    // A question, a pop-up window or the menu's task board stands over the current window.
    bool hasPopUp() const;
    // A window switch is on its way: one was asked for (setSwitchPending) or the loading screen runs.
    bool isSwitchPending() const;
    // Set when a window has chosen the next window but not switched yet; the switch clears it.
    void setSwitchPending(bool pending) { _switchPending = pending; }
    NavMenuForm* getNavForm() const { return _navForm; }
    UIGuideForm* getGuideForm() const { return _guideForm; }
    Form* getCurrentWindow() const { return _currentForm; }
    Form* getLockForm() const { return _lockForm; }
    void delaySendNotification(const std::string& name);

private:
    // A new, initialised window of a built id, or null.
    Form* buildWindow(int id);
    // The pop-up windows on the scene, in draw order.
    std::vector<Form*> popUpWindows() const;
    // The questions of the window being left go with it.
    void removeQuestions();
    // So do its pop-up windows (each settling what it owes first) and the menu's task board.
    void closePopUps();

    WINDOW_ID _currentFormID = WINDOW_ID_LOADING;
    int _currentSubFormID = 0;
    int _playingModuleID = 0;
    Form* _currentForm = nullptr;
    UIGuideForm* _guideForm = nullptr;
    NavMenuForm* _navForm = nullptr;
    Form* _lockForm = nullptr;
    std::string _notificationName;
    bool _isShowPopAd = false;
    bool _switchPending = false;
};

// The in-game loading screen shown for 3.0 s between two windows.
class GameSceneLoadingForm : public Form {
public:
    static GameSceneLoadingForm* create();
    static engine::Scene* scene();
    GameSceneLoadingForm();
    ~GameSceneLoadingForm() override;
    bool init() override;
    void createUI();
    static constexpr float kLoadingTime = 3.0f;

private:
    void onTimer();
    engine::Node* _rootNode = nullptr;
};
