#!/usr/bin/env bash
# Peak resident size of the program after N Alt-L windows, driven through
# the real terminal in tmux, and its resident size after each window.
#
#   bench/peak_rss.sh PROGRAM ISSUE_DIR [WINDOWS]
#
# Make a large issue first, e.g. `build/bin/bbsview-mkissue --synthetic 1000000 /tmp/big`.
# Prints one line per window (seconds from the key to the drawn window, the
# processor seconds the program used meanwhile, VmRSS) and VmHWM at the end,
# all in MB.
set -euo pipefail
program=$(realpath "$1")
issue=$(realpath "$2")
windows=${3:-3}

sock=$(mktemp -u /tmp/bbsview_rss_XXXXXX)
tm() { tmux -S "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -f "$sock"; }
trap cleanup EXIT

# A measuring run leaves the user's list of issues opened as it was.
tm -f /dev/null new-session -d -x 80 -y 25 "cd '$issue' && TERM=xterm LANG=C.UTF-8 BBSVIEW_NO_STATE=1 exec '$program' '$issue'"
pid=$(tm display -p -t 0 '#{pane_pid}')

wait_for() {  # text, timeout in tenths of a second
    for ((i = 0; i < ${2:-3000}; i++)); do
        tm capture-pane -p -t 0 | grep -q -- "$1" && return 0
        sleep 0.02
    done
    echo "timed out waiting for: $1" >&2
    tm capture-pane -p -t 0 >&2
    return 1
}
# User and system time of the program so far, in seconds.
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$pid/stat"; }
status_mb() { awk -v k="$1:" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

wait_for "Welcome!"
tm send-keys -t 0 Enter
sleep 0.5
echo "start: VmRSS $(status_mb VmRSS) MB"
for ((w = 1; w <= windows; w++)); do
    cpu_start=$(cpu_s)
    start=$(date +%s.%N)
    tm send-keys -t 0 M-l
    # The window's number in its frame says it is drawn.
    wait_for "Alphabetic Listing.*$w" 4500
    end=$(date +%s.%N)
    printf 'window %d: %.2f s, cpu %.2f s, VmRSS %s MB\n' "$w" "$(echo "$end - $start" | bc)" \
        "$(echo "$(cpu_s) - $cpu_start" | bc)" "$(status_mb VmRSS)"
done
echo "peak: VmHWM $(status_mb VmHWM) MB"
tm send-keys -t 0 M-x
