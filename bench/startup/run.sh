#!/usr/bin/env bash
# Builds and runs the start-up benchmark in a throw-away session (fresh keyring,
# so the first runs start without a kept sign-in). Extra arguments go to the
# driver, e.g. --runs 10 --idle 10. Rendering is offscreen (software) unless
# VORN_BENCH_XVFB=1, which runs the app on a virtual X server with OpenGL.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${VORN_BUILD_DIR:-$root/build}"
cmake --build "$build" --target bench_startup >/dev/null
driver=("$build/bench/startup/bench_startup" "$@")
if [ "${VORN_BENCH_XVFB:-0}" = 1 ]; then
    exec bash "$root/scripts/with-test-session.sh" env QT_QPA_PLATFORM=xcb xvfb-run -a "${driver[@]}"
fi
exec bash "$root/scripts/with-test-session.sh" "${driver[@]}"
