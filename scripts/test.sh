#!/usr/bin/env bash
# Installs what is missing, builds, runs the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (all but the slow asset and tool checks), runs the fuzz targets for a
# few seconds each, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh

ASAN_DIR=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$ASAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DDUSTERKIN_SANITIZE=ON -DDUSTERKIN_BENCH=OFF >/dev/null
cmake --build "$ASAN_DIR" -j"$(nproc)"
asan_status=0
(cd "$ASAN_DIR" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest -E '^(assets|tools)\.' -j"$(nproc)" --timeout 300 --output-on-failure >ctest-sanitizers.log 2>&1) ||
  asan_status=$?
if [ "$asan_status" -ne 0 ]; then
  echo "Sanitizer run failed ($ASAN_DIR/ctest-sanitizers.log):"
  grep -v ' Passed ' "$ASAN_DIR/ctest-sanitizers.log" || true
else
  tail -n 3 "$ASAN_DIR/ctest-sanitizers.log"
fi

# The fuzz targets, a few seconds each (skipped without clang).
fuzz_status=0
bash scripts/fuzz.sh || fuzz_status=$?

# The full run comes last either way; a sanitizer or fuzz failure still fails the script.
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
[ "$asan_status" -ne 0 ] && exit "$asan_status"
exit "$fuzz_status"
