#!/usr/bin/env bash
# run-fuzzer.sh <target binary> <name> <seconds> [work folder]
# Runs one libFuzzer target over its seed corpus (fuzz/corpus/<name>, never
# written to) plus what it finds in this run. A crash fails the run and leaves
# the input as <work>/<name>/crash-*; once mended, add that file to the seed
# corpus so it is tried on every run from then on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$1 name=$2 seconds=$3
work=${4:-$(mktemp -d)}/$name
echo "work folder: $work" >&2
rm -rf "$work/found"
mkdir -p "$work/found"
# A smaller quarantine than the default 256 MiB: several targets run side by side.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
dict=$here/$name.dict
[ -f "$dict" ] || dict=$here/json.dict
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="$work/" \
    "$work/found" "$here/corpus/$name"
