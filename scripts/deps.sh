#!/usr/bin/env bash
# Installs the Debian packages the scripts need.
#   scripts/deps.sh          what building, running and testing need (scripts/test.sh)
#   scripts/deps.sh --run    only what building and running need (scripts/run.sh)
# As root it installs what is missing; otherwise it prints the apt-get line.
set -euo pipefail

# Building the program, its tools and modules, and running it.
RUN_PACKAGES=(g++ cmake make pkg-config libncurses-dev nasm libunicorn-dev)
# The tests, benchmarks and fuzz targets, the package checks and the
# end-to-end runs in tmux and a real xterm.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux python3 python3-dbfread jq
               lintian mandoc clang libclang-rt-dev xterm xvfb xdotool x11-utils)

case ${1:-} in
    --run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
    "") PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
    *) echo "usage: scripts/deps.sh [--run]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
