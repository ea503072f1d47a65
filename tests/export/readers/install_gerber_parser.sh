#!/usr/bin/env bash
# Installs the npm packages of package-lock.json into NPM_DIR (a folder of
# the build), once per change of the lock file. Usage:
# install_gerber_parser.sh SOURCE_DIR NPM_DIR
set -euo pipefail
source_dir="$1"
npm_dir="$2"
command -v npm >/dev/null || { echo "npm is not installed (scripts/test.sh installs it)"; exit 1; }
mkdir -p "$npm_dir"
if [ -d "$npm_dir/node_modules/gerber-parser" ] &&
   cmp -s "$source_dir/package-lock.json" "$npm_dir/package-lock.json"; then
  echo "gerber-parser is installed in $npm_dir"
  exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$npm_dir/"
cd "$npm_dir"
npm ci --no-audit --no-fund
