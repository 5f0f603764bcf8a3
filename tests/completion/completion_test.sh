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

# Writes a dBASE III table of two character fields, AREA_C of the width
# given and DESC, one record per value; a value is "+TEXT" for a live record,
# "-TEXT" for a deleted one. Values are written as the bytes they are.
mkdbf() {
    local file=$1 width=$2 v
    shift 2
    le() { # VALUE BYTES: little-endian
        local i
        for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $(($1 >> 8 * i & 255)))"; done
    }
    {
        printf '\x03\x5e\x09\x01'
        le $# 4
        le $((32 + 32 * 2 + 1)) 2
        le $((1 + width + 10)) 2
        printf '\0%.0s' {1..20}
        printf 'AREA_C\0\0\0\0\0C\0\0\0\0'
        le "$width" 1
        printf '\0%.0s' {1..15}
        printf 'DESC\0\0\0\0\0\0\0C\0\0\0\0\x0a'
        printf '\0%.0s' {1..15}
        printf '\x0d'
        for v; do
            [[ $v == -* ]] && printf '*' || printf ' '
            v=${v:1}
            printf '%s%*s' "$v" $((width - ${#v})) ''
            printf '%-10s' Area
        done
        printf '\x1a'
    } >"$file"
}

# A hostile issue: area codes and module names that are shell text, and
# control bytes that would split a line or reach the terminal.
mkdir "$tmp/hostile" "$tmp/work"
mkdbf "$tmp/hostile/areas.dbf" 24 +011 '+`touch${IFS}PWNED1`' '+$(touch${IFS}PWNED2)' \
    $'+a\tb' $'+c\nd' $'+e\e[2Jf' '+g\th' '+\x00' '-$(touch${IFS}PWNED3)'
for name in '$(touch${IFS}PWNED4).bin' '`touch${IFS}PWNED5`.bin' $'n\nl.bin' $'e\e.bin'; do
    : >"$tmp/hostile/$name"
done

source "$script"
for command in bbsview bbsview-dbfdump bbsview-mkissue; do
    complete -p "$command" >/dev/null || { echo "$command has no completion"; exit 1; }
done
cd "$tmp/work"

failed=0
# Words offered for the line, sorted, one line, as bash would insert them
# (after its last ':' or '=' break).
check() {
    local line=$1 expected=$2 got spec
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    spec=$(complete -p "${COMP_WORDS[0]}")
    spec=${spec#*-F }
    "${spec%% *}"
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
# A path to a module offers folders and modules, not the issue's tables.
check "bbsview --module $tmp/issue/" "$tmp/issue/MyDial.BIN $tmp/issue/sub/"

# Words of a hostile issue are offered as they are, quoted for the command
# line (no control byte is shown raw), and none of them runs.
check "bbsview $tmp/hostile --list area:" \
    "\$'a\\tb' \$'c\\nd' \$'e\\E[2Jf' 011 \\\$\\(touch\\\$\\{IFS\\}PWNED2\\) \\\\x00 \\\`touch\\\$\\{IFS\\}PWNED1\\\` g\\\\th"
# A backslash in a code is not taken for the start of an escape, nor the
# text \x00 for a NUL.
check "bbsview $tmp/hostile --list area:g" 'g\\th'
check "bbsview $tmp/hostile --list area:\\\`" '\`touch\$\{IFS\}PWNED1\`'
check "bbsview $tmp/hostile --module " \
    "\$'e\\E.bin' \$'n\\nl.bin' \\\$\\(touch\\\$\\{IFS\\}PWNED4\\).bin \\\`touch\\\$\\{IFS\\}PWNED5\\\`.bin dialcsv.bin dialtxt.bin"
check "bbsview $tmp/hostile --module \\\`" '\`touch\$\{IFS\}PWNED5\`.bin'
check "bbsview --module $tmp/hostile/\$" "$tmp/hostile/\\\$\\(touch\\\$\\{IFS\\}PWNED4\\).bin"
# Folders after --changes and --list changes:, names from the disk that are
# shell text offered quoted and never run; an option value is no folder.
mkdir "$tmp/hostile/\$(touch\${IFS}PWNED6)" "$tmp/hostile/may"
check "bbsview --changes $tmp/issue/s" "$tmp/issue/sub"
check "bbsview --changes=$tmp/issue/s" "$tmp/issue/sub"
check "bbsview --export csv --list changes:$tmp/issue/s" "$tmp/issue/sub"
check "bbsview --list=changes:$tmp/hostile/m" "$tmp/hostile/may"
check "bbsview --list=ch" "changes:"
check "bbsview --chan" "--changes"
check "bbsview --changes $tmp/hostile/\$" "$tmp/hostile/\$(touch\${IFS}PWNED6)"
check "bbsview --changes $tmp/issue --export csv --list area:01" "011 012 013 016 018"
ran=$(find "$tmp" -name 'PWNED*')
[[ -z $ran ]] || { echo "FAIL: completion ran code of the issue: $ran"; failed=1; }

# The installed layout: the program and its tools in PREFIX/bin (beside
# other programs, one of them named *.bin), the modules in
# PREFIX/share/bbsview/modules; the issue is the current folder.
inst=$tmp/inst/usr
mkdir -p "$inst/bin" "$inst/share/bbsview/modules" "$tmp/empty"
cp "$bin/bbsview" "$bin/bbsview-dbfdump" "$inst/bin/"
: >"$inst/bin/valgrind.bin"
cp "$bin"/../share/bbsview/modules/*.bin "$inst/share/bbsview/modules/"
cp "$bin/bbs.txt" "$tmp/issue/BBS.TXT"
: >"$tmp/issue/DialTxt.bin"  # stands in for the installed dialtxt.bin
PATH="$inst/bin:$PATH"
cd "$tmp/issue"
check "bbsview --list area:01" "011 012 013 016 018"
check "bbsview --module " "DialTxt.bin MyDial.BIN dialcsv.bin"
check "bbsview $tmp/empty --list area:" ""
cd "$tmp/empty"
check "bbsview --list area:" ""
check "bbsview --module " "dialcsv.bin dialtxt.bin"
check "bbsview $tmp/issue --module " "DialTxt.bin MyDial.BIN dialcsv.bin"
cd "$tmp/work"

# The tools' own options, and what each takes.
check "bbsview-dbfdump --" "--all --help --version"
check "bbsview-dbfdump --all $tmp/issue/" "$tmp/issue/AREAS.DBF $tmp/issue/sub"
check "bbsview-mkissue --s" "--synthetic"
check "bbsview-mkissue --month" "--month-after --month-before"
check "bbsview-mkissue --month-after $tmp/issue/s" "$tmp/issue/sub"
check "bbsview-mkissue --month-after $tmp/issue $tmp/o --" "--changed --gone --moved --new --seed"
check "bbsview-mkissue --month-before $tmp/issue $tmp/o --seed " ""
check "bbsview-mkissue --synthetic " ""
check "bbsview-mkissue --synthetic 100 $tmp/issue/" "$tmp/issue/sub"

exit $failed
