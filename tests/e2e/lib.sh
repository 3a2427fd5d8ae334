# Shared by the end-to-end scripts: a private X display with a window
# manager, the program's environment, and waiting for windows.
# Sourced with: DREMO=<path of the program>.
set -u

# Without the tools the tests cannot run: status 77 marks them skipped.
for tool in Xvfb xdpyinfo xdotool import python3; do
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

# Starts Xvfb on the first free display from :90 and a window manager on it.
start_display() {
  for d in $(seq 90 140); do
    [ -e "/tmp/.X$d-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$d" ] && continue
    Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_TMP/xvfb-$d.log" 2>&1 &
    local xpid=$!
    local up=0
    for _ in $(seq 1 100); do
      kill -0 "$xpid" 2>/dev/null || break
      if xdpyinfo -display ":$d" >/dev/null 2>&1; then up=1; break; fi
      sleep 0.05
    done
    # Another run may have taken the number meanwhile: then ours has died.
    if [ "$up" = 1 ] && kill -0 "$xpid" 2>/dev/null; then
      track "$xpid"
      export DISPLAY=":$d"
      break
    fi
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  done
  [ -n "${DISPLAY:-}" ] || fail "no free X display in :90 to :140"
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

# Clicks the middle of a dialog control given in dialog units (x y cx cy),
# in the dialog window $1, with the dialog base units 7 x 13.
click_dialog_item() {
  local win=$1 x=$2 y=$3 cx=$4 cy=$5
  window_geometry "$win"
  local px=$((X + (2 * x + cx) * 7 / 8))
  local py=$((Y + (2 * y + cy) * 13 / 16))
  xdotool mousemove --sync "$px" "$py" click 1
  sleep 0.1
}
