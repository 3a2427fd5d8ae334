# A private X server for the benchmarks, sourced by the scripts of bench/.
#   start_xvfb WIDTHxHEIGHT LOG   starts Xvfb on the first free display of
#                                 DREMO_TEST_DISPLAYS (FIRST-LAST; from :90 to
#                                 :199 when not set) and sets display and
#                                 xvfb_pid
#   stop_xvfb                     ends it
# Returns 1 (after saying why) when no server could be started.
# shellcheck source=../scripts/test_displays.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/test_displays.sh"
xvfb_pid=
display=

start_xvfb() {
  local size=$1 log=$2
  command -v Xvfb >/dev/null || { echo "$(basename "$0"): Xvfb is not installed (scripts/deps.sh)" >&2; return 1; }
  if ! start_test_xvfb "$log" -screen 0 "${size}x24" -nolisten tcp; then
    echo "$(basename "$0"): could not start Xvfb on a free display" >&2
    return 1
  fi
  xvfb_pid=$TEST_XVFB_PID
  display=$TEST_XVFB_DISPLAY
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
  display=
}
