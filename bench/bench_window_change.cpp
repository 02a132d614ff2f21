// The frames that build a window: the real game played from each end-to-end script, drawn every frame at
// 640 x 960. A frame's time is everything from the end of one frame to the end of the next (the script's
// touches, the update and the draw), in wall-clock time and in this thread's CPU time. Reports, for each window the game changes to, its slowest frame
// of the change (the frame before the window is on top, that frame and the two after), and the slowest
// frame of the whole play, and names the slowest frames by wall-clock time, CPU time and update: frame number,
// script line, window on top, the update (everything before the draw) and the draw. Each play starts
// from empty caches, as a fresh process, and its save is synced on every flush, as on a device.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer.h"
#include "game_play.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 8;  // what one frame may take

// CPU time of this thread (ms): what a frame costs with other processes left out.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Counts the player's progress lines: one per command run.
class LineCounter : public std::streambuf {
public:
    size_t lines = 0;

protected:
    int overflow(int c) override {
        if (c == '\n') ++lines;
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) lines += s[i] == '\n';
        return n;
    }
};

// One frame, for the list of slowest frames.
struct Frame {
    long number = 0;
    int line = 0;
    std::string command, window;
    double wall = 0, update = 0, draw = 0, cpu = 0;
    double start = 0;  // CLOCK_MONOTONIC seconds at the frame's start (for `perf script --time`)
};

// Keeps the `n` largest frames by `key`.
template <class Key>
void keepSlowest(std::vector<Frame>& list, const Frame& f, size_t n, Key key) {
    if (list.size() == n && key(f) <= key(list.back())) return;
    auto at = std::find_if(list.begin(), list.end(), [&](const Frame& g) { return key(f) > key(g); });
    list.insert(at, f);
    if (list.size() > n) list.pop_back();
}

std::string describe(const Frame& f) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "frame %ld, line %d \"%s\", window %s: %.1f ms wall (update %.1f, draw %.1f), %.1f ms cpu, %.1f ms waiting, "
                  "from %.6f s",
                  f.number, f.line, f.command.c_str(), f.window.c_str(), f.wall, f.update, f.draw, f.cpu,
                  std::max(0.0, f.wall - f.cpu), f.start);
    return buf;
}

struct FrameLog {
    double lastCpu = 0;
    // Worst CPU time of each change's frames (ms).
    std::vector<double> changeCpu;
    std::string window = "-1";
    Clock::time_point last;
    double previous = 0, previousDraw = 0, previousCpu = 0;  // the frame before this one and its draw (ms)
    int after = 0;         // frames still counted for the last change
    std::string changedTo;
    // Window id -> slowest frame in which the window on top became that window (ms).
    std::map<std::string, double> changes;
    std::vector<std::pair<std::string, double>> changeList;
    std::vector<double> changeDraw;  // the draw of the slowest frame of each change
    long frames = 0;
    long overBudget = 0, overBudgetCpu = 0;  // frames over 8 ms, wall-clock and CPU
    std::vector<Frame> byWall, byCpu, byUpdate;  // the slowest frames, slowest first
};

void BM_WindowChangeFrames(benchmark::State& state, const std::string& path, const std::string& startingSave) {
    const std::vector<headless::Command> script = gameplay::loadScript(path);
    FrameLog log;
    bool ok = true;
    std::string failure;
    for (auto _ : state) {
        log = FrameLog();
        LineCounter counter;
        std::ostream progress(&counter);
        auto renderer = std::make_unique<engine::Renderer>();
        headless::PlayResult r = gameplay::play(script, [&] {
            auto& d = engine::Director::getInstance();
            renderer->matchDirector();
            log.last = Clock::now();
            log.lastCpu = threadCpuMs();
            // The frame's visit runs without drawing; the draw follows here, timed on its own.
            d.setAfterFrameHook([&log, &renderer, &counter, &script] {
                const auto drawn = Clock::now();
                renderer->renderScene(engine::Director::getInstance().getRunningScene());
                const auto now = Clock::now();
                const double ms = std::chrono::duration<double, std::milli>(now - log.last).count();
                const double drawMs = std::chrono::duration<double, std::milli>(now - drawn).count();
                const double cpu = threadCpuMs(), cpuMs = cpu - log.lastCpu;
                const std::string w = engine::AppProbe::ask("window").value_or("-1");
                Frame f;
                f.number = ++log.frames;
                if (counter.lines < script.size()) {
                    f.line = script[counter.lines].line;
                    f.command = script[counter.lines].source;
                }
                f.window = w;
                f.wall = ms;
                f.draw = drawMs;
                f.update = ms - drawMs;
                f.cpu = cpuMs;
                f.start = std::chrono::duration<double>(log.last.time_since_epoch()).count();
                log.overBudget += ms > kBudgetMs;
                log.overBudgetCpu += cpuMs > kBudgetMs;
                keepSlowest(log.byWall, f, 5, [](const Frame& g) { return g.wall; });
                keepSlowest(log.byCpu, f, 5, [](const Frame& g) { return g.cpu; });
                keepSlowest(log.byUpdate, f, 5, [](const Frame& g) { return g.update; });
                // A window may be built in the frame before it is on top, or just after.
                if (w != log.window) {
                    log.changeList.emplace_back(w, std::max(log.previous, ms));
                    log.changeDraw.push_back(ms >= log.previous ? drawMs : log.previousDraw);
                    log.changeCpu.push_back(std::max(cpuMs, log.previousCpu));
                    log.window = log.changedTo = w;
                    log.after = 2;
                } else if (log.after > 0) {
                    --log.after;
                    log.changeCpu.back() = std::max(log.changeCpu.back(), cpuMs);
                    if (ms > log.changeList.back().second) {
                        log.changeList.back().second = ms;
                        log.changeDraw.back() = drawMs;
                    }
                }
                if (!log.changedTo.empty()) {
                    double& worst = log.changes[log.changedTo];
                    worst = std::max(worst, log.changeList.back().second);
                }
                if (log.after == 0) log.changedTo.clear();
                log.previous = ms;
                log.previousDraw = drawMs;
                log.previousCpu = cpuMs;
                log.last = Clock::now();
                log.lastCpu = threadCpuMs();
            });
        }, [&] {
            gameplay::PlayOptions o;
            o.progress = &progress;
            o.save = gameplay::Save::Synced;
            o.drawsFrames = true;
            o.startingSave = startingSave;
            return o;
        }());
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
    double worstCpu = 0;
    for (double c : log.changeCpu) worstCpu = std::max(worstCpu, c);
    state.counters["worst_change_cpu_ms"] = worstCpu;
    const Frame slowest = log.byWall.empty() ? Frame() : log.byWall.front();
    state.counters["slowest_frame_ms"] = slowest.wall;
    state.counters["its_draw_ms"] = slowest.draw;
    state.counters["frames_over_8ms"] = (double)log.overBudget;
    state.counters["frames_over_8ms_cpu"] = (double)log.overBudgetCpu;
    state.counters["slowest_frame_cpu_ms"] = log.byCpu.empty() ? 0 : log.byCpu.front().cpu;
    std::printf("slowest frames by wall-clock time:\n");
    for (const Frame& f : log.byWall) std::printf("  %s\n", describe(f).c_str());
    std::printf("slowest frames by CPU time:\n");
    for (const Frame& f : log.byCpu) std::printf("  %s\n", describe(f).c_str());
    std::printf("slowest updates:\n");
    for (const Frame& f : log.byUpdate) std::printf("  %s\n", describe(f).c_str());
    std::string list;
    for (size_t i = 0; i < log.changeList.size(); ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s:%.1f(draw %.1f, cpu %.1f)", log.changeList[i].first.c_str(),
                      log.changeList[i].second, log.changeDraw[i], log.changeCpu[i]);
        list += buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " | slowest frame in window %s", slowest.window.c_str());
    state.SetLabel("window:ms" + list + buf);
}

}  // namespace

int main(int argc, char** argv) {
    // The e2e scripts from a fresh save, and every room (the toilet's hub and sub-rooms among them)
    // from the contact sheet's save with all of them unlocked.
    std::vector<std::pair<std::string, std::string>> plays;  // script, starting save
    for (const std::string& path : gameplay::e2eScripts()) plays.emplace_back(path, "");
    const std::string sheet = std::string(DUSTERKIN_RES_DIR) + "/tests/e2e/contact_sheet/";
    std::string unlocked;
    engine::FileUtils::readFile(sheet + "unlocked_save.json", unlocked);
    plays.emplace_back(sheet + "rooms.txt", unlocked);
    for (const auto& p : plays)
        benchmark::RegisterBenchmark(("BM_WindowChangeFrames/" + gameplay::stem(p.first)).c_str(),
                                     [p](benchmark::State& s) { BM_WindowChangeFrames(s, p.first, p.second); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
