#!/usr/bin/env bash
# Builds the Windows programs and runs the Windows suites under Wine, in a
# Wine prefix of the build's own (BUILD_DIR/wine-prefix), never the user's.
# Usage: scripts/test-windows.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-windows}"
shift || true
stamp() { echo "== test-windows.sh: $1 at $(date -u +%T), ${SECONDS}s"; }
"$here/scripts/build-windows.sh" "$build" "$@"
build="$(cd "$build" && pwd)"
stamp "configured and built"

export WINEPREFIX="$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts; the suites need neither. No menu
# builder: the installer suites make Start menu shortcuts, which Wine would
# otherwise copy into the Linux user's own application menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wine wineboot -i >/dev/null 2>&1 </dev/null
  # A crash ends the program instead of waiting on a dialog; programs run
  # without an X server. The graphics driver is chosen when the server
  # starts, so it is set before the persistent one below.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
fi

# One server for the whole stage: each program starts in a fraction of the
# time. It is ended by wineserver -k, never by a signal, which would leave
# its service processes behind.
wineserver -p
trap 'wineserver -k || true' EXIT
# The first program of a session starts Wine's service processes; started
# here they do not inherit ctest's output pipe, which would otherwise keep a
# passed test "running" until its timeout.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# The desktop process likewise: the first program that draws would start it
# on ctest's pipe, and that suite would then count as running until the last
# window of the stage had closed (minutes, holding its resource locks).
# Started here, before the steps below, it lives until wineserver -k.
wine explorer /desktop >/dev/null 2>&1 </dev/null &

# Long paths on, as on a Windows 10 machine with "Enable Win32 long paths":
# the suites' names near 255 characters lie past 260 in their temporary
# folders. The suite that needs them off turns them off for its own cases
# (RESOURCE_LOCK wine-long-paths).
wine reg add 'HKLM\System\CurrentControlSet\Control\FileSystem' /v LongPathsEnabled \
  /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null

# The COM stand-in's ProgID, registered the one way Wine honours (HKLM).
if [ -f "$build/bin/layout-sim.exe" ]; then
  wine "$build/bin/layout-sim.exe" --register </dev/null
fi

ctest --test-dir "$build" --output-on-failure -j"${QUORVANE_JOBS:-8}" --timeout 300
stamp "suites passed"
