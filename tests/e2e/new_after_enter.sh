#!/bin/bash
# Ctrl+N works the first time after the "BUSINESS" dialog was closed with
# Enter while one of its radio buttons had the focus: the shortcut is live as
# soon as the main window has the focus back. Repeated, since a key lost in
# the hand-over would show only now and then.
# Keys go through XTEST only, as a keyboard's would: keys sent to one window
# (xdotool --window) are faked per event, and a release sent after the dialog
# took the focus never reaches the X server, which then holds the key down and
# swallows its next press.
# Usage: new_after_enter.sh DREMO [ROUNDS]
DREMO=$1
ROUNDS=${2:-30}
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

# The keycodes the X server holds down, to tell a key the program lost from
# one the server never passed on.
keys_held() {
  python3 - <<'EOF'
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = x.XOpenDisplay(None)
keys = (ctypes.c_char * 32)()
x.XQueryKeymap(ctypes.c_void_p(d), keys)
print(" ".join(str(i * 8 + b) for i in range(32) for b in range(8) if keys[i][0] >> b & 1) or "none")
EOF
}

"$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
track "$pid"
main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
focus_window "$main"
xdotool key --clearmodifiers ctrl+n
dlg=$(wait_window '^BUSINESS$' 10) || fail "the first Ctrl+N opened no 'BUSINESS' dialog"

for round in $(seq 1 "$ROUNDS"); do
  focus_window "$dlg"
  # Away first: a synchronous move to where the pointer already is never ends.
  xdotool mousemove 5 5
  click_dialog_item "$dlg" 20 103 51 10   # MESSAGE: the radio button takes the focus
  xdotool key Return
  wait_no_window '^BUSINESS$' 10 || fail "round $round: Enter did not close the 'BUSINESS' dialog"
  # At once, with no help from the test: the window manager gives the focus
  # back to the main window.
  xdotool key --clearmodifiers ctrl+n
  dlg=$(wait_window '^BUSINESS$' 3) ||
    fail "round $round: Ctrl+N after Enter opened nothing (active window $(xdotool getactivewindow 2>/dev/null)," \
      "main window $main, keys held by the X server: $(keys_held))"
done
xdotool key Escape
wait_no_window '^BUSINESS$' 10 || fail "Escape did not close the last 'BUSINESS' dialog"
kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS: $ROUNDS rounds"
