#!/usr/bin/env bash
# Runs the real program in a pseudo-terminal (tmux), types a calculation at
# menu choice 6, then 999, opens the built-in viewer at choice 5, runs a day
# through choices 1, 3 and 4 (the status row), then 10, and checks what the
# terminal shows. Also
# checks that a standard input that is not a terminal is refused.
set -euo pipefail
TAVI_TMUX_PREFIX=e2e
# shellcheck source=testing/tmux_harness.sh
source "$(dirname "$0")/testing/tmux_harness.sh"

# The C locale names no encoding: the program must still write UTF-8.
tmux new-session -d -s "$session" -x 80 -y 25 \
  "env LANG=C LC_ALL=C TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; sleep 300"
wait_for "番号を入力して下さい"
wait_for "競馬予想支援"
tmux send-keys -t "$session" 6 Enter
wait_for "基準タイムは？"
tmux send-keys -t "$session" 1345 Enter 1348 Enter 1200 Enter 0 Enter
wait_for "この馬の指数は ＝  75.5"
tmux send-keys -t "$session" x
wait_for "999を入力すると終了します。"
tmux send-keys -t "$session" 999 Enter
wait_for "１０　終了"
# An empty editor command: the standard-time table in the built-in viewer,
# q back to the menu; no betting file yet: a message and a key.
printf '05S 1600A41345\r\n' >"$drive/TAVI/KTIME.DAT"
tmux send-keys -t "$session" 5 Enter Enter
wait_for '\TAVI\KTIME.DAT  (1/1)  1-1/1行'
wait_for "05S 1600A41345"
tmux send-keys -t "$session" q
wait_for "１０　終了"
tmux send-keys -t "$session" 7 Enter Enter
wait_for "に当たるファイルがありません。"
tmux send-keys -t "$session" x
wait_for "１０　終了"
# A day through choices 1, 3 and 4: after each, row 23 of the menu says
# what was written, and the next choice clears it. A mistyped code is
# error 53 naming the missing archive, and writes nothing.
testdata="$(dirname "$0")/../e2e/testdata"
cp "$testdata/KTIME.DAT" "$drive/TAVI/KTIME.DAT"
cp "$testdata/9505075.LZH" "$testdata/KISI.LZH" "$drive/JRA-VAN/"
row23() { screen | sed -n 23p; }
wait_row23() {
  for _ in $(seq 1 150); do row23 | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "row 23 is not: $1"
}
tmux send-keys -t "$session" 1 Enter 9505075 Enter
wait_row23 '\TAVI\DATA\H9505075.DAT を作りました'
wait_for "１０　終了"
tmux send-keys -t "$session" 3 Enter H9505075 Enter
wait_row23 '\TAVI\DATA\K9505075.DAT を作りました'
tmux send-keys -t "$session" 4 Enter 9505075 Enter
wait_row23 '\TAVI\BABA.DAT に 05950507 003 016 を加えました'
tmux send-keys -t "$session" 4 Enter 9505075 Enter
wait_row23 '05950507 は変換済みです。BABA.DAT には何も加えません'
tmux send-keys -t "$session" 8 Enter
wait_gone "変換済み"
[ -z "$(row23 | tr -d ' ')" ] || fail "row 23 not empty after the next choice"
cp "$drive/TAVI/BABA.DAT" "$drive/baba.before"
tmux send-keys -t "$session" 4 Enter 9912311 Enter
wait_for "ファイルが見つかりません"
wait_for '\JRA-VAN\9912311.LZH'
tmux send-keys -t "$session" x
wait_for "１０　終了"
cmp -s "$drive/TAVI/BABA.DAT" "$drive/baba.before" || fail "BABA.DAT changed by a mistyped code"
tmux send-keys -t "$session" 10 Enter
wait_for "EXIT=0"

# Ctrl-C ends the program with the terminal as it was: line editing and echo on.
tmux kill-session -t "$session"
tmux new-session -d -s "$session" -x 80 -y 25 \
  "TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e echo | tr '\n' ' '; echo; sleep 300"
wait_for "番号を入力して下さい"
tmux send-keys -t "$session" C-c
wait_for "EXIT=130"
wait_for "icanon echo"

# A small terminal gets a message instead of a garbled menu.
tmux kill-session -t "$session"
tmux new-session -d -s "$session" -x 60 -y 20 "TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; sleep 300"
wait_for "80x25"
tmux kill-session -t "$session"

# Not a terminal: a clear message and a non-zero exit, at once.
set +e
out=$(TAVI_DRIVE="$drive" timeout 5 "$tavirune" </dev/null 2>&1)
status=$?
set -e
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "FAIL: exit $status without a terminal"; exit 1; }
echo "$out" | grep -q "端末" || { echo "FAIL: no message without a terminal: $out"; exit 1; }
echo "e2e: ok"
