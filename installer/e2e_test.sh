#!/usr/bin/env bash
# Installs a drive with the real taviinst in a pseudo-terminal (tmux), from a
# release directory of the built programs, the shipped tables and documents,
# then runs the installed tavirune on that drive: it shows the menu, and a
# day's prediction there finds the installed tables.
# Usage: installer/e2e_test.sh TAVIINST TAVIRUNE SOURCE_DIR
set -euo pipefail
taviinst=$(realpath "$1")
TAVI_TMUX_PREFIX=installer
# shellcheck source=../shell/testing/tmux_harness.sh
source "$(dirname "$0")/../shell/testing/tmux_harness.sh" "$2"
source_dir=$3
release=$(mktemp -d)
target=$(mktemp -d)
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$drive" "$release" "$target"' EXIT
cp "$tavirune" "$release/tavirune"
cp "$source_dir"/data/KTIME.DAT "$source_dir"/data/BABA.DAT "$source_dir"/data/TAVI*.DOC "$release/"

tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$release' && TAVI_DRIVE_A='$target' '$taviinst'; echo EXIT=\$?; sleep 300"
wait_for "準備が良ければ"
# Ctrl-D is an empty answer, a wrong one: the hint, then the question again.
tmux send-keys -t "$session" C-d
wait_for "ＹかＮを押してね！"
wait_for "準備が良ければ"
tmux send-keys -t "$session" Y Enter
wait_for "インストールするドライブは？"
tmux send-keys -t "$session" A Enter
wait_for "これでいいですね？"
tmux send-keys -t "$session" 1 Enter
wait_for "EXIT=0"
tmux kill-session -t "$session"

for path in TAVI/tavirune TAVI/KTIME.DAT TAVI/BABA.DAT TAVI/WORK TAVI/DATA TAVI/DOC/TAVIMAN.DOC JRA-VAN; do
  [ -e "$target/$path" ] || { echo "FAIL: not installed: $path"; exit 1; }
done
[ -x "$target/TAVI/tavirune" ] || { echo "FAIL: the installed program is not executable"; exit 1; }
cmp -s "$target/TAVI/KTIME.DAT" "$source_dir/data/KTIME.DAT" || { echo "FAIL: KTIME.DAT differs"; exit 1; }

# The installed program on its drive: the menu, and a prediction that reads
# the installed KTIME.DAT and BABA.DAT.
tmux new-session -d -s "$session" -x 80 -y 25 \
  "TAVI_DRIVE='$target' '$target/TAVI/tavirune'; echo EXIT=\$?; sleep 300"
wait_for "番号を入力して下さい"
tmux send-keys -t "$session" 10 Enter
wait_for "EXIT=0"
cp "$source_dir"/e2e/testdata/9505075.LZH "$source_dir"/e2e/testdata/KISI.LZH "$target/JRA-VAN/"
"$target/TAVI/tavirune" --drive "$target" predict 9505075 >/dev/null
[ -s "$target/TAVI/DATA/H9505075.DAT" ] || { echo "FAIL: no sheet on the installed drive"; exit 1; }
echo "installer e2e: ok"
