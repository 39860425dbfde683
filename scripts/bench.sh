#!/usr/bin/env bash
# Builds Release (in build-bench/) and runs the benchmarks:
#   1. the season benchmark on one season (288 race days, 47,000 starts),
#      results delivered in an archive of their own after the race and one
#      process a day: the figures the targets are stated for;
#   2. the same season delivered as the sample generator writes it (results
#      inside the day archive), every job its own process;
#   3. ten seasons, as in 1, and the ratio of its time to that of 1;
#   4. the speed index Google Benchmark;
#   5. the history job (`history --predict`) on one season and on ten, each
#      against decoding every archive once in memory in the same run, and
#      the ratio of ten seasons to one;
#   6. the model: the fit of one season, and history --predict --model
#      beside history --predict;
#   7. the database job writing a new file, one season and ten, each beside
#      history --predict in the same run, and the database's size;
#   8. the tally job on one season: by jockey, by popularity, by sheet rank;
#   9. history --predict, history --predict --model, fit, evaluate and
#      report --index on one, three and ten seasons, each against both
#      floors, with each job's slope in the days.
# Usage: scripts/bench.sh [--seed N] [--quick]   (--quick: 1, 4 and the
# one-season history and database only)
# The scratch directory is $BENCH_DIR, else /dev/shm when it is writable
# (a RAM disk: the figures are then the programs' own, not the disk's),
# else $TMPDIR or /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=1
quick=0
while (($#)); do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: scripts/bench.sh [--seed N] [--quick]" >&2; exit 2 ;;
  esac
done
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVI_BUILD_TESTS=OFF \
  -DTAVI_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target season_bench speed_index_bench history_bench model_bench database_bench tally_bench scaling_bench \
  >/dev/null

scratch=${BENCH_DIR:-}
if [ -z "$scratch" ]; then
  if [ -w /dev/shm ]; then scratch=/dev/shm; else scratch=${TMPDIR:-/tmp}; fi
fi
bench=build-bench/bench/season_bench
run() {  # run NAME ARGS...: prints the report, keeps the RESULT line in $result
  local name=$1
  shift
  echo "== $name"
  local log
  log=$("$bench" --seed "$seed" --dir "$scratch/season-bench-$$" "$@")
  echo "$log"
  result=$(grep '^RESULT' <<<"$log")
  echo
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }

run "one season, results delivered after the race, one process a day" \
  --delivery split --processes day
one=$result
if ((!quick)); then
  run "one season as the generator writes it, one process a job" \
    --delivery combined --processes job
  run "ten seasons, results delivered after the race, one process a day" \
    --seasons 10 --delivery split --processes day
  ten=$result
  awk -v a="$(field pipeline_s "$one")" -v b="$(field pipeline_s "$ten")" \
    'BEGIN { printf "ten seasons / one season: %.2f (target at most 10.5)\n\n", b / a }'
fi
echo "== speed index computation against table size"
build-bench/bench/speed_index_bench

# The history benchmark runs on a disk as well: $BENCH_DISK_DIR, else
# /var/tmp (where the syncs of the job reach a real device).
disk=${BENCH_DISK_DIR:-/var/tmp}
history() {  # history NAME DIR ARGS...: as run, for the history benchmark
  local name=$1 dir=$2
  shift 2
  echo "== $name"
  local log
  log=$(build-bench/bench/history_bench --seed "$seed" --dir "$dir/history-bench-$$" "$@")
  echo "$log"
  result=$(grep '^RESULT' <<<"$log")
  echo
}
echo
history "history --predict, one season, RAM disk" "$scratch"
history "history --predict, one season, disk" "$disk"
hone=$result
history "history --predict, one season, disk, decoding on one thread" "$disk" --threads 1
if command -v taskset >/dev/null; then
  # Pinned, the process may use one core, so the jobs decode on their own thread.
  echo "== history --predict, one season, disk, pinned to one core (taskset -c 0)"
  taskset -c 0 build-bench/bench/history_bench --seed "$seed" --dir "$disk/history-bench-one-$$"
  echo
fi
if ((!quick)); then
  history "history --predict, ten seasons, disk" "$disk" --seasons 10
  hten=$result
  awk -v a="$(field history_s "$hone")" -v b="$(field history_s "$hten")" \
    -v m="$(field peak_mib "$hten")" \
    'BEGIN { printf "history: ten seasons / one season: %.2f (target at most 10.5); peak memory %.1f MiB (target at most 64)\n", b / a, m }'
fi
echo
echo "== the model, one season"
build-bench/bench/model_bench --seed "$seed" --dir "$scratch/model-bench-$$"
echo
echo "== the database job, one season into a new file"
dlog=$(build-bench/bench/database_bench --seed "$seed" --dir "$scratch/database-bench-$$")
echo "$dlog"
if ((!quick)); then
  echo
  echo "== the database job, ten seasons"
  dten=$(build-bench/bench/database_bench --seed "$seed" --seasons 10 --repeat 1 \
    --dir "$scratch/database-bench-$$")
  echo "$dten"
  awk -v a="$(field database_s "$(grep '^RESULT' <<<"$dlog")")" \
    -v b="$(field database_s "$(grep '^RESULT' <<<"$dten")")" \
    'BEGIN { printf "database: ten seasons / one season: %.2f (target at most 10.5)\n", b / a }'
fi
echo
echo "== the tally job, one season"
build-bench/bench/tally_bench --seed "$seed" --dir "$scratch/tally-bench-$$"
if ((!quick)); then
  echo
  echo "== the jobs through the whole history, one, three and ten seasons, disk"
  build-bench/bench/scaling_bench --seed "$seed" --worlds 1,3,10 --dir "$disk/scaling-bench-$$"
fi
