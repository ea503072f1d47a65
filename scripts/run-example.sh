#!/usr/bin/env bash
# The post-layout job on a board, from a fresh machine: set up and build,
# start layout-sim with the board on the session bus (a private one when none
# is running), then open the main window - or, without a display or with one
# that cannot be opened, export the drill files with quorvane-cli into
# out/drill/ and list them.
#
# Usage: scripts/run-example.sh [BOARD.asc]   (default: examples/example-8layer.asc)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVANE_BUILD_DIR:-$here/build}"

board="${1:-$here/examples/example-8layer.asc}"
if [ ! -f "$board" ]; then
  echo "run-example: no board file '$board'" >&2
  exit 2
fi
board="$(cd "$(dirname "$board")" && pwd)/$(basename "$board")"

if [ -z "${QUORVANE_SETUP_DONE:-}" ]; then
  "$here/scripts/setup.sh" "$build"
  export QUORVANE_SETUP_DONE=1
fi

bus_answers() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames >/dev/null 2>&1
}
if ! bus_answers; then
  # No session bus: run the rest on a private one that ends with this script.
  exec dbus-run-session -- "$0" "$board"
fi

editor_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:PowerPCB.application 2>/dev/null | grep -q 'true'
}
if editor_on_bus; then
  echo "run-example: an editor already owns PowerPCB.application on this bus; stop it first" >&2
  exit 1
fi

out="$here/out/drill"
mkdir -p "$out"

"$build/bin/layout-sim" --cam-dir "$out/" "$board" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
  editor_on_bus && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "run-example: layout-sim did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if ! editor_on_bus; then
  echo "run-example: layout-sim did not appear on the bus" >&2
  exit 1
fi
echo "layout-sim serves $board"

export_with_cli() {
  local status=0
  "$build/bin/quorvane-cli" drill --folder "$out/" --yes || status=$?
  echo "Files written in $out/:"
  ls -l "$out"
  return "$status"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: exporting with quorvane-cli into $out/"
  export_with_cli
  exit
fi

echo "Opening the main window; its export folder is $out/"
# The window program aborts before it shows anything when Qt cannot open the
# display (a stale DISPLAY over ssh, a stopped X server). Its error output is
# held back until it ends, so that such a start costs one line, not Qt's
# paragraph and the shell's "Aborted".
window_log="$(mktemp)"
trap 'rm -f "$window_log"; kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
status=0
{ "$build/bin/quorvane" 2>"$window_log"; } 2>/dev/null || status=$?
if [ "$status" -ne 0 ] && grep -q "no Qt platform plugin could be initialized" "$window_log"; then
  echo "run-example: cannot open the display '${WAYLAND_DISPLAY:-$DISPLAY}'; exporting with quorvane-cli into $out/ instead"
  export_with_cli
  exit
fi
cat "$window_log" >&2
exit "$status"
