/*
 * Each hit runs the base behaviour first, then adds a fresh particle effect under the item's node.
 */
#include "GUI/Item/LiquidDetergenWidget.h"

#include "engine/particle.h"

void LiquidDetergenWidget::onItemHit() {
    ItemWidget::onItemHit();
    if (!_render) return;
    engine::ParticleSystem* effect = engine::ParticleSystem::create(kPourEffect);
    if (!effect) return;
    // Finished effects remove themselves, so repeated hits leave none behind.
    effect->setAutoRemoveOnFinish(true);
    engine::Node* dot = _render->getChildByName("Img_Dot_Tips");
    effect->setPosition(dot ? dot->getPosition() : engine::Vec2(0, 0));
    _render->addChild(effect, -1);
}
