#!/usr/bin/env bash
# cmake --install puts the programs into the release without their symbols.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in tavirune taviinst; do
  [ -x "$prefix/$program" ] || { echo "not installed: $program"; exit 1; }
  if readelf -S "$prefix/$program" | grep -Eq '\.(symtab|debug_info)'; then
    echo "not stripped: $program ($(stat -c %s "$prefix/$program") bytes)"
    exit 1
  fi
done
echo "stripped: tavirune $(stat -c %s "$prefix/tavirune") bytes"
