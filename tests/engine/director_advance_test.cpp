/*
 * Checks that advance() turns a time span into the right number of whole frames, for several frame
 * intervals.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using DirectorAdvance = EngineTest;

TEST_F(DirectorAdvance, RunsWholeFramesForDoubleAndFloatIntervals) {
    struct Case {
        double interval;
        double seconds;
        uint64_t frames;
    };
    // 1.0f / 60.0f is slightly more than 1/60, so 2 s hold about 119.99999 of them; this must
    // count as 120, while half a frame counts as none.
    const Case cases[] = {
        {1.0 / 60.0, 2.0, 120},          {1.0f / 60.0f, 2.0, 120},      {1.0f / 60.0f, 1.0, 60},
        {1.0f / 60.0f, 0.5, 30},         {1.0f / 60.0f, 3600.0, 216000}, {1.0 / 60.0, 3600.0, 216000},
        {1.0f / 60.0f, 1.0 / 120.0, 0},  {1.0 / 30.0, 0.1, 3},          {0.1, 0.3, 3},
    };
    for (const Case& c : cases) {
        Director& d = Director::getInstance();
        d.setAnimationInterval(c.interval);
        uint64_t before = d.getTotalFrames();
        d.advance(c.seconds);
        EXPECT_EQ(d.getTotalFrames() - before, c.frames) << c.interval << " " << c.seconds;
    }
}

}  // namespace
