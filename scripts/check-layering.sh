#!/usr/bin/env bash
# Fails when plain C++ code includes a toolkit, the OS, or a toolkit, OS or
# transport folder of the project. Plain code is every file directly in the
# subsystem folders below (their qt/, win32/, dbus/, com/, posix/ subfolders
# are where such includes belong) except the programs' mains.
# Usage: scripts/check-layering.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

plain_dirs=(host settings platform export export/report viadefs mainwindow sim/model
            sim/generator apps/quorvane-cli)
# Qt (<QString>, <QtCore/...>), Windows and its COM and shell headers, POSIX.
system='<(Q[A-Za-z]+|Qt[A-Za-z]*/[^>]*|windows|winbase|winnt|winreg|winuser|wingdi|winerror|wtypes|ole2|oleauto|objbase|objidl|unknwn|comdef|comutil|shlobj|shobjidl|shellapi|shlwapi|commctrl|commdlg|io|direct|process|conio|tchar|unistd|fcntl|dlfcn|pthread|signal|termios|pwd|grp|sys/[^>]*)(\.h)?>'
project='"(platform/(qt|win32|dbus|com|posix)|mainwindow/(qt|win32)|viadefs/(qt|win32)|sim/(dbus|com)|apps/quorvane)/'

failed=0
for dir in "${plain_dirs[@]}"; do
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$file" ] || continue
    case "$(basename "$file")" in main_linux.cpp | main_windows.cpp) continue ;; esac
    while IFS=: read -r line text; do
      header="${text#*include}"
      echo "$file:$line: plain C++ may not include ${header#"${header%%[!$' \t']*}"}" >&2
      failed=1
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*($system|$project)" "$file" || true)
  done
done
if [ "$failed" -ne 0 ]; then
  echo "check-layering: plain code reaches a toolkit, the OS or a transport (see above)" >&2
  exit 1
fi
echo "check-layering: plain code includes no toolkit, OS or transport header"
