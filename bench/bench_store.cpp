// The save store's flush: a changed value written durably (temporary file synced, renamed, folder
// synced), a flush with nothing new, and a step of ten saved writes (as the day change) flushed one by
// one or held in a batch. The store lives in a fresh folder under the system temp folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store.h"

using namespace engine;

namespace {

// A store with the keys of a played game (about forty short values).
std::string openPlayedStore() {
    std::string dir = (std::filesystem::temp_directory_path() / "dk-bench-store-XXXXXX").string();
    if (!mkdtemp(dir.data())) return {};
    KeyValueStore& s = KeyValueStore::getInstance();
    s.open(dir + "/UserDefault.json");
    for (int i = 0; i < 40; ++i) s.setIntegerForKey("SAVE_KEY_" + std::to_string(i), i * 7);
    s.flush();
    return dir;
}

void BM_StoreFlushChanged(benchmark::State& state) {
    const std::string dir = openPlayedStore();
    if (dir.empty()) state.SkipWithError("no temp folder");
    KeyValueStore& s = KeyValueStore::getInstance();
    int v = 0;
    for (auto _ : state) {
        s.setIntegerForKey("SAVE_ID_INT_COIN", ++v);
        if (!s.flush()) state.SkipWithError("flush failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlushChanged)->Unit(benchmark::kMicrosecond);

void BM_StoreFlushUnchanged(benchmark::State& state) {
    const std::string dir = openPlayedStore();
    if (dir.empty()) state.SkipWithError("no temp folder");
    KeyValueStore& s = KeyValueStore::getInstance();
    for (auto _ : state) {
        s.setIntegerForKey("SAVE_ID_INT_COIN", 5);
        if (!s.flush()) state.SkipWithError("flush failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlushUnchanged)->Unit(benchmark::kMicrosecond);

// Ten changed values each saved as it is written; with the argument 1 inside a batch (one flush).
void BM_StoreStepOfTenWrites(benchmark::State& state) {
    const std::string dir = openPlayedStore();
    if (dir.empty()) state.SkipWithError("no temp folder");
    KeyValueStore& s = KeyValueStore::getInstance();
    int v = 0;
    for (auto _ : state) {
        auto step = [&] {
            ++v;
            for (int i = 0; i < 10; ++i) {
                s.setIntegerForKey("SAVE_KEY_" + std::to_string(i), v);
                if (!s.flush()) state.SkipWithError("flush failed");
            }
        };
        if (state.range(0)) {
            KeyValueStore::Batch batch(s);
            step();
        } else {
            step();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreStepOfTenWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
