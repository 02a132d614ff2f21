#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs each for a few seconds on
# a seed corpus made from res/, the headless player scripts and the inputs kept in fuzz/cases/ (one
# folder per target: inputs that once went wrong). Skipped when clang or its libFuzzer
# runtime is missing. FUZZ_SECONDS sets the time per target (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-5}
CLANGXX=$(command -v clang++ || command -v clang++-14 || true)
CLANGC=$(command -v clang || command -v clang-14 || true)
if [ -z "$CLANGXX" ] || [ -z "$CLANGC" ] || ! "$CLANGC" -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz: clang or its libFuzzer runtime not found; fuzz targets skipped"
  exit 0
fi
CC="$CLANGC" CXX="$CLANGXX" cmake -S . -B "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTERKIN_FUZZ=ON \
  -DDUSTERKIN_TESTS=OFF -DDUSTERKIN_BENCH=OFF >/dev/null
cmake --build "$FUZZ_DIR" -j"$(nproc)" --target fuzzers >"$FUZZ_DIR/build.log" 2>&1 ||
  { tail -n 40 "$FUZZ_DIR/build.log"; exit 1; }

seeds="$FUZZ_DIR/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
copy() {  # copy TARGET FILE...
  local t=$1; shift
  mkdir -p "$seeds/$t"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$seeds/$t/$(echo "$f" | tr '/' '_')"; done
}
copy config_tables_fuzz res/config/*.json
copy layout_fuzz res/ui/*.csb
copy sprite_sheet_fuzz $(find res -name '*.plist' ! -path 'res/effect/*' ! -path 'res/animation/*' | head -n 40)
copy particle_fuzz $(find res/effect res/animation -name '*.plist')
copy armature_fuzz $(find res/Minigames -name '*Ani.json')
copy picture_fuzz $(find res -name '*.png' -size -3k | head -n 30) $(find res -name '*.jpg' -size -20k | head -n 5)
copy png_fuzz $(find res -name '*.png' -size -3k | head -n 30)
copy player_script_fuzz tests/e2e/*.txt res/demo/*.txt
mkdir -p "$seeds/skeleton_fuzz" "$seeds/list_text_fuzz" "$seeds/store_fuzz"
for j in res/skeleton/*/*.json; do
  a="${j%.json}.atlas"
  [ -f "$a" ] && { cat "$j"; printf '\n@@\n'; cat "$a"; } >"$seeds/skeleton_fuzz/$(basename "$j")"
done
i=0
for t in '{1,2,3}' '{10,20}' '{0,0,64,64}' '{-1.5,2e3}' '1|2|3' '{a,b,c}' '{}' '{{1,2},{3,4}}'; do
  printf '%s' "$t" >"$seeds/list_text_fuzz/$((i++))"
done
printf '{"coin":"12","sound":"true","name":"a\\u00e9"}' >"$seeds/store_fuzz/store"
# Inputs that once went wrong, kept as seeds of their targets.
for dir in fuzz/cases/*/; do
  copy "$(basename "$dir")" "$dir"*
done

failed=0
for bin in "$FUZZ_DIR"/fuzz/*_fuzz; do
  t=$(basename "$bin")
  corpus="$FUZZ_DIR/corpus/$t"
  mkdir -p "$corpus" "$FUZZ_DIR/crashes/$t"
  log="$FUZZ_DIR/$t.log"
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
     -artifact_prefix="$FUZZ_DIR/crashes/$t/" "$corpus" "$seeds/$t" >"$log" 2>&1; then
    echo "fuzz: $t: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1)"
  else
    echo "fuzz: $t FAILED ($log):"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -n 20
    failed=1
  fi
done
exit "$failed"
