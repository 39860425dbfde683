#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors (the
# benchmarks too, which it does not run) and runs all tests. With --sanitize
# the build uses AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVI_WERROR=ON -DTAVI_BUILD_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DTAVI_WERROR=ON -DTAVI_SANITIZE=ON)
fi
scripts/deps.sh
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
