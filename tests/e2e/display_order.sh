#!/bin/bash
# The display the program starts on is the first in the toolkit's order that
# answers: in a Wayland session whose Wayland socket never answers, closes
# each connection, or lies in a runtime folder that others may write to, the
# program goes on with the X display and opens its window there. A platform
# that kept the start waiting or was refused is told in one line on
# standard error; one that simply cannot be reached is passed over in
# silence, as the toolkit passes it over.
# Usage: display_order.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env
unset QT_QPA_PLATFORM WAYLAND_SOCKET

python3 "$(dirname "$0")/display_servers.py" "$XDG_RUNTIME_DIR" >"$E2E_TMP/servers" &
track $!
for _ in $(seq 1 100); do [ -s "$E2E_TMP/servers" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/servers" ] || fail "the display servers do not listen"
mkdir -m 1777 "$E2E_TMP/shared-runtime"
ln -s "$XDG_RUNTIME_DIR/once-0" "$E2E_TMP/shared-runtime/wayland-0"

# starts_on_x CASE EXPECTED-STDERR VAR=value ...: the main window opens on the
# X display, and standard error holds exactly EXPECTED-STDERR besides what Qt
# itself says of the runtime folder ("QStandardPaths: wrong permissions").
starts_on_x() {
  local name=$1 expected=$2
  shift 2
  env XDG_SESSION_TYPE=wayland "$@" "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  local pid=$!
  track "$pid"
  wait_window '^Untitled - dremo$' 30 >/dev/null || fail "$name: no window on the X display: $(cat "$E2E_TMP/err")"
  kill "$pid"
  wait "$pid" 2>/dev/null
  [ "$(grep -v '^QStandardPaths: ' "$E2E_TMP/err")" = "$expected" ] || fail "$name: standard error: $(cat "$E2E_TMP/err")"
  echo "$name: on X${expected:+, told: $expected}"
}

starts_on_x "a Wayland socket that never answers" \
  'dremo: the platform "wayland" is not used: no display answers at "mute-0" (WAYLAND_DISPLAY) within 10 s' \
  WAYLAND_DISPLAY=mute-0
starts_on_x "a Wayland socket that closes at once" "" WAYLAND_DISPLAY=closing-0
starts_on_x "a runtime folder that others may write to" \
  "dremo: the platform \"wayland\" is not used: the runtime folder \"$E2E_TMP/shared-runtime\" (XDG_RUNTIME_DIR) is writable by others" \
  XDG_RUNTIME_DIR="$E2E_TMP/shared-runtime" WAYLAND_DISPLAY=wayland-0
echo "PASS"
