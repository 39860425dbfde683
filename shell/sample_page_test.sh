#!/usr/bin/env bash
# The commands of the sample data page work as written: every ```sh block of
# the page runs, in order, from a new directory laid out as the top of the
# repository (its build/ and data/), and each command succeeds.
set -euo pipefail
source_dir=$1
build_dir=$2
page=$source_dir/docs/sample-data.md
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
ln -s "$build_dir" "$top/build"
ln -s "$source_dir/data" "$top/data"
commands=$(awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$page")
if [ -z "$commands" ]; then
  echo "$page has no sh block"
  exit 1
fi
cd "$top"
while IFS= read -r command; do
  if ! output=$(bash -c "set -euo pipefail; $command" 2>&1); then
    echo "failed: $command"
    echo "$output" | tail -n 20
    exit 1
  fi
done <<<"$commands"
