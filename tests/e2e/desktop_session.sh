# What the GNOME and KDE sides of the end-to-end helpers share: a bus of the
# test's own, the program's desktop entry installed as a user's, a window's
# frame read from its facts (gnome_shell.py's and kwin.py's JSON), and the
# window and input functions, on each desktop's driver.
# Sourced by display_gnome.sh and display_kde.sh.

# A desktop that is installed but cannot start here (no session for it in
# this container, say) skips the test, with the reason: status 77.
cannot_start() {
  echo "SKIP: $*" >&2
  exit 77
}

# Runs a compositor (command and arguments) until it ends or this shell is
# told to end it: then it ends the compositor itself (the compositor ends its
# Xwayland; ended first, the Xwayland takes the compositor down with it, which
# leaves the X lock files and sockets in /tmp), waits for it, and removes
# the lock files and sockets still named for it. Run in the background and
# tracked: run_compositor CMD... &
run_compositor() {
  "$@" &
  local pid=$! lock n
  trap 'kill -TERM "$pid" 2>/dev/null' TERM
  wait "$pid"
  wait "$pid"
  for lock in /tmp/.X*-lock; do
    [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$pid" ] || continue
    n=${lock#/tmp/.X}
    n=${n%-lock}
    rm -f "$lock" "/tmp/.X11-unix/X$n"
  done
}

# After a window did not come: says on standard error when the compositor
# (run_compositor's process $1, its log $2) has ended meanwhile; returns 1.
compositor_ended() {
  kill -0 "$1" 2>/dev/null || echo "the compositor ended: $(tail -n 3 "$2")" >&2
  return 1
}

# A bus of the test's own; prints its address, the daemon tracked.
# start_bus NAME
start_bus() {
  local file="$E2E_TMP/$1-bus.address"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$file" >"$E2E_TMP/$1-bus.log" 2>&1 &
  local pid=$!
  track "$pid"
  for _ in $(seq 1 100); do
    [ -s "$file" ] && { head -n 1 "$file"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the $1 bus did not start: $(cat "$E2E_TMP/$1-bus.log")"
}

# The program's desktop entry and icons where the desktop looks for a user's,
# and the program on the PATH the desktop gets (an entry whose program is not
# found is hidden). install_desktop_entry SHARE-FOLDER
install_desktop_entry() {
  local share=$1 icons
  mkdir -p "$share/applications" "$E2E_TMP/path"
  if [ -n "${E2E_DESKTOP_ENTRY:-}" ] && [ -r "$E2E_DESKTOP_ENTRY" ]; then
    cp "$E2E_DESKTOP_ENTRY" "$share/applications/"
    icons="$(dirname "$E2E_DESKTOP_ENTRY")/icons"
    if [ -d "$icons" ]; then cp -r "$icons" "$share/"; fi
  fi
  if [ -n "${DREMO:-}" ]; then ln -sf "$(readlink -f "$DREMO")" "$E2E_TMP/path/dremo"; fi
  DESKTOP_PATH="$E2E_TMP/path:$PATH"
}

# The frame of the window whose facts come in: X Y WIDTH HEIGHT.
frame_of() {
  /usr/bin/python3 -c 'import json, sys; f = json.load(sys.stdin)["frame"]; print(f["x"], f["y"], f["width"], f["height"])'
}

# The functions lib.sh expects of a display, on the desktop's driver
# (desktop_driver CMD ARGS...: gnome_shell.py or kwin.py) and its compositor
# (DESKTOP_PID, its log DESKTOP_LOG).
window_shown() { desktop_driver find "$1" >/dev/null; }

# A window that is not shown (minimised) is still known to the desktop.
window_exists() {
  desktop_driver list | /usr/bin/python3 -c '
import json, re, sys
sys.exit(0 if any(re.search(sys.argv[1], w["title"] or "") for w in json.load(sys.stdin)) else 1)' "$1"
}

wait_window() { desktop_driver find "$1" "${2:-10}" || compositor_ended "$DESKTOP_PID" "$DESKTOP_LOG"; }

wait_no_window() { desktop_driver gone "$1" "${2:-10}"; }

focus_window() {
  desktop_driver focus "$1" 5 || fail "window $1 does not take the focus"
  sleep 0.2
}

# The client area of window $1 on the screen: X, Y, WIDTH and HEIGHT.
client_origin() {
  read -r X Y WIDTH HEIGHT < <(desktop_driver info "$1" | /usr/bin/python3 -c '
import json, sys
a = json.load(sys.stdin)["client_area"]
print(a["x"], a["y"], a["width"], a["height"])') && [ -n "${HEIGHT:-}" ] || fail "no window $1"
}

key() { desktop_driver key "$@" || fail "cannot send the keys $*"; }

type_text() { desktop_driver type "$1" 20 || fail "cannot type '$1'"; }

click() { desktop_driver click "$1" "$2" || fail "cannot click at $1,$2"; }

grab_screen() { desktop_driver screenshot "$1"; }

# For the desktop tests (tests/e2e_desktops): window $1's facts as JSON.
desktop_window_facts() { desktop_driver info "$1"; }
