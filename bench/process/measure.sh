#!/usr/bin/env bash
# Whole-process measurements of dremo against the floor (a minimal Qt 6
# Widgets program with the same main window furniture), side by side in one
# run and as ratios: start-up, peak memory, idle CPU time (with 1 000 and
# with 100 000 entries, none of them due), each beside its goal. Everything runs
# under a private Xvfb that is ended on exit.
#
#   bash bench/process/measure.sh BUILD_DIR [--runs N] [--idle SECONDS] [--entries N] [--no-build]
#                                 [--figures FILE]
#
#   --runs N        start-up rounds, each running both programs in turn (default 31: on a
#                   shared machine fewer leave the first-paint ratio a few hundredths to
#                   chance; at least 11 for the goals)
#   --idle SECONDS  how long the idle CPU time is measured (default 60)
#   --entries N     entries for the memory growth (default 100000)
#   --no-build      do not build the measured targets first
#   --figures FILE  also write the figures that have goals to FILE, as key=value lines
#
# Exit status: 0 when every figure was measured (whether or not the goals are
# met), 1 when a measurement failed or dremo is not built, 2 for a bad call.
set -euo pipefail

usage() {
  echo "usage: bash bench/process/measure.sh BUILD_DIR [--runs N] [--idle SECONDS] [--entries N] [--no-build] [--figures FILE]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
build_dir=$1
shift
runs=31
idle=60
entries=100000
do_build=1
figures=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
    --idle) [ $# -ge 2 ] || usage; idle=$2; shift 2 ;;
    --entries) [ $# -ge 2 ] || usage; entries=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --figures) [ $# -ge 2 ] || usage; figures=$2; shift 2 ;;
    *) usage ;;
  esac
done
for n in "$runs" "$entries"; do
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -ge 1 ] || { echo "measure.sh: --runs and --entries take a whole number of at least 1" >&2; exit 2; }
done
[[ $idle =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "measure.sh: --idle takes a number of seconds" >&2; exit 2; }
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "measure.sh: $build_dir is not a configured build folder (cmake -S . -B $build_dir first)" >&2
  exit 2
fi
build_dir=$(cd "$build_dir" && pwd)
bin=$build_dir/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/dremo-measure.XXXXXX")
background=()
cleanup() {
  local p
  for p in "${background[@]}"; do
    # A background measurement is a subshell running process_launch.
    pkill -TERM -P "$p" 2>/dev/null || true
    kill "$p" 2>/dev/null || true
  done
  [ "$(type -t stop_xvfb)" = function ] && stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- Build ------------------------------------------------------------------
if [ "$do_build" -eq 1 ]; then
  # A failed build leaves the binaries of the last good one, which are then
  # measured (with a warning); missing ones are told below.
  if ! cmake --build "$build_dir" --target process_floor process_launch >"$work/build.log" 2>&1; then
    echo "measure.sh: warning: the floor and the launcher do not build now:" >&2
    grep -E 'error|Error' "$work/build.log" | head -10 >&2 || true
  fi
  if ! cmake --build "$build_dir" --target dremo process_dremo >"$work/build-dremo.log" 2>&1; then
    echo "measure.sh: warning: dremo does not build now:" >&2
    grep -E 'error|Error' "$work/build-dremo.log" | head -10 >&2 || true
  fi
fi
for prog in process_floor process_launch; do
  [ -x "$bin/$prog" ] || { echo "measure.sh: $bin/$prog is missing" >&2; exit 1; }
done
have_dremo=0
if [ -x "$bin/dremo" ] && [ -x "$bin/process_dremo" ]; then have_dremo=1; fi

# --- A private X server -------------------------------------------------------
# shellcheck source=../xvfb.sh
source "$(dirname "$0")/../xvfb.sh"
# Wide enough for the three idle windows side by side.
start_xvfb 2800x1080 "$work/xvfb.log" || exit 1
if command -v xdpyinfo >/dev/null && [[ $(DISPLAY=$display xdpyinfo -queryExtensions 2>&1) != *DAMAGE* ]]; then
  echo "measure.sh: the X server offers no DAMAGE extension" >&2
  exit 1
fi

# The same surroundings for both programs, apart from the caller's desktop.
export DISPLAY=$display QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir "$XDG_CONFIG_HOME"
unset WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR

# --- Helpers ------------------------------------------------------------------
# value KEY FILE: the value of a key=value line.
value() { sed -n "s/^$1=//p" "$2" | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {if (NR == 0) print ""; else if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
# try_launch OUT ARGS...: process_launch with ARGS, results to OUT, again
# when a run did not count (status 3: the machine was too busy for the
# launcher to watch the window in time), at most 5 times.
try_launch() {
  local out=$1 status=0 n
  shift
  for n in 1 2 3 4 5; do
    status=0
    "$bin/process_launch" "$@" >"$out" 2>"$out.err" || status=$?
    [ "$status" -eq 3 ] || break
  done
  return "$status"
}
# launch OUT ARGS...: try_launch, stopping the measurement on failure.
launch() {
  if ! try_launch "$@"; then
    echo "measure.sh: process_launch ${*:2} failed:" >&2
    cat "$1.err" >&2
    exit 1
  fi
}

# --- Start-up and memory when empty ------------------------------------------
declare -A shown paint hwm size
programs=(floor)
[ "$have_dremo" -eq 1 ] && programs=(dremo floor)
path_of() { if [ "$1" = dremo ]; then echo "$bin/dremo"; else echo "$bin/process_floor"; fi; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "measure.sh: $runs start-up runs of each program on $display (one warm-up first), load average $load_start..." >&2
for p in "${programs[@]}"; do launch "$work/warmup" --timeout 30 -- "$(path_of "$p")"; done
for i in $(seq 1 "$runs"); do
  order=("${programs[@]}")
  # Alternate which goes first, so that neither always follows the other.
  if [ $((i % 2)) -eq 0 ] && [ ${#programs[@]} -eq 2 ]; then order=(floor dremo); fi
  for p in "${order[@]}"; do
    out=$work/start-$p-$i
    launch "$out" --timeout 30 --settle 300 --memory -- "$(path_of "$p")"
    shown[$p]+=" $(value shown_ms "$out")"
    paint[$p]+=" $(value paint_ms "$out")"
    hwm[$p]+=" $(value vmhwm_kb "$out")"
    size[$p]="$(value width "$out")x$(value height "$out")"
  done
done

# --- Memory with many entries -------------------------------------------------
if [ "$have_dremo" -eq 1 ]; then
  echo "measure.sh: dremo with $entries entries..." >&2
  if ! "$bin/process_dremo" --report --entries "$entries" >"$work/entries" 2>"$work/entries.err"; then
    echo "measure.sh: process_dremo --report failed:" >&2
    cat "$work/entries.err" >&2
    exit 1
  fi
fi

# --- Idle, all at once ---------------------------------------------------------
# Side by side: a window that another covers is never painted (nothing of it
# shows), and its launcher would wait for that paint in vain. dremo idles
# twice, with 1 000 and with 100 000 entries, none of them due. The window
# begins after 31 s: Qt's pooled threads of the start-up end after 30 s idle,
# and while none ends each thread's exact run time can be summed (the
# process's own figure counts in whole 10 ms ticks).
load_idle=$(cut -d' ' -f1-3 /proc/loadavg)
echo "measure.sh: idle CPU time over $idle s, after 31 s, load average $load_idle..." >&2
idle_runs=(floor)
[ "$have_dremo" -eq 1 ] && idle_runs=(dremo dremo100k floor)
idle_pids=()
for p in "${idle_runs[@]}"; do
  case $p in
    dremo) cmd=("$bin/process_dremo" --entries 1000 --hour 99 --start -- -qwindowgeometry +0+0) ;;
    dremo100k) cmd=("$bin/process_dremo" --entries 100000 --hour 99 --start -- -qwindowgeometry +900+0) ;;
    floor) cmd=("$bin/process_floor" -qwindowgeometry +1800+0) ;;
  esac
  try_launch "$work/idle-$p" --timeout 30 --settle 31000 --idle "$idle" -- "${cmd[@]}" &
  idle_pids+=($!)
  background+=($!)
done
for k in "${!idle_pids[@]}"; do
  if ! wait "${idle_pids[$k]}"; then
    echo "measure.sh: the idle measurement of ${idle_runs[$k]} failed:" >&2
    cat "$work/idle-${idle_runs[$k]}.err" >&2
    exit 1
  fi
done
background=()

# --- The table --------------------------------------------------------------------
med() { median ${1:-}; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.3f", a / b}'; }
# pair_ratio "A..." "B...": the median of A_i / B_i. Each start-up round runs
# both programs, one after the other, so a round's ratio is not moved by the
# machine's speed drifting over the whole run, as a ratio of two medians is.
pair_ratio() {
  local ratios
  ratios=$(awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); m = split(b, y, " ")
    if (n == m) for (i = 1; i <= n; i++) if (y[i] + 0 != 0) print x[i] / y[i]
  }')
  [ -n "$ratios" ] && printf '%.3f' "$(median $ratios)" || echo "-"
}
# verdict RATIO LIMIT: met when RATIO <= LIMIT.
verdict() { awk -v r="$1" -v l="$2" 'BEGIN {if (r == "-" || r == "") print "n/a"; else if (r + 0 <= l + 0) print "met"; else print "missed"}'; }
row() { printf '%-44s %12s %12s %8s %-18s %s\n' "$@"; }
num() { [ -n "$1" ] && printf "$2" "$1" || echo "n/a"; }

d_shown=$(med "${shown[dremo]:-}"); f_shown=$(med "${shown[floor]}")
d_paint=$(med "${paint[dremo]:-}"); f_paint=$(med "${paint[floor]}")
d_hwm=$(med "${hwm[dremo]:-}"); f_hwm=$(med "${hwm[floor]}")
# idle KEY PROGRAM: a figure of the idle run, empty when there was none.
idle_value() { [ -f "$work/idle-$2" ] && value "$1" "$work/idle-$2" || true; }
idle_ms() { [ -f "$work/idle-$1" ] && echo "$(idle_value idle_cpu_ms "$1")/$(idle_value idle_sched_ms "$1")" || echo n/a; }
d_idle=$(idle_value idle_percent dremo)
h_idle=$(idle_value idle_percent dremo100k)
f_idle=$(idle_value idle_percent floor)
# below VALUE LIMIT: met when VALUE < LIMIT.
below() { awk -v v="$1" -v l="$2" 'BEGIN {if (v == "") print "n/a"; else if (v + 0 < l + 0) print "met"; else print "missed"}'; }

echo
echo "dremo against the floor: $runs start-up rounds of both (medians; start-up ratios: the median of the rounds' ratios), display $display, windows dremo ${size[dremo]:-n/a}, floor ${size[floor]}"
echo "load average: $load_start at the start-up runs, $load_idle at the idle runs, $(cut -d' ' -f1-3 /proc/loadavg) now"
row "measure" "dremo" "floor" "ratio" "goal" "result"
row "--------------------------------------------" "------------" "------------" "--------" "------------------" "------"
# The start-up ratios are the rounds' own (pair_ratio); the ratio of the two
# medians is shown beside them.
r_shown=$(pair_ratio "${shown[dremo]:-}" "${shown[floor]}")
r=$r_shown
row "start-up to window shown (ms)" "$(num "$d_shown" %.1f)" "$(num "$f_shown" %.1f)" "$r" "<= 1.15 x floor" "$(verdict "$r" 1.15)"
r_paint=$(pair_ratio "${paint[dremo]:-}" "${paint[floor]}")
row "start-up to first paint (ms)" "$(num "$d_paint" %.1f)" "$(num "$f_paint" %.1f)" "$r_paint" "<= 1.02 x floor" "$(verdict "$r_paint" 1.02)"
row "  the ratios of the medians, shown / paint" "-" "-" "$(ratio "$d_shown" "$f_shown")/$(ratio "$d_paint" "$f_paint")" "-" "info"
r_hwm=$(ratio "$d_hwm" "$f_hwm")
row "peak resident size, empty (VmHWM, KiB)" "$(num "$d_hwm" %.0f)" "$(num "$f_hwm" %.0f)" "$r_hwm" "<= 1.03 x floor" "$(verdict "$r_hwm" 1.03)"
if [ "$have_dremo" -eq 1 ]; then
  full=$(value full_vmhwm_kb "$work/entries")
  row "peak resident size, $entries entries (KiB)" "$full" "$(num "$f_hwm" %.0f)" "$(ratio "$full" "$f_hwm")" "(floor empty)" "info"
  row "growth per entry: heap / RSS (bytes)" "$(value heap_per_entry_b "$work/entries")/$(value rss_per_entry_b "$work/entries")" "-" "-" "-" "info"
  row "adding $entries entries / repaint (ms)" "$(printf '%.0f/%.0f' "$(value add_ms "$work/entries")" "$(value paint_ms "$work/entries")")" "-" "-" "-" "info"
fi
row "idle CPU over ${idle} s, 1000 entries (%)" "$(num "$d_idle" %.4f)" "$(num "$f_idle" %.4f)" "-" "< 0.01 % of a core" "$(below "$d_idle" 0.01)"
row "idle CPU over ${idle} s, 100000 entries (%)" "$(num "$h_idle" %.4f)" "$(num "$f_idle" %.4f)" "-" "< 0.01 % of a core" "$(below "$h_idle" 0.01)"
# A ratio to next to nothing says little; the goal holds it to 1.5 all the same.
r_idle=$(ratio "$h_idle" "$d_idle")
row "  100000 entries against 1000" "-" "-" "$r_idle" "<= 1.5 x" "$(verdict "$r_idle" 1.5)"
row "  idle CPU time: stat / threads (ms)" "$(idle_ms dremo) $(idle_ms dremo100k)" "$(idle_ms floor)" "-" "-" "info"
row "  repaints of the window while idle" "$(num "$(idle_value idle_repaints dremo)" %s)/$(num "$(idle_value idle_repaints dremo100k)" %s)" \
  "$(num "$(idle_value idle_repaints floor)" %s)" "-" "-" "info"
if [ -n "$figures" ]; then
  {
    echo "shown_ms=$d_shown"; echo "floor_shown_ms=$f_shown"; echo "shown_ratio=$r_shown"
    echo "first_paint_ms=$d_paint"; echo "floor_first_paint_ms=$f_paint"; echo "first_paint_ratio=$r_paint"
    echo "peak_rss_kib=$d_hwm"; echo "floor_peak_rss_kib=$f_hwm"; echo "peak_rss_ratio=$r_hwm"
    echo "idle_1k_percent=$d_idle"; echo "idle_100k_percent=$h_idle"; echo "idle_ratio=$r_idle"
    echo "runs=$runs"; echo "idle_s=$idle"; echo "load_start=$load_start"; echo "load_idle=$load_idle"
  } >"$figures"
fi
echo
echo "start-up runs (ms, shown/paint):"
for p in "${programs[@]}"; do
  printf '  %-6s shown%s\n         paint%s\n' "$p" "${shown[$p]}" "${paint[$p]}"
done

if [ "$have_dremo" -ne 1 ]; then
  echo "measure.sh: dremo is not built: only the floor was measured" >&2
  exit 1
fi
