// The virtual clock every timed thing reads, and the seedable random generator behind rand()-style draws.
#pragma once
#include <cstdint>

namespace engine {

class Clock {
public:
    // Seconds of game time since start (advanced only by the director's frames).
    static double now();
    // Milliseconds of game time, for code that wants a "wall" clock.
    static int64_t nowMillis();
    static void advance(double seconds);
    static void reset(double seconds = 0);
};

constexpr int kRandMax = 0x7fffffff;
// Seeds the generator; the same seed gives the same draws on every machine.
void seedRandom(uint32_t seed);
// A draw in [0, kRandMax].
int randomInt();
// A draw in [0, 1).
float random01();

}  // namespace engine
