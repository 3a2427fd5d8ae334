# What the GNOME and KDE sides of the end-to-end helpers share: a bus of the
# test's own, the program's desktop entry installed as a user's, and a
# window's frame read from its facts (gnome_shell.py's and kwin.py's JSON).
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
