# A private session bus and accessibility bus, as a desktop session has them,
# for programs whose accessibility bridge a test needs switched on: Qt's
# bridge turns on once it finds the accessibility bus (and stays on with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON, which start_atspi_bus exports).
# Sourced after lib.sh, whose E2E_TMP, track, fail and app_exec it uses. The
# buses run as the user the program runs as (the test user under Wayland):
# a session bus takes only its own user's connections.

# Runs a command as the program's user, on its buses: atspi_run CMD ...
atspi_run() {
  if declare -F user_cmd >/dev/null; then user_cmd "$@"; else "$@"; fi
}

# Starts both buses and exports DBUS_SESSION_BUS_ADDRESS; exits with status
# 77 (skipped) when their programs are not installed.
start_atspi_bus() {
  local tool
  for tool in dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed" >&2
      exit 77
    fi
  done
  local addrfile="$E2E_TMP/session-bus"
  : >"$addrfile"
  app_exec dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$addrfile" >"$E2E_TMP/dbus.log" 2>&1 &
  track $!
  for _ in $(seq 1 100); do
    [ -s "$addrfile" ] && break
    sleep 0.05
  done
  [ -s "$addrfile" ] || fail "the session bus did not start: $(cat "$E2E_TMP/dbus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$addrfile")
  export DBUS_SESSION_BUS_ADDRESS
  app_exec /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
  track $!
  local ready=""
  for _ in $(seq 1 100); do
    if atspi_run dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.05
  done
  [ -n "$ready" ] || fail "the accessibility bus did not start: $(cat "$E2E_TMP/atspi.log")"
  app_exec /usr/libexec/at-spi2-registryd >>"$E2E_TMP/atspi.log" 2>&1 &
  track $!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # GTK and GLib programs (Orca) keep their settings in memory, not in the home.
  export GSETTINGS_BACKEND=memory
}
