/*
 * Supplies simulated time that moves only through advance and reset, and random numbers that
 * repeat for the same seed.
 */
#include "engine/clock.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
double g_now = 0;
std::mt19937& rng() {
    static std::mt19937 g(5489u);
    return g;
}
}  // namespace

double Clock::now() { return g_now; }
int64_t Clock::nowMillis() { return (int64_t)std::llround(g_now * 1000.0); }
void Clock::advance(double seconds) { g_now += seconds; }
void Clock::reset(double seconds) { g_now = seconds; }

void seedRandom(uint32_t seed) { rng().seed(seed); }
int randomInt() { return (int)(rng()() >> 1); }
// The top 24 bits fit a float exactly, so the result stays below 1.
float random01() { return (float)((rng()() >> 8) * (1.0 / 16777216.0)); }

}  // namespace engine
