#!/usr/bin/env bash
# Holds every #include of the tree to the table in docs/folder-rules.md: the
# project folders a folder may include and the kinds of system header (Qt,
# Windows, POSIX) it may use. Names each breach with its file and line, and
# each source folder that has no row.
# Usage: scripts/check-layering.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
rules=docs/folder-rules.md

# The kinds of system header. A header may be of more than one kind: the
# Windows C runtime has its own fcntl.h and sys/stat.h.
declare -A kind_pattern=(
  [qt]='^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)(\.h)?$'
  [win32]='^(windows|windowsx|winbase|winnt|winreg|winuser|wingdi|winerror|wtypes|ole2|oleauto|oaidl|objbase|objidl|unknwn|comdef|comutil|shlobj|shobjidl|shellapi|shlwapi|commctrl|commdlg|wincodec|tlhelp32|msi|msiquery|io|direct|process|conio|tchar|fcntl|sys/stat|sys/types)(\.h)?$'
  [posix]='^(unistd|fcntl|dlfcn|pthread|signal|termios|pwd|grp|poll|dirent|spawn|sys/.*|dbus/.*)(\.h)?$'
)

row_keys=() row_systems=() row_includes=()
while IFS='|' read -r _ key system includes _; do
  key="$(tr -d '` ' <<<"$key")"
  [ -n "$key" ] && [ "$key" != Folder ] && [[ "$key" != -* ]] || continue
  row_keys+=("$key")
  row_systems+=("$(xargs <<<"$system")")
  row_includes+=("$(tr -d '`' <<<"$includes" | xargs)")
done < <(grep '^|' "$rules")

# The first row whose folder (or file) pattern matches.
row_of() {
  local file="$1" dir="${1%/*}" i
  for i in "${!row_keys[@]}"; do
    # shellcheck disable=SC2053
    if [[ "$file" == ${row_keys[$i]} || "$dir" == ${row_keys[$i]} ]]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

failed=0
declare -A unplaced=()
while IFS= read -r file; do
  file="${file#./}"
  row="$(row_of "$file")"
  if [ "$row" -lt 0 ]; then
    unplaced["${file%/*}"]=1
    continue
  fi
  read -r -a systems <<<"${row_systems[$row]}"
  read -r -a allowed <<<"${row_includes[$row]}"
  while IFS=: read -r line text; do
    if [[ "$text" =~ \<([^\>]+)\> ]]; then
      header="${BASH_REMATCH[1]}"
      ok=1
      for kind in "${!kind_pattern[@]}"; do
        [[ "$header" =~ ${kind_pattern[$kind]} ]] || continue
        ok=0
        for system in "${systems[@]}"; do [ "$system" = "$kind" ] && ok=1; done
        [ "$ok" -eq 1 ] && break
      done
      if [ "$ok" -eq 0 ]; then
        echo "$file:$line: ${file%/*} may not include <$header>" >&2
        failed=1
      fi
    elif [[ "$text" =~ \"([^\"]+)/[^/\"]+\" ]]; then
      target="${BASH_REMATCH[1]}"
      [ "$target" = "${file%/*}" ] && continue
      ok=0
      for pattern in "${allowed[@]}"; do
        # shellcheck disable=SC2053
        [[ "$target" == $pattern ]] && ok=1 && break
      done
      if [ "$ok" -eq 0 ]; then
        echo "$file:$line: ${file%/*} may not include \"${text#*\"}" >&2
        failed=1
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find . \( -path './build*' -o -path './.*' -o -path './out' -o -path './dist' \) -prune -o \
           \( -name '*.h' -o -name '*.cpp' \) -type f -print | sort)

for dir in "${!unplaced[@]}"; do
  echo "$dir: no row in $rules" >&2
  failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "check-layering: an include breaks the table in $rules (see above)" >&2
  exit 1
fi
echo "check-layering: every include keeps to $rules"
