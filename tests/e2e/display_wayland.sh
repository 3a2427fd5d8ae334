# The Wayland side of the end-to-end helpers: a private headless sway, windows
# found in its tree (sway_tree.py), input through wayvnc's virtual keyboard and
# pointer (vnc_input.py), grabs with grim.
# Sway refuses to run as root. When the tests run as root (as CI does), the
# compositor, the program and the input client run as an unprivileged user
# (test_user.sh: E2E_TEST_USER, dremo-test when not set), made when there is
# none. Sourced by lib.sh when E2E_PLATFORM is wayland.

E2E_PLATFORM_TOOLS="sway swaymsg grim wayvnc setpriv flock"
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$E2E_LIB_DIR/test_user.sh"
E2E_AS_USER=()
SWAY_TREE="$E2E_LIB_DIR/sway_tree.py"
VNC_INPUT="$E2E_LIB_DIR/vnc_input.py"

# Runs a command as the test user (as this user when not root).
user_cmd() { "${E2E_AS_USER[@]}" "$@"; }

# Runs the program (or faketime with it) as the test user in place of the
# calling subshell: app_exec CMD ... &   gives the process's own id in $!.
app_exec() { exec "${E2E_AS_USER[@]}" "$@"; }

# A copy in the test's folder of a file the test user cannot read where it is
# (a build under root's home); prints the path to use.
reachable() {
  if user_cmd test -r "$1"; then
    echo "$1"
  else
    mkdir -p "$E2E_TMP/bin" && cp -p "$1" "$E2E_TMP/bin/" && echo "$E2E_TMP/bin/$(basename "$1")"
  fi
}

# Hands the test's folder to the test user, with what has been made in it.
give_to_user() {
  if [ "$(id -u)" -eq 0 ]; then
    chown -R "$E2E_USER:" "$E2E_TMP" 2>"$E2E_TMP/chown.log" ||
      fail "cannot hand the test's folder to $E2E_USER: $(cat "$E2E_TMP/chown.log")"
  fi
}

wait_for_file() {  # path pattern, seconds, pid that must stay alive
  local pattern=$1 seconds=$2 pid=$3 f
  for _ in $(seq 1 $((seconds * 20))); do
    for f in $pattern; do
      [ -e "$f" ] && { echo "$f"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

start_display() {
  if [ "$(id -u)" -eq 0 ]; then
    local why
    why=$(ensure_test_user) || fail "$why"
    E2E_AS_USER=(setpriv --reuid="$E2E_USER" --regid="$E2E_USER" --clear-groups --
      env PATH=/usr/local/bin:/usr/bin:/bin)
  fi
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$E2E_TMP/sway-home"
  cat >"$E2E_TMP/sway.config" <<'EOF'
output HEADLESS-1 resolution 1280x1024
xwayland disable
focus_follows_mouse no
for_window [app_id=".*"] floating enable
EOF
  : >"$E2E_TMP/wayvnc.config"
  give_to_user
  SWAY_TREE=$(reachable "$SWAY_TREE") && VNC_INPUT=$(reachable "$VNC_INPUT") ||
    fail "cannot copy the input helpers for $E2E_USER"
  if [ -n "${DREMO:-}" ]; then
    DREMO=$(reachable "$DREMO") || fail "cannot copy the program for $E2E_USER"
  fi

  unset DISPLAY WAYLAND_DISPLAY
  HOME="$E2E_TMP/sway-home" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    app_exec sway -c "$E2E_TMP/sway.config" >"$E2E_TMP/sway.log" 2>&1 &
  local spid=$!
  track "$spid"
  local display ipc
  display=$(wait_for_file "$XDG_RUNTIME_DIR/wayland-[0-9]" 10 "$spid") &&
    ipc=$(wait_for_file "$XDG_RUNTIME_DIR/sway-ipc.*.sock" 10 "$spid") ||
    fail "sway did not start: $(tail -n 5 "$E2E_TMP/sway.log")"
  export WAYLAND_DISPLAY=${display##*/} SWAYSOCK=$ipc
  swaymsg -t get_version >/dev/null || fail "cannot reach sway at $SWAYSOCK"

  VNC_SOCKET="$XDG_RUNTIME_DIR/vnc.sock"
  app_exec wayvnc -C "$E2E_TMP/wayvnc.config" -u "$VNC_SOCKET" >"$E2E_TMP/wayvnc.log" 2>&1 &
  local vpid=$!
  track "$vpid"
  wait_for_file "$VNC_SOCKET" 10 "$vpid" >/dev/null || fail "wayvnc did not start: $(cat "$E2E_TMP/wayvnc.log")"
}

platform_app_env() {
  export QT_QPA_PLATFORM=wayland
  give_to_user
}

window_shown() { python3 "$SWAY_TREE" find "$1" >/dev/null; }

# A window that is not shown has no place in sway's tree.
window_exists() { window_shown "$1"; }

# Prints the id of a visible window whose title matches the regular
# expression, waiting up to $2 seconds; returns 1 when none came.
wait_window() { python3 "$SWAY_TREE" find "$1" "${2:-10}"; }

# Waits up to $2 seconds until no visible window matches; 1 when one stays.
wait_no_window() { python3 "$SWAY_TREE" gone "$1" "${2:-10}"; }

focus_window() {
  swaymsg "[con_id=$1] focus" >/dev/null || fail "cannot focus window $1"
  python3 "$SWAY_TREE" focused "$1" 5 || fail "window $1 does not take the focus"
  sleep 0.2
}

# The client area of window $1 on the screen: X, Y, WIDTH and HEIGHT.
client_origin() {
  read -r X Y WIDTH HEIGHT < <(python3 "$SWAY_TREE" geometry "$1") && [ -n "${HEIGHT:-}" ] ||
    fail "no window $1"
}

# Keys to the focused window, in xdotool's names: key ctrl+n Return ...
key() { user_cmd python3 "$VNC_INPUT" "$VNC_SOCKET" key "$@" || fail "cannot send the keys $*"; }

type_text() { user_cmd python3 "$VNC_INPUT" "$VNC_SOCKET" type "$1" 20 || fail "cannot type '$1'"; }

# A left click at the screen position $1, $2.
click() { user_cmd python3 "$VNC_INPUT" "$VNC_SOCKET" click "$1" "$2" || fail "cannot click at $1,$2"; }

# Grabs the client area of window $1 as a binary PPM into $2.
grab_window() {
  client_origin "$1"
  grim -t ppm -g "$X,$Y ${WIDTH}x$HEIGHT" "$2"
}

# The whole screen as a PNG into $1.
grab_screen() { grim -t png "$1"; }

# The screen's area X Y WIDTH HEIGHT as a binary PPM into $5.
grab_area() { grim -t ppm -g "$1,$2 $3x$4" "$5"; }

# What a Wayland desktop matches window $1 to its desktop entry by: its app
# id, and the entry's file name without .desktop (desktop_entry_key FILE).
window_app_id() { python3 "$SWAY_TREE" app-id "$1"; }
desktop_entry_key() { basename "$1" .desktop; }
