// One tap (began, a move, ended) dispatched over a window of many touch-enabled widgets, as a room
// layout has: every widget listens, only the one under the finger claims.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

using namespace engine;

namespace {

void BM_TapOverManyWidgets(benchmark::State& state) {
    const int n = (int)state.range(0);
    Director& d = Director::getInstance();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    d.tick(1.0 / 60.0);
    // Rows of 20 x 20 panels; the tap lands on one in the middle of the draw order.
    ui::Layout* window = ui::Layout::create(Size(640, 960));
    scene->addChild(window);
    int taps = 0;
    for (int i = 0; i < n; ++i) {
        ui::Layout* w = ui::Layout::create(Size(20, 20));
        w->setPosition((float)(i % 32) * 20, (float)((i / 32) % 48) * 20);
        w->setTouchEnabled(true);
        if (i == n / 2) w->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
            if (t == ui::Widget::TouchEventType::ENDED) ++taps;
        });
        window->addChild(w);
    }
    ui::Widget* target = static_cast<ui::Widget*>(window->getChildren()[(size_t)n / 2]);
    Vec2 p = target->convertToWorldSpace(Vec2(10, 10));
    Vec2 view(p.x, 960 - p.y);
    EventDispatcher& e = EventDispatcher::getInstance();
    for (auto _ : state) {
        e.handleTouch(EventTouch::EventCode::BEGAN, 1, view);
        e.handleTouch(EventTouch::EventCode::MOVED, 1, view + Vec2(1, 1));
        e.handleTouch(EventTouch::EventCode::ENDED, 1, view + Vec2(1, 1));
    }
    if (taps != (int)state.iterations()) state.SkipWithError("the target widget missed taps");
    d.reset();
}
BENCHMARK(BM_TapOverManyWidgets)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
