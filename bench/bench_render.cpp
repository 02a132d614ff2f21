// A typical 640x960 screen of about 50 sprites, and the dirt-layer check: reading a 640x960 render
// texture back and counting the pixels that are not transparent, against a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/clipping_node.h"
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
    std::vector<Texture*> textures = benchscene::retainedTextures();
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
    benchscene::renderSceneAndRelease(state, kW, kH, scene, textures);
}
BENCHMARK(BM_TypicalScreen50Sprites)->Unit(benchmark::kMillisecond);

// One clipping node (a 100x100 stencil over a 200x200 child) on a 640x960 screen, per frame.
void BM_ClippingNodeFrame(benchmark::State& state) {
    Director::getInstance().reset();
    Texture* pic = benchscene::makeTexture(benchscene::kPictures[1]);
    pic->retain();
    Scene* scene = Scene::create();
    scene->retain();
    for (int i = 0; i < (int)state.range(0); ++i) {
        Sprite* stencil = Sprite::createWithTexture(pic);
        stencil->setScale(100.0f / 128);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0);
        clip->setPosition(100.0f + 40 * i, 200.0f + 50 * i);
        Sprite* child = Sprite::createWithTexture(pic);
        child->setScale(200.0f / 128);
        clip->addChild(child);
        scene->addChild(clip);
    }
    AutoreleasePool::instance().drain();
    Renderer renderer(kW, kH, 1, 1);
    benchscene::renderEachIteration(state, renderer, scene);
    scene->release();
    pic->release();
}
BENCHMARK(BM_ClippingNodeFrame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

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

// The check: the layer's bytes read back into a buffer kept between checks (alpha is the same
// premultiplied or not) with every pixel's alpha counted on the way.
void BM_DirtShareCount(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    size_t count = 0;
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        count = rt->readPixels(pixels);
        benchmark::DoNotOptimize(count);
    }
    state.counters["share"] = (double)count / (kW * kH);
    rt->release();
}
BENCHMARK(BM_DirtShareCount)->Unit(benchmark::kMicrosecond);

// The count where the pixels lie, nothing copied (what the room's dirt check uses).
void BM_DirtShareCountInPlace(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    size_t count = 0;
    for (auto _ : state) {
        count = rt->countCoveredPixels();
        benchmark::DoNotOptimize(count);
    }
    state.counters["share"] = (double)count / (kW * kH);
    rt->release();
}
BENCHMARK(BM_DirtShareCountInPlace)->Unit(benchmark::kMicrosecond);

// The same through a read-back picture with straight alpha (colours divided by alpha).
void BM_DirtShareCountStraightImage(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    size_t count = 0;
    for (auto _ : state) {
        Image* img = rt->newImage();
        count = countCoveredPixels(img->getData(), (size_t)img->getWidth() * img->getHeight());
        img->release();
        benchmark::DoNotOptimize(count);
    }
    state.counters["share"] = (double)count / (kW * kH);
    rt->release();
}
BENCHMARK(BM_DirtShareCountStraightImage)->Unit(benchmark::kMicrosecond);

// One rag move: a transparent 50-corner disc of radius 50 stamped with ONE/ZERO into the layer.
void BM_EraseStamp(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    DrawNode* eraser = DrawNode::create(2.0f);
    eraser->retain();
    eraser->drawSolidCircle(Vec2::ZERO, 50, 0, 50, 1.0f, 1.0f, Color4F(0, 0, 0, 0));
    eraser->setBlendFunc(BlendFunc::DISABLE);
    int i = 0;
    for (auto _ : state) {
        eraser->setPosition((float)(i * 37 % kW), (float)(i * 53 % kH));
        ++i;
        rt->begin();
        rt->drawNode(eraser);
        rt->end();
    }
    eraser->release();
    rt->release();
}
BENCHMARK(BM_EraseStamp)->Unit(benchmark::kMicrosecond);

// A plain copy of the layer's bytes into a buffer made once, before the timed loop.
void BM_LayerMemcpy(benchmark::State& state) {
    RenderTexture* rt = makeDirtLayer();
    const size_t n = (size_t)kW * kH * 4;
    std::vector<uint8_t> copy(n);
    for (auto _ : state) {
        std::memcpy(copy.data(), rt->getTexture()->getPixels(), n);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    rt->release();
}
BENCHMARK(BM_LayerMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchscene::runAndPrintRatio(argc, argv, "BM_DirtShareCount", "BM_LayerMemcpy",
                                        "dirt-share read-back and count / memcpy of the layer (target at most 1.5)");
}
