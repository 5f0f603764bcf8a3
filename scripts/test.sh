#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs the fuzz targets
# over their corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check_layers.sh
jobs=$(nproc)

cmake -S . -B build -DBBSVIEW_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DBBSVIEW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DBBSVIEW_TESTS=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")

# The fuzz targets, built by clang, each run once over its checked-in corpus.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBBSVIEW_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"$jobs"
(cd build-fuzz && ctest --output-on-failure -j"$jobs")
