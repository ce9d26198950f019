#!/usr/bin/env bash
# Runs a command inside a throw-away desktop session: fresh HOME and XDG folders,
# a private D-Bus session bus and an unlocked gnome-keyring, so tests never touch
# the real home folder or the real keyring.
set -euo pipefail

if [ -z "${VORN_IN_TEST_SESSION:-}" ]; then
    tmp=$(mktemp -d /tmp/vorn-test-session.XXXXXX)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/home" "$tmp/data" "$tmp/cache" "$tmp/config" "$tmp/runtime"
    chmod 700 "$tmp/runtime"
    export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
    export XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
    export VORN_IN_TEST_SESSION=1
    unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
    status=0
    dbus-run-session -- "$0" "$@" || status=$?
    exit $status
fi

# Inside the private bus: a keyring with a fixed non-empty password (an empty one
# makes it ask through a GUI prompt).
printf 'vorn-test-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
trap 'kill $keyring 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
        break
    fi
    sleep 0.1
done
"$@"
