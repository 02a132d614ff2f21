#!/usr/bin/env bash
# Installs what is missing, builds, runs the engine tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh

ASAN_DIR=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$ASAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DDUSTERKIN_SANITIZE=ON -DDUSTERKIN_BENCH=OFF >/dev/null
cmake --build "$ASAN_DIR" -j"$(nproc)" --target engine_tests
(cd "$ASAN_DIR" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest -R '^engine\.' -j"$(nproc)" --timeout 300 --output-on-failure | tail -n 3)

cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
