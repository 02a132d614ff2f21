/*
 * Runs one overlay through a countdown and hands control back to the caller through a callback.
 * The constructor builds a retained node tree that each showing reuses, and draw() visits it
 * directly instead of going through a scene. start() arms the timer, and update() and skip() both
 * end in finish().
 */
#include "reward_video.h"

#include <cmath>
#include <string>

#include "engine/engine.h"

namespace desktop {

using namespace engine;

RewardVideo::RewardVideo() {
    _root = Node::create();
    _root->retain();
    _root->addChild(LayerColor::create(Color4B(10, 12, 20, 235), 640, 960));
    auto label = [this](const std::string& text, float size, float y) {
        Label* l = Label::createWithSystemFont(text, "", size);
        l->setTextColor(Color4B::WHITE);
        l->setAnchorPoint(Vec2(0.5f, 0.5f));
        l->setPosition(320, y);
        _root->addChild(l);
        return l;
    };
    label("Reward video", 48, 620);
    _count = label("3", 96, 480);
    label("click or press a key to skip", 26, 300);
    DrawNode* track = DrawNode::create();
    track->drawSolidRect(Vec2(120, 380), Vec2(520, 396), Color4F(1, 1, 1, 0.25f));
    _root->addChild(track);
    DrawNode* bar = DrawNode::create();
    bar->drawSolidRect(Vec2(0, 0), Vec2(400, 16), Color4F(0.3f, 0.8f, 0.4f, 1));
    bar->setPosition(120, 380);
    _root->addChild(bar);
    _bar = bar;
}

RewardVideo::~RewardVideo() { _root->release(); }

bool RewardVideo::start(std::function<void()> onEnd) {
    if (_playing) return false;
    _playing = true;
    _left = kSeconds;
    _onEnd = std::move(onEnd);
    // Resets the digit and the bar, which still show the end of the previous run.
    update(0);
    return true;
}

void RewardVideo::skip() {
    if (_playing) finish();
}

void RewardVideo::update(float dt) {
    if (!_playing) return;
    _left -= dt;
    // The margin absorbs float error: a residue of 0.00005 s would otherwise round up to "1" for
    // another frame.
    if (_left <= 1e-4f) {
        finish();
        return;
    }
    _count->setString(std::to_string((int)std::ceil(_left)));
    _bar->setScaleX(1.0f - _left / kSeconds);
}

void RewardVideo::draw(Renderer& renderer) {
    if (_playing) _root->visit(&renderer, AffineTransform::IDENTITY, true);
}

void RewardVideo::finish() {
    _playing = false;
    _left = 0;
    // State is cleared before the call, so the callback may start() again without its new callback
    // being wiped.
    auto f = std::move(_onEnd);
    _onEnd = nullptr;
    if (f) f();
}

}  // namespace desktop
