#!/bin/bash
# The bash completion as bash runs it: the completion function for a line and
# a cursor at its end, against the built program, its sample issue and its
# modules.
#   completion_test.sh SCRIPT BIN_DIR
set -u
export LC_ALL=C
script=$1
bin=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The programs under their installed names, as a user's PATH has them.
mkdir "$tmp/path"
ln -s "$bin/bbsview" "$tmp/path/bbsview"
ln -s "$bin/bbsview-dbfdump" "$tmp/path/bbsview-dbfdump"
export PATH="$tmp/path:$PATH"

# An issue folder of its own: the sample's areas, and a module of the issue.
mkdir "$tmp/issue" "$tmp/issue/sub"
cp "$bin/areas.dbf" "$tmp/issue/AREAS.DBF"
: >"$tmp/issue/MyDial.BIN"

source "$script"
complete -p bbsview >/dev/null || { echo "bbsview has no completion"; exit 1; }

failed=0
# Words offered for the line, sorted, one line, as bash would insert them
# (after its last ':' or '=' break).
check() {
    local line=$1 expected=$2 got
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _bbsview
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line'"
        echo "  expected: $expected"
        echo "  got:      $got"
        failed=1
    fi
}

check "bbsview --ex" "--export"
check "bbsview --export j" "json jsonl"
check "bbsview --export=t" "tsv"
check "bbsview --export csv --list ne" "network:"
check "bbsview --list=al" "all alpha"
# The deleted area 014 is not offered.
check "bbsview $tmp/issue --export csv --list area:01" "011 012 013 016 018"
# Option values are not the folder; --list=area: is the same as --list area:.
check "bbsview --export=csv -o out.csv $tmp/issue --list=area:02" "021 022 023"
# Without a folder: the program's own, the sample issue beside it.
check "bbsview --export csv --list area:08" "080"
check "bbsview --list network:F,I," "F,I,+ F,I,F F,I,I F,I,R"
check "bbsview --list modem:V" "V3 VB"
# "*" and "$" are feature codes, not patterns or variables.
check "bbsview --list feature:" '$ % * C G N T'
check "bbsview --list=feature:C," 'C,$ C,% C,* C,C C,G C,N C,T'
check "bbsview --list software:R" "R"
check "bbsview --baud 96" "9600"
check "bbsview --protocol " "X Y Z"
# Modules of the issue folder and the installed ones.
check "bbsview $tmp/issue --module My" "MyDial.BIN"
check "bbsview --module dialt" "dialtxt.bin"
check "bbsview $tmp/issue/s" "$tmp/issue/sub"

exit $failed
