#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window when a display is there, else the headless
# player on the demo script (screenshots in build/shots/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
B=${BUILD_DIR:-build}
if [ -n "${DISPLAY:-}" ] && [ -x "$B/hosts/desktop/dusterkin" ]; then
  exec "$B/hosts/desktop/dusterkin" "$@"
elif [ -x "$B/hosts/headless/dusterkin_headless" ]; then
  mkdir -p "$B/shots"
  exec "$B/hosts/headless/dusterkin_headless" --script res/demo/demo.txt --shots "$B/shots" "$@"
else
  echo "No host was built."; exit 1
fi
