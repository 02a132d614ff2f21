// Start-up to the first written screenshot: the game's launch, its first frame and a 640 x 960 shot
// written as a PNG, as `dusterkin_headless` does for a script that starts with `shot`. Each run starts
// from empty caches, as a fresh process.
#include <benchmark/benchmark.h>

#include "game_play.h"

namespace {

void BM_StartUpToFirstShot(benchmark::State& state) {
    const std::string dir = hosts::makeFreshTempDir("dk-bench-shot");
    std::vector<headless::ScriptError> errors;
    const std::vector<headless::Command> script = headless::parseScript("shot " + dir + "/first.png\n", errors);
    for (auto _ : state) {
        headless::PlayResult r = gameplay::play(script, [] {});
        if (!r.ok()) {
            state.SkipWithError("the shot was not written");
            break;
        }
    }
    hosts::removeTree(dir);
}
BENCHMARK(BM_StartUpToFirstShot)->Unit(benchmark::kMillisecond);

// The shot alone: the first screen drawn and written.
void BM_FirstScreenShot(benchmark::State& state) {
    const std::string dir = hosts::makeFreshTempDir("dk-bench-shot");
    engine::Renderer renderer(640, 960, 1, 1);
    gameplay::play({}, [&] {
        engine::Director::getInstance().mainLoop();
        for (auto _ : state) {
            renderer.renderScene(engine::Director::getInstance().getRunningScene());
            if (!renderer.saveScreenshot(dir + "/first.png")) state.SkipWithError("the shot was not written");
        }
    });
    hosts::removeTree(dir);
}
BENCHMARK(BM_FirstScreenShot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
