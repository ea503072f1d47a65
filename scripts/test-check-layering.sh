#!/usr/bin/env bash
# The layering check on a small tree with a table of its own: it must name
# each include that breaks the table with its file and line, and each folder
# the table has no row for, and pass the includes the table allows.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-layering.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{docs,host,export/report,mainwindow/win32,platform/qt,apps/quorvane-cli,extra}
cat >"$tree/docs/folder-rules.md" <<'RULES'
| Folder | System | May include |
|---|---|---|
| `host` | none | |
| `platform/qt` | qt posix | `host` |
| `export/report` | none | `host` `export` |
| `mainwindow/win32` | win32 | `host` `export/*` |
| `apps/*/main_linux.cpp` | qt | `host` `platform/qt` |
| `apps/quorvane-cli` | none | `host` |
RULES
printf '#pragma once\n#include <string>\n#include <QString>\n' >"$tree/host/a.h"
printf '#include "export/run.h"\n#include "platform/qt/text.h"\n#include "export/report/b.h"\n' \
  >"$tree/export/report/b.cpp"
printf '#include <windows.h>\n#include "export/report/b.h"\n  #  include "platform/qt/text.h"\n#include <QWidget>\n' \
  >"$tree/mainwindow/win32/c.cpp"
printf '#include <QWidget>\n#include <unistd.h>\n#include "host/a.h"\n#include "ui_form.h"\n' \
  >"$tree/platform/qt/d.cpp"
printf '#include <QCoreApplication>\n#include "platform/qt/d.h"\n' >"$tree/apps/quorvane-cli/main_linux.cpp"
printf '#include <QCoreApplication>\n' >"$tree/apps/quorvane-cli/command.cpp"
printf '\n' >"$tree/extra/e.cpp"

if "$check" "$tree" 2>"$tree/out"; then
  echo "FAIL: the check passed a tree with forbidden includes" >&2
  exit 1
fi
expected='host/a.h:3: host may not include <QString>
export/report/b.cpp:2: export/report may not include "platform/qt/text.h"
mainwindow/win32/c.cpp:3: mainwindow/win32 may not include "platform/qt/text.h"
mainwindow/win32/c.cpp:4: mainwindow/win32 may not include <QWidget>
apps/quorvane-cli/command.cpp:1: apps/quorvane-cli may not include <QCoreApplication>
extra: no row in docs/folder-rules.md'
found="$(grep -v '^check-layering:' "$tree/out" | sort)"
if [ "$found" != "$(sort <<<"$expected")" ]; then
  printf 'FAIL: expected\n%s\nbut the check said\n%s\n' "$expected" "$found" >&2
  exit 1
fi
rm -r "$tree/host/a.h" "$tree/export/report/b.cpp" "$tree/mainwindow/win32/c.cpp" \
  "$tree/apps/quorvane-cli/command.cpp" "$tree/extra"
"$check" "$tree" >/dev/null
echo "test-check-layering: the check names each breach of the table and passes the rest"
