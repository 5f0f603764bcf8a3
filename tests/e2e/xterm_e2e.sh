#!/usr/bin/env bash
# The program in Debian's xterm under a private X server, driven by real key
# events from xdotool (XTEST), as a user at a stock xterm meets it.
#   xterm_e2e.sh BIN_DIR default|eightbit|typed
#     default   xterm's own resources: Alt-L, Alt-E c, Alt-X
#     eightbit  eightBitInput on and metaSendsEscape off by resource
#     typed     the characters an 8-bit-Alt terminal sends for Alt-L and
#               Alt-X (ì, ø), typed as such
#     latin     an xterm that does not read UTF-8, under the C locale: the
#               program asks it and draws with its line-drawing set
# BIN_DIR holds the built program and the sample issue. xterm logs what the
# program writes to it (-l): the waits read that log, and the check of the
# way out reads the modes put back there. Exits 77 (skipped) with the reason
# when xterm, Xvfb or xdotool is missing or no X server starts.
set -u
bin=$1
mode=$2

for tool in Xvfb xterm xdotool xdpyinfo; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/xterm-e2e.XXXXXX)
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    [ -n "${tpid:-}" ] && kill "$tpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($mode): $*"
    echo "--- the last of what the program wrote:"
    tail -c 600 "$work/xterm.log" 2>/dev/null | tr '\033' '^' | tr -c '[:print:]\n' '.'
    echo
    exit 1
}

# Waits up to 20 s (the machine may be busy) for a condition, polling.
wait_until() {
    local what=$1
    shift
    local i
    for ((i = 0; i < 1000; i++)); do
        "$@" && return 0
        sleep 0.02
    done
    fail "did not see: $what"
}
in_log() { grep -qaF -- "$1" "$work/xterm.log" 2>/dev/null; }

# A free display: Xvfb picks it and tells it on a descriptor. Returns 1 when
# no server starts or takes clients (the reason in $why).
start_x() {
    rm -f "$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    exec 3>&-
    local i
    for ((i = 0; i < 500; i++)); do
        [ -s "$work/display" ] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.02
    done
    [ -s "$work/display" ] || { why="no X server could start: $(head -c 300 "$work/xvfb.log")"; return 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    # The number comes once the server listens; a client may still be
    # refused for a moment on a busy machine.
    for ((i = 0; i < 500; i++)); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.02
    done
    why="the X server on $DISPLAY takes no clients: $(head -c 300 "$work/xvfb.log")"
    return 1
}

issue=$work/issue
mkdir "$issue"
for f in bbsview areas.dbf bbs.dbf control.dbf bbs.txt special.inx special.txt; do
    cp "$bin/$f" "$issue/" || fail "no $f in $bin"
done

resources=()
locale=C.UTF-8
case $mode in
    eightbit) resources=(-xrm 'XTerm*eightBitInput: true' -xrm 'XTerm*metaSendsEscape: false') ;;
    latin) resources=(+u8 -xrm 'XTerm*locale: false' -xrm 'XTerm*utf8: 0') locale=C ;;
esac

# The program's folder holds the issue and is the current one: the exports
# land there. xterm's own TERM ("xterm") and a UTF-8 locale, as on a desktop.
start_xterm() {
    rm -f "$work/xterm.log"
    LANG=$locale LC_ALL= xterm "${resources[@]}" -geometry 80x25 -l -lf "$work/xterm.log" \
        -e sh -c "cd '$issue' && ./bbsview; echo \$? > '$work/exit'" &
    tpid=$!
    local i
    for ((i = 0; i < 1500; i++)); do
        xdotool search --onlyvisible --pid $tpid >/dev/null 2>&1 && return 0
        kill -0 "$tpid" 2>/dev/null || break
        sleep 0.02
    done
    why="xterm did not open its window (X server $(kill -0 "$xpid" 2>/dev/null && echo running || echo gone))"
    return 1
}

# On a machine shared with other test runs an X server may go away under
# us; a fresh one is tried before giving up.
why=
started=
tpid=
for attempt in 1 2 3; do
    if start_x; then
        if start_xterm; then
            started=1
            break
        fi
    else
        [ "$attempt" = 1 ] && { echo "SKIP: $why"; exit 77; }
    fi
    echo "attempt $attempt: $why"
    kill $tpid $xpid 2>/dev/null
    wait $tpid $xpid 2>/dev/null
done
[ -n "$started" ] || fail "$why"

wid=$(xdotool search --onlyvisible --pid $tpid | head -n1)
# No window manager: focus the window and keep the pointer in it.
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20

key() { xdotool key --delay 30 "$@" || fail "xdotool key $*"; }

wait_until "Welcome!" in_log "Welcome!"
in_log $'\e[?1036h' || fail "metaSendsEscape (1036) was not switched on"
if [ "$mode" = latin ]; then
    # Frames from the line-drawing set (ESC ( 0), not as UTF-8 (E2 95 xx).
    in_log $'\e(0' || fail "the line-drawing set was not used"
    ! in_log $'\xe2\x95' || fail "UTF-8 was sent to a terminal that does not read it"
fi
key Return
case $mode in
    typed)
        # ì is what Alt-L becomes as the eighth bit; no view takes it as text.
        key igrave
        ;;
    *) key alt+l ;;
esac
wait_until "the alphabetic list" in_log "Alphabetic Listing"
if [ "$mode" = typed ]; then
    key oslash  # Alt-X as the eighth bit
else
    key alt+e
    wait_until "the Export menu" in_log "luewave"
    key c
    wait_until "the Verify question" in_log "Perform operation on All or Selected ?"
    key Return
    wait_until "VANO-ASC.CSV" test -s "$issue/VANO-ASC.CSV"
    wait_until "the Message box" in_log "VANO-ASC.CSV was created"
    key Return alt+x
fi
wait_until "the program's end" test -s "$work/exit"
code=$(cat "$work/exit")
[ "$code" = 0 ] || fail "exit code $code, want 0"
# The way out put the meta mode back after everything the program drew.
last_on=$(grep -aob $'\e\\[?1036h' "$work/xterm.log" | tail -n1 | cut -d: -f1)
last_off=$(grep -aob $'\e\\[?1036l' "$work/xterm.log" | tail -n1 | cut -d: -f1)
[ -n "$last_off" ] && [ "$last_off" -gt "$last_on" ] || fail "1036 was not undone on the way out"
echo "PASS ($mode)"
