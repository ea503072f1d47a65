#!/usr/bin/env bash
# gerbv reads every attributed drill file without a message and converts it
# to the same holes as the file without attributes; every Gerber drill
# drawing converts to as many draws as the drawing was made of. gerbv 2.9
# does not know the attribute commands of Gerber files and says so for each
# %TF line of a drawing; that message and no other is allowed there. Every
# drill file of a chosen format converts without a message to the holes its
# holes file lists, each within a millionth of an inch (gerbv's own
# resolution) of where the maps put it. gerbv 2.9 reads a METRIC,LZ file
# with 3 integer digits whatever the file declares, so the 4.3 millimetre
# files with trailing zeros omitted are checked for their holes' count only.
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
formats=0
# The flashes of gerbv's RS-274X output as "x y" in inches, coordinates
# being modal.
flashes_of() {
  awk '/%MOMM/ { mm = 1 } /%MOIN/ { mm = 0 }
       /D03\*/ { if (match($0, /X-?[0-9]+/)) x = substr($0, RSTART + 1, RLENGTH - 1)
                 if (match($0, /Y-?[0-9]+/)) y = substr($0, RSTART + 1, RLENGTH - 1)
                 f = mm ? 1e6 * 25.4 : 1e6
                 printf "%.9f %.9f\n", x / f, y / f }' "$1"
}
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
    format)
      drill="$a"; units="$b"; integer="$c"; zeros="$(echo "$d" | cut -f2)"
      holes="$(echo "$d" | cut -f3)"
      gerbv -x rs274x -o "$work/$n-format.gbr" "$drill" >"$work/$n-format.log" 2>&1 ||
        fail "$name: gerbv could not convert $drill"
      [ -s "$work/$n-format.log" ] && fail "$name: gerbv had messages for $drill: $(head -c 300 "$work/$n-format.log")"
      flashes_of "$work/$n-format.gbr" >"$work/$n-format.xy"
      got=$(wc -l <"$work/$n-format.xy")
      want=$(wc -l <"$holes")
      [ "$got" = "$want" ] || fail "$name: $drill: gerbv has $got holes, the file $want"
      if [ "$units-$integer-$zeros" != "mm-4-trailing-omitted" ]; then
        paste -d' ' "$work/$n-format.xy" <(cut -f3,4 "$holes" | tr '\t' ' ') |
          awk -v inch=$([ "$units" = inch ] && echo 1 || echo 0) -v name="$name" '
            { f = inch ? 1 : 25.4; dx = $1 - $3 / f; dy = $2 - $4 / f
              if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
              if (dx > 1.5e-6 || dy > 1.5e-6) { print "FAIL: " name ": hole " NR " read at " $1 "," $2 " in, the maps put it at " $3 "," $4; bad = 1 } }
            END { exit bad }' || failed=1
      fi
      formats=$((formats + 1))
      ;;
  esac
done <"$manifest"
[ "$drills" -gt 0 ] && [ "$maps" -gt 0 ] && [ "$formats" -gt 0 ] ||
  fail "the manifest names no drill files, drawings or formats"
echo "gerbv: $drills drill files, $maps drawings and $formats files of chosen formats checked"
exit "$failed"
