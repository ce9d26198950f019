#!/usr/bin/env bash
# Installs the packages, configures and builds everything into ./build (or $VORN_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORN_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VORN_BUILD_TYPE:-}" >/dev/null
cmake --build "$build" -j"$(nproc)"
