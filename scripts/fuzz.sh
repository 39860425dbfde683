#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined
# behaviour sanitizers on the whole program) and runs each for a bounded
# time, starting from its committed seed corpus. Fails when a target finds a
# crash, a sanitizer report, a hang or a broken invariant; the input that
# did it is saved under the build directory's fuzz-artifacts/.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#   SECONDS_PER_TARGET  default 60 (or $FUZZ_SECONDS)
#   TARGET              names without the fuzz_ prefix (default: all)
# Environment: FUZZ_BUILD_DIR (default build-reliability-fuzz), FUZZ_JOBS
# (targets run at once, default the number of processors), CC, CXX.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD_DIR:-$root/build-reliability-fuzz}
cc=${CC:-clang}
cxx=${CXX:-clang++}
case $cxx in *clang*) ;; *) echo "fuzz.sh: CXX must be clang++ (got $cxx)" >&2; exit 2 ;; esac

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DTAVI_SANITIZE=ON -DTAVI_BUILD_FUZZ=ON -DTAVI_BUILD_TESTS=OFF -DTAVI_BUILD_SAMPLE=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets' drives are temporary directories; on a RAM disk the fsync of
# every commit costs little.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Runs one target; its exit status says whether it found something.
run_target() {
  local name=$1 binary=$build/fuzz/fuzz_$1 seeds=$root/fuzz/corpus/$1
  local work=$build/fuzz-corpus/$1  # new inputs go here, not into the repository
  mkdir -p "$work"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$artifacts/$name-")
  local corpora=("$work")
  [ -d "$seeds" ] && corpora+=("$seeds")
  "$binary" "${args[@]}" "${corpora[@]}" >"$artifacts/$name.log" 2>&1
}

# All targets at once, as many at a time as there are processors.
jobs_max=${FUZZ_JOBS:-$(nproc)}
declare -A pids
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  echo "== fuzz_$name: ${seconds}s"
  run_target "$name" &
  pids[$name]=$!
done
failed=()
for name in "${targets[@]}"; do
  if wait "${pids[$name]}"; then
    echo "fuzz_$name: ok, $(grep -E '^stat::number_of_executed_units' "$artifacts/$name.log" | awk '{print $2}') runs"
  else
    echo "fuzz_$name: FOUND A FAILURE (log: $artifacts/$name.log)"
    grep -E 'FUZZ FINDING|ERROR: |runtime error|Test unit written' "$artifacts/$name.log" | head -5 || true
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failures in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: ok (${#targets[@]} targets, ${seconds}s each)"
