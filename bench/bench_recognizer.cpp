/*
 * Times the stroke recognizer on one fixed closed loop; templates and points are prepared before
 * the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "touch/GeometricRecognizer.h"

using namespace FingerRecognizer;

// One recognition of a 60-point loop against the five built-in templates.
static void BM_Recognize60PointStroke(benchmark::State& state) {
    GeometricRecognizer recognizer;
    recognizer.loadTemplates();
    Path2D stroke;
    for (int k = 0; k < 60; ++k) {
        // Dividing by 59, not 60, makes the last point (k = 59) a full turn, back at the start
        // (320, 390).
        double angle = 2.0 * M_PI * k / 59.0;
        stroke.emplace_back(320.0 - 120.0 * std::sin(angle), 480.0 - 90.0 * std::cos(angle));
    }
    for (auto _ : state) {
        RecognitionResult result = recognizer.recognize(stroke);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Recognize60PointStroke)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
