#!/usr/bin/env bash
# Set up, build and run every test: the Linux suites, then the Windows
# programs and suites under Wine (scripts/test-windows.sh). Tests that need the
# session bus start their own private bus; GUI tests use the offscreen
# platform. QUORVANE_NO_WINDOWS=1 skips the Windows stage for a quick loop.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
# Each stage prints when it ends and how long the script has run, so that a
# CI log shows where the time went.
stamp() { echo "== test.sh $(basename "$build"): $1 at $(date -u +%T), ${SECONDS}s"; }
# The test builds keep line tables only (-g1): enough for a sanitizer's or a
# crash's file and line, and a quarter less compiling than full debug
# information. Arguments given after the folder come later and win.
"$here/scripts/setup.sh" "$build" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 "$@"
stamp "configured and built"
# The outside readers the tests check our files with: gerbv from Debian,
# chromium for the HTML report, qpdf and poppler-utils for the PDF forms
# (without them those checks would only skip), python3-ezdxf for the DXF
# drawings, and npm for gerber-parser, which the tests install into the
# build folder. A machine with its own Node.js keeps it.
"$here/scripts/install-packages.sh" gerbv chromium qpdf poppler-utils python3-ezdxf
command -v npm >/dev/null || "$here/scripts/install-packages.sh" nodejs npm
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
stamp "suites passed"
if [ "${QUORVANE_NO_WINDOWS:-0}" != "1" ]; then
  "$here/scripts/test-windows.sh" "$(dirname "$build")/build-windows"
fi
