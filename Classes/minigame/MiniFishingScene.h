// Fishing: a swinging hook is cast at fish that pay stars or cost or give back seconds.
#pragma once
#include <string>

#include "engine/sprite.h"
#include "minigame/MiniBaseLayer.h"

namespace engine {
class Scale9Sprite;
}

enum FISH_DIRECTION : int { FISH_DIRECTION_LEFT = 0, FISH_DIRECTION_RIGHT = 1 };
enum FISH_KIND : int { FISH_KIND_STARS = 0, FISH_KIND_PENALTY = 1, FISH_KIND_BONUS = 2 };

struct FishKindSpec {
    int id;
    std::string frame;
    float swimTime;
    int kind;
    int value;
    float anchorX, anchorY;
    float rotation;
    float reelFactor;
};
constexpr int _fishDataCounts = 9;
extern const FishKindSpec fishLevelDatas[_fishDataCounts];
// The fish kind of a draw r in 0..99 by the kinds' chances.
int fishKindForDraw(int r);

class Fish : public engine::Sprite {
public:
    static Fish* create(const std::string& frameName, int fishId);
    virtual int getFishID() const { return _fishId; }
    virtual void setFishID(int id) { _fishId = id; }
    virtual int getDirection() const { return _direction; }
    virtual void setDirection(int d) { _direction = d; }
    virtual bool getIsFinishMove() const { return _finished; }
    virtual void setIsFinishMove(bool f) { _finished = f; }
    // Faces the other way (x scale -1) or back; the value's digits always read the right way round.
    void setMirrored(bool mirrored);
    // The value drawn on the fish ("2", "-5", "+10"), a child named "Txt_Value".
    engine::Node* getValueLabel() const { return _valueLabel; }

private:
    engine::Node* _valueLabel = nullptr;
    int _fishId = 0;
    int _direction = 0;
    bool _finished = false;
};

class MiniFishingScene : public MiniBaseLayer {
public:
    static constexpr int CAST_TAG = 1000;
    static constexpr int REEL_TAG = 1001;

    static engine::Scene* createScene();
    static MiniFishingScene* create();
    MiniFishingScene();
    ~MiniFishingScene() override;

    void restartGame() override;
    void refresh() override;
    void pauseMiniGame() override;
    void resumeMiniGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void startGame();
    void cunDownTick(float dt);
    void createWaveFish(float dt);
    void tick(float dt);
    void update(float dt) override { tick(dt); }
    void onFishFinishAction(Fish* fish);
    void onAddCoinCallback();
    void onAddTimeCallback(int seconds);
    void onSubTimeCallback(int seconds);

    int getSecondsLeft() const { return _secondsLeft; }
    int getWaveCounter() const { return _waveCounter; }
    int getRopeSoundId() const { return _ropeSoundId; }
    engine::Scale9Sprite* getRope() const { return _rope; }
    engine::Sprite* getHook() const { return _hook; }
    engine::Sprite* getBoat() const { return _boat; }
    Fish* getHookedFish() const { return _hookedFish.get(); }
    const engine::Vec2& getRopePoint() const { return _ropePoint; }
    // The hook's tip in world space, from the rope's length and angle.
    engine::Vec2 hookTip() const;

private:
    void preLoadResource();
    bool createUI() override;
    void startSwing();
    void reelIn(float seconds, Fish* fish);
    void reelEnd();
    void castEnd();
    void startRopeSound();
    void stopRopeSound();
    void timeBadge(const engine::Vec2& at, const std::string& frame, std::function<void()> arrival);
    void removeFish(Fish* fish);

    engine::ui::Widget* _timeLabel = nullptr;
    engine::ui::Widget* _scoreLabel = nullptr;
    int _secondsLeft = 120;
    engine::Sprite* _boat = nullptr;
    engine::Scale9Sprite* _rope = nullptr;
    engine::Sprite* _hook = nullptr;
    engine::Vec2 _ropePoint;
    engine::Vec2 _boatPoint;
    int _waveCounter = 0;
    int _ropeSoundId = -1;
    float _lastFishY = 0;
    float _lastFishHalfHeight = 0;
    engine::RefPtr<Fish> _hookedFish;
};
