#!/usr/bin/env bash
# Fuzzes the day's list for a bounded time, starting from a scratch copy of the
# seed corpus and the saved findings, so the checked-in folders never change
# on a clean run. An input that fails is saved in regressions/, where
# fuzz_regressions replays it from then on.
#
# Usage: run_fuzz.sh FUZZER [SECONDS]
set -euo pipefail

fuzzer=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/dremo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
find "$here/corpus" "$here/regressions" -maxdepth 1 -type f ! -name '*.md' ! -name '.*' \
  -exec cp {} "$work/corpus/" \;

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?

if [ "$status" -ne 0 ]; then
  for f in "$work"/artifacts/*; do
    [ -f "$f" ] || continue
    cp "$f" "$here/regressions/"
    echo "run_fuzz.sh: saved $here/regressions/$(basename "$f"); replay it with" \
      "fuzz_regressions $here/regressions/$(basename "$f")" >&2
  done
  exit "$status"
fi
