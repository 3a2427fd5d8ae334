# The X display numbers that the tests and the benchmarks take their private
# servers from, sourced by tests/e2e/display_x11.sh, tests/e2e/command_line.sh,
# tests/e2e/no_display.sh and bench/xvfb.sh.
#
# DREMO_TEST_DISPLAYS pins them: FIRST-LAST (200-249) or one number. Two runs
# on one machine given ranges that do not overlap never meet on a display.
# When it is not set, each caller keeps its own default.
#
#   test_display_numbers FIRST LAST   prints the numbers to try, in order (the
#                                     default range FIRST-LAST unless pinned);
#                                     says why and returns 1 when
#                                     DREMO_TEST_DISPLAYS is malformed
#   test_display_free N               succeeds when nothing holds display N here
#   start_test_xvfb LOG ARG...        starts Xvfb on the first free number with
#                                     ARGs, output to LOG; sets TEST_XVFB_PID and
#                                     TEST_XVFB_DISPLAY (":N"); returns 1 after
#                                     saying why when none could be started

test_display_numbers() {
  local first=$1 last=$2 range=${DREMO_TEST_DISPLAYS:-}
  if [ -n "$range" ]; then
    if [[ $range =~ ^([0-9]{1,5})(-([0-9]{1,5}))?$ ]]; then
      first=$((10#${BASH_REMATCH[1]}))
      last=$((10#${BASH_REMATCH[3]:-${BASH_REMATCH[1]}}))
    else
      first=1 last=0
    fi
    if [ "$first" -gt "$last" ]; then
      echo "DREMO_TEST_DISPLAYS is '$range', not FIRST-LAST or one X display number (such as 200-249)" >&2
      return 1
    fi
  fi
  seq "$first" "$last"
}

test_display_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}

start_test_xvfb() {
  local log=$1 numbers n
  shift
  TEST_XVFB_PID="" TEST_XVFB_DISPLAY=""
  numbers=$(test_display_numbers 90 199) || return 1
  for n in $numbers; do
    test_display_free "$n" || continue
    Xvfb ":$n" "$@" >"$log" 2>&1 &
    TEST_XVFB_PID=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$TEST_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$TEST_XVFB_PID" 2>/dev/null; then
      TEST_XVFB_DISPLAY=:$n
      return 0
    fi
    # Another server took the number meanwhile: try the next one.
    kill "$TEST_XVFB_PID" 2>/dev/null
    wait "$TEST_XVFB_PID" 2>/dev/null
    TEST_XVFB_PID=""
  done
  echo "no X display free to start Xvfb on from :${numbers%%$'\n'*} to :${numbers##*$'\n'} (DREMO_TEST_DISPLAYS pins them): $(tail -n 3 "$log" 2>/dev/null)" >&2
  return 1
}
