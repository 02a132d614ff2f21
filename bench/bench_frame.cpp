// One frame of the update loop (actions, timers, transform visit without a renderer) for many moving
// nodes, and adding/removing many children.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

Scene* freshScene() {
    Director& d = Director::getInstance();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    Scene* s = Scene::create();
    d.runWithScene(s);
    d.tick(1.0 / 60.0);
    return s;
}

// n detached nodes and, in a fresh running scene, the parent they are added to.
std::vector<RefPtr<Node>> freshChildren(int n, Node*& parent) {
    Scene* scene = freshScene();
    parent = Node::create();
    scene->addChild(parent);
    std::vector<RefPtr<Node>> kids;
    kids.reserve(n);
    for (int i = 0; i < n; ++i) kids.emplace_back(Node::create());
    AutoreleasePool::instance().drain();
    return kids;
}

// The time per child of an iteration that handles n children.
void perChild(benchmark::State& state, int n) {
    state.counters["per_child"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Time per node per frame: every node bobs back and forth forever and spins.
void BM_FrameWithMovingNodes(benchmark::State& state) {
    const int n = (int)state.range(0);
    Scene* scene = freshScene();
    seedRandom(7);
    for (int i = 0; i < n; ++i) {
        Node* node = Node::create();
        node->setPosition(random01() * 640, random01() * 960);
        node->setContentSize(Size(20, 20));
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        scene->addChild(node);
        // Different lengths so the nodes do not all restart in the same frame.
        float t = 0.5f + 0.001f * (i % 500);
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(t, Vec2(30, 10)), MoveBy::create(t, Vec2(-30, -10)))));
        node->runAction(RepeatForever::create(RotateBy::create(2 * t, 360)));
    }
    Director& d = Director::getInstance();
    d.tick(1.0 / 60.0);  // actions are first stepped in the frame after they were run
    for (auto _ : state) d.tick(1.0 / 60.0);
    state.counters["per_node"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    d.reset();
}
BENCHMARK(BM_FrameWithMovingNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Adds n children to a node of the running scene, then removes them one by one, then ends the frame.
// Arg 1 selects the removal order: 0 oldest first, 1 newest first, 2 a fixed random order, 3 each child
// removing itself while the parent's children are iterated.
void BM_AddRemoveChildren(benchmark::State& state) {
    const int n = (int)state.range(0);
    const int order = (int)state.range(1);
    Node* parent = nullptr;
    std::vector<RefPtr<Node>> kids = freshChildren(n, parent);
    std::vector<Node*> shuffled;
    for (auto& k : kids) shuffled.push_back(k.get());
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (auto _ : state) {
        for (auto& k : kids) parent->addChild(k.get());
        switch (order) {
            case 0:
                for (auto& k : kids) k->removeFromParent();
                break;
            case 1:
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->removeFromParent();
                break;
            case 2:
                for (Node* k : shuffled) k->removeFromParent();
                break;
            default:
                for (Node* k : parent->getChildren()) k->removeFromParent();
                break;
        }
        if (parent->getChildrenCount() != 0) state.SkipWithError("children left after the removals");
        AutoreleasePool::instance().drain();
    }
    perChild(state, n);
    kids.clear();
    Director::getInstance().reset();
}
BENCHMARK(BM_AddRemoveChildren)
    ->ArgsProduct({{1000, 10000, 40000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

// The same children added, then dropped at once.
void BM_AddThenRemoveAll(benchmark::State& state) {
    const int n = (int)state.range(0);
    Node* parent = nullptr;
    std::vector<RefPtr<Node>> kids = freshChildren(n, parent);
    for (auto _ : state) {
        for (auto& k : kids) parent->addChild(k.get());
        parent->removeAllChildren();
        AutoreleasePool::instance().drain();
    }
    perChild(state, n);
    kids.clear();
    Director::getInstance().reset();
}
BENCHMARK(BM_AddThenRemoveAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
