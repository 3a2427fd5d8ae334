#!/bin/bash
# The status bar's CAP and NUM panes follow the lock keys as the display
# keeps them (the X server's keyboard, the Wayland compositor's modifiers):
# the text for a lock that was on before the program started, blank when it
# goes off, the text again for a lock that went on while another of the
# program's windows had the focus.
# Usage: lock_indicators.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

# Keys while a lock may be on. Under X11 without --clearmodifiers: xdotool
# would take the locks off for the key and not always put them back.
press() {
  if [ "$E2E_PLATFORM" = x11 ]; then xdotool key "$@"; else key "$@"; fi
}

# The dark pixels of two panes at the status bar's right end, as "CAP NUM":
# in the last 22 rows of the client area, from 160 to 110 pixels left of its
# right edge for CAP and from 110 to 66 for NUM (SCRL and the grip lie right
# of them).
pane_ink() {
  grab_window "$main" "$E2E_TMP/grab.ppm" || fail "cannot grab the main window"
  python3 - "$E2E_TMP/grab.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, w, h, maxval, pix = data.split(maxsplit=4)
w, h = int(w), int(h)
def ink(left, right):
    n = 0
    for y in range(h - 22, h):
        for x in range(w - left, w - right):
            r, g, b = pix[(y * w + x) * 3:(y * w + x) * 3 + 3]
            n += r + g + b < 300
    return n
print(ink(160, 110), ink(110, 66))
PY
}

# Whether a pane with $2 dark pixels shows as $1 (on or off).
shows() {
  if [ "$1" = on ]; then [ "$2" -gt 10 ]; else [ "$2" -eq 0 ]; fi
}

# Waits up to 5 seconds until CAP and NUM show ($1, $2: on or off); fails
# with what $3 did and the last counts when they do not.
expect_panes() {
  local want_cap=$1 want_num=$2 cap num
  for _ in $(seq 1 25); do
    read -r cap num < <(pane_ink)
    shows "$want_cap" "$cap" && shows "$want_num" "$num" && return 0
    sleep 0.2
  done
  fail "$3: CAP should be $want_cap, NUM $want_num (dark pixels: CAP $cap, NUM $num)"
}

# Caps Lock goes on before the program is there to see the key.
press Caps_Lock
app_exec "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
track "$pid"
main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
focus_window "$main"
expect_panes on off "at the start with Caps Lock on"
press Caps_Lock
expect_panes off off "after Caps Lock went off"

# Num Lock goes on while the new-entry dialog has the focus.
key ctrl+n
dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
focus_window "$dlg"
press Num_Lock
press Escape
wait_no_window '^BUSINESS$' 10 || fail "Escape did not close the 'BUSINESS' dialog"
focus_window "$main"
expect_panes off on "after Num Lock in the dialog"

press Num_Lock
expect_panes off off "after Num Lock again"
kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS"
