#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 on Debian 12, installing
# the toolchain and Wine when missing, and packs them into
# dist/quorvane-windows-x64.zip.
# Usage: scripts/build-windows.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-windows}"
shift || true

packages=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools libgtest-dev libgmock-dev
          wine wine64 fonts-wine)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Release: the zip is what users get, and without debug information the
# statically linked programs link much faster.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" "$@"
cmake --build "$build" -j"${QUORVANE_JOBS:-8}"
