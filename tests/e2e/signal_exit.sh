#!/bin/bash
# The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) end it as
# they would any program, with their own status, after one line on standard
# error that counts the entries still in the list, as File > Exit does; an
# empty list ends without it.
# Usage: signal_exit.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

# signal_case SIGNAL ENTRIES: the program with ENTRIES entries (0 or 1) ended
# by SIGNAL.
signal_case() {
  local signal=$1 entries=$2 pid main
  # A shell starts its background jobs with SIGINT ignored; a terminal's
  # program gets it as the terminal sends it.
  app_exec env --default-signal=INT "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  pid=$!
  track "$pid"
  main=$(wait_window '^Untitled - dremo$' 15) || fail "$signal: no window titled 'Untitled - dremo'"
  [ "$entries" -eq 0 ] || add_entry "$main" 'call Anna' 10 30 message
  kill -s "$signal" "$pid"
  wait_exit "$pid" 10 || fail "$signal did not end the program"
  local want=$((128 + $(kill -l "$signal")))
  [ "$EXIT_STATUS" -eq "$want" ] || fail "$signal: exit status $EXIT_STATUS, not $want: $(cat "$E2E_TMP/err")"
  local line="dremo: 1 reminder was not performed: the list lives only while dremo runs"
  if [ "$entries" -eq 0 ]; then
    grep -q "not performed" "$E2E_TMP/err" && fail "$signal: an empty list was said to hold reminders"
  else
    grep -qx "$line" "$E2E_TMP/err" || fail "$signal: the entry left in the list went unsaid: $(cat "$E2E_TMP/err")"
  fi
  echo "$signal with $entries entries: status $EXIT_STATUS"
}

signal_case TERM 1
signal_case INT 1
signal_case HUP 0
echo "PASS"
