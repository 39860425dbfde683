#!/usr/bin/env bash
# Makes the archives of the menu test from the default sample world (seed 1):
# its last race day, the latest earlier day its horses ran on (converting
# that day's results changes the last day's sheet, so its track variants
# show there), the jockey archive, and the standard times they were made
# with, and writes them into OUT_DIR. It prints the two meeting codes.
#
# The fixtures in place (9504233.LZH, 9505075.LZH, KISI.LZH and the expected
# files under expected/) were made by an earlier generator, whose default
# world still ended on 9505075; today's generator makes other bytes, so they
# are kept as they are and the script writes elsewhere. To move the menu
# test onto a new set: run the script with OUT_DIR e2e/testdata, put the two
# codes it prints into e2e/menu_test.cpp, rerun the menu test with
# TAVI_UPDATE_EXPECTED=1 to write the expected files anew, and check them by
# hand.
# Usage: e2e/testdata/make_fixtures.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: make_fixtures.sh BUILD_DIR OUT_DIR}
out=${2:?usage: make_fixtures.sh BUILD_DIR OUT_DIR}
ktime=$here/../../data/KTIME.DAT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A drive with the tree and tables of an installation and the world.
new_drive() {
  mkdir -p "$1/TAVI/WORK" "$1/TAVI/DATA"
  cp "$ktime" "$1/TAVI/KTIME.DAT"
  : >"$1/TAVI/BABA.DAT"
}
new_drive "$work/world"
"$build/sample/tavisample" --drive "$work/world" --seed 1 --ktime "$ktime" >/dev/null
mapfile -t days < <(cd "$work/world/JRA-VAN" && ls -1 | grep -v '^KISI' | sed 's/\.LZH$//' | sort)
day=${days[-1]}

# The last day's sheet with no track variant, then with those of each
# earlier day alone, the latest first.
sheet() {
  rm -rf "$work/try"
  new_drive "$work/try"
  cp -r "$work/world/JRA-VAN" "$work/try/"
  if [ -n "$1" ]; then "$build/shell/tavirune" --drive "$work/try" results "$1" >/dev/null; fi
  "$build/shell/tavirune" --drive "$work/try" predict "$day" >/dev/null
  cat "$work/try/TAVI/DATA/H$day.DAT"
}
plain=$(sheet "" | md5sum)
earlier=
for ((k = ${#days[@]} - 2; k >= 0; k--)); do
  if [ "$(sheet "${days[k]}" | md5sum)" != "$plain" ]; then
    earlier=${days[k]}
    break
  fi
done
if [ -z "$earlier" ]; then
  echo "make_fixtures.sh: no earlier day of the world changes the sheet of $day" >&2
  exit 1
fi
mkdir -p "$out"
cp "$work/world/JRA-VAN/$earlier.LZH" "$work/world/JRA-VAN/$day.LZH" \
  "$work/world/JRA-VAN/KISI.LZH" "$out/"
cp "$ktime" "$out/KTIME.DAT"
echo "day $day, earlier day $earlier: written to $out"
