#!/usr/bin/env bash
# Builds and runs the benchmarks (by hand; never part of the tests).
#
#   scripts/bench.sh                 every bench_* program, then the figures taken
#                                    from outside the program
#   scripts/bench.sh --outside-only  only the figures from outside
#   BENCH_BOARDS=1000000             the size of the issue timed from outside
#   BENCH_PROGRAMS=DIR               bbsview and bbsview-dbfdump from another build
#                                    (an older one, to compare), the rest from build-bench
#
# From outside, on a generated issue, each beside its reference in the same run,
# first on the machine as it is and then with one core kept busy (stress-ng):
#   - the first Alt-L (key to drawn window, fresh program, in tmux) against
#     reference_names (read, std::sort and dedupe of the names), and the peak
#     resident size after three windows against the table's size;
#   - bbsview-dbfdump of every live record against Debian's dbview -b.
# dbview, hyperfine, stress-ng, tmux and bc are installed here when missing:
# they serve the benchmarks only.
set -euo pipefail
cd "$(dirname "$0")/.."
outside_only=0
if [ "${1:-}" = "--outside-only" ]; then
    outside_only=1
    shift
fi
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBBSVIEW_TESTS=OFF -DBBSVIEW_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"
if [ "$outside_only" = 0 ]; then
    for b in build-bench/bin/bench_*; do
        [ -x "$b" ] && "$b" "$@"
    done
fi

# ---- from outside ----
need=()
for tool in dbview hyperfine stress-ng tmux bc; do
    command -v "$tool" >/dev/null || need+=("$tool")
done
if [ "${#need[@]}" -gt 0 ]; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get install -y "${need[@]}" >/dev/null
fi

bin=$(realpath build-bench/bin)
programs=$(realpath "${BENCH_PROGRAMS:-$bin}")
work=$(mktemp -d /tmp/bbsbench_XXXXXX)
load_pid=""
cleanup() {
    [ -n "$load_pid" ] && kill "$load_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
boards=${BENCH_BOARDS:-1000000}
"$bin/bbsview-mkissue" --synthetic "$boards" "$work/issue" >/dev/null
# The new files written out before anything is timed: their write-back would
# otherwise run beside the first figures.
sync
table_mb=$(echo "scale=1; $(stat -c %s "$work/issue/bbs.dbf") / 1048576" | bc)

# Mean seconds of a command over the runs, from hyperfine's export, and the
# processor seconds (user and system) it took.
mean_s() {
    hyperfine -N -w 1 -r "${RUNS:-5}" --output=pipe --export-json "$work/h.json" "$1" >/dev/null
    awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2; exit }' "$work/h.json"
}
cpu_of_last() {
    awk -F': ' '/"user"/ { gsub(",", "", $2); u = $2 } /"system"/ { gsub(",", "", $2); s = $2 }
                END { print u + s }' "$work/h.json"
}

measure() {  # the label of the machine's state
    echo "== $1 (issue of $boards boards, bbs.dbf $table_mb MB; $programs) =="
    local ref ref_cpu alt alt_cpu rss
    ref=$(mean_s "$bin/reference_names $work/issue/bbs.dbf")
    ref_cpu=$(cpu_of_last)
    # The first window of a fresh program, five times; its seconds are the
    # first line's figures, the peak the last line's.
    alt=0
    alt_cpu=0
    for run in 1 2 3 4 5; do
        rss=$(bash bench/peak_rss.sh "$programs/bbsview" "$work/issue" 3)
        alt=$(echo "$alt + $(echo "$rss" | awk '/^window 1:/ { print $3 }')" | bc -l)
        alt_cpu=$(echo "$alt_cpu + $(echo "$rss" | awk '/^window 1:/ { print $6 }')" | bc -l)
    done
    alt=$(echo "scale=3; $alt / 5" | bc -l)
    alt_cpu=$(echo "scale=3; $alt_cpu / 5" | bc -l)
    peak=$(echo "$rss" | awk '/^peak:/ { print $3 }')
    printf 'first Alt-L %.3f s, reference %.3f s: %.2fx\n' "$alt" "$ref" "$(echo "$alt / $ref" | bc -l)"
    printf '  processor time: first Alt-L %.3f s, reference %.3f s: %.2fx\n' "$alt_cpu" "$ref_cpu" \
        "$(echo "$alt_cpu / $ref_cpu" | bc -l)"
    printf 'peak after three windows %s MB, table %s MB: %.2fx\n' "$peak" "$table_mb" \
        "$(echo "$peak / $table_mb" | bc -l)"
    local dump view
    dump=$(mean_s "$programs/bbsview-dbfdump $work/issue/bbs.dbf")
    view=$(mean_s "dbview -b $work/issue/bbs.dbf")
    printf 'dbfdump %.3f s, dbview -b %.3f s: %.2fx\n' "$dump" "$view" "$(echo "$dump / $view" | bc -l)"
}

measure "as the machine is"
stress-ng --cpu 1 --timeout 600s >/dev/null 2>&1 &
load_pid=$!
sleep 1
measure "one core kept busy (stress-ng --cpu 1)"
