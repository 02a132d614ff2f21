#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the engine tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

ASAN_DIR=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$ASAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DDUSTERKIN_SANITIZE=ON -DDUSTERKIN_BENCH=OFF >/dev/null
cmake --build "$ASAN_DIR" -j"$(nproc)" --target engine_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$ASAN_DIR/tests/engine_tests" --gtest_brief=1
