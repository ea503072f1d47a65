#!/usr/bin/env bash
# Set up, build and run every test: the Linux suites, then the Windows
# programs and suites under Wine (scripts/test-windows.sh). Tests that need the
# session bus start their own private bus; GUI tests use the offscreen
# platform. QUORVANE_NO_WINDOWS=1 skips the Windows stage for a quick loop.
# Usage: scripts/test.sh [BUILD_DIR] [extra cmake arguments for the Linux build...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
# Each stage prints when it ends and how long the script has run, so that a
# CI log shows where the time went.
stamp() { echo "== test.sh $(basename "$build"): $1 at $(date -u +%T), ${SECONDS}s"; }
"$here/scripts/setup.sh" "$build" "$@"
stamp "configured and built"
# The outside readers the tests check our files with: gerbv from Debian,
# chromium for the HTML report, qpdf and poppler-utils for the PDF forms
# (without them those checks would only skip), python3-ezdxf for the DXF
# drawings, and npm for gerber-parser, which the tests install into the
# build folder. A machine with its own Node.js keeps it.
"$here/scripts/install-packages.sh" gerbv chromium qpdf poppler-utils python3-ezdxf
command -v npm >/dev/null || "$here/scripts/install-packages.sh" nodejs npm

windows_build="$(dirname "$build")/build-windows"
if [ "${QUORVANE_NO_WINDOWS:-0}" != "1" ]; then
  # The Windows programs build while the Linux suites run: the suites spend
  # most of their time waiting on child processes and buses. The build runs
  # at the lowest priority (it gets little more than what the suites leave),
  # so their timing is close to an idle machine's; its output follows
  # theirs. It is a process group of its own, ended with this script if the
  # suites fail.
  mkdir -p "$windows_build"
  setsid nice -n 19 "$here/scripts/build-windows.sh" "$windows_build" \
    >"$windows_build/build.log" 2>&1 </dev/null &
  windows_pid=$!
  trap 'kill -- "-$windows_pid" 2>/dev/null || true' EXIT
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
stamp "suites passed"

if [ "${QUORVANE_NO_WINDOWS:-0}" != "1" ]; then
  windows_status=0
  wait "$windows_pid" || windows_status=$?
  trap - EXIT
  cat "$windows_build/build.log"
  if [ "$windows_status" -ne 0 ]; then
    echo "The Windows build failed (exit status $windows_status)." >&2
    exit "$windows_status"
  fi
  stamp "Windows programs built"
  "$here/scripts/test-windows.sh" "$windows_build"
fi
