#!/usr/bin/env bash
# Installs what Quorvane needs on a fresh Debian 12 machine, then configures
# and builds. Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true

packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools
          libgtest-dev libgmock-dev dbus dbus-bin xvfb xauth xdg-utils libgl-dev
          qt6-svg-dev libdbus-1-dev clang-format git fonts-dejavu-core fonts-droid-fallback
          libxtst6)
"$here/scripts/install-packages.sh" "${packages[@]}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
