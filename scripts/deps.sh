#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# As root it installs what is missing; otherwise it prints the apt-get line.
set -euo pipefail

PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev nasm libunicorn-dev tmux python3 python3-dbfread jq lintian mandoc
          clang libclang-rt-dev xterm xvfb xdotool x11-utils)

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
