// Frames of the animation players: particle systems and skeletons updated and drawn at 640x960.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"

using namespace engine;

namespace {

Scene* freshScene(Renderer* renderer) {
    Director& d = Director::getInstance();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    d.setRenderer(renderer);
    FileUtils::getInstance().setResourceRoot(std::string(DUSTERKIN_RES_DIR) + "/tests/engine/anim/files");
    Scene* s = Scene::create();
    d.runWithScene(s);
    d.tick(1.0 / 60.0);
    return s;
}

// Arg: particles alive in total, spread over four endless systems; arg 1: 1 draws pictures, 0 discs.
void BM_ParticleFrame(benchmark::State& state) {
    const int total = (int)state.range(0);
    Renderer renderer(640, 960, 1, 1);
    Scene* scene = freshScene(&renderer);
    seedRandom(3);
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* p = ParticleSystem::create("particle/endless.plist");
        if (state.range(1) == 0) p->setTexture(nullptr);
        p->setTotalParticles(total / 4);
        p->setEmissionRate((float)total / 4);  // life 1 s: the system fills up in a second
        p->setPosition(160 + 320 * (i % 2), 240 + 480 * (i / 2));
        scene->addChild(p);
    }
    Director& d = Director::getInstance();
    d.advance(1.2);
    for (auto _ : state) d.tick(1.0 / 60.0);
    d.reset();
    d.setRenderer(nullptr);
}
BENCHMARK(BM_ParticleFrame)->Args({500, 1})->Args({500, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

// Arg: skeletons playing two looped animations; arg 1: 1 draws them, 0 updates only.
void BM_SkeletonFrame(benchmark::State& state) {
    const int n = (int)state.range(0);
    Renderer renderer(640, 960, 1, 1);
    Scene* scene = freshScene(state.range(1) ? &renderer : nullptr);
    for (int i = 0; i < n; ++i) {
        auto* s = SkeletonAnimation::createWithJsonFile("skeleton/flag.json", "skeleton/flag.atlas", 4.0f);
        s->setPosition(40 + (i * 53) % 560, 40 + (i * 97) % 880);
        s->setAnimation(0, "wave", true);
        s->setAnimation(1, "stand", true);
        scene->addChild(s);
    }
    Director& d = Director::getInstance();
    d.tick(1.0 / 60.0);
    for (auto _ : state) d.tick(1.0 / 60.0);
    d.reset();
    d.setRenderer(nullptr);
}
BENCHMARK(BM_SkeletonFrame)->Args({0, 1})->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
