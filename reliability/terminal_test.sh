#!/usr/bin/env bash
# The interactive program in a pseudo-terminal (tmux) whose window is made
# smaller than 80x25 while the menu is shown: the program shows its "80x25"
# message instead of a garbled menu and draws the menu again when the window
# is large enough, discarding what was typed meanwhile; it then still takes a
# choice, and Ctrl-D at the prompt does not end it. Also: a standard output
# that is not a terminal is refused with a message and a non-zero exit.
set -euo pipefail
TAVI_TMUX_PREFIX=reliability
# shellcheck source=../shell/testing/tmux_harness.sh
source "$(dirname "$0")/../shell/testing/tmux_harness.sh"
resize() { tmux resize-window -t "$session" -x "$1" -y "$2"; }

tmux new-session -d -s "$session" -x 80 -y 25 \
  "TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; sleep 300"
wait_for "番号を入力して下さい"

# Too narrow, too short, both: the message each time, the menu in between.
for size in "60 20" "79 40" "120 24"; do
  resize $size
  wait_for "80x25"
  wait_gone "番号を入力して下さい"
  resize 80 25
  wait_for "番号を入力して下さい"
  wait_for "競馬予想支援"
  wait_for "１０　終了"
  wait_gone "80x25"
done

# Keys typed while the window is too small are discarded, Return too: the
# prompt is empty when the menu is back.
resize 60 20
wait_for "80x25"
tmux send-keys -t "$session" 1 Enter
sleep 0.3
resize 80 25
wait_for "番号を入力して下さい"
sleep 0.3
screen | grep -q "? 1" && fail "a key typed while too small reached the prompt"
# Ctrl-D at the prompt is an empty entry, not the end of the program.
tmux send-keys -t "$session" C-d
sleep 0.3
screen | grep -q "EXIT=" && fail "Ctrl-D ended the program"
wait_for "番号を入力して下さい"
tmux send-keys -t "$session" 10 Enter
wait_for "EXIT=0"
tmux kill-session -t "$session"

# Without a usable terminal description (dumb has no cursor addressing; an
# unset or unknown TERM none at all) the program falls back to a plain ANSI
# entry, says so once on standard error, and shows a menu that works.
for term in "TERM=dumb" "-u TERM" "TERM=no-such-terminal"; do
  rm -f "$drive/err"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "env $term TAVI_DRIVE='$drive' '$tavirune' 2>'$drive/err'; echo EXIT=\$?; sleep 300"
  wait_for "番号を入力して下さい"
  wait_for "競馬予想支援"
  wait_for "１０　終了"
  tmux send-keys -t "$session" 6 Enter
  wait_for "基準タイムは？"
  tmux send-keys -t "$session" 999 Enter
  wait_for "１０　終了"
  tmux send-keys -t "$session" 10 Enter
  wait_for "EXIT=0"
  [ "$(grep -c "として画面を描きます" "$drive/err")" = 1 ] || fail "$term: no single notice: $(cat "$drive/err")"
  tmux kill-session -t "$session"
done

# The menu and batch jobs on one drive: a choice holds the drive's lock (a
# batch job with --no-wait is refused while choice 9 asks its question, and
# runs once the menu is back), and a choice waits, saying so, while another
# process holds it.
tmux new-session -d -s "$session" -x 80 -y 25 \
  "TAVI_DRIVE='$drive' '$tavirune'; echo EXIT=\$?; sleep 300"
wait_for "番号を入力して下さい"
tmux send-keys -t "$session" 9 Enter
wait_for "よろしいですか"
set +e
"$tavirune" --drive "$drive" --no-wait clean 2>/dev/null
status=$?
set -e
[ "$status" = 3 ] || fail "clean beside choice 9: exit $status"
tmux send-keys -t "$session" N Enter
wait_for "１０　終了"
"$tavirune" --drive "$drive" --no-wait clean || fail "clean after choice 9 did not run"
flock "$drive/TAVI/TAVIRUNE.LCK" sleep 2 &
holder=$!
sleep 0.3
tmux send-keys -t "$session" 9 Enter
wait_for "が使用中です。終わるまで待ちます。"
wait "$holder"
wait_for "よろしいですか"
tmux send-keys -t "$session" N Enter
wait_for "１０　終了"
tmux send-keys -t "$session" 10 Enter
wait_for "EXIT=0"
tmux kill-session -t "$session"

# A terminal on standard input but not on standard output.
tmux new-session -d -s "$session" -x 80 -y 25 \
  "TAVI_DRIVE='$drive' '$tavirune' >/dev/null; echo EXIT=\$?; sleep 300"
wait_for "EXIT=2"
wait_for "端末"
echo "reliability terminal: ok"
