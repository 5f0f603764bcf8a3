#!/usr/bin/env bash
# Builds and runs the benchmarks (by hand; never part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBBSVIEW_TESTS=OFF -DBBSVIEW_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"
for b in build-bench/bin/bench_*; do
    [ -x "$b" ] && "$b" "$@"
done
