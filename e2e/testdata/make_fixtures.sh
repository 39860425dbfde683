#!/usr/bin/env bash
# Makes the archives of the menu test: the day and an earlier day its horses ran on, and the
# jockey archive of the default sample world (seed 1), and the standard
# times it was made with. The archives in place were made when the default
# world still ended on 9505075; the generator's calendar has changed since,
# so a rerun takes the last day of today's world and the menu test's
# expected files must be made anew with it. The expected files under expected/ are what the
# program wrote from them, checked by hand when they were made; rerun the
# menu test with TAVI_UPDATE_EXPECTED=1 to write them anew.
# Usage: e2e/testdata/make_fixtures.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: make_fixtures.sh BUILD_DIR}
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
"$build/sample/tavisample" --drive "$drive" --seed 1 --ktime "$here/../../data/KTIME.DAT" >/dev/null
cp "$drive/JRA-VAN/9504233.LZH" "$drive/JRA-VAN/9505075.LZH" "$drive/JRA-VAN/KISI.LZH" "$here/"
cp "$here/../../data/KTIME.DAT" "$here/KTIME.DAT"
