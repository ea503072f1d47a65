#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 on Debian 12, installing
# the toolchain and Wine when missing, and packs them into
# dist/quorvane-windows-x64.zip and the two installer packages
# dist/quorvane-<version>-x64.msi (per user) and -x64-machine.msi.
# Usage: scripts/build-windows.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-windows}"
shift || true

packages=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools libgtest-dev libgmock-dev
          wine wine64 fonts-wine
          librsvg2-bin icoutils wixl msitools
          fonts-dejavu-core fonts-droid-fallback)  # the PDF text's fonts, compiled in
"$here/scripts/install-packages.sh" "${packages[@]}"

# Release: the zip is what users get, and without debug information the
# statically linked programs link much faster.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" "$@"
cmake --build "$build" -j"${QUORVANE_JOBS:-8}"
