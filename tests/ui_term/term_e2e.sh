#!/usr/bin/env bash
# End-to-end checks of the terminal backend: runs term_probe in a detached
# tmux server (a fresh socket per run) and reads the screen back.
#   term_e2e.sh keys|restore|refusals|narrow PROBE TERM
# Every wait polls the screen every 20 ms and gives up after 5 s; every tmux
# call has a hard timeout, so the script cannot hang.
set -u
mode=$1
probe=$2
term=$3

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
# tmux runs the commands below with $SHELL; they are POSIX shell.
export SHELL=/bin/sh

sock=$(mktemp -u /tmp/term-e2e.XXXXXX)
cleanup() {
    timeout 5 tmux -S "$sock" kill-server 2>/dev/null
    rm -f "$sock"
}
trap cleanup EXIT

t() { timeout 5 tmux -S "$sock" "$@"; }
screen() { t capture-pane -p -t probe; }
fail() {
    echo "FAIL ($mode, TERM=$term): $*"
    echo "--- screen:"
    screen 2>/dev/null
    exit 1
}

# A placeholder session keeps the server alive between probe runs.
t -f /dev/null new-session -d -s idle -x 80 -y 25 "sleep 120" || fail "tmux did not start"

# start ENV...: the probe in a fresh 80x25 session; the shell around it prints
# the exit status and stays, so that the terminal state can be read afterwards.
start() {
    t kill-session -t probe 2>/dev/null
    t new-session -d -s probe -x 80 -y 25 \
        "ulimit -c 0; env LANG=C.UTF-8 TERM=$term $* '$probe'; echo \"EXIT=\$?\"; sleep 60" ||
        fail "could not start the probe"
}

wait_for() {
    local i
    for ((i = 0; i < 250; i++)); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.02
    done
    fail "did not see: $1"
}

# The probe numbers the events it echoes; expect checks the next one.
n=0
expect() {
    n=$((n + 1))
    wait_for "#$n $1"
}
key() {
    t send-keys -t probe "$1" || fail "send-keys $1"
    expect "$2"
}

# Alternate screen, cursor shown, mouse reporting with button motion (1002).
state() { t display -p -t probe '#{alternate_on} #{cursor_flag} #{mouse_button_flag}'; }

check_running() {
    wait_for "PROBE READY"
    [ "$(state)" = "1 0 1" ] || fail "while running: alternate cursor drag = $(state), want 1 0 1"
}

check_restored() {
    wait_for "EXIT=$1"
    [ "$(state)" = "0 1 0" ] || fail "after the probe ended: alternate cursor drag = $(state), want 0 1 0"
}

# Mouse reports in the encoding the terminal description's kmous selects:
# X10 bytes for tmux-256color, SGR for xterm-256color. Cells count from 0.
mouse() {  # mouse BUTTON X Y press|release|motion
    local b=$1 x=$2 y=$3 kind=$4
    if [ "$term" = xterm-256color ]; then
        local code=$b end=M
        [ "$kind" = motion ] && code=$((b + 32))
        [ "$kind" = release ] && end=m
        t send-keys -t probe -l "$(printf '\033[<%d;%d;%d%s' "$code" $((x + 1)) $((y + 1)) "$end")"
    else
        local code=$b
        [ "$kind" = motion ] && code=$((b + 32))
        [ "$kind" = release ] && code=3
        t send-keys -t probe -H 1b 5b 4d "$(printf '%x' $((32 + code)))" \
            "$(printf '%x' $((33 + x)))" "$(printf '%x' $((33 + y)))"
    fi
}

case $mode in
keys)
    start
    check_running
    wait_for "colors=256 unicode=1 size=80x25"
    # Code page 437 bytes C9 CD BB BA C8 BC DA C4 BF B3 C0 D9 B0 B1 B2 DB 01 7F 82.
    wait_for "╔═╗║╚╝┌─┐│└┘░▒▓█☺⌂é"
    # With 256 colours the PC's own colours come from the nearest entries:
    # 0x1E yellow #FFFF55 on blue #0000AA is 227 on 19, 0x74 red #AA0000 on
    # grey #AAAAAA is 124 on 248.
    t capture-pane -p -e -t probe | grep -qF $'\e[38;5;227m\e[48;5;19mYb' || fail "0x1E is not 227 on 19"
    t capture-pane -p -e -t probe | grep -qF $'\e[38;5;124m\e[48;5;248mRg' || fail "0x74 is not 124 on 248"

    key M-x "key Char x+Alt"
    key M-X "key Char x+Alt"
    key M-1 "key Char 1+Alt"
    key F6 "key F6"
    key S-F6 "key F6+Shift"
    key C-F5 "key F5+Ctrl"
    key M-F3 "key F3+Alt"
    key F10 "key F10"
    key Home "key Home"
    key End "key End"
    # Sequences some terminals send for Home, End and keypad Enter that the
    # descriptions lack.
    for seq in $'\e[1~' $'\e[H' $'\eOH'; do
        t send-keys -t probe -l "$seq"
        expect "key Home"
    done
    for seq in $'\e[4~' $'\e[F' $'\eOF'; do
        t send-keys -t probe -l "$seq"
        expect "key End"
    done
    t send-keys -t probe -l $'\eOM'
    expect "key Enter"
    key C-NPage "key PgDn+Ctrl"
    key C-PPage "key PgUp+Ctrl"
    key PPage "key PgUp"
    key C-Up "key Up+Ctrl"
    key DC "key Del"
    key IC "key Ins"
    key Tab "key Tab"
    key BTab "key BackTab"
    key BSpace "key Backspace"
    key Enter "key Enter"
    key C-y "key Char y+Ctrl"
    # A bare Esc: decided after a short delay, not after curses' default second.
    started=$(date +%s%N)
    key Escape "key Esc"
    took=$((($(date +%s%N) - started) / 1000000))
    [ "$took" -lt 700 ] || fail "a bare Esc took $took ms"
    # Typed Unicode: stored as code page 437, or refused (the euro sign has no
    # byte there: the next event is the z).
    t send-keys -t probe -l "é"
    expect "key Char 0x82"
    t send-keys -t probe -l "€z"
    expect "key Char z"

    # Two clicks sent back to back, so that a slow machine cannot stretch the
    # gap past the double-click time.
    mouse 0 10 5 press
    mouse 0 10 5 release
    mouse 0 10 5 press
    mouse 0 10 5 release
    expect "down left 10,5"
    # On a loaded machine the four reports can reach curses in one read, and
    # it then hands over the first release only sometimes: what must hold is
    # the double click and the release after it.
    wait_for "down left 10,5 double"
    last=
    for ((i = 0; i < 250; i++)); do
        last=$(screen | grep -A1 -F "down left 10,5 double" | tail -1)
        case $last in *"up left 10,5") break ;; esac
        sleep 0.02
    done
    case $last in *"up left 10,5") ;; *) fail "no release after the double click" ;; esac
    n=${last%% *}
    n=${n#\#}
    mouse 2 20 7 press
    expect "down right 20,7"
    mouse 2 20 7 release
    expect "up right 20,7"
    # A drag: the motion report names no button; the left one is held.
    mouse 0 30 8 press
    expect "down left 30,8"
    mouse 0 32 9 motion
    expect "move left 32,9"
    mouse 0 32 9 release
    expect "up left 32,9"
    mouse 64 5 6 press
    expect "wheel -1 5,6"
    mouse 65 5 6 press
    expect "wheel 1 5,6"
    # A damaged SGR report costs no key: the Ctrl-A after it and the next key
    # still arrive.
    t send-keys -t probe -H 1b 5b 3c 01
    expect "key Char a+Ctrl"
    key z "key Char z"

    t resize-window -t probe -x 100 -y 30
    expect "resize 100x30"
    wait_for "size=100x30"

    t send-keys -t probe q
    check_restored 0
    ;;
restore)
    # Each way out gives the terminal back: signals, an uncaught exception, a
    # fatal error report.
    for sig in TERM HUP INT QUIT SEGV ABRT BUS FPE ILL; do
        start
        check_running
        pid=$(screen | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | head -1)
        [ -n "$pid" ] || fail "no pid on the screen"
        kill -s "$sig" "$pid"
        check_restored $((128 + $(kill -l "$sig")))
    done
    start
    check_running
    t send-keys -t probe '!'
    check_restored 134
    screen | grep -qF "deliberate uncaught exception" || fail "the terminate message is not on the normal screen"
    start
    check_running
    t send-keys -t probe '?'
    check_restored 2
    screen | grep -qF "probe: fatal error report" || fail "the fatal report is not on the normal screen"
    ;;
hangup)
    # Started with SIGHUP ignored, the probe must notice by itself that the
    # terminal went away, and end instead of reading end-of-file forever.
    pidfile=$(mktemp /tmp/term-e2e-pid.XXXXXX)
    t new-session -d -s probe -x 80 -y 25 \
        "trap '' HUP; echo \$\$ > '$pidfile'; exec env LANG=C.UTF-8 TERM=$term '$probe'" ||
        fail "could not start the probe"
    wait_for "PROBE READY"
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    [ -n "$pid" ] || fail "no pid"
    timeout 5 tmux -S "$sock" kill-server 2>/dev/null
    for ((i = 0; i < 250; i++)); do
        kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.02
    done
    cpu=$(ps -o %cpu= -p "$pid")
    kill -9 "$pid" 2>/dev/null
    echo "FAIL (hangup): the probe still ran 5 s after its terminal closed (cpu $cpu%)"
    exit 1
    ;;
refusals)
    out=$("$probe" </dev/null 2>&1)
    rc=$?
    [ $rc -eq 1 ] || fail "stdin not a terminal: exit code $rc, want 1"
    grep -qF "must be a terminal" <<<"$out" || fail "stdin not a terminal: message was: $out"

    term=dumb
    start
    check_restored 1
    wait_for 'The terminal type "dumb" cannot position the cursor'
    term=no-such-terminal
    start
    check_restored 1
    wait_for 'Unknown terminal type "no-such-terminal"'
    term=
    start
    check_restored 1
    wait_for 'The terminal type is not set'
    ;;
narrow)
    # 8 colours under two descriptions; then no colour and no Unicode.
    start
    check_running
    wait_for "colors=8 unicode=1"
    # Bright yellow on blue (0x1E) as bold yellow on blue.
    t capture-pane -p -e -t probe | grep -qF $'\e[1m\e[33m\e[44mYb' || fail "0x1E is not bold yellow on blue"
    key F6 "key F6"
    key Home "key Home"
    key End "key End"
    key C-NPage "key PgDn+Ctrl"
    key M-x "key Char x+Alt"
    t send-keys -t probe q
    check_restored 0

    # Under TERM=screen tmux still sends xterm's modified keys, which that
    # description lacks: they are decoded all the same.
    term=screen
    n=0
    start
    check_running
    wait_for "colors=8 unicode=1"
    key S-F6 "key F6+Shift"
    key C-F5 "key F5+Ctrl"
    key M-F3 "key F3+Alt"
    key C-NPage "key PgDn+Ctrl"
    key C-Up "key Up+Ctrl"
    key Home "key Home"
    key M-x "key Char x+Alt"
    key M-[ "key Char [+Alt"
    mouse 0 10 5 press
    expect "down left 10,5"
    mouse 0 10 5 release
    expect "up left 10,5"
    t send-keys -t probe q
    check_restored 0

    term=xterm
    n=0
    start NO_COLOR=1 LANG=de_DE.ISO-8859-1
    check_running
    wait_for "colors=0 unicode=0"
    # Double and single frames both come out of the line-drawing set (shift
    # out, the VT100 letters, shift in), the shades as its checkerboard.
    t capture-pane -p -e -t probe | grep -qF $'\016lqkxmjlqkxmjaaa\017' ||
        fail "frames are not drawn with the line-drawing set"
    # Monochrome: 0x74 (hot letter on a bar) bold and reverse, 0x3F (a cursor
    # bar) bold and reverse as well, on a window drawn in normal video.
    t capture-pane -p -e -t probe | grep -qF $'\e[1;7mRg' || fail "0x74 is not bold reverse"
    t capture-pane -p -e -t probe | grep -qF $'\e[1;7mWc' || fail "0x3F is not bold reverse"
    t send-keys -t probe q
    check_restored 0
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
echo "PASS ($mode, TERM=$term)"
