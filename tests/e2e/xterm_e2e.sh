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
#     suspend   an interactive shell in xterm: a marker line, the program,
#               Ctrl-Z, fg, Alt-X, the exit status; the shell's lines stay in
#               order on the screen (xterm prints it to a file on ESC [ i)
#   The default mode also reads the colours of the Welcome box's title from
#   what the program wrote and wants them readable in xterm's own palette.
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
# The issues the program opens are remembered in a folder of the run, not in
# the user's home.
export XDG_STATE_HOME="$work/state"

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
# What xterm runs: the program, or for suspend a shell the test types to.
run="cd '$issue' && ./bbsview; echo \$? > '$work/exit'"
case $mode in
    suspend)
        resources=(-xrm "XTerm*printerCommand: cat > '$work/screen.txt'" -xrm 'XTerm*printAttributes: 0')
        run="cd '$issue' && PS1='sh> ' exec sh -i"
        ;;
    eightbit) resources=(-xrm 'XTerm*eightBitInput: true' -xrm 'XTerm*metaSendsEscape: false') ;;
    latin) resources=(+u8 -xrm 'XTerm*locale: false' -xrm 'XTerm*utf8: 0') locale=C ;;
esac

# The program's folder holds the issue and is the current one: the exports
# land there. xterm's own TERM ("xterm") and a UTF-8 locale, as on a desktop.
start_xterm() {
    rm -f "$work/xterm.log"
    LANG=$locale LC_ALL= xterm "${resources[@]}" -geometry 80x25 -l -lf "$work/xterm.log" \
        -e sh -c "$run" &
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
    sleep 1
done
# xterm opens its window before it runs anything of ours: a window that never
# opens on a server that takes clients is the machine's trouble, not the
# program's (seen once on a loaded machine: "Can't open display" three times).
[ -n "$started" ] || { echo "SKIP: $why"; exit 77; }

wid=$(xdotool search --onlyvisible --pid $tpid | head -n1)
# No window manager: focus the window and keep the pointer in it.
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20

key() { xdotool key --delay 30 "$@" || fail "xdotool key $*"; }
typed() { xdotool type --delay 30 "$1" && xdotool key Return || fail "xdotool type $1"; }

if [ "$mode" = suspend ]; then
    count() { [ "$(grep -aoF -- "$1" "$work/xterm.log" 2>/dev/null | wc -l)" -ge "$2" ]; }
    wait_until "the shell" in_log "sh> "
    typed "echo MARK-ER"
    typed "./bbsview"
    wait_until "Welcome!" in_log "Welcome!"
    key ctrl+z
    wait_until "the shell's Stopped line" in_log "Stopped"
    typed "fg"
    wait_until "the screen back after fg" count "Welcome!" 2
    # Typed only once the shell has its prompt back: keys sent while the
    # program is still ending would be read by it.
    prompts=$(grep -aoF -- "sh> " "$work/xterm.log" | wc -l)
    key alt+x
    wait_until "the shell's prompt after quitting" count "sh> " $((prompts + 1))
    typed 'echo rc=$?'
    wait_until "the exit status" in_log "rc=0"
    typed "printf '\\033[i'"
    wait_until "the screen printed" test -s "$work/screen.txt"
    line_of() { grep -naxE -- "$1" "$work/screen.txt" | head -n1 | cut -d: -f1; }
    m=$(line_of "MARK-ER *")
    s=$(grep -naF "Stopped" "$work/screen.txt" | head -n1 | cut -d: -f1)
    r=$(line_of "rc=0 *")
    if [ -z "$m" ] || [ -z "$s" ] || [ -z "$r" ] || [ "$m" -ge "$s" ] || [ "$s" -ge "$r" ]; then
        echo "--- the screen:"
        cat "$work/screen.txt"
        fail "marker at line ${m:-none}, Stopped at ${s:-none}, rc=0 at ${r:-none}: not in that order"
    fi
    echo "PASS ($mode)"
    exit 0
fi

wait_until "Welcome!" in_log "Welcome!"
if [ "$mode" = default ]; then
    # The colours in force where the title is written: every SGR sequence
    # before it, played in order, then xterm's default palette (colour 7 is
    # #E5E5E5, bold brightens colours 0-7) and the contrast of the WCAG.
    title_at=$(grep -aob 'Welcome!' "$work/xterm.log" | head -n1 | cut -d: -f1)
    contrast=$(head -c "$title_at" "$work/xterm.log" | grep -aoE $'\e\\[[0-9;]*m' | tr -d '\033[m' |
        awk '
        function rgb(n,   lv, i) {
            if (n < 16) return base[n]
            if (n >= 232) { v = 8 + 10 * (n - 232); return v * 65536 + v * 256 + v }
            split("0 95 135 175 215 255", lv, " "); i = n - 16
            return lv[int(i / 36) + 1] * 65536 + lv[int(i / 6) % 6 + 1] * 256 + lv[i % 6 + 1]
        }
        function lin(c) { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(v) { return 0.2126 * lin(int(v / 65536)) + 0.7152 * lin(int(v / 256) % 256) + 0.0722 * lin(v % 256) }
        BEGIN {
            # #000000 #CD0000 #00CD00 #CDCD00 #0000EE #CD00CD #00CDCD #E5E5E5
            # #7F7F7F #FF0000 #00FF00 #FFFF00 #5C5CFF #FF00FF #00FFFF #FFFFFF
            split("0 13434880 52480 13487360 238 13435085 52685 15066597 8355711 16711680 65280 16776960 6053119 16711935 65535 16777215", dec, " ")
            for (k = 1; k <= 16; k++) base[k - 1] = dec[k] + 0
            fg = 0; bg = 15; bold = 0   # xterm: black on white until told
        }
        {
            n = split($0, p, ";")
            if (n == 0) { fg = 0; bg = 15; bold = 0 }
            for (i = 1; i <= n; i++) {
                v = p[i] + 0
                if (p[i] == "" || v == 0) { fg = 0; bg = 15; bold = 0 }
                else if (v == 1) bold = 1
                else if (v == 22) bold = 0
                else if (v >= 30 && v <= 37) fg = v - 30
                else if (v == 39) fg = 0
                else if (v >= 40 && v <= 47) bg = v - 40
                else if (v == 49) bg = 15
                else if (v >= 90 && v <= 97) fg = v - 82
                else if (v >= 100 && v <= 107) bg = v - 92
                else if ((v == 38 || v == 48) && p[i + 1] == 5) { if (v == 38) fg = p[i + 2] + 0; else bg = p[i + 2] + 0; i += 2 }
            }
        }
        END {
            f = (bold && fg < 8) ? fg + 8 : fg
            a = lum(rgb(f)); b = lum(rgb(bg))
            if (a < b) { t = a; a = b; b = t }
            printf "%.2f fg=%d bg=%d\n", (a + 0.05) / (b + 0.05), f, bg
        }')
    echo "the Welcome title: contrast $contrast"
    awk -v c="${contrast%% *}" 'BEGIN { exit !(c >= 2.2) }' ||
        fail "the Welcome box title is $contrast in xterm's palette, want at least 2.2"
fi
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
