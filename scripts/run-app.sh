#!/usr/bin/env bash
# Builds the app and the stand-in service (not the tests nor the benchmarks), starts the
# service and opens the app against it. The app's QML modules are linked into it.
# The service keeps running only as long as the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORN_BUILD_DIR:-$root/build}"
port="${VORN_SERVICE_PORT:-8787}"
bash "$root/scripts/build.sh" vorn vorn-service
[[ -z "${VORN_BUILD_DRY:-}" ]] || exit 0

# VORN_SERVICE_ARGS: more options for the stand-in, e.g. "--demo-member".
"$build/service/vorn-service" --port "$port" ${VORN_SERVICE_ARGS:-} &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    sleep 0.1
done

export VORN_API_HOST="${VORN_API_HOST:-http://127.0.0.1:$port}"
"$build/app/vorn" "$@"
