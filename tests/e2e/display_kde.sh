# The KDE side of the end-to-end helpers: a private headless KWin on Wayland
# (kwin_wayland --virtual) with Xwayland, its own session bus, runtime folder
# and home with the program's desktop entry. Windows, focus and screenshots
# go through KWin's D-Bus scripting and ScreenShot2, keys and clicks through
# its fake-input protocol (kwin.py, with the client KWIN_FAKE_INPUT names;
# KWin started with its permission checks off offers both to the test). The
# program runs as a Wayland client, as Qt programs do under Plasma;
# E2E_KDE_QT_PLATFORM=xcb runs it on KWin's Xwayland instead.
# /usr/bin/kwin_wayland carries a file capability (cap_sys_resource) that a
# container refuses to exec: the test runs a plain copy of it.
# Sourced by lib.sh when E2E_PLATFORM is kde.

E2E_PLATFORM_TOOLS="kwin_wayland Xwayland dbus-daemon xwininfo convert"
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KWIN_PY="$E2E_LIB_DIR/kwin.py"
if ! /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  echo "SKIP: python3-gi is not installed" >&2
  exit 77
fi
if [ ! -x "${KWIN_FAKE_INPUT:-}" ]; then
  echo "SKIP: no input client for KWin (KWIN_FAKE_INPUT; built where plasma-wayland-protocols is installed)" >&2
  exit 77
fi
. "$E2E_LIB_DIR/desktop_session.sh"

app_exec() { exec "$@"; }

kwin() { /usr/bin/python3 "$KWIN_PY" "$@"; }
desktop_driver() { kwin "$@"; }

start_display() {
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$E2E_TMP/kwin"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  install_desktop_entry "$HOME/.local/share"
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
  DBUS_SESSION_BUS_ADDRESS=$(start_bus session) || exit 1
  export DBUS_SESSION_BUS_ADDRESS
  cp /usr/bin/kwin_wayland "$E2E_TMP/kwin/kwin_wayland" || fail "cannot copy kwin_wayland"
  # KWin runs this once it is up, with the displays in its environment.
  local envfile="$E2E_TMP/kwin/session.env"
  printf '#!/bin/sh\nenv | grep -E "^(DISPLAY|XAUTHORITY|WAYLAND_DISPLAY)=" >"%s.part" && mv "%s.part" "%s"\nexec sleep 100000\n' \
    "$envfile" "$envfile" "$envfile" >"$E2E_TMP/kwin/session.sh"
  chmod +x "$E2E_TMP/kwin/session.sh"
  export KWIN_LOG="$E2E_TMP/kwin.log"
  DESKTOP_LOG=$KWIN_LOG
  PATH=$DESKTOP_PATH XDG_CURRENT_DESKTOP=KDE \
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    run_compositor "$E2E_TMP/kwin/kwin_wayland" --virtual --width 1280 --height 1024 --socket wayland-e2e --xwayland \
    --no-lockscreen --no-global-shortcuts --no-kactivities \
    --exit-with-session "$E2E_TMP/kwin/session.sh" >"$KWIN_LOG" 2>&1 &
  KWIN_PID=$!
  DESKTOP_PID=$KWIN_PID
  track "$KWIN_PID"
  for _ in $(seq 1 300); do
    [ -s "$envfile" ] && break
    kill -0 "$KWIN_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$envfile" ] || cannot_start "KWin did not start: $(tail -n 5 "$KWIN_LOG")"
  local line
  while read -r line; do
    [ -n "${line#*=}" ] && export "${line?}"
  done <"$envfile"
  [ -n "${DISPLAY:-}" ] || cannot_start "KWin started no Xwayland"
}

platform_app_env() {
  export QT_QPA_PLATFORM=${E2E_KDE_QT_PLATFORM:-wayland}
  export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
}

grab_window() {
  client_origin "$1"
  kwin screenshot "$2.png" && convert "$2.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -depth 8 "ppm:$2"
}

# KWin names the desktop entry it matched a window to (X11: by its class).
window_app_id() { kwin info "$1" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["app_id"])'; }
desktop_entry_key() {
  if [ "${QT_QPA_PLATFORM:-}" = xcb ]; then
    sed -n 's/^StartupWMClass=//p' "$1"
  else
    basename "$1" .desktop
  fi
}
