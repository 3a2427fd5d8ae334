#!/bin/bash
# The real program started with a file it cannot open (a path that does not
# exist, a folder, a FIFO that nobody writes to): it says so in a message box
# and on standard error, never shows its main window, and ends with a
# non-zero status once the box is dismissed with Enter.
# Usage: unopenable_file.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

mkdir "$E2E_TMP/folder"
mkfifo "$E2E_TMP/fifo"

check_refused() {
  local path=$1 reason=$2
  app_exec "$DREMO" "$path" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  local pid=$!
  track "$pid"

  local box
  box=$(wait_window '^dremo$' 15) || fail "$path: no message box (stderr: $(cat "$E2E_TMP/err"))"
  if window_shown ' - dremo$'; then
    fail "$path: the main window is shown while the message is up"
  fi
  local line="dremo: Cannot open \"$path\": $reason."
  grep -qxF "$line" "$E2E_TMP/err" || fail "$path: standard error lacks '$line': $(cat "$E2E_TMP/err")"

  focus_window "$box"
  key Return
  wait_exit "$pid" 10 || fail "$path: the program did not end after the message"
  [ "$EXIT_STATUS" -ne 0 ] || fail "$path: exit status 0 after a failed start"
  if window_exists ' - dremo$'; then
    fail "$path: a main window was left behind"
  fi
  echo "$path: refused, status $EXIT_STATUS"
}

check_refused /nonexistent/dir/file "No such file or directory"
check_refused "$E2E_TMP/folder" "it is a folder, not a file"
check_refused "$E2E_TMP/fifo" "it is not a regular file"
echo "PASS"
