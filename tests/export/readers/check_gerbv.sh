#!/usr/bin/env bash
# gerbv reads every attributed drill file without a message and converts it
# to the same holes as the file without attributes; every Gerber drill
# drawing converts to as many draws as the drawing was made of. gerbv 2.9
# does not know the attribute commands of Gerber files and says so for each
# %TF line of a drawing; that message and no other is allowed there.
# Usage: check_gerbv.sh FOLDER (written by write_reader_files)
set -uo pipefail
folder="$1"
manifest="$folder/manifest.tsv"
work="$folder/gerbv"
mkdir -p "$work"
command -v gerbv >/dev/null || { echo "gerbv is not installed (scripts/test.sh installs it)"; exit 1; }
[ -s "$manifest" ] || { echo "no manifest in $folder"; exit 1; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }
drills=0
maps=0
n=0
# Without a display gerbv still converts; keep it off any display there is.
export DISPLAY=
while IFS=$'\t' read -r kind name a b c d; do
  n=$((n + 1))
  case "$kind" in
    drill)
      plain="$a"; attributed="$b"; holes="$d"
      gerbv -x rs274x -o "$work/$n-plain.gbr" "$plain" >"$work/$n-plain.log" 2>&1 ||
        fail "$name: gerbv could not convert $plain"
      gerbv -x rs274x -o "$work/$n-attr.gbr" "$attributed" >"$work/$n-attr.log" 2>&1 ||
        fail "$name: gerbv could not convert $attributed"
      [ -s "$work/$n-attr.log" ] && fail "$name: gerbv had messages for $attributed: $(head -c 300 "$work/$n-attr.log")"
      cmp -s "$work/$n-plain.gbr" "$work/$n-attr.gbr" ||
        fail "$name: $attributed converts to other holes than $plain"
      flashes=$(grep -c 'D03\*' "$work/$n-attr.gbr")
      [ "$flashes" = "$holes" ] || fail "$name: $attributed: gerbv has $flashes holes, the file $holes"
      drills=$((drills + 1))
      ;;
    map)
      drawing="$a"; strokes="$b"
      gerbv -x rs274x -o "$work/$n-map.gbr" "$drawing" >"$work/$n-map.log" 2>&1 ||
        fail "$name: gerbv could not convert $drawing"
      other=$(grep -v -e '^$' -e 'Unknown RS-274X extension found %TF%' "$work/$n-map.log")
      [ -n "$other" ] && fail "$name: gerbv had messages for $drawing: $(echo "$other" | head -c 300)"
      draws=$(grep -c 'D01\*' "$work/$n-map.gbr")
      [ "$draws" = "$strokes" ] || fail "$name: $drawing: gerbv drew $draws strokes, the model $strokes"
      flashes=$(grep -c 'D03\*' "$work/$n-map.gbr")
      [ "$flashes" = 0 ] || fail "$name: $drawing: gerbv found $flashes flashes in a drawing of strokes"
      maps=$((maps + 1))
      ;;
  esac
done <"$manifest"
[ "$drills" -gt 0 ] && [ "$maps" -gt 0 ] || fail "the manifest names no drill files or drawings"
echo "gerbv: $drills drill files and $maps drawings checked"
exit "$failed"
