// Find the cat: the cat hides in one of two to four boxes, the boxes swap, the child picks one.
#pragma once
#include "engine/armature.h"
#include "minigame/MiniBaseLayer.h"

// The state picks the movement: index 0 or 1 at the start of a wave, 4 or 5 on opening.
enum BOXSTATE : int { BOXSTATE_CAT = 0, BOXSTATE_EMPTY = 1 };

// An animated box that keeps two things apart: what it holds (_boxState) and where it stands or is
// heading (_target).
class Box : public engine::Armature {
public:
    static Box* create(const std::string& armatureName, int state);
    ~Box() override;
    virtual int getState() const { return _boxState; }
    virtual void setState(int state) { _boxState = state; }
    virtual int getTarget() const { return _target; }
    virtual void setTarget(int target) { _target = target; }
    virtual bool getSelected() const { return _selected; }
    virtual void setSelected(bool selected) { _selected = selected; }
    void playInitAnimation();
    void playOpenAnimation(float delay);
    void playOpenWrongAnimation(float delay);
    engine::Rect collisionRect() const;

private:
    void playLater(int movement, float delay);
    int _boxState = BOXSTATE_EMPTY;
    int _target = 0;
    // Marks the picked box, so that a wrong pick opens only the others.
    bool _selected = false;
};

// One row of the round table; a level's row has the index level - 1.
struct CatRoundSpec {
    int level;
    int boxes;
    int swaps;
    // Seconds that one swap takes; the next swap starts when they are over.
    float moveTime;
    // Stars won by finding the cat, worth one point each on landing.
    int stars;
};
constexpr int _levelDataCounts = 30;
extern const CatRoundSpec catLevelDatas[_levelDataCounts];

class MiniFindCatScene : public MiniBaseLayer {
public:
    static engine::Scene* createScene();
    static MiniFindCatScene* create();
    MiniFindCatScene();
    ~MiniFindCatScene() override;

    void restartGame() override;
    void refresh() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void startGame();
    void createBoxWave();
    void randomSwapeBox();
    Box* getBoxByIndex(int index) const;

    int getRound() const { return _round; }
    int getBoxCount() const { return _boxCount; }
    int getSwapCount() const { return _swapCount; }
    int getSwapsDone() const { return _swapsDone; }
    float getMoveTime() const { return _moveTime; }
    bool isCatFound() const { return _catFound; }
    int getCatPosition() const { return _catPosition; }
    engine::Vec2 getPoint(int i) const { return _points[i]; }
    engine::Node* getBoxContainer() const { return _container; }

private:
    void preLoadResource();
    bool createUI() override;
    void swapStepDone();

    engine::ui::Widget* _roundLabel = nullptr;
    engine::ui::Widget* _scoreLabel = nullptr;
    // Once createBoxWave has run, this is one more than the wave in play.
    int _round = 1;
    int _boxCount = 0;
    float _moveTime = 0;
    int _swapCount = 0;
    int _swapsDone = 0;
    bool _catFound = false;
    // Where the cat starts. Swaps do not update it; the box's target tells its present place.
    int _catPosition = 0;
    engine::LayerColor* _container = nullptr;
    // Places in the container's space by position index; a wave uses the first _boxCount entries.
    engine::Vec2 _points[4];
};
