#!/usr/bin/env bash
# The layering check on a small tree: it must name each forbidden include
# with its file and line, and let the toolkit folders and the mains be.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-layering.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{host,export/report,viadefs/qt,platform/win32,apps/quorvane-cli}
printf '#pragma once\n#include <string>\n#include <QString>\n' >"$tree/host/a.h"
printf '#include "export/run.h"\n#include "platform/win32/text.h"\n' >"$tree/export/report/b.cpp"
printf '  #  include <windows.h>\n' >"$tree/platform/c.cpp"
printf '#include <QWidget>\n' >"$tree/viadefs/qt/d.cpp"
printf '#include <windows.h>\n' >"$tree/platform/win32/e.cpp"
printf '#include <QCoreApplication>\n' >"$tree/apps/quorvane-cli/main_linux.cpp"

if "$check" "$tree" 2>"$tree/out"; then
  echo "FAIL: the check passed a tree with forbidden includes" >&2
  exit 1
fi
expected="host/a.h:3: plain C++ may not include <QString>
export/report/b.cpp:2: plain C++ may not include \"platform/win32/text.h\"
platform/c.cpp:1: plain C++ may not include <windows.h>"
found="$(grep -v '^check-layering:' "$tree/out" | sort)"
if [ "$found" != "$(sort <<<"$expected")" ]; then
  printf 'FAIL: expected\n%s\nbut the check said\n%s\n' "$expected" "$found" >&2
  exit 1
fi
rm "$tree/host/a.h" "$tree/export/report/b.cpp" "$tree/platform/c.cpp"
"$check" "$tree" >/dev/null
echo "test-check-layering: the check names each forbidden include and passes the rest"
