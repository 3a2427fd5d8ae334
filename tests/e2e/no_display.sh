#!/bin/bash
# The real program with no display it can open: one line on standard error
# that names the display's variable, status 1, no abort (and so no core
# dump), and nothing written, not even for a file named on the command line.
# A display that takes the connection but never answers (an X display on a
# TCP port, a Wayland socket) is given up after 10 s the same way.
# --help and --version need no display.
# Usage: no_display.sh DREMO
DREMO=$1
set -u
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
mute=""
trap '[ -n "$mute" ] && kill "$mute"; rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE
# A runtime folder of its own: no compositor's socket can be found in it.
export XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"

# An X display number that nothing serves: the last free one, as the servers
# of the other tests start from the first.
. "$(dirname "$0")/../../scripts/test_displays.sh"
numbers=$(test_display_numbers 90 199) || fail "cannot choose a display number"
free=""
for n in $numbers; do test_display_free "$n" && free=$n; done
[ -n "$free" ] || fail "every X display from :${numbers%%$'\n'*} to :${numbers##*$'\n'} is taken"

echo "some notes" >"$tmp/notes.txt"

# Sockets that take connections and never answer: an X display on
# 127.0.0.1 (port 6000 + its number) and a Wayland socket. Prints the
# display's number once both listen.
python3 - "$XDG_RUNTIME_DIR/mute-0" >"$tmp/mute" <<'PY' &
import socket, sys, time
tcp = socket.socket()
for number in range(100, 300):
    try:
        tcp.bind(("127.0.0.1", 6000 + number))
        break
    except OSError:
        pass
tcp.listen(16)
unix = socket.socket(socket.AF_UNIX)
unix.bind(sys.argv[1])
unix.listen(16)
print(number, flush=True)
time.sleep(300)
PY
mute=$!
for _ in $(seq 1 100); do [ -s "$tmp/mute" ] && break; sleep 0.1; done
mute_x=$(cat "$tmp/mute")
[ -n "$mute_x" ] || fail "the silent sockets do not listen"

# check CASE EXPECTED [VAR=value ...] [-- ARGS]: EXPECTED is the line's end,
# an extended regular expression.
check() {
  local name=$1 expected=$2
  shift 2
  local vars=() args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  args=("$@")
  timeout 40 env "${vars[@]}" "$DREMO" "${args[@]}" >"$tmp/out" 2>"$tmp/err"
  local status=$?
  [ "$status" -eq 124 ] && fail "$name: still waiting after 40 s"
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$name: not one line on standard error: $(cat "$tmp/err")"
  grep -qE "^dremo: cannot open the display: $expected\$" "$tmp/err" || fail "$name: $(cat "$tmp/err")"
  [ -s "$tmp/out" ] && fail "$name: wrote to standard output: $(cat "$tmp/out")"
  echo "$name: $(cat "$tmp/err")"
}

check "no display at all" 'DISPLAY is not set'
check "an X display that nothing serves" "no display answers at \":$free\" \\(DISPLAY\\)" DISPLAY=":$free"
check "-display naming one that nothing serves" "no display answers at \":$free\" \\(-display\\)" -- -display ":$free"
check "Wayland without a compositor" 'WAYLAND_DISPLAY is not set' QT_QPA_PLATFORM=wayland
check "a Wayland session with neither" 'WAYLAND_DISPLAY is not set; DISPLAY is not set' XDG_SESSION_TYPE=wayland
check "a file named, no display" 'DISPLAY is not set' -- "$tmp/notes.txt"
check "an X display that never answers" "no display answers at \"127.0.0.1:$mute_x\" \(DISPLAY\) within 10 s" \
  DISPLAY="127.0.0.1:$mute_x" -- "$tmp/notes.txt"
check "a Wayland socket that never answers" 'no display answers at "mute-0" \(WAYLAND_DISPLAY\) within 10 s' \
  WAYLAND_DISPLAY=mute-0 QT_QPA_PLATFORM=wayland
[ "$(cat "$tmp/notes.txt")" = "some notes" ] || fail "the file named was changed"
[ -e "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/dremo.conf" ] && fail "the profile was written"

for opt in --help --version; do
  DISPLAY=":$free" "$DREMO" "$opt" >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$opt with a display that nothing serves: status $status ($(cat "$tmp/err"))"
  [ -s "$tmp/out" ] || fail "$opt printed nothing"
done
echo "PASS"
