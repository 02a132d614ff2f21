// Layout files written into a test's temporary folder, which becomes the only search path.
#pragma once
#include <fstream>
#include <string>

#include "engine/files.h"
#include "support/engine_fixture.h"

namespace layout_testing {

class LayoutFilesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        _oldPaths = files.getSearchPaths();
        files.setSearchPaths({_tmp});
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(_oldPaths);
        EngineTest::TearDown();
    }
    // Writes `text` to `name` under the search folder (creating folders).
    void write(const std::string& name, const std::string& text) {
        std::string path = engine::FileUtils::join(_tmp, name);
        engine::FileUtils::makeDirectories(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string path(const std::string& name) const { return engine::FileUtils::join(_tmp, name); }

private:
    std::vector<std::string> _oldPaths;
};

}  // namespace layout_testing
