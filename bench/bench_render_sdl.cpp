// The same 200-sprite scene (rotations, alpha) at 640x960, drawn by our software renderer and by
// SDL2's software renderer on a surface, in one run; prints the time ratios. Two layouts of the same
// placements and angles: mixed sizes (scale 0.5 to 2), and native size (every texture at its own
// size, the scene SDL2's software renderer is built for).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "render_scene.h"

using namespace engine;

namespace {

constexpr int kW = 640, kH = 960, kSprites = 200;

std::vector<benchscene::Placement> layoutFor(const benchmark::State& state) {
    return state.range(0) ? benchscene::nativeSizeLayout(kSprites, 42) : benchscene::mixedLayout(kSprites, 42);
}

void BM_Ours200Sprites(benchmark::State& state) {
    std::vector<Texture*> textures = benchscene::retainedTextures();
    Scene* scene = benchscene::buildScene(layoutFor(state), textures);
    benchscene::renderSceneAndRelease(state, kW, kH, scene, textures);
}
// Arg 0: mixed sizes; 1: native size.
BENCHMARK(BM_Ours200Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Sdl200Sprites(benchmark::State& state) {
    SDL_Init(0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<SDL_Texture*> textures;
    for (const auto& pic : benchscene::kPictures) {
        pixels.push_back(benchscene::makePicture(pic.kind, pic.w, pic.h));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.back().data(), pic.w, pic.h, 32, pic.w * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    const auto layout = layoutFor(state);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const auto& p : layout) {
            const auto& pic = benchscene::kPictures[p.picture];
            const float w = pic.w * p.scale, h = pic.h * p.scale;
            SDL_FRect dst{p.x - w / 2, (kH - p.y) - h / 2, w, h};
            SDL_Texture* t = textures[(size_t)p.picture];
            SDL_SetTextureAlphaMod(t, p.opacity);
            SDL_RenderCopyExF(renderer, t, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Sdl200Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchscene::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Ours200Sprites/0", "BM_Sdl200Sprites/0", "mixed sizes: ours / SDL2 software renderer");
    reporter.printRatio("BM_Ours200Sprites/1", "BM_Sdl200Sprites/1",
                        "native size: ours / SDL2 software renderer (target at most 0.5)");
    benchmark::Shutdown();
    return 0;
}
