#!/usr/bin/env bash
# Builds bbsview with the bundled sample issue and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DBBSVIEW_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/bbsview
