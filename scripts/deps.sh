#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need (only those missing).
set -euo pipefail
PKGS=(build-essential cmake pkg-config ccache git python3
      rapidjson-dev libpng-dev libdeflate-dev librsvg2-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
      libsdl2-dev libsdl2-mixer-dev libvorbis-dev libogg-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      xvfb xauth
      openjdk-17-jdk-headless
      clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  # The JDK's alternatives need this folder, which slim images leave out.
  [ -d /usr/share/man/man1 ] || $SUDO mkdir -p /usr/share/man/man1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
