// The frames that build a window: the real game played from each end-to-end script, drawn every frame at
// 640 x 960. A frame's time is everything from the end of one frame to the end of the next (the script's
// touches, the update and the draw). Reports, for each window the game changes to, its slowest frame
// of the change (the frame before the window is on top, that frame and the two after), and the slowest
// frame of the whole play. Each play starts from empty caches, as a fresh process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/renderer.h"
#include "game_play.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameLog {
    std::string window = "-1";
    Clock::time_point last;
    double previous = 0;   // the frame before this one (ms)
    int after = 0;         // frames still counted for the last change
    std::string changedTo;
    double slowest = 0;
    std::string slowestAt;
    // Window id -> slowest frame in which the window on top became that window (ms).
    std::map<std::string, double> changes;
    std::vector<std::pair<std::string, double>> changeList;
};

void BM_WindowChangeFrames(benchmark::State& state, const std::string& path) {
    const std::vector<headless::Command> script = gameplay::loadScript(path);
    FrameLog log;
    bool ok = true;
    std::string failure;
    for (auto _ : state) {
        log = FrameLog();
        auto renderer = std::make_unique<engine::Renderer>();
        headless::PlayResult r = gameplay::play(script, [&] {
            auto& d = engine::Director::getInstance();
            renderer->matchDirector();
            d.setRenderer(renderer.get());
            log.last = Clock::now();
            d.setAfterFrameHook([&log] {
                const auto now = Clock::now();
                const double ms = std::chrono::duration<double, std::milli>(now - log.last).count();
                const std::string w = engine::AppProbe::ask("window").value_or("-1");
                if (ms > log.slowest) {
                    log.slowest = ms;
                    log.slowestAt = w;
                }
                // A window may be built in the frame before it is on top, or just after.
                if (w != log.window) {
                    log.changeList.emplace_back(w, std::max(log.previous, ms));
                    log.window = log.changedTo = w;
                    log.after = 2;
                } else if (log.after > 0) {
                    --log.after;
                    log.changeList.back().second = std::max(log.changeList.back().second, ms);
                }
                if (!log.changedTo.empty()) {
                    double& worst = log.changes[log.changedTo];
                    worst = std::max(worst, log.changeList.back().second);
                }
                if (log.after == 0) log.changedTo.clear();
                log.previous = ms;
                log.last = Clock::now();
            });
        });
        if (!r.ok() && ok) failure = r.failures.empty() ? "" : r.failures[0];
        ok = ok && r.ok();
    }
    if (!ok) state.SkipWithError(("the script failed: " + failure).c_str());
    double worstChange = 0;
    for (const auto& [w, ms] : log.changes) {
        state.counters["win" + w + "_ms"] = ms;
        worstChange = std::max(worstChange, ms);
    }
    state.counters["worst_change_ms"] = worstChange;
    state.counters["slowest_frame_ms"] = log.slowest;
    std::string list;
    for (const auto& [w, ms] : log.changeList) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " %s:%.1f", w.c_str(), ms);
        list += buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " | slowest frame in window %s", log.slowestAt.c_str());
    state.SetLabel("window:ms" + list + buf);
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& path : gameplay::e2eScripts())
        benchmark::RegisterBenchmark(("BM_WindowChangeFrames/" + gameplay::stem(path)).c_str(),
                                     [path](benchmark::State& s) { BM_WindowChangeFrames(s, path); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
