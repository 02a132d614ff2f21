// One tap (began, a move, ended) dispatched over a window of many touch-enabled widgets, as a room
// layout has: every widget listens, only the one under the finger claims.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

using namespace engine;

namespace {

// A window of n touch-enabled 20 x 20 panels, rows of them, and the view point of the panel in the
// middle of the draw order, which counts its taps.
struct Window {
    ui::Widget* target = nullptr;
    Vec2 view;
    int taps = 0;
};

void buildWindow(int n, Window& out) {
    Director& d = Director::getInstance();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    d.tick(1.0 / 60.0);
    ui::Layout* window = ui::Layout::create(Size(640, 960));
    scene->addChild(window);
    for (int i = 0; i < n; ++i) {
        ui::Layout* w = ui::Layout::create(Size(20, 20));
        w->setPosition((float)(i % 32) * 20, (float)((i / 32) % 48) * 20);
        w->setTouchEnabled(true);
        if (i == n / 2) w->addTouchEventListener([&out](Ref*, ui::Widget::TouchEventType t) {
            if (t == ui::Widget::TouchEventType::ENDED) ++out.taps;
        });
        window->addChild(w);
    }
    out.target = static_cast<ui::Widget*>(window->getChildren()[(size_t)n / 2]);
    Vec2 p = out.target->convertToWorldSpace(Vec2(10, 10));
    out.view = Vec2(p.x, 960 - p.y);
}

void tap(const Vec2& view) {
    EventDispatcher& e = EventDispatcher::getInstance();
    e.handleTouch(EventTouch::EventCode::BEGAN, 1, view);
    e.handleTouch(EventTouch::EventCode::MOVED, 1, view + Vec2(1, 1));
    e.handleTouch(EventTouch::EventCode::ENDED, 1, view + Vec2(1, 1));
}

void BM_TapOverManyWidgets(benchmark::State& state) {
    Window w;
    buildWindow((int)state.range(0), w);
    for (auto _ : state) tap(w.view);
    if (w.taps != (int)state.iterations()) state.SkipWithError("the target widget missed taps");
    Director::getInstance().reset();
}
BENCHMARK(BM_TapOverManyWidgets)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same while a node outside the window moves between taps, as in a room where something is always
// animated: no widget moved, but none can take its last world transform on trust.
void BM_TapOverManyWidgetsWhileANodeMoves(benchmark::State& state) {
    Window w;
    buildWindow((int)state.range(0), w);
    Node* mover = Node::create();
    Director::getInstance().getRunningScene()->addChild(mover);
    float x = 0;
    for (auto _ : state) {
        mover->setPositionX(x = 1 - x);
        tap(w.view);
    }
    if (w.taps != (int)state.iterations()) state.SkipWithError("the target widget missed taps");
    Director::getInstance().reset();
}
BENCHMARK(BM_TapOverManyWidgetsWhileANodeMoves)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
