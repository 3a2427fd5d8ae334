#!/bin/bash
# Runs the unopenable-file case many times on one display and counts the runs
# in which the program did not end within 10 s of its message box being
# closed with Enter. A check by hand, not a ctest (it takes minutes): the
# process must end every time. (The GNOME and KDE tests run it 20 times.)
# Usage: [E2E_PLATFORM=wayland] exit_repeat.sh DREMO [RUNS]
#   RUNS: E2E_EXIT_RUNS when not given, else 200
DREMO=$1
RUNS=${2:-${E2E_EXIT_RUNS:-200}}
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

pid=""
trap '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null; e2e_cleanup' EXIT

ended=0 hung=0 other=0
for run in $(seq 1 "$RUNS"); do
  app_exec "$DREMO" /nonexistent/file >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  pid=$!
  if ! box=$(wait_window '^dremo$' 15); then
    other=$((other + 1))
    echo "run $run: no message box: $(tail -n 3 "$E2E_TMP/err")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    continue
  fi
  focus_window "$box"
  key Return
  if wait_exit "$pid" 10; then
    if [ "$EXIT_STATUS" -eq 1 ]; then
      ended=$((ended + 1))
    else
      other=$((other + 1))
      echo "run $run: exit status $EXIT_STATUS"
    fi
  else
    hung=$((hung + 1))
    if window_shown '^dremo$'; then
      echo "run $run: the box is still up"
    else
      echo "run $run: the box is gone, the process still runs"
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=""
done
echo "$E2E_PLATFORM: $RUNS runs: $ended ended with status 1, $hung did not end, $other went otherwise"
[ "$hung" -eq 0 ] && [ "$other" -eq 0 ]
