// Fixture for the tests over the asset pack's own files: the resource root is res/.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/anim_fixture.h"

namespace anim_testing {

inline const std::string& shippedRes() {
    static const std::string res = std::string(DUSTERKIN_RES_DIR) + "/res";
    return res;
}

// The files under res/ whose names end with `ext`, relative to res/, sorted.
inline std::vector<std::string> shippedFilesEndingWith(const std::string& ext) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const std::string& res = shippedRes();
    if (!fs::is_directory(res)) return out;
    for (const auto& e : fs::recursive_directory_iterator(res)) {
        std::string p = e.path().string();
        if (e.is_regular_file() && p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(p.substr(res.size() + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedFilesTest : public RootedTest {
protected:
    ShippedFilesTest() : RootedTest(shippedRes()) {}
};

}  // namespace anim_testing
