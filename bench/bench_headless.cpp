// The headless player without drawing: a minute of game time played from a script against the demo
// scene. Reports how many times faster than real time it runs and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "demo_scene.h"
#include "engine/engine.h"
#include "player.h"
#include "script.h"

namespace {

// Twelve rounds of five seconds (300 frames): start, both foods onto their plates, back to the title page.
std::string minuteScript() {
    std::string round =
        "tap Btn_StartGame\nwait 1\n"
        "drag Img_Food_1 Img_Food_1@Panel_Game\nwait 1\n"
        "drag Img_Food_2 Img_Food_2@Panel_Game\nwait 1\n"
        "back\nwait 1.4833\n";
    std::string s;
    for (int i = 0; i < 12; ++i) s += round;
    return s;
}

void BM_HeadlessMinuteOfPlay(benchmark::State& state) {
    std::vector<headless::ScriptError> errors;
    std::vector<headless::Command> script = headless::parseScript(minuteScript(), errors);
    auto& d = engine::Director::getInstance();
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        d.setAnimationInterval(1.0f / 60.0f);
        d.setFrameSize(640, 960);
        engine::seedRandom(1);
        d.runWithScene(hosts::createDemoScene());
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        headless::PlayResult r = headless::Player({}).run(script);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += r.gameSeconds;
        if (!r.ok()) {
            state.SkipWithError(r.failures.empty() ? "script failed" : r.failures[0].c_str());
            break;
        }
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["game_s_per_iter"] = game / std::max<double>(1, state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["peak_rss_MiB"] = ru.ru_maxrss / 1024.0;
    d.reset();
}
BENCHMARK(BM_HeadlessMinuteOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
