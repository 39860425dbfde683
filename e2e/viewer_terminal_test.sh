#!/usr/bin/env bash
# The built-in viewer in a real terminal of 100x40 on a drive of 288
# prediction sheets, 1999 into 2000: the menu stays 80x25, the viewer takes
# the whole terminal, opens at the newest sheet, and scripted keys reach the
# first one, a sheet named by its meeting code and one chosen from the list.
set -euo pipefail
TAVI_TMUX_PREFIX=viewer
# shellcheck source=../shell/testing/tmux_harness.sh
source "$(dirname "$0")/../shell/testing/tmux_harness.sh"

# Three courses on every Saturday and Sunday from 3 July 1999: 288 sheets,
# the last on 28 May 2000. Each sheet has 50 lines, more than 40 rows.
codes=()
day=$(date -u -d 1999-07-03 +%s)
while [ "${#codes[@]}" -lt 288 ]; do
  if [ "$(date -u -d "@$day" +%u)" -ge 6 ]; then
    for course in 3 5 8; do codes+=("$(date -u -d "@$day" +%y%m%d)$course"); done
  fi
  day=$((day + 86400))
done
for code in "${codes[@]}"; do
  for i in $(seq 1 50); do printf 'sheet %s line %02d\r\n' "$code" "$i"; done >"$drive/TAVI/DATA/H$code.DAT"
done
first=${codes[0]} newest=${codes[287]}
[ "$first" = 9907033 ] && [ "$newest" = 0005288 ] || fail "fixture codes $first $newest"

tmux new-session -d -s "$session" -x 100 -y 40 "TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; sleep 5"
wait_for "１０　終了"
# The menu keeps to its 80x25: nothing on row 26 or beyond.
[ -z "$(screen | sed -n '26,40p' | tr -d ' ')" ] || fail "the menu reaches below row 25"

row() { screen | sed -n "$1p"; }
tmux send-keys -t "$session" 2 Enter Enter
wait_for "H$newest.DAT  (288/288)  1-38/50行"
row 39 | grep -qF "sheet $newest line 38" || fail "row 39 is not the 38th line"
row 40 | grep -qF "</>:最初/最後 /:コード L:一覧" || fail "row 40 is not the keys"

tmux send-keys -t "$session" '<'
wait_for "H$first.DAT  (1/288)"
tmux send-keys -t "$session" '>'
wait_for "H$newest.DAT  (288/288)"
tmux send-keys -t "$session" / 9912255 Enter
wait_for "H9912255.DAT  ("
row 2 | grep -qF "sheet 9912255 line 01" || fail "the named sheet's first line"
tmux send-keys -t "$session" / h0001 Enter
wait_for "H0001013.DAT  ("
tmux send-keys -t "$session" L
wait_for "ファイルの一覧"
wait_for "> \\TAVI\\DATA\\H0001013.DAT  2000-01-01"
tmux send-keys -t "$session" Down Down Enter
wait_for "H0001018.DAT  ("
tmux send-keys -t "$session" q
wait_for "１０　終了"
tmux send-keys -t "$session" 10 Enter
wait_for "EXIT=0"
echo "viewer terminal: ok"
