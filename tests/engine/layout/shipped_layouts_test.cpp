// Every shipped layout file builds, and its timeline binds, without a log line of fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout.h"
#include "engine/node.h"
#include "engine/timeline.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Layout files under res/ (the folders the game opens layouts from), by their resource names.
std::vector<std::string> shippedLayouts() {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const fs::path res = fs::path(DUSTERKIN_RES_DIR) / "res";
    for (const char* folder : {"ui", "Minigames"}) {
        std::error_code ec;
        // The error_code overloads report a missing or unreadable folder through ec, which ends
        // the loop instead of throwing.
        for (fs::recursive_directory_iterator it(res / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string ext = p.extension().string();
            // A .csb file counts at any depth, but a .json file only when it lies directly in the
            // folder.
            if (it->is_regular_file() && (ext == ".csb" || (ext == ".json" && p.parent_path() == res / folder)))
                out.push_back(fs::relative(p, res).generic_string());
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the order of the checks the same
    // between runs.
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedLayouts : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game_tests::useShippedResources();
    }
};

TEST_F(ShippedLayouts, EveryLayoutBuildsAndBindsItsTimelineCleanly) {
    const auto files = shippedLayouts();
    // One known layout must be in the list, or an empty listing would let the loop below pass
    // without checking a file.
    ASSERT_NE(std::find(files.begin(), files.end(), "ui/UI_Hall.csb"), files.end());
    engine::Scene* scene = startScene();
    for (const std::string& file : files) {
        // A new capture for each file keeps the lines of one layout from being blamed on the next.
        LogCapture log;
        engine::Node* root = engine::LayoutReader::createNode(file);
        scene->addChild(root);
        engine::RefPtr<engine::Timeline> timeline(engine::Timeline::createFromFile(file));
        root->runAction(timeline.get());
        std::vector<std::string> faults;
        for (const std::string& line : log.lines()) {
            // A layout may lack a timeline, so that line is let through and any other logged line
            // counts as a fault.
            const bool noTimeline = line.find("has no \"timeline\"") != std::string::npos;
            if (!noTimeline) faults.push_back(line);
        }
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(faults.empty()) << file << ": " << faults.front();
        EXPECT_FALSE(root->getName().empty() && root->getChildrenCount() == 0) << file << " built an empty node";
        root->removeFromParent();
    }
}

}  // namespace
