#include <gtest/gtest.h>

#include <cstdio>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace {

// Every test must leave no node alive once its fixture is gone and the director is reset: a node
// kept only by a reference cycle (a closure owning its own node or a parent) is a leak that the
// leak sanitizer cannot see while the action manager still points at it.
class NodeLeakCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { _before = engine::Node::liveCount(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::instance().drain();
        const size_t after = engine::Node::liveCount();
        if (after > _before) {
            std::fprintf(stderr, "LEAK: %s.%s left %zu nodes alive\n", info.test_suite_name(), info.name(),
                         after - _before);
            leaked = true;
        }
    }
    bool leaked = false;

private:
    size_t _before = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto* check = new NodeLeakCheck;
    ::testing::UnitTest::GetInstance()->listeners().Append(check);
    int rc = RUN_ALL_TESTS();
    return rc != 0 ? rc : (check->leaked ? 1 : 0);
}
