#!/usr/bin/env bash
# Fails when a source folder includes from, or its library links, a layer it
# must not know: table, model, search and export know no windows; ui and table
# know nothing of boards. A subsystem's own dialogs live in files named *_ui.*
# and are built into the application, so they are exempt.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders (and their bbs_ libraries) it must not reach.
rules=(
    "base:table model ui output export search special app"
    "table:model ui output export search special app"
    "model:ui output export search special app"
    "output:ui export search special app"
    "export:ui search special app"
    "search:ui export special app"
    "special:ui export search app"
    "ui:table model output export search special app"
)

fail=0
for rule in "${rules[@]}"; do
    dir=src/${rule%%:*}
    [ -d "$dir" ] || continue
    for banned in ${rule#*:}; do
        hits=$(grep -rnE "^\s*#\s*include\s*\"$banned/" "$dir" \
                   --include='*.h' --include='*.cpp' | grep -vE '_ui\.(h|cpp):' || true)
        if [ -n "$hits" ]; then
            echo "$dir must not include from src/$banned:" >&2
            echo "$hits" >&2
            fail=1
        fi
        links=$(grep -rnE "bbs_$banned(\b|_)" "$dir" --include=CMakeLists.txt |
                    grep -v "^$dir/CMakeLists.txt:[0-9]*:add_library" |
                    grep -E 'target_link_libraries' || true)
        if [ -n "$links" ]; then
            echo "$dir must not link bbs_$banned:" >&2
            echo "$links" >&2
            fail=1
        fi
    done
done
[ "$fail" -eq 0 ] && echo "layers: every folder keeps to its own"
exit "$fail"
