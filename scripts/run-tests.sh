#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
# The tests get their own build folder, unoptimised: optimising doubles the build time, which
# dominates a run on a small machine, and keeping the folder apart leaves the run command's
# optimised build untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORN_BUILD_DIR="${VORN_BUILD_DIR:-$root/build-tests}"
export VORN_BUILD_TYPE="${VORN_BUILD_TYPE-}"
build="$VORN_BUILD_DIR"
bash "$root/scripts/build.sh"
[[ -z "${VORN_BUILD_DRY:-}" ]] || exit 0
exec bash "$root/scripts/with-test-session.sh" \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
