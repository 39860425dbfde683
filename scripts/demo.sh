#!/usr/bin/env bash
# Installs what is missing, builds the programs, prepares the demo drive
# (demo-drive/, or $TAVI_DEMO_DRIVE) with the directory tree of an
# installation, the shipped tables and sample JRA-VAN archives, converts the
# results of every day but the last (the history job) so that a prediction
# of the last day finds track variants, and starts TAVIRUNE on it. An
# existing demo drive is reused as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
echo "Building the programs in build/ (the first time takes a minute or two)..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build's own progress lines ("[ 42%] Building ..."): on a terminal one
# line redrawn in place, elsewhere one line each; errors show whole.
progress() {
  while IFS= read -r line; do
    if [ ! -t 1 ]; then
      printf '%s\n' "$line"
    elif [[ $line == \[*%\]* ]]; then
      printf '\r\033[K%s' "${line:0:78}"
    else
      printf '\r\033[K%s\n' "$line"
    fi
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
}
if ! cmake --build build -j"$(nproc)" --target tavirune taviinst tavisample 2>&1 | progress; then
  echo "The build failed: see the lines above."
  exit 1
fi
drive=${TAVI_DEMO_DRIVE:-$PWD/demo-drive}
if [ ! -d "$drive/TAVI/WORK" ]; then
  mkdir -p "$drive/TAVI/WORK" "$drive/TAVI/DATA" "$drive/TAVI/DOC" "$drive/JRA-VAN"
  cp data/KTIME.DAT "$drive/TAVI/KTIME.DAT"
  : >"$drive/TAVI/BABA.DAT"
  cp data/TAVI*.DOC "$drive/TAVI/DOC/" 2>/dev/null || true
  build/sample/tavisample --drive "$drive" >/dev/null
  # The earlier days have been raced: their results become BABA.DAT lines.
  earlier=$(cd "$drive/JRA-VAN" && ls -1 *.LZH | grep -v '^KISI' | sed 's/\.LZH$//' | sort | tail -n 2 | head -n 1)
  echo "Converting the results of the days up to $earlier:"
  build/shell/tavirune --drive "$drive" history --to "$earlier" | sed -n 's/^lines appended: /  lines appended to BABA.DAT: /p'
fi
codes=$(cd "$drive/JRA-VAN" && ls -1 *.LZH 2>/dev/null | grep -v '^KISI' | sed 's/\.LZH$//' | tr '\n' ' ')
cat <<TEXT
Demo drive: $drive
Meeting codes (year, month, day, course digit):
  $codes

In TAVIRUNE type:
  1 and a meeting code      the day's prediction sheet  \\TAVI\\DATA\\H<code>.DAT
  2 and Return              the sheets in the built-in viewer (q: the menu),
                            or an editor command that reads Shift-JIS:
                            vim --cmd "set fencs=cp932"
  3 and H<code>             the betting file            \\TAVI\\DATA\\K<code>.DAT
  4 and the meeting code    the day's results become a line of \\TAVI\\BABA.DAT
  10                        end
Batch jobs: build/shell/tavirune --drive "$drive" --help
TEXT
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "(not a terminal: TAVIRUNE is not started)"
  exit 0
fi
read -r -p "Press Return to start TAVIRUNE..." _
exec env TAVI_DRIVE="$drive" build/shell/tavirune
