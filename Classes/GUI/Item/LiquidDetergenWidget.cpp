#include "GUI/Item/LiquidDetergenWidget.h"

#include "GUI/Item/ItemServices.h"

void LiquidDetergenWidget::onItemHit() {
    ItemWidget::onItemHit();
    if (!_render) return;
    engine::Node* effect = itemsvc::createOneShotParticle(kPourEffect);
    if (!effect) return;
    engine::Node* dot = _render->getChildByName("Img_Dot_Tips");
    effect->setPosition(dot ? dot->getPosition() : engine::Vec2(0, 0));
    _render->addChild(effect, -1);
}
