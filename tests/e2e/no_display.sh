#!/bin/bash
# The real program with no display it can open: one line on standard error
# that names the display's variable, status 1, no abort (and so no core
# dump), and nothing written, not even for a file named on the command line.
# A display that takes the connection but never answers (an X display on a
# TCP port, a Wayland socket) is given up after 10 s the same way; one that
# closes it or refuses it at once, and a runtime folder that is not the
# user's alone, at once.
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

# Displays that misbehave (display_servers.py): Wayland sockets in the
# runtime folder and X displays on 127.0.0.1 that never answer, close each
# connection at once, or refuse it; "none" for the X numbers where
# 127.0.0.1 cannot be reached (a build without network may have its loopback
# interface down).
python3 "$(dirname "$0")/display_servers.py" "$XDG_RUNTIME_DIR" >"$tmp/mute" &
mute=$!
for _ in $(seq 1 100); do [ -s "$tmp/mute" ] && break; sleep 0.1; done
read -r mute_x closing_x refusing_x <"$tmp/mute"
[ -n "$refusing_x" ] || fail "the display servers do not listen"

# Runtime folders that are not the user's alone: one that others may write
# to, and one of another user (nobody's, or the root folder's when the tests
# do not run as root).
mkdir -m 1777 "$tmp/shared-runtime"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 700 "$tmp/other-runtime"
  chown 65534:65534 "$tmp/other-runtime"
  other_runtime=$tmp/other-runtime
else
  other_runtime=/
fi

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
if [ "$mute_x" = none ]; then
  echo "an X display that never answers: not checked, 127.0.0.1 cannot be reached (the loopback interface is down)"
else
  check "an X display that never answers" "no display answers at \"127.0.0.1:$mute_x\" \(DISPLAY\) within 10 s" \
    DISPLAY="127.0.0.1:$mute_x" -- "$tmp/notes.txt"
fi
check "a Wayland socket that never answers" 'no display answers at "mute-0" \(WAYLAND_DISPLAY\) within 10 s' \
  WAYLAND_DISPLAY=mute-0 QT_QPA_PLATFORM=wayland
# A display that closes the connection at once gets the line of one that
# does not answer, both when the probe sees it and when Qt's own connection
# is the one closed (Qt ends the process from its Wayland thread then).
check "a Wayland socket that closes at once" 'no display answers at "closing-0" \(WAYLAND_DISPLAY\)' \
  WAYLAND_DISPLAY=closing-0 QT_QPA_PLATFORM=wayland
# A compositor's error message, like an X server's reason below, is told
# escaped in the one line.
check "a Wayland socket that answers with an error" \
  "the display \"erroring-0\" \\(WAYLAND_DISPLAY\\) ends the connection with an error: \"wl_display@1: error 0: \\\\x1b\\]0;owned\\\\x07Authorization required\\\\x1b\\[2J, \\\\x9b31m\"" \
  WAYLAND_DISPLAY=erroring-0 QT_QPA_PLATFORM=wayland
grep -q $'\x1b' "$tmp/err" && fail "the compositor's escape sequences reached standard error"
check "a Wayland socket that answers once, then closes" 'no display answers at "once-0" \(WAYLAND_DISPLAY\)' \
  WAYLAND_DISPLAY=once-0 QT_QPA_PLATFORM=wayland
if [ "$closing_x" = none ]; then
  echo "X displays that close or refuse: not checked, 127.0.0.1 cannot be reached"
else
  check "an X display that closes at once" "no display answers at \"127.0.0.1:$closing_x\" \\(DISPLAY\\)" \
    DISPLAY="127.0.0.1:$closing_x"
  # The reason an X server refuses with reaches the terminal escaped, once.
  check "an X display that refuses" \
    "the display \"127.0.0.1:$refusing_x\" \\(DISPLAY\\) refuses the connection: \"\\\\x1b\\]0;owned\\\\x07Authorization required\\\\x1b\\[2J, \\\\x9b31m\"" \
    DISPLAY="127.0.0.1:$refusing_x"
  grep -q $'\x1b' "$tmp/err" && fail "the server's escape sequences reached standard error"
  check "a Wayland session whose X display does not answer either" \
    "no display answers at \"closing-0\" \\(WAYLAND_DISPLAY\\); no display answers at \"127.0.0.1:$closing_x\" \\(DISPLAY\\)" \
    WAYLAND_DISPLAY=closing-0 XDG_SESSION_TYPE=wayland DISPLAY="127.0.0.1:$closing_x"
fi
# Each platform of the order is asked; the line names each one asked, and
# only those.
check "a Wayland session whose Wayland socket closes, no X display" \
  'no display answers at "closing-0" \(WAYLAND_DISPLAY\); DISPLAY is not set' \
  WAYLAND_DISPLAY=closing-0 XDG_SESSION_TYPE=wayland
# (Qt makes a runtime folder of its own in TMPDIR then: the test's folder.)
check "no runtime folder for the Wayland display named" 'XDG_RUNTIME_DIR is not set; DISPLAY is not set' \
  -u XDG_RUNTIME_DIR TMPDIR="$tmp" WAYLAND_DISPLAY=wayland-5 XDG_SESSION_TYPE=wayland
check "a runtime folder that others may write to" \
  "the runtime folder \"$tmp/shared-runtime\" \\(XDG_RUNTIME_DIR\\) is writable by others" \
  XDG_RUNTIME_DIR="$tmp/shared-runtime" WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
check "a runtime folder of another user" \
  "the runtime folder \"$other_runtime\" \\(XDG_RUNTIME_DIR\\) belongs to another user" \
  XDG_RUNTIME_DIR="$other_runtime" QT_QPA_PLATFORM=wayland
[ "$(cat "$tmp/notes.txt")" = "some notes" ] || fail "the file named was changed"
[ -e "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/dremo.conf" ] && fail "the profile was written"

for opt in --help --version; do
  DISPLAY=":$free" "$DREMO" "$opt" >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$opt with a display that nothing serves: status $status ($(cat "$tmp/err"))"
  [ -s "$tmp/out" ] || fail "$opt printed nothing"
done
echo "PASS"
