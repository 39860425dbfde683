# Sourced by the terminal tests: runs the real program in a tmux pseudo-
# terminal on an empty installed drive, and reads what the terminal shows.
# Sets: tavirune (the program, the first argument given to `source`, else
# $1 of the test), drive, session.
# REQUIRES: set -euo pipefail in the test.
tavirune=$(realpath "$1")
drive=$(mktemp -d)
session=tavi-${TAVI_TMUX_PREFIX:-test}-$$
# Each test runs its own tmux server on a socket of its own: tests that run at
# the same time never share a server, so one test's last session ending never
# takes another test's server down with it.
tmux() { command tmux -L "$session" "$@"; }
# The server stays when a test closes its last session, so the next session
# of the test never meets a server that is still exiting; the trap ends it.
tmux start-server \; set-option -g exit-empty off
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$drive"' EXIT
mkdir -p "$drive/TAVI/WORK" "$drive/TAVI/DATA" "$drive/TAVI/DOC" "$drive/JRA-VAN"
: >"$drive/TAVI/KTIME.DAT"
: >"$drive/TAVI/BABA.DAT"

fail() { echo "FAIL: $*"; echo "--- screen ---"; tmux capture-pane -p -t "$session" || true; exit 1; }
screen() { tmux capture-pane -p -t "$session"; }
# Waits up to 15 seconds for a text to appear on the terminal (a loaded
# machine running the sanitizer build can be slow to draw).
wait_for() {
  for _ in $(seq 1 150); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "did not see: $1"
}
# Waits up to 15 seconds for a text to leave the terminal.
wait_gone() {
  for _ in $(seq 1 150); do screen | grep -qF -- "$1" || return 0; sleep 0.1; done
  fail "still see: $1"
}
