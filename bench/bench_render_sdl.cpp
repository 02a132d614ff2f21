// The same 200-sprite scene (mixed sizes, rotations, alpha) at 640x960, drawn by our software
// renderer and by SDL2's software renderer on a surface, in one run; prints the time ratio.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "render_scene.h"

using namespace engine;

namespace {

constexpr int kW = 640, kH = 960, kSprites = 200;

void BM_Ours200Sprites(benchmark::State& state) {
    std::vector<Texture*> textures = benchscene::retainedTextures();
    Scene* scene = benchscene::buildScene(benchscene::mixedLayout(kSprites, 42), textures);
    benchscene::renderSceneAndRelease(state, kW, kH, scene, textures);
}
BENCHMARK(BM_Ours200Sprites)->Unit(benchmark::kMillisecond);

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
    const auto layout = benchscene::mixedLayout(kSprites, 42);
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
BENCHMARK(BM_Sdl200Sprites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchscene::runAndPrintRatio(argc, argv, "BM_Ours200Sprites", "BM_Sdl200Sprites",
                                        "ours / SDL2 software renderer (target at most 0.5)");
}
