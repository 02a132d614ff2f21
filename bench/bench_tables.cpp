// Reading every shipped configuration table from disk with the document cache cleared.
#include <benchmark/benchmark.h>

#include "Entity/AniList.h"
#include "Entity/ItemList.h"
#include "Entity/MessageList.h"
#include "Entity/RecordReader.h"
#include "Entity/Resource.h"
#include "Entity/SoundList.h"
#include "engine/files.h"
#include "framework/ConfigDataCenter.h"

namespace {

void useShippedResources() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    // Sets the whole list before "res" is added, so repeated calls from the benchmarks do not pile
    // up entries.
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
}

// Reads and parses the ten table files.
size_t parseAll(ConfigDataCenter* c) {
    const JsonDocument* docs[] = {c->item(),    c->module(),      c->dailyTask(), c->window(),
                                  c->toy(),     c->sceneDialog(), c->message(),   c->animation(),
                                  c->sound(),   c->gather()};
    size_t rows = 0;
    // A table that is missing or not an array counts as 0 rows, so a failed load shows up as a
    // lower "rows" counter.
    for (const JsonDocument* d : docs) rows += d && d->IsArray() ? d->Size() : 0;
    return rows;
}

// Builds every record of every table from the cached documents, as the lists do on first use.
void buildAll(ConfigDataCenter* c) {
    ItemList::Tables t{c->item(), c->module(), c->dailyTask(), c->window(), c->toy(), c->sceneDialog()};
    engine::RefPtr<ItemList> items(new ItemList(t));
    // Gives back the reference held since new, which leaves the RefPtr as sole owner; without
    // this, every round would leak an ItemList.
    items->release();
    MessageList messages(c->message());
    AniList anis;
    anis.initAniList(c->animation());
    SoundList sounds(c->sound());
    std::vector<std::unique_ptr<Resource>> resources;
    // The callback takes ownership of each record; the vector frees them all on return, within the
    // measured time.
    forEachRecord<Resource>(c->gather(), ConfigDataCenter::kGather,
                            [&](std::unique_ptr<Resource> r) { resources.push_back(std::move(r)); });
    benchmark::DoNotOptimize(items->getItemByID(0));
    benchmark::DoNotOptimize(resources.data());
}

void BM_ReadAllTables(benchmark::State& state) {
    useShippedResources();
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    size_t rows = 0;
    for (auto _ : state) {
        // Must be inside the loop: without it, only the first round would read from disk and the
        // rest would find cached documents.
        JsonReader::getInstance()->purgeAll();
        rows = parseAll(config);
        buildAll(config);
    }
    state.counters["rows"] = (double)rows;
}
BENCHMARK(BM_ReadAllTables)->Unit(benchmark::kMicrosecond);

// The same round as BM_ReadAllTables without buildAll, so the difference between the two is the
// cost of building the records.
void BM_ParseAllTables(benchmark::State& state) {
    useShippedResources();
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    for (auto _ : state) {
        JsonReader::getInstance()->purgeAll();
        benchmark::DoNotOptimize(parseAll(config));
    }
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMicrosecond);

void BM_BuildRecordsFromCachedDocuments(benchmark::State& state) {
    useShippedResources();
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    // Fills the document cache before timing starts, so the loop measures record building without
    // reading or parsing.
    parseAll(config);
    for (auto _ : state) buildAll(config);
}
BENCHMARK(BM_BuildRecordsFromCachedDocuments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
