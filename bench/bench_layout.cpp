// Building a room-sized layout file (about 200 nodes: panels, pictures, buttons, texts and nested node
// files) and its timeline, as a window does when it opens.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/timeline.h"

using namespace engine;

namespace {

struct LayoutFixture {
    std::string dir;
    // Sum of the root, one per add() call and five more per trash can: 1 + 4 * 41 + 6 + 3 * 6 =
    // 189.
    int nodes = 0;
};

// The path must hold a '/': without one, rfind gives npos and the whole path would be made as a
// folder.
void writeText(const std::string& path, const std::string& text) {
    FileUtils::makeDirectories(path.substr(0, path.rfind('/')));
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // next step. A failed open or write goes unreported.
    std::ofstream(path, std::ios::binary) << text;
}

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The "visible"
// key is written for hidden pictures only.
std::string imageNode(const std::string& name, int pic, int x, int y, bool visible) {
    return formatString(R"({"type": "ImageView", "name": "%s", "file": "pic/p%d.png", "pos": [%d, %d]%s})",
                        name.c_str(), pic, x, y, visible ? "" : R"(, "visible": false)");
}

// A room: four panels of pictures, a tool bar of buttons, texts, three trash cans from a node file.
const LayoutFixture& fixture() {
    // A function-local static: the files are written once, on the first call, and later calls
    // return the same folder and count.
    static LayoutFixture f = [] {
        LayoutFixture fx;
        char tmpl[] = "/tmp/dk-bench-layout-XXXXXX";
        // mkdtemp replaces the X's in tmpl in place, so tmpl then holds the real folder name. If
        // it fails, the files go straight under /tmp.
        fx.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        for (int i = 0; i < 20; ++i) {
            // Every picture has its own size, from 20 x 30 (i = 0) to 96 x 87 (i = 19).
            int w = 20 + 4 * i, h = 30 + 3 * i;
            // One value fills all four channels, alpha included; the largest, 40 + 19 * 9 = 211,
            // still fits a byte.
            std::vector<uint8_t> px((size_t)w * h * 4, (uint8_t)(40 + i * 9));
            Image img;
            img.initWithRawData(px.data(), w, h);
            std::string path = fx.dir + "/pic/p" + std::to_string(i) + ".png";
            FileUtils::makeDirectories(fx.dir + "/pic");
            img.saveToPNG(path);
        }
        // The lid's keys match the two animations: it turns from 0 to -60 by frame 20, where the
        // opening ends, and is back at 0 at frame 40, where the closing ends.
        writeText(fx.dir + "/ui/Node_Trash.csb", R"({"root": {"name": "TrashRoot", "children": [
            {"type": "ImageView", "name": "Img_Trash", "file": "pic/p1.png"},
            {"name": "Node_Trash", "children": [{"type": "Sprite", "name": "Img_Lid", "file": "pic/p2.png"}]},
            {"name": "Img_Dot_1", "pos": [0, 40]}, {"name": "Img_Dot_2", "pos": [0, -10]}]},
          "timeline": {"fps": 60, "animations": [{"name": "animation_open", "start": 0, "end": 20},
                                                 {"name": "animation_close", "start": 21, "end": 40}],
            "tracks": {"Img_Lid": {"rotation": [{"f": 0, "v": 0}, {"f": 20, "v": -60, "ease": "backOut"},
                                                {"f": 40, "v": 0}]}}}})");
        std::string kids;
        int nodes = 1;
        // Appends one node's JSON, with a comma before all but the first in that list, and counts
        // it. The count is shared by the inner and outer lists.
        auto add = [&](std::string& list, const std::string& node) {
            if (!list.empty()) list += ",\n";
            list += node;
            ++nodes;
        };
        const char* panels[] = {"Panel_Game", "Panel_Item", "Panel_Tools", "Panel_Location"};
        // Runs on across the panels instead of restarting, so the names Img_0 to Img_143 are
        // unique and a track finds one node by name.
        int n = 0;
        for (const char* panel : panels) {
            std::string inner;
            for (int i = 0; i < 36; ++i, ++n)
                add(inner, imageNode("Img_" + std::to_string(n), n % 20, (n * 37) % 640, (n * 53) % 960, n % 3 != 0));
            for (int i = 0; i < 4; ++i)
                add(inner, formatString(R"({"type": "Button", "name": "Btn_%s_%d", "file": "pic/p%d.png",
                    "pressed": "pic/p%d.png", "pos": [%d, 40]})", panel, i, i, i + 1, 80 + i * 120));
            // The panel joins the outer list after its 40 children are complete, since their text
            // is embedded in its own.
            add(kids, formatString(R"({"type": "Panel", "name": "%s", "size": [640, 960], "children": [%s]})", panel,
                                   inner.c_str()));
        }
        for (int i = 0; i < 6; ++i)
            add(kids, formatString(R"({"type": "Text", "name": "Txt_%d", "text": "Room %d", "fontSize": 24,
                "pos": [320, %d]})", i, i, 100 + i * 40));
        for (int i = 0; i < 3; ++i) {
            add(kids, formatString(R"({"type": "ProjectNode", "name": "Img_Trash_%d", "file": "ui/Node_Trash.csb",
                "pos": [%d, 200]})", i, 100 + i * 200));
            nodes += 5;  // the nested file's nodes
        }
        std::string tracks;
        for (int i = 0; i < 20; ++i) {
            if (!tracks.empty()) tracks += ",";
            // Tracks name every seventh picture, Img_0 to Img_133. The highest must stay below
            // 144, the number of pictures made above, or the track would have no node to move.
            tracks += formatString(R"("Img_%d": {"position": [{"f": 0, "v": [0, 0]}, {"f": 60, "v": [40, 80]}],
                "opacity": [{"f": 0, "v": 0}, {"f": 30, "v": 255}]})", i * 7);
        }
        writeText(fx.dir + "/ui/UI_Module_Bench.csb",
                  formatString(R"({"version": 1, "root": {"type": "Panel", "name": "Root", "size": [640, 960],
                     "children": [%s]},
                     "timeline": {"fps": 60, "animations": [{"name": "aniStand", "start": 0, "end": 60}],
                                  "tracks": {%s}, "events": [{"f": 30, "name": "OnHit"}]}})",
                               kids.c_str(), tracks.c_str()));
        fx.nodes = nodes;
        return fx;
    }();
    return f;
}

// Call this before the timed loop: the first call also writes the fixture's files, which must not
// count as layout time.
void setUp() {
    static bool once = [] {
        // Drops all log messages, so that printing them does not add to the measured times.
        setLogSink([](LogLevel, const std::string&, const std::string&) {});
        return true;
    }();
    (void)once;
    FileUtils::getInstance().setSearchPaths({fixture().dir});
}

// The whole tree; pictures come from the texture cache after the first round, as in play.
void BM_LayoutCreateNode(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        Node* root = LayoutReader::createNode("ui/UI_Module_Bench.csb");
        benchmark::DoNotOptimize(root);
        // Draining inside the loop frees each round's tree before the next is built, so freeing it
        // is part of the measured time.
        AutoreleasePool::instance().drain();
    }
    state.counters["nodes"] = fixture().nodes;
    // The rate is nodes * iterations / time, and kInvert turns it into time per node: 189 nodes in
    // 945 us give 5 us.
    state.counters["per_node"] = benchmark::Counter((double)fixture().nodes,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutCreateNode)->Unit(benchmark::kMicrosecond);

// Reading the timeline of the same file and binding it to the built tree.
void BM_TimelineCreateAndBind(benchmark::State& state) {
    setUp();
    // The RefPtr keeps the tree alive while the loop drains the pool.
    RefPtr<Node> root(LayoutReader::createNode("ui/UI_Module_Bench.csb"));
    for (auto _ : state) {
        Timeline* t = Timeline::createFromFile("ui/UI_Module_Bench.csb");
        t->play("aniStand", true);
        root->runAction(t);
        // Takes the timeline off the tree again; otherwise every round would leave one more action
        // running on the same root.
        root->stopAllActions();
        AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_TimelineCreateAndBind)->Unit(benchmark::kMicrosecond);

// One frame of a bound timeline that moves 20 nodes.
void BM_TimelineStep(benchmark::State& state) {
    setUp();
    RefPtr<Node> root(LayoutReader::createNode("ui/UI_Module_Bench.csb"));
    RefPtr<Timeline> t(Timeline::createFromFile("ui/UI_Module_Bench.csb"));
    t->play("aniStand", true);
    root->runAction(t.get());
    // Steps the timeline directly, without a director frame around it. Each step is one frame at
    // 60 fps, so 60 steps span aniStand.
    for (auto _ : state) t->step(1.0f / 60.0f);
    root->stopAllActions();
}
BENCHMARK(BM_TimelineStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
