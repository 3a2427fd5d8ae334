# The X11 side of the end-to-end helpers: a private Xvfb with openbox, windows
# found with xdotool and xwininfo, input through XTEST, grabs with import.
# Sourced by lib.sh when E2E_PLATFORM is x11.

E2E_PLATFORM_TOOLS="Xvfb xdpyinfo xwininfo xdotool xprop import"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/test_displays.sh"

# Starts Xvfb and a window manager on it, on a number of DREMO_TEST_DISPLAYS
# when that is set. Else Xvfb -displayfd takes the first free display number
# itself and tells which; either way scripts that start at once never share
# a server.
start_display() {
  local args=(-screen 0 1280x1024x24 -nolisten tcp)
  if [ -n "${DREMO_TEST_DISPLAYS:-}" ]; then
    start_test_xvfb "$E2E_TMP/xvfb.log" "${args[@]}" || fail "Xvfb did not start"
    track "$TEST_XVFB_PID"
    export DISPLAY=$TEST_XVFB_DISPLAY
  else
    start_free_xvfb "${args[@]}"
  fi
  xdpyinfo >/dev/null 2>&1 || fail "cannot reach the X display $DISPLAY"
  if command -v openbox >/dev/null; then
    start_openbox openbox
  fi
}

# Starts Xvfb ARG... on the first free display number and exports DISPLAY.
start_free_xvfb() {
  local numfile="$E2E_TMP/display-number"
  : >"$numfile"
  Xvfb -displayfd 3 "$@" 3>"$numfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  local xpid=$!
  track "$xpid"
  for _ in $(seq 1 100); do
    [ -s "$numfile" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$numfile" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$numfile")"
}

# Starts openbox with the options given after a name for its log and waits
# until it has started: it runs its --startup command last. A window mapped
# while it still starts (it may take seconds, rebuilding font caches) can
# stay unmanaged and is never shown. start_openbox NAME [OPTION...]
start_openbox() {
  local name=$1 ready="$E2E_TMP/$1.ready" log="$E2E_TMP/$1.log"
  shift
  openbox --sm-disable --startup "touch '$ready'" "$@" >"$log" 2>&1 &
  local pid=$!
  track "$pid"
  for _ in $(seq 1 300); do
    [ -e "$ready" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "openbox ended while starting: $(tail -n 5 "$log")"
    sleep 0.1
  done
  fail "openbox did not finish starting within 30 s: $(tail -n 5 "$log")"
}

platform_app_env() {
  export QT_QPA_PLATFORM=xcb
}

# Runs the program (or faketime with it) in place of the calling subshell:
# app_exec CMD ... &   gives the process's own id in $!.
app_exec() { exec "$@"; }

# Succeeds when a visible window's title matches the regular expression.
window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Succeeds when any window, mapped or not, has a matching title.
window_exists() { xdotool search --name "$1" >/dev/null 2>&1; }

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
    window_shown "$pattern" || return 0
    sleep 0.1
  done
  return 1
}

focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.2
}

# The client area of window $1 on the screen: X, Y, WIDTH and HEIGHT.
# (Under a window manager that frames the window, xdotool's getwindowgeometry
# adds the frame's offset a second time; xwininfo gives the true corner.)
client_origin() {
  local info
  info=$(xwininfo -id "$1") || fail "no window $1"
  X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# Keys to the focused window, in xdotool's names: key ctrl+n Return ...
key() { xdotool key --clearmodifiers "$@"; }

type_text() { xdotool type --delay 20 "$1"; }

# A left click at the screen position $1, $2.
click() { xdotool mousemove --sync "$1" "$2" click 1; }

# Grabs the client area of window $1 as a binary PPM into $2.
grab_window() { import -window "$1" -depth 8 "$2"; }

# The whole screen as a PNG into $1.
grab_screen() { import -window root "$1"; }

# The screen's area X Y WIDTH HEIGHT as a binary PPM into $5.
grab_area() { import -window root -crop "$3x$4+$1+$2" -depth 8 "$5"; }

# What an X11 desktop matches window $1 to its desktop entry by: the class
# of its WM_CLASS, and the entry's StartupWMClass (desktop_entry_key FILE).
window_app_id() {
  xprop -id "$1" WM_CLASS | sed -n 's/^WM_CLASS([A-Z_]*) = "[^"]*", "\(.*\)"$/\1/p'
}
desktop_entry_key() { sed -n 's/^StartupWMClass=//p' "$1"; }
