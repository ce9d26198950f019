#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORN_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
exec bash "$root/scripts/with-test-session.sh" \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
