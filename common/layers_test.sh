#!/usr/bin/env bash
# The libraries of common/ are layers: a source may include the headers of
# its own library and of those before it, never one of a library after it.
# Usage: layers_test.sh DIR --LIBRARY FILES... [--LIBRARY FILES...]...
#   the libraries in order, the lowest first
set -euo pipefail
dir=$1
shift
declare -A layer
names=()
for f in "$@"; do
  if [[ $f == --* ]]; then
    names+=("${f#--}")
  else
    layer[$f]=$((${#names[@]} - 1))
  fi
done
status=0
for f in "${!layer[@]}"; do
  while read -r header; do
    if [ -z "${layer[$header]+set}" ]; then
      echo "common/$f includes common/$header, which no library of common/ holds"
      status=1
    elif [ "${layer[$header]}" -gt "${layer[$f]}" ]; then
      echo "common/$f (${names[${layer[$f]}]}) includes common/$header of ${names[${layer[$header]}]} above it"
      status=1
    fi
  done < <(sed -n 's|^#include "common/\([a-z_]*\.h\)".*|\1|p' "$dir/$f")
done
exit $status
