# Shared by the end-to-end scripts: a private X display with a window
# manager, the program's environment, and waiting for windows.
# Sourced with: DREMO=<path of the program>.
set -u

# Without the tools the tests cannot run: status 77 marks them skipped.
for tool in Xvfb xdpyinfo xwininfo xdotool import python3 awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/dremo-e2e.XXXXXX")
E2E_PIDS=""

e2e_cleanup() {
  for pid in $E2E_PIDS; do
    kill "$pid" 2>/dev/null
  done
  for pid in $E2E_PIDS; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Remembers a process to end on exit.
track() { E2E_PIDS="$E2E_PIDS $1"; }

# Starts Xvfb and a window manager on it. Xvfb -displayfd takes the first
# free display number itself and tells which, so scripts that start at once
# never share a server.
start_display() {
  local numfile="$E2E_TMP/display-number"
  : >"$numfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  local xpid=$!
  track "$xpid"
  for _ in $(seq 1 100); do
    [ -s "$numfile" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$numfile" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$numfile")"
  xdpyinfo >/dev/null 2>&1 || fail "cannot reach the X display $DISPLAY"
  if command -v openbox >/dev/null; then
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    track $!
    sleep 0.5
  fi
}

# The program's environment: the real X platform, and a profile and home of
# the test's own.
setup_app_env() {
  export QT_QPA_PLATFORM=xcb
  export HOME="$E2E_TMP/home"
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# Prints the id of a visible window whose title matches the regular
# expression, waiting up to $2 seconds; returns 1 when none came.
wait_window() {
  local pattern=$1 seconds=${2:-10} id
  for _ in $(seq 1 $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds until no visible window matches; 1 when one stays.
wait_no_window() {
  local pattern=$1 seconds=${2:-10}
  for _ in $(seq 1 $((seconds * 10))); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and
# sets EXIT_STATUS to its exit status; returns 1 when it is still running.
# Call it directly, not in $(...): only this shell can collect its children.
wait_exit() {
  local pid=$1 seconds=${2:-10}
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Sets the shell variables X, Y, WIDTH and HEIGHT of window $1.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.2
}

# The client area's top-left corner of window $1 on the screen, as X and Y.
# (Under a window manager that frames the window, xdotool's getwindowgeometry
# adds the frame's offset a second time; xwininfo gives the true corner.)
client_origin() {
  local info
  info=$(xwininfo -id "$1") || fail "no window $1"
  X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
}

# Clicks the middle of a dialog control given in dialog units (x y cx cy),
# in the dialog window $1, with the dialog base units 7 x 13.
click_dialog_item() {
  local win=$1 x=$2 y=$3 cx=$4 cy=$5
  client_origin "$win"
  xdotool mousemove --sync $((X + (2 * x + cx) * 7 / 8)) $((Y + (2 * y + cy) * 13 / 16)) click 1
  sleep 0.1
}

# Adds an entry through the "BUSINESS" dialog as a user does: Ctrl+N, a click
# into each box and typing, a click on the way's radio button, Enter.
# add_entry MAIN TEXT HOUR MINUTE WAY [COMMAND-LINE]; WAY is message, sound
# or application.
add_entry() {
  local main=$1 text=$2 hour=$3 minute=$4 way=$5 app=${6:-}
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+n
  local dlg
  dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
  focus_window "$dlg"
  click_dialog_item "$dlg" 65 12 159 28      # business text
  xdotool type --delay 20 "$text"
  click_dialog_item "$dlg" 64 59 35 16       # hour
  xdotool type --delay 20 "$hour"
  click_dialog_item "$dlg" 121 60 38 14      # minute
  xdotool type --delay 20 "$minute"
  case $way in
    message) click_dialog_item "$dlg" 20 103 51 10 ;;
    sound) click_dialog_item "$dlg" 21 118 42 10 ;;
    application) click_dialog_item "$dlg" 19 133 63 10 ;;
  esac
  if [ -n "$app" ]; then
    click_dialog_item "$dlg" 113 156 155 14  # the command line
    xdotool type --delay 20 "$app"
  fi
  xdotool key Return
  wait_no_window '^BUSINESS$' 10 || fail "Enter did not close the 'BUSINESS' dialog"
}

# File > Start from the keyboard, through the menu: Alt+F opens File with
# New highlighted, Down moves to Start, Enter chooses it.
menu_start() {
  local main=$1
  focus_window "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.4
  xdotool key Down
  sleep 0.2
  xdotool key Return
  sleep 0.3
}
