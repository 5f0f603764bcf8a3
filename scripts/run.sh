#!/usr/bin/env bash
# Builds bbsview with the bundled sample issue and runs it. It installs only
# what building and running need; scripts/test.sh installs the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
cmake -S . -B build -DBBSVIEW_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/bbsview
