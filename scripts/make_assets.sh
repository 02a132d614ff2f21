#!/usr/bin/env bash
# Regenerates the pictures and sounds in res/ from the descriptions in art/, then the
# layouts from their scripts. Pictures: art/*.art (artgen), sounds: art/*.snd (soundgen), layouts,
# timelines, skeletons and particle lists: tools/layouts/*.py (some cut their atlases from the sprite
# sheets artgen packs). The outputs are committed.
# Drawings named src=twemoji/<name>.svg come from the picture set pinned in tools/picture_set (installed
# here with npm ci, checked against its lock's integrity) and are copied into art/twemoji/, so the asset
# check reads the committed copies and needs no network.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target artgen soundgen -j"$(nproc)" >/dev/null
shopt -s nullglob
arts=("$root"/art/*.art)
snds=("$root"/art/*.snd)

if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
set_dir="$build/picture_set"
mkdir -p "$set_dir"
cp "$root/tools/picture_set/package.json" "$root/tools/picture_set/package-lock.json" "$set_dir/"
(cd "$set_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
svgs="$set_dir/node_modules/@twemoji/svg"
copies="$root/art/twemoji"
rm -f "$copies"/*.svg
mkdir -p "$copies"
if ((${#arts[@]})); then
  for name in $(grep -oh 'src=twemoji/[0-9a-f-]*\.svg' "${arts[@]}" | sed 's|src=twemoji/||' | sort -u); do
    cp "$svgs/$name" "$copies/$name"
  done
fi

if ((${#arts[@]})); then "$build/tools/artgen/artgen" --out "$root/res" "${arts[@]}"; fi
if ((${#snds[@]})); then "$build/tools/soundgen/soundgen" --out "$root/res" "${snds[@]}"; fi
python3 "$root/tools/layouts/make_layouts.py" "$root/res"
