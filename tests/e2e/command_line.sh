#!/bin/bash
# The command line the Linux way, with no display at all: --help and
# --version answer on standard output with status 0; an unknown option or a
# second file gives a usage on standard error and status 2. Then, on an Xvfb
# of its own (when Xvfb, xdotool and import are there): "--" ends Qt's
# options too, so that "dremo -- -reverse" opens the file "-reverse" with the
# window laid out left to right.
# Usage: command_line.sh DREMO
DREMO=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
set -u
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

run() {  # run ARGS...: sets status, out, err
  "$DREMO" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}

for opt in --help -h; do
  run "$opt"
  [ "$status" -eq 0 ] || fail "$opt: status $status ($err)"
  [ "$(head -n 1 "$tmp/out")" = 'Usage: dremo [options] [FILE]' ] || fail "$opt: the first line is not the usage: $out"
  grep -q -- '--version' "$tmp/out" || fail "$opt: --version is not listed"
  grep -q -- '^  -- ' "$tmp/out" || fail "$opt: \"--\" is not listed"
  grep -q -- '^  -platform NAME ' "$tmp/out" || fail "$opt: Qt's own options are not listed"
  head -n 5 "$tmp/out" | grep -q "^The list lives only while dremo runs: quitting, or midnight, discards it;$" ||
    fail "$opt: the first lines do not say how long the list lives: $out"
done
# Started by a path, the usage still names the program.
"$(dirname "$DREMO")/./$(basename "$DREMO")" --help >"$tmp/out" 2>"$tmp/err"
[ "$(head -n 1 "$tmp/out")" = 'Usage: dremo [options] [FILE]' ] || fail "started by a path: $(head -n 1 "$tmp/out")"

for opt in --version -v; do
  run "$opt"
  [ "$status" -eq 0 ] || fail "$opt: status $status ($err)"
  [ "$out" = 'dremo 1.0.0.1' ] || fail "$opt: printed '$out'"
done

for args in "--bogus" "-x" "--help=yes" "one two"; do
  # shellcheck disable=SC2086  # the cases are word lists
  run $args
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ -z "$out" ] || fail "'$args': wrote to standard output: $out"
  grep -q "^Usage: dremo \[options\] \[FILE\]$" "$tmp/err" || fail "'$args': no usage on standard error: $err"
  [ "$(head -n 1 "$tmp/err" | cut -c1-7)" = "dremo: " ] || fail "'$args': the error does not begin with 'dremo: ': $err"
done
run ""
[ "$status" -eq 2 ] || fail "an empty file name: status $status, not 2"
grep -q "^dremo: the file name is empty$" "$tmp/err" || fail "an empty file name: $err"

# Which side the menu bar's texts are on in a grab of the main window:
# "left" or "right".
menu_side() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(maxsplit=4)
width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
left = right = 0
for y in range(2, 18):
    for x in range(width):
        i = 3 * (y * width + x)
        if sum(pixels[i:i + 3]) < 200:
            if x < width // 2:
                left += 1
            else:
                right += 1
print("left" if left > right else "right")
PY
}

# The main window of "dremo ARGS..." started in $tmp/files: the side its
# menu bar is on.
layout_of() {
  (cd "$tmp/files" && exec "$DREMO" "$@") 2>"$tmp/err" &
  local pid=$! id=""
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name '^-reverse - dremo$' 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$id" ] || fail "'$*': no window titled '-reverse - dremo' ($(cat "$tmp/err"))"
  sleep 0.5
  import -window "$id" "$tmp/grab.ppm" || fail "'$*': no grab of the window"
  kill "$pid"
  wait "$pid" 2>/dev/null
  menu_side "$tmp/grab.ppm"
}

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
  . "$(dirname "$0")/../../scripts/test_displays.sh"
  start_test_xvfb "$tmp/xvfb.log" -nolisten tcp -screen 0 1024x768x24 || fail "Xvfb did not start"
  xvfb=$TEST_XVFB_PID
  export DISPLAY=$TEST_XVFB_DISPLAY HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config"
  mkdir -p "$tmp/files" "$HOME"
  : >"$tmp/files/-reverse"
  # Qt's -reverse before "--" is Qt's: the control that the grab shows it.
  [ "$(layout_of -reverse -- -reverse)" = right ] || fail "-reverse before '--' did not lay the window out right to left"
  [ "$(layout_of -- -reverse)" = left ] || fail "'-- -reverse' laid the window out right to left"
  grep -q -- '-reverse' "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/dremo.conf" ||
    fail "'-- -reverse' did not open the file -reverse"
else
  echo "SKIP the '--' case on a display: Xvfb, xdotool or import is missing"
fi
echo "PASS"
