// The headless player without drawing: the real game played from each end-to-end script (its shots
// left out), each play from empty caches as a fresh process. Reports how many times faster than real
// time it runs (over wall-clock time and over CPU time) and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>

#include "game_play.h"

namespace {

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void BM_HeadlessPlay(benchmark::State& state, const std::string& path) {
    const std::vector<headless::Command> script = gameplay::loadScript(path);
    double game = 0, wall = 0, mainCpu = 0, allCpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const double m0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), a0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        headless::PlayResult r = gameplay::play(script, [] {});
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        mainCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m0;
        allCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - a0;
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
    // The same over CPU time, of the game's thread and of the whole process (the prefetch threads too).
    state.counters["x_cpu_main"] = mainCpu > 0 ? game / mainCpu : 0;
    state.counters["x_cpu_process"] = allCpu > 0 ? game / allCpu : 0;
    state.counters["peak_rss_MiB"] = ru.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& path : gameplay::e2eScripts())
        benchmark::RegisterBenchmark(("BM_HeadlessPlay/" + gameplay::stem(path)).c_str(),
                                     [path](benchmark::State& s) { BM_HeadlessPlay(s, path); })
            ->Iterations(1)  // the game keeps some of its state in the process: a second play differs
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
