#!/bin/sh
# Converts the documents written in UTF-8 under doc-src/ into the shipped
# TAVI*.DOC files: Shift-JIS (code page 932) with CR LF line ends. Fails when
# a character has no Shift-JIS form or a line is wider than the 80 columns of
# the screen.
#   sh data/make_docs.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
status=0
for src in "$here"/doc-src/TAVI*.txt; do
  name=$(basename "$src" .txt)
  out="$here/$name.DOC"
  iconv -f UTF-8 -t CP932 "$src" | sed 's/$/\r/' > "$out.tmp"
  if ! LC_ALL=C awk -v file="$name.DOC" '
      { line = $0; sub(/\r$/, "", line) }
      length(line) > 80 { printf "%s:%d: %d bytes\n", file, NR, length(line); bad = 1 }
      /\t/ { printf "%s:%d: tab\n", file, NR; bad = 1 }
      END { exit bad }' "$out.tmp"; then
    status=1
  fi
  mv "$out.tmp" "$out"
done
exit $status
