// Shared test pictures and sprite layouts for the renderer benchmarks.
#pragma once
#include <cmath>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace benchscene {

// A picture of w x h straight RGBA pixels. Kinds: 0 opaque gradient, 1 soft disc,
// 2 half-transparent panel with an opaque frame, 3 opaque stripes.
inline std::vector<uint8_t> makePicture(int kind, int w, int h) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)(x * 255 / std::max(1, w - 1));
            p[1] = (uint8_t)(y * 255 / std::max(1, h - 1));
            p[2] = (uint8_t)(90 + 40 * kind);
            p[3] = 255;
            if (kind == 1) {
                const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
                const double r = std::sqrt(dx * dx + dy * dy) * 2;
                p[3] = (uint8_t)(r >= 1 ? 0 : (r < 0.7 ? 255 : (1 - r) / 0.3 * 255));
            } else if (kind == 2) {
                const bool frame = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                p[3] = frame ? 255 : 128;
            } else if (kind == 3) {
                p[0] = p[1] = (uint8_t)(((x / 6) & 1) ? 230 : 40);
            }
        }
    }
    return px;
}

struct Picture {
    int kind, w, h;
};
inline const Picture kPictures[4] = {{0, 64, 64}, {1, 128, 128}, {2, 200, 120}, {3, 32, 48}};

// One sprite of a layout: picture index, centre (design units, y up), scale, rotation
// (degrees clockwise) and opacity.
struct Placement {
    int picture;
    float x, y, scale, rotation;
    uint8_t opacity;
};

inline uint32_t lcg(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// `n` sprites spread over 640 x 960: mixed sizes (scale 0.5 to 2), three in four rotated, one in
// three at half opacity.
inline std::vector<Placement> mixedLayout(int n, uint32_t seed) {
    std::vector<Placement> out;
    uint32_t s = seed;
    for (int i = 0; i < n; ++i) {
        Placement p;
        p.picture = (int)(lcg(s) % 4);
        p.x = (float)(lcg(s) % 640);
        p.y = (float)(lcg(s) % 960);
        p.scale = 0.5f + (float)(lcg(s) % 1000) / 1000.0f * 1.5f;
        p.rotation = (i % 4 == 3) ? 0.0f : (float)(lcg(s) % 3600) / 10.0f;
        p.opacity = (i % 3 == 2) ? 128 : 255;
        out.push_back(p);
    }
    return out;
}

// The same placements and angles at native size (scale 1): every sprite at its texture's own size.
inline std::vector<Placement> nativeSizeLayout(int n, uint32_t seed) {
    std::vector<Placement> out = mixedLayout(n, seed);
    for (Placement& p : out) p.scale = 1.0f;
    return out;
}

inline engine::Texture* makeTexture(const Picture& pic) {
    std::vector<uint8_t> px = makePicture(pic.kind, pic.w, pic.h);
    engine::Image img;
    img.initWithRawData(px.data(), pic.w, pic.h);
    return engine::Texture::createWithImage(img);
}

// One retained texture of each of kPictures.
inline std::vector<engine::Texture*> retainedTextures() {
    std::vector<engine::Texture*> textures;
    for (const auto& pic : kPictures) {
        engine::Texture* t = makeTexture(pic);
        t->retain();
        textures.push_back(t);
    }
    return textures;
}

// Draws the scene once per benchmark iteration.
inline void renderEachIteration(benchmark::State& state, engine::Renderer& renderer, engine::Scene* scene) {
    for (auto _ : state) {
        renderer.renderScene(scene);
        benchmark::DoNotOptimize(renderer.getPixels());
        benchmark::ClobberMemory();
    }
}

// Draws the retained scene at w x h once per iteration, counts the pixels of a frame ("Mpx_drawn"), then
// releases the scene and the textures.
inline void renderSceneAndRelease(benchmark::State& state, int w, int h, engine::Scene* scene,
                                  std::vector<engine::Texture*>& textures) {
    engine::AutoreleasePool::instance().drain();
    engine::Renderer renderer(w, h, 1, 1);
    renderEachIteration(state, renderer, scene);
    state.counters["Mpx_drawn"] = (double)renderer.getPixelsTouched() / 1e6;
    scene->release();
    for (engine::Texture* t : textures) t->release();
}

// A scene holding the layout's sprites (children of the returned, retained scene).
inline engine::Scene* buildScene(const std::vector<Placement>& layout, std::vector<engine::Texture*>& textures) {
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    for (const Placement& p : layout) {
        engine::Sprite* s = engine::Sprite::createWithTexture(textures[(size_t)p.picture]);
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setRotation(p.rotation);
        s->setOpacity(p.opacity);
        scene->addChild(s);
    }
    return scene;
}

// Prints the usual table and keeps each run's real time for ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // One time a benchmark: its median when repeated, else its single run.
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.iterations > 0) {
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
                if (!r.run_name.args.empty()) times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string& a, const std::string& b, const char* text) const {
        auto x = times.find(a), y = times.find(b);
        if (x != times.end() && y != times.end() && y->second > 0) std::printf("%s: %.3f\n", text, x->second / y->second);
    }
    std::map<std::string, double> times;
};

// A benchmark program's main: runs the benchmarks, then prints the time of a over the time of b.
inline int runAndPrintRatio(int argc, char** argv, const std::string& a, const std::string& b, const char* text) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(a, b, text);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchscene
