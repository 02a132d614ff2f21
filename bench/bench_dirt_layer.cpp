// The dirt layer of a full window (640 x 960) and of a room's patch (300 x 400): the share count
// that runs on each release of the rag beside a plain copy of the layer, and one stamp of the eraser
// that runs on each move.
#include <benchmark/benchmark.h>

#include <cstring>

#include "GUI/room/DirtLayer.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// A w x h dirt picture whose pixels are covered in a checked pattern of about 40 %.
Sprite* dirtPicture(int w, int h) {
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
    explicit World(int w = 640, int h = 960) {
        Director& d = Director::getInstance();
        d.reset();
        d.setAnimationInterval(1.0 / 60.0);
        d.setFrameSize(640, 960);
        d.setDesignResolutionSize(640, 960, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        d.runWithScene(scene);
        d.tick(1.0 / 60.0);
        dirt.build(dirtPicture(w, h), Vec2(320, 480), scene, Vec2(320, 480), 10, 50.0f);
    }
    ~World() { Director::getInstance().reset(); }
    Scene* scene = nullptr;
    DirtLayer dirt;
};

// Layer sizes: a full window and a room's dirt patch.
void layerSizes(benchmark::internal::Benchmark* b) { b->Args({640, 960})->Args({300, 400}); }

void BM_DirtShareOfALayer(benchmark::State& state) {
    const int w = (int)state.range(0), h = (int)state.range(1);
    World world(w, h);
    float share = 0;
    for (auto _ : state) {
        share = world.dirt.remainingShare();
        benchmark::DoNotOptimize(share);
    }
    state.counters["share"] = share;
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_DirtShareOfALayer)->Apply(layerSizes)->Unit(benchmark::kMicrosecond);

// The baseline: a copy of the layer's bytes into a buffer made before the timed loop.
void BM_MemcpyOfALayer(benchmark::State& state) {
    const int w = (int)state.range(0), h = (int)state.range(1);
    World world(w, h);
    const Texture* t = world.dirt.getLayer()->getTexture();
    const size_t n = (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4;
    std::vector<uint8_t> copy(n);
    for (auto _ : state) {
        std::memcpy(copy.data(), t->getPixels(), n);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfALayer)->Apply(layerSizes)->Unit(benchmark::kMicrosecond);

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
