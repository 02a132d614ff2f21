// The detergent bottle: an item whose hits also pour a little particle effect.
#pragma once
#include "GUI/Item/ItemWidget.h"

class LiquidDetergenWidget : public ItemWidget {
public:
    static constexpr const char* kPourEffect = "effect/effect_qingjieye.plist";

    LiquidDetergenWidget() : ItemWidget(GAME_ITEM_LIQUID_DETERGENT) {}

    void doWidget() override { ItemWidget::doWidget(); }
    void reset() override { ItemWidget::reset(); }
    void onFinishTriggerAnimation() override { ItemWidget::onFinishTriggerAnimation(); }
    // The hit of the base, then the pour effect behind the bottle at its tip.
    void onItemHit() override;

    const char* typeName() const override { return "LiquidDetergenWidget"; }
};
