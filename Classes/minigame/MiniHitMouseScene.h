// Whack-a-mouse: mice run up four lanes; a tap brings the hammer down on a lane.
#pragma once
#include <vector>

#include "engine/armature.h"
#include "minigame/MiniBaseLayer.h"

namespace engine {
class ParticleBatchNode;
}

// The values index the movement, star, penalty and badge tables, so they must stay 0 to 2 in step
// with them.
enum MOUSE : int { MOUSE_SLOW = 0, MOUSE_ZIGZAG = 1, MOUSE_FAST = 2 };
// Only a mouse in the RUN state can be hit.
enum MOUSESTATE : int { MOUSESTATE_RUN = 0, MOUSESTATE_HIT = 1 };

class Mouse : public engine::Armature {
public:
    static Mouse* create(const std::string& armatureName, int kind);
    virtual int getMouse() const { return _kind; }
    // Stores the kind unchecked, unlike create, so pass 0 to 2.
    virtual void setMouse(int kind) { _kind = kind; }
    virtual int getState() const { return _mouseState; }
    virtual void setState(int state) { _mouseState = state; }
    void playRunAnimation();
    void playDieAnimation();
    engine::Rect collisionRect() const;

private:
    int _kind = 0;
    int _mouseState = 0;
};

class MiniHitMouseScene : public MiniBaseLayer {
public:
    static engine::Scene* createScene();
    static MiniHitMouseScene* create();
    MiniHitMouseScene();
    ~MiniHitMouseScene() override;

    void restartGame() override;
    void refresh() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void startGame();
    void tick(float dt);
    void createMouseWave(float dt);
    void hitCheck();
    void onMouseFinishAction(Mouse* mouse);
    void movementCallback(engine::Armature* armature, engine::MovementEventType type, const std::string& id);

    int getSecondsLeft() const { return _secondsLeft; }
    int getWaveCounter() const { return _waveCounter; }
    int getHammerLane() const { return _hammerLane; }
    // k is 0 to 4, as four lanes have five edges; the centre and zone getters take 0 to 3. None
    // checks its index.
    float getLaneEdge(int k) const { return _laneEdges[k]; }
    float getLaneCentre(int k) const { return _laneCentres[k]; }
    float getLaneWidth() const { return _laneWidth; }
    float getBackgroundHeight() const { return _bgHeight; }
    const engine::Rect& getStrikeZone(int k) const { return _strikeZones[k]; }
    engine::Armature* getHammer() const { return _hammer; }
    engine::ui::Widget* getGamePanel() const { return _gamePanel; }

private:
    void preLoadResource();
    bool createUI() override;
    void penalty(int kind);

    engine::ui::Widget* _timeLabel = nullptr;
    engine::ui::Widget* _scoreLabel = nullptr;
    // Unscaled height of the background; it sets the hammer's y and the length of the climb.
    float _bgHeight = 0;
    float _laneWidth = 0;
    float _laneEdges[5] = {};
    float _laneCentres[4] = {};
    engine::Rect _strikeZones[4];
    // Counts from 0 and rises after each wave; it decides the kinds and the number of mice.
    int _waveCounter = 0;
    // -1 until the first tap on the board; hitCheck tests no mouse while it is negative.
    int _hammerLane = -1;
    int _secondsLeft = 120;
    // Lanes taken in the current wave, so that two of its mice never start in the same one.
    std::vector<int> _waveLanes;
    // May be null when the armature could not be created; taps still pick a lane and hit mice.
    engine::Armature* _hammer = nullptr;
    engine::ParticleBatchNode* _burstBatch = nullptr;
    engine::ParticleBatchNode* _starBatch = nullptr;
};
