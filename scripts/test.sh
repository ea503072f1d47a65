#!/usr/bin/env bash
# Set up, build and run every test: the Linux suites, then the Windows
# programs and suites under Wine (scripts/test-windows.sh). Tests that need the
# session bus start their own private bus; GUI tests use the offscreen
# platform. QUORVANE_NO_WINDOWS=1 skips the Windows stage for a quick loop.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
"$here/scripts/setup.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
if [ "${QUORVANE_NO_WINDOWS:-0}" != "1" ]; then
  "$here/scripts/test-windows.sh" "$(dirname "$build")/build-windows"
fi
