#!/usr/bin/env bash
# Runs a command on a private Xvfb display under the xcb platform. The display
# number comes from Xvfb itself (-displayfd), so parallel test runs never race
# for one the way `xvfb-run -a` can.
set -euo pipefail
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/fd" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
read -r -t 30 display <"$fifo_dir/fd"
# Its own settings and cache, so it never shares a preferences file with the
# offscreen run of the same test going on beside it.
mkdir -p "$fifo_dir/config" "$fifo_dir/cache"
export XDG_CONFIG_HOME="$fifo_dir/config" XDG_CACHE_HOME="$fifo_dir/cache"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
"$@"
