#!/usr/bin/env bash
# Installs the packages, configures and builds into ./build (or $VORN_BUILD_DIR): the targets
# named as arguments and what they need, or everything when none is named.
# The build is optimised with debug information (RelWithDebInfo) unless VORN_BUILD_TYPE names
# another CMake build type; VORN_BUILD_TYPE=Debug gives an unoptimised one, and an empty
# VORN_BUILD_TYPE= one with no optimisation and no debug information (the quickest to build).
# VORN_BUILD_DRY=1 only prints the targets it would build, one a line ("all" for everything),
# and installs, configures and builds nothing; the scripts that call it then stop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -n "${VORN_BUILD_DRY:-}" ]]; then
    if (($#)); then printf '%s\n' "$@"; else echo all; fi
    exit 0
fi
build="${VORN_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VORN_BUILD_TYPE-RelWithDebInfo}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
