#!/usr/bin/env bash
# Runs every benchmark binary of a build folder and prints its results.
#   bash bench/run.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bash bench/run.sh BUILD_DIR" >&2
  exit 2
fi
bin_dir="$1/bin"

shopt -s nullglob
benches=("$bin_dir"/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "run.sh: no bench_* binary in $bin_dir (build the benchmarks first)" >&2
  exit 1
fi

status=0
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2 || status=1
  echo
done
# Whole-process figures against a minimal Qt program: start-up, memory, idle.
bash "$(dirname "$0")/process/measure.sh" "$1" || status=1
exit $status
