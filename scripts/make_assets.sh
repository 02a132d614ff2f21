#!/usr/bin/env bash
# Regenerates the placeholder pictures and sounds in res/ from the descriptions in art/, then the
# layouts from their scripts. Pictures: art/*.art (artgen), sounds: art/*.snd (soundgen), layouts,
# timelines, skeletons and particle lists: tools/layouts/*.py (some cut their atlases from the sprite
# sheets artgen packs). The outputs are committed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target artgen soundgen -j"$(nproc)" >/dev/null
shopt -s nullglob
arts=("$root"/art/*.art)
snds=("$root"/art/*.snd)
if ((${#arts[@]})); then "$build/tools/artgen/artgen" --out "$root/res" "${arts[@]}"; fi
if ((${#snds[@]})); then "$build/tools/soundgen/soundgen" --out "$root/res" "${snds[@]}"; fi
python3 "$root/tools/layouts/make_layouts.py" "$root/res"
