// The dirt layer of a full window (640 x 960): the share count that runs on each release of the
// rag, and one stamp of the eraser that runs on each move.
#include <benchmark/benchmark.h>

#include "GUI/room/DirtLayer.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// A full-window dirt picture whose pixels are covered in a checked pattern of about 40 %.
Sprite* windowDirt() {
    const int w = 640, h = 960;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 16 + y / 16) % 5 < 2) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = 110, p[1] = 80, p[2] = 50, p[3] = 200;
            }
    Image img;
    img.initWithRawData(px.data(), w, h);
    return Sprite::createWithTexture(Texture::createWithImage(img));
}

struct World {
    World() {
        Director& d = Director::getInstance();
        d.reset();
        d.setAnimationInterval(1.0 / 60.0);
        d.setFrameSize(640, 960);
        d.setDesignResolutionSize(640, 960, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        d.runWithScene(scene);
        d.tick(1.0 / 60.0);
        dirt.build(windowDirt(), Vec2(320, 480), scene, Vec2(320, 480), 10, 50.0f);
    }
    ~World() { Director::getInstance().reset(); }
    Scene* scene = nullptr;
    DirtLayer dirt;
};

void BM_DirtShareOfAWindowLayer(benchmark::State& state) {
    World world;
    float share = 0;
    for (auto _ : state) {
        share = world.dirt.remainingShare();
        benchmark::DoNotOptimize(share);
    }
    if (share < 0.39f || share > 0.41f) state.SkipWithError("unexpected share");
    state.SetItemsProcessed(state.iterations() * 640 * 960);
}
BENCHMARK(BM_DirtShareOfAWindowLayer)->Unit(benchmark::kMicrosecond);

void BM_DirtEraserStamp(benchmark::State& state) {
    World world;
    int i = 0;
    for (auto _ : state) {
        world.dirt.eraseAtWorld(Vec2(static_cast<float>(60 + (i * 37) % 520), static_cast<float>(60 + (i * 53) % 840)));
        ++i;
    }
}
BENCHMARK(BM_DirtEraserStamp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
