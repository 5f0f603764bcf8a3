#!/usr/bin/env bash
# Fuzzes each target for a while (default 60 seconds each), one after another.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: table blurb special module terminal
# Each run starts from the checked-in corpus and keeps what it finds under
# build-fuzz/work/TARGET; crashes land in build-fuzz/crashes/TARGET. With
# MERGE=1 the inputs that add coverage are merged into tests/fuzz/corpus.
# A crash's reproducer belongs in the corpus once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(table blurb special module terminal)

scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBBSVIEW_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"$(nproc)"

status=0
for t in "${targets[@]}"; do
    work=build-fuzz/work/$t
    crashes=build-fuzz/crashes/$t
    mkdir -p "$work" "$crashes"
    echo "== $t: $seconds s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$PWD/build-fuzz/fuzz-bin/fuzz_$t" -max_total_time="$seconds" -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$PWD/$crashes/" "$PWD/$work" "$PWD/tests/fuzz/corpus/$t" \
        2>&1 | tee "build-fuzz/work/$t.log" | grep -E "^(#[0-9]+ +(INITED|DONE)|Done |stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)"; then
        :
    fi
    if ls "$crashes"/* >/dev/null 2>&1; then
        echo "$t: crash reproducers in $crashes" >&2
        status=1
    fi
    if [ "${MERGE:-0}" = 1 ]; then
        "$PWD/build-fuzz/fuzz-bin/fuzz_$t" -merge=1 "$PWD/tests/fuzz/corpus/$t" "$PWD/$work" >/dev/null 2>&1
    fi
done
exit $status
