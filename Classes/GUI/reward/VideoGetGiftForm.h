// The gift boxes: four boxes, the child picks one, it opens and pays 20 to 70 coins; the others show
// what they would have held; the window reports and goes 5 s after the pick.
#pragma once
#include <vector>

#include "GUI/Form.h"

namespace engine {
class SkeletonAnimation;
}

class VideoGetGiftForm : public Form {
public:
    static constexpr int kBoxCount = 4;

    static VideoGetGiftForm* create();
    VideoGetGiftForm();
    ~VideoGetGiftForm() override;
    bool init() override;
    // Adds the window to the running game scene at draw order 10.
    void show();
    // Pays a gift of 20 to 70 coins and tells the menu; the amount.
    static int payGift();
    // Goes at once; a gift not paid yet is paid now.
    void dismiss() override;

    const std::vector<engine::ui::Widget*>& getBoxes() const { return _boxes; }
    const std::vector<engine::SkeletonAnimation*>& getSkeletons() const { return _skeletons; }
    // The picked box's index, -1 before the pick.
    int getPickedIndex() const { return _picked; }
    // The amounts drawn for the boxes so far (0 until a box is revealed).
    const std::vector<int>& getAmounts() const { return _amounts; }

private:
    void createUI();
    void onPick(engine::ui::Widget* box, engine::ui::Widget::TouchEventType type);
    void open(int index);
    void reveal(int index);
    void end();

    engine::Node* _root = nullptr;
    std::vector<engine::ui::Widget*> _boxes;
    std::vector<engine::SkeletonAnimation*> _skeletons;
    std::vector<int> _amounts = std::vector<int>(kBoxCount, 0);
    int _picked = -1;
    bool _isPaid = false;
};
