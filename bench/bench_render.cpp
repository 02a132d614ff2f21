// A typical 640x960 screen of about 50 sprites, and the dirt-layer check: reading a 640x960 render
// texture back and counting the pixels that are not transparent, against a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/label.h"
#include "engine/render_texture.h"
#include "render_scene.h"

using namespace engine;

namespace {

constexpr int kW = 640, kH = 960;

// A full-screen opaque background, 40 upright pictures at their own size (items, buttons), six
// scaled or rotated ones, a half-transparent panel and two labels.
void BM_TypicalScreen50Sprites(benchmark::State& state) {
    Director::getInstance().reset();
    std::vector<Texture*> textures;
    for (const auto& pic : benchscene::kPictures) {
        Texture* t = benchscene::makeTexture(pic);
        t->retain();
        textures.push_back(t);
    }
    Scene* scene = Scene::create();
    scene->retain();
    Texture* bg = benchscene::makeTexture({0, kW, kH});
    Sprite* back = Sprite::createWithTexture(bg);
    back->setPosition(kW / 2.0f, kH / 2.0f);
    scene->addChild(back);
    auto layout = benchscene::mixedLayout(46, 7);
    for (size_t i = 0; i < layout.size(); ++i) {
        auto& p = layout[i];
        if (i < 40) {
            p.scale = 1;
            p.rotation = 0;
            p.opacity = 255;
        }
        Sprite* s = Sprite::createWithTexture(textures[(size_t)p.picture]);
        s->setPosition(std::floor(p.x), std::floor(p.y));
        s->setScale(p.scale);
        s->setRotation(p.rotation);
        s->setOpacity(p.opacity);
        scene->addChild(s);
    }
    Sprite* panel = Sprite::createWithTexture(textures[2]);
    panel->setPosition(320, 480);
    panel->setScale(2.5f);
    scene->addChild(panel);
    Label* a = Label::createWithTTF("Score 1234", "fonts/ARLRDBD.TTF", 36);
    a->setPosition(320, 900);
    a->enableOutline(Color4B::BLACK, 2);
    scene->addChild(a);
    Label* b = Label::createWithTTF("Tap the bath to clean it", "ttf/ERASBD.TTF", 28);
    b->setPosition(320, 80);
    scene->addChild(b);
    AutoreleasePool::instance().drain();
    Renderer renderer(kW, kH, 1, 1);
    for (auto _ : state) {
        renderer.renderScene(scene);
        benchmark::DoNotOptimize(renderer.getPixels());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx_drawn"] = (double)renderer.getPixelsTouched() / 1e6;
    scene->release();
    for (Texture* t : textures) t->release();
}
BENCHMARK(BM_TypicalScreen50Sprites)->Unit(benchmark::kMillisecond);

// A 640x960 layer holding a dirt picture: soft blotches on a transparent ground.
RenderTexture* makeDirtLayer() {
    RenderTexture* rt = RenderTexture::create(kW, kH);
    rt->retain();
    Texture* blot = benchscene::makeTexture(benchscene::kPictures[1]);
    rt->begin();
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::createWithTexture(blot);
        s->setPosition((float)(i * 97 % kW), (float)(i * 151 % kH));
        s->setScale(1.5f);
        rt->drawNode(s);
    }
    rt->end();
    AutoreleasePool::instance().drain();
    return rt;
}

// Pixels whose alpha is not 0 among n RGBA pixels.
size_t countCovered(const uint8_t* d, size_t n) {
    const uint8_t* alpha = d + 3;
    uint32_t count = 0;
    for (size_t i = 0; i < n; ++i) count += alpha[i * 4] != 0;
    return count;
}

// The check: the layer's bytes read back into a fresh buffer (alpha is the same premultiplied or
// not), then every pixel's alpha.
void BM_DirtShareCount(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    size_t count = 0;
    for (auto _ : state) {
        std::vector<uint8_t> pixels;
        rt->readPixels(pixels);
        count = countCovered(pixels.data(), pixels.size() / 4);
        benchmark::DoNotOptimize(count);
    }
    state.counters["share"] = (double)count / (kW * kH);
    rt->release();
}
BENCHMARK(BM_DirtShareCount)->Unit(benchmark::kMicrosecond);

// The same through a read-back picture with straight alpha (colours divided by alpha).
void BM_DirtShareCountStraightImage(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    size_t count = 0;
    for (auto _ : state) {
        Image* img = rt->newImage();
        count = countCovered(img->getData(), (size_t)img->getWidth() * img->getHeight());
        img->release();
        benchmark::DoNotOptimize(count);
    }
    state.counters["share"] = (double)count / (kW * kH);
    rt->release();
}
BENCHMARK(BM_DirtShareCountStraightImage)->Unit(benchmark::kMicrosecond);

// A plain copy of the layer's bytes into a fresh buffer.
void BM_LayerMemcpy(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    const size_t n = (size_t)kW * kH * 4;
    for (auto _ : state) {
        std::vector<uint8_t> copy(n);
        std::memcpy(copy.data(), rt->getTexture()->getPixels(), n);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    rt->release();
}
BENCHMARK(BM_LayerMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchscene::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DirtShareCount", "BM_LayerMemcpy", "dirt-share count / memcpy of the layer (target at most 2)");
    benchmark::Shutdown();
    return 0;
}
