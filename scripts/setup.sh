#!/usr/bin/env bash
# Installs what is missing and builds the program, its tests and benchmarks in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-base-private-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite qt6-serialport-dev qt6-svg-dev libgl-dev
  fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev libsqlite3-dev zlib1g-dev)
if [ "${1:-}" = "--list-packages" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$jobs"
