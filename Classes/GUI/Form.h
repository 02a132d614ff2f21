// The base window: a full-screen layer with its window id, registry slot, back key, banner rules,
// shared animations, delayed calls, reward videos and the mini-game launcher.
#pragma once
#include <functional>
#include <string>

#include "GUI/GuiServices.h"
#include "GUI/WindowRules.h"

// Step time of delayShowNode.
enum FORM_SHOW_SPEED : int {
    FORM_SHOW_SPEED_FAST = 0,
    FORM_SHOW_SPEED_NORMAL = 1,
    FORM_SHOW_SPEED_SLOW = 2,
};

class Form : public engine::Layer {
public:
    using MemberCallback = void (Form::*)();

    explicit Form(WINDOW_ID id);
    ~Form() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);

    virtual Form* getOwnerForm() const { return _ownerForm; }
    virtual void setOwnerForm(Form* owner) { _ownerForm = owner; }
    virtual bool getIsFinishOperation() const { return _isFinishOperation; }
    virtual void setIsFinishOperation(bool v) { _isFinishOperation = v; }
    virtual engine::Node* getPictureRender() { return nullptr; }
    virtual void offerWallReward(engine::Ref* amount);
    virtual void watchVideoSuccess(engine::Ref* object);
    virtual void finishVideoWatch(const std::string& rewardKey) {}
    virtual void refresh(engine::Ref* object) {}
    virtual void closeForm(engine::Ref* sender) {}
    // The window this pop-up was opened for is left: it settles what it owes and goes at once.
    virtual void dismiss();
    virtual void refreshTips(engine::Ref* object);

    WINDOW_ID getWindowID() const { return _windowID; }
    // A new window of type T after its init(), autoreleased; null when init() fails.
    template <class T>
    static T* createInitialised() {
        T* f = new T();
        if (!f->init()) {
            f->release();
            return nullptr;
        }
        f->autorelease();
        return f;
    }
    // A new scene holding a new, initialised window of type T (an empty scene when its init fails).
    template <class T>
    static engine::Scene* sceneWith() {
        engine::Scene* s = engine::Scene::create();
        T* f = new T();
        if (f->init()) s->addChild(f);
        f->release();
        return s;
    }
    void setSubWindowCallback(const std::function<void(bool)>& callback) { _subWindowCallback = callback; }
    // The root or the first widget below it with that name (depth first), null when none.
    static engine::ui::Widget* getChildWidgetByName(engine::Node* root, const std::string& name);
    // The same, with a log line naming this window and the widget when it is missing.
    engine::ui::Widget* findWidget(engine::Node* root, const std::string& name) const;
    template <class T>
    T* findWidgetAs(engine::Node* root, const std::string& name) const {
        return dynamic_cast<T*>(findWidget(root, name));
    }

    // --- shared animations and timing ---
    void ButtonAction(engine::Node* node, MemberCallback callback = nullptr);
    void ButtonAction2(engine::Node* node, MemberCallback callback = nullptr);
    void RepeatButtonAction(engine::Node* node);
    void PulseNode(engine::Node* node, float a, float b, float duration, bool forever, bool stopFirst);
    void NodeElasticAppear(engine::Node* node, std::function<void()> callback, float delay);
    void NodeElasticDisAppear(engine::Node* node, std::function<void()> callback, float delay);
    engine::ActionInterval* genBounceShowAction();
    engine::ActionInterval* genBounceDisappearAction();
    void elasticPanelAction(engine::Node* node, std::function<void()> callback);
    void delayExecuteWithNode(engine::Node* node, float delay, std::function<void(engine::Node*)> callback);
    void delayExecute(engine::Node* node, float delay, std::function<void()> callback);
    void delayShowNode(engine::Node* node, float delay, int speed, bool breathe);
    void ButtonBreathAction(engine::Node* node);
    void showFormAction(engine::Node* root, const std::string& panelName, const std::string& imageName,
                        float finalScale);
    void closeFormAction(engine::Node* root, bool removeWindow, const std::string& panelName,
                         const std::string& imageName, std::function<void(engine::Ref*)> callback);
    void restoreWidgetPosition(engine::Node* node, float seconds);
    void restoreAndDisableWidget(engine::ui::Widget* widget, float seconds, float unused);
    void addParticleOnWidget(const std::string& file, engine::Node* widget);
    void addParticleOnNode(const std::string& file, engine::Node* node, const engine::Vec2& position, int z);
    void hideWidgetItem(engine::Node* node);
    void showWidgetItem(engine::Node* node);
    void hideSubWidgetByName(engine::Node* root, const std::string& name);
    void showSubWidgetByName(engine::Node* root, const std::string& name);
    void hideSubNodeByName(engine::Node* root, const std::string& name);
    void showSubNodeByName(engine::Node* root, const std::string& name);
    void delayEnableWidget(engine::ui::Widget* widget, float seconds);
    void delayShowReddot(engine::ui::Widget* widget);
    void setFormTouchDisEnabled();
    void playItemEnterAnimation(engine::Node* source, engine::Node* target, engine::Node* item,
                                std::function<void()> callback);
    void showPopAD();
    void showBanner();
    void hideBanner();
    void setBannerBgVisible(bool visible);
    void playFinishJobEffect() {}

    // --- reward videos, offer wall and mini games ---
    void addVideoListener();
    void removeVideoListener();
    void addOfferWallListener();
    void removeOfferWallListener();
    void addUnlockTipsListenter();
    void removeUnlockTipsListenter();
    void showRewardVideo(const std::string& rewardKey);
    void playMiniGame(bool showBannerOnLeave, std::function<void()> callback);
    // How the mini games treat advertisements: as the host paces random pop-ups (the framework's launcher
    // and the earn-coins window), or with pop-ups always allowed and native ones kept off the panels (the
    // study room).
    enum class MiniGameAds { HostPaced, KeptOffPanels };
    // Fills the mini games' hooks for `ads` (the leave-banner hook keeps what it held), stops music and
    // sounds, pushes the mini-game scene and hands its result to `onResult`. Asked from a node of a
    // scene that an earlier change of the frame takes off the top, it launches nothing: false.
    static bool launchMiniGames(MiniGameAds ads, std::function<void(int)> onResult,
                                const engine::Node* from = nullptr);
    // Asks first with the watch-video dialog; then plays a video when the host has one, else says so.
    void playVideo(const std::string& rewardKey, engine::Node* widget);
    const std::string& getVideoKey() const { return _videoKey; }

    static int _iVideoPlayCount;

protected:
    // The reward key is kept until its reward is paid.
    void clearVideoKey() { _videoKey.clear(); }
    // Pays `coins` and shows the got-item pop-up with the picture, `number` shown as "+%d" when above 0.
    void showRewardPopup(const std::string& picture, int number, std::function<void()> onTap);

    Form* _ownerForm = nullptr;
    bool _isFinishOperation = false;
    WINDOW_ID _windowID = WINDOW_ID_NONE;
    std::string _videoKey;
    engine::Node* _videoWidget = nullptr;
    bool _isBackKeyEnabled = true;
    bool _isUICreated = false;
    bool _isTipsEnabled = false;
    std::function<void(bool)> _subWindowCallback;
    engine::LayerColor* _bannerBg = nullptr;
    engine::EventListenerKeyboard* _keyboardListener = nullptr;
};
