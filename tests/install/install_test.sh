#!/bin/sh
# Installs the build into a temporary DESTDIR and runs the installed program
# from there, then from a moved prefix; then builds the Debian package, checks
# its dependencies and files, unpacks it and runs the program from that tree.
# Usage: install_test.sh BUILD_DIR CMAKE CPACK
set -eu
build=$1
cmake=$2
cpack=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program names the modules' folder as the system resolves it.
tmp=$(cd "$tmp" && pwd -P)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The in-tree results every installed tree must give.
mkdir "$tmp/intree"
"$build/bin/bbsview" --export csv -o - "$build/bin" >"$tmp/intree.csv"
(cd "$tmp/intree" && "$build/bin/bbsview" --module dialtxt.bin "$build/bin" 2>/dev/null)
[ -s "$tmp/intree/DIAL.TXT" ] || fail "the in-tree program wrote no DIAL.TXT"

# check_prefix PREFIX: the files are where they belong and the installed
# program finds its modules and reads the sample issue.
check_prefix() {
    prefix=$1
    for f in bin/bbsview bin/bbsview-dbfdump bin/bbsview-mkissue \
        share/bbsview/modules/dialtxt.bin share/bbsview/modules/dialcsv.bin \
        share/bbsview/sample/areas.dbf share/bbsview/sample/bbs.dbf \
        share/bbsview/sample/control.dbf share/bbsview/sample/bbs.txt \
        share/bbsview/sample/special.inx share/bbsview/sample/special.txt \
        share/bbsview/sample-earlier/bbs.dbf share/bbsview/sample-earlier/control.dbf \
        share/bbsview/sample-earlier/bbs.txt share/bbsview/sample-earlier/areas.dbf \
        share/man/man1/bbsview.1.gz share/man/man1/bbsview-dbfdump.1.gz \
        share/man/man1/bbsview-mkissue.1.gz share/doc/bbsview/copyright \
        share/doc/bbsview/changelog.gz share/bash-completion/completions/bbsview \
        share/bash-completion/completions/bbsview-dbfdump \
        share/bash-completion/completions/bbsview-mkissue; do
        [ -f "$prefix/$f" ] || fail "$prefix/$f is missing"
    done
    # Debian already has a dbfdump; ours goes by another name. No module or
    # test program lands beside the program.
    for f in dbfdump mkissue dialtxt.bin dialcsv.bin; do
        [ ! -e "$prefix/bin/$f" ] || fail "$prefix/bin/$f is installed"
    done
    [ "$(ls "$prefix/bin" | wc -l)" -eq 3 ] || fail "unexpected programs in $prefix/bin: $(ls "$prefix/bin")"

    "$prefix/bin/bbsview" --version | grep -q '^bbsview [0-9]' || fail "--version from $prefix"
    [ -f "$prefix/share/doc/bbsview/LICENSE" ] || fail "$prefix/share/doc/bbsview/LICENSE is missing"
    # Started where no issue is: told on stderr, with the installed sample.
    rm -rf "$tmp/empty" && mkdir "$tmp/empty"
    if (cd "$tmp/empty" && "$prefix/bin/bbsview" </dev/null >/dev/null 2>"$tmp/err"); then
        fail "bbsview without an issue from $prefix ended with 0"
    fi
    grep -qF "bbsview $prefix/share/bbsview/sample/" "$tmp/err" ||
        fail "bbsview without an issue from $prefix said: $(cat "$tmp/err")"
    "$prefix/bin/bbsview" --help | grep -qF "($prefix/share/bbsview/modules/)" ||
        fail "--help from $prefix does not name the installed modules"
    "$prefix/bin/bbsview" --export csv -o - "$prefix/share/bbsview/sample" >"$tmp/installed.csv"
    cmp -s "$tmp/installed.csv" "$tmp/intree.csv" || fail "the CSV export from $prefix differs"

    # The sample holds no module: dialtxt.bin can only be the installed one.
    rm -rf "$tmp/work" && mkdir "$tmp/work"
    (cd "$tmp/work" && "$prefix/bin/bbsview" --module dialtxt.bin "$prefix/share/bbsview/sample" 2>"$tmp/err") ||
        fail "the installed module did not run from $prefix: $(cat "$tmp/err")"
    grep -qx "bbsview: DIAL.TXT was created" "$tmp/err" || fail "module run from $prefix said: $(cat "$tmp/err")"
    cmp -s "$tmp/work/DIAL.TXT" "$tmp/intree/DIAL.TXT" || fail "DIAL.TXT from $prefix differs"

    # The month before the sample, beside it: every kind of change, and the
    # status of diff for changes.
    status=0
    "$prefix/bin/bbsview" --changes "$prefix/share/bbsview/sample-earlier" \
        "$prefix/share/bbsview/sample" >"$tmp/changes" 2>"$tmp/err" || status=$?
    [ "$status" -eq 1 ] || fail "--changes from $prefix ended with $status: $(cat "$tmp/err")"
    for mark in '+' '>' '~' '-'; do
        grep -q "^$mark " "$tmp/changes" || fail "--changes from $prefix lists no '$mark' board"
    done
    tail -1 "$tmp/changes" | grep -q '^Since [A-Z][a-z]* [0-9]*: [1-9][0-9]* new, ' ||
        fail "--changes from $prefix ends with: $(tail -1 "$tmp/changes")"
    "$prefix/bin/bbsview-dbfdump" "$prefix/share/bbsview/sample/areas.dbf" | head -1 | grep -q AREA_C ||
        fail "bbsview-dbfdump from $prefix"
    for tool in bbsview-dbfdump bbsview-mkissue; do
        "$prefix/bin/$tool" --help | grep -q "^Usage: $tool " || fail "$tool --help from $prefix"
        "$prefix/bin/$tool" --version | grep -q "^$tool (bbsview) [0-9]" || fail "$tool --version"
    done

    # The manual pages are gzipped, read as they are and lint-free; the
    # copyright is Debian's machine-readable form.
    for page in bbsview bbsview-dbfdump bbsview-mkissue; do
        gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "$page.1.gz is no gzip file"
        if command -v mandoc >/dev/null 2>&1; then
            gzip -dc "$prefix/share/man/man1/$page.1.gz" >"$tmp/$page.1"
            lint=$(mandoc -Tlint -W warning "$tmp/$page.1" 2>&1) || fail "mandoc -Tlint $page.1: $lint"
            [ -z "$lint" ] || fail "mandoc -Tlint $page.1: $lint"
        fi
    done
    head -1 "$prefix/share/doc/bbsview/copyright" |
        grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "the copyright file is not in Debian's format"
    gzip -dc "$prefix/share/doc/bbsview/changelog.gz" | head -1 | grep -q "^bbsview ([0-9.]*) " ||
        fail "the changelog does not begin with the version"
}

DESTDIR="$tmp/dest" "$cmake" --install "$build" --prefix /usr/local >/dev/null
check_prefix "$tmp/dest/usr/local"
# A prefix moved whole still finds its modules.
mv "$tmp/dest/usr/local" "$tmp/moved"
check_prefix "$tmp/moved"
echo "install: ok"

if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb not found: the Debian package is not checked"
    exit 0
fi
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$tmp/cpack.log")"
deb=$(ls "$tmp"/pkg/bbsview_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libncursesw6 libtinfo6 libunicorn2 libc6 libstdc++6; do
    echo "$depends" | grep -q "$dep" || fail "the package does not depend on $dep: $depends"
done
dpkg-deb -c "$deb" >"$tmp/contents"
for f in ./usr/bin/bbsview ./usr/bin/bbsview-dbfdump ./usr/share/bbsview/modules/dialtxt.bin \
    ./usr/share/bbsview/sample/bbs.dbf ./usr/share/bbsview/sample-earlier/bbs.dbf \
    ./usr/share/man/man1/bbsview.1.gz \
    ./usr/share/doc/bbsview/copyright ./usr/share/doc/bbsview/changelog.gz; do
    grep -q " $f\$" "$tmp/contents" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$tmp/root"
check_prefix "$tmp/root/usr"
# The programs in the package are stripped.
for f in bbsview bbsview-dbfdump bbsview-mkissue; do
    file "$tmp/root/usr/bin/$f" 2>/dev/null | grep -q "not stripped" && fail "$f is not stripped"
done

# lintian: an error fails the test; warnings and notes are shown.
if command -v lintian >/dev/null 2>&1; then
    lintian -EvI --pedantic "$deb" >"$tmp/lintian.log" 2>&1
    grep -v '^N:' "$tmp/lintian.log" || true
    if grep -q '^E:' "$tmp/lintian.log"; then
        fail "lintian reports errors"
    fi
else
    echo "lintian not found: the package is not linted"
fi
echo "package: ok ($depends)"
