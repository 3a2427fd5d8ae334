#!/usr/bin/env bash
# Runs every benchmark binary of a build folder and prints its results: each
# bench_* offscreen, bench_view once more on xcb under a private Xvfb (a
# paint and a redraw as they reach an X server), the whole-process figures
# against the floor, and then each figure that has a goal beside its goal.
#   bash bench/run.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bash bench/run.sh BUILD_DIR" >&2
  exit 2
fi
here=$(dirname "$0")
bin_dir="$1/bin"

shopt -s nullglob
benches=("$bin_dir"/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "run.sh: no bench_* binary in $bin_dir (build the benchmarks first)" >&2
  exit 1
fi

results=$(mktemp -d "${TMPDIR:-/tmp}/dremo-bench.XXXXXX")
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
trap 'stop_xvfb; rm -rf "$results"' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$results/runtime"

# load NAME: the load average now, kept for the goals beside NAME's figures.
load() {
  local now
  now=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "$now" >"$results/load-$1.txt"
  echo "$now"
}

status=0
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  echo "== $name (load average $(load "$name"))"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$results/runtime "$bench" --benchmark_min_time=0.2 \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json || status=1
  echo
done

# A paint against a redraw where it costs most, on an X server; three
# repetitions each, their medians.
if [ -x "$bin_dir/bench_view" ]; then
  echo "== bench_view on xcb (Xvfb) (load average $(load bench_view-xcb))"
  if start_xvfb 1280x1024 "$results/xvfb.log"; then
    DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$results/runtime "$bin_dir/bench_view" \
      --benchmark_filter='BM_Paint|BM_Redraw' --benchmark_min_time=0.2 --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true \
      --benchmark_out="$results/bench_view-xcb.json" --benchmark_out_format=json || status=1
    stop_xvfb
  else
    status=1
  fi
  echo
fi

# The reminder storm on an X server: the window's longest freeze while one
# check performs many due entries; it prints its own goal lines.
if [ -x "$bin_dir/process_storm" ] && start_xvfb 1280x1024 "$results/xvfb-storm.log"; then
  echo "== process_storm on xcb (Xvfb) (load average $(load process_storm))"
  DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$results/runtime "$bin_dir/process_storm" \
    | tee "$results/process_storm.txt" || status=1
  stop_xvfb
  echo
fi

# Whole-process figures against a minimal Qt program: start-up, memory, idle.
echo "== bench/process/measure.sh (load average $(load process))"
bash "$here/process/measure.sh" "$1" --figures "$results/process.txt" || status=1
echo
python3 "$here/goals.py" "$results" || status=1
exit $status
