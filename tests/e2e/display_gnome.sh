# The GNOME side of the end-to-end helpers: a private headless GNOME Shell on
# Wayland, with Xwayland as a user's session has it or, when E2E_GNOME_X11 is
# no, without it. Windows, focus, input and screenshots go through the shell
# itself (gnome_shell.py, the shell started with --unsafe-mode). The shell
# gets its own session bus and system bus (it will not start without a
# system bus), runtime folder and home, with the program's desktop entry and
# icons installed there so that the shell knows the program's windows by it.
# The program is not told a platform: it runs as it would for a GNOME user.
# Sourced by lib.sh when E2E_PLATFORM is gnome.

E2E_PLATFORM_TOOLS="gnome-shell dbus-daemon convert"
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GNOME_SHELL_PY="$E2E_LIB_DIR/gnome_shell.py"
E2E_GNOME_X11=${E2E_GNOME_X11:-yes}
if [ "$E2E_GNOME_X11" = yes ]; then
  E2E_PLATFORM_TOOLS="$E2E_PLATFORM_TOOLS Xwayland"
fi
# The shell's bus and the introspection run on Debian's own Python (python3-gi).
if ! /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  echo "SKIP: python3-gi is not installed" >&2
  exit 77
fi

app_exec() { exec "$@"; }

gshell() { /usr/bin/python3 "$GNOME_SHELL_PY" "$@"; }
desktop_driver() { gshell "$@"; }
. "$E2E_LIB_DIR/desktop_session.sh"

# Starts the shell and waits until it is ready; returns 1 when it ended or
# did not become ready in 30 s. start_gnome_shell [--no-x11]
start_gnome_shell() {
  PATH=$DESKTOP_PATH XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
    run_compositor gnome-shell --headless --wayland "$@" --virtual-monitor 1280x1024 \
    --wayland-display="$WAYLAND_DISPLAY_NAME" --unsafe-mode >>"$E2E_TMP/gnome-shell.log" 2>&1 &
  GNOME_SHELL_PID=$!
  DESKTOP_PID=$GNOME_SHELL_PID DESKTOP_LOG="$E2E_TMP/gnome-shell.log"
  track "$GNOME_SHELL_PID"
  gshell ready 30 "$GNOME_SHELL_PID" 2>"$E2E_TMP/ready.log" && return 0
  kill "$GNOME_SHELL_PID" 2>/dev/null
  wait "$GNOME_SHELL_PID" 2>/dev/null
  return 1
}

start_display() {
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  install_desktop_entry "$HOME/.local/share"
  unset DISPLAY WAYLAND_DISPLAY
  DBUS_SYSTEM_BUS_ADDRESS=$(start_bus system) || exit 1
  DBUS_SESSION_BUS_ADDRESS=$(start_bus session) || exit 1
  export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
  local x11=--no-x11
  [ "$E2E_GNOME_X11" = yes ] && x11=""
  WAYLAND_DISPLAY_NAME=wayland-e2e
  # Now and then (about once in twenty starts on a loaded machine) the shell
  # crashes while it starts: a second try, then the test is skipped.
  start_gnome_shell $x11 || start_gnome_shell $x11 ||
    cannot_start "GNOME Shell did not start: $(cat "$E2E_TMP/ready.log"; tail -n 5 "$E2E_TMP/gnome-shell.log")"
  export WAYLAND_DISPLAY=$WAYLAND_DISPLAY_NAME
  if [ "$E2E_GNOME_X11" = yes ]; then
    DISPLAY=$(gshell eval 'imports.gi.GLib.getenv("DISPLAY")' | tr -d '"')
    XAUTHORITY=$(gshell eval 'imports.gi.GLib.getenv("XAUTHORITY")' | tr -d '"')
    [ -n "$DISPLAY" ] && [ "$DISPLAY" != null ] || fail "GNOME Shell started no Xwayland"
    export DISPLAY
    if [ "$XAUTHORITY" != null ]; then export XAUTHORITY; else unset XAUTHORITY; fi
  fi
}

# As in a GNOME session: the program chooses its platform itself, unless
# E2E_GNOME_QT_PLATFORM names one for it (as a user's QT_QPA_PLATFORM).
platform_app_env() {
  unset QT_QPA_PLATFORM
  if [ -n "${E2E_GNOME_QT_PLATFORM:-}" ]; then export QT_QPA_PLATFORM=$E2E_GNOME_QT_PLATFORM; fi
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
}

# A fact of window $2 as gnome_shell.py gives it ($1: focus, transient_for ...).
window_fact() {
  gshell info "$2" | /usr/bin/python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)[sys.argv[1]]))' "$1"
}

# Grabs the client area of window $1 as a binary PPM into $2.
grab_window() {
  client_origin "$1"
  gshell screenshot "$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT" && convert "$2.png" -depth 8 "ppm:$2"
}

# The desktop entry the shell shows window $1 as (by its Wayland app id or
# its X11 class), named by its file name without .desktop.
window_app_id() { window_fact shell_app "$1" | tr -d '"' | sed 's/\.desktop$//'; }
desktop_entry_key() { basename "$1" .desktop; }
