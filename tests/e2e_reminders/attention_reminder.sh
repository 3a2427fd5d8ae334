#!/bin/bash
# A reminder gets noticed while the user works in another program. Under a
# window manager that does not focus new windows by itself, with the clock
# set a few seconds before 10:30, three runs of the program:
# - its main window covered by another program's window that has the focus:
#   the "MESSAGE" dialog comes up above that window and is the active window,
#   and the main window carries the urgency hint in WM_HINTS while the dialog
#   is open; once the user comes back to the main window the hint is gone;
# - its main window minimised: the dialog is shown and active all the same,
#   and the minimised window carries the urgency hint;
# - a SOUND reminder with the main window covered: the main window carries the
#   urgency hint after the beep, and without a sound device nothing but one
#   line of the program's own says so on standard error.
# Usage: attention_reminder.sh DREMO
DREMO=$1
# WM_HINTS and the window manager's stacking are X11's.
if [ "${E2E_PLATFORM:-x11}" != x11 ]; then
  echo "SKIP: the urgency hint is X11's" >&2
  exit 77
fi
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/rem_lib.sh"
. "$(dirname "$0")/attention_lib.sh"
for tool in openbox xmessage xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

start_display
setup_app_env
export TZ=UTC

# Openbox as a user has it who turned off "focus new windows": a window that
# is mapped gets the focus only when it asks for it.
cautious_openbox() {
  local rc="$E2E_TMP/rc.xml" old
  sed 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|' /etc/xdg/openbox/rc.xml >"$rc"
  grep -q '<focusNew>no</focusNew>' "$rc" || fail "cannot turn off focusNew in openbox's rc.xml"
  old=$(xprop -root _NET_SUPPORTING_WM_CHECK)
  start_openbox openbox-cautious --replace --config-file "$rc"
  wm_changed "$old" || fail "openbox did not take over with its new settings"
}
wm_changed() { [ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" != "$1" ]; }

urgent() { xprop -id "$1" WM_HINTS | grep -q 'urgency hint bit is set'; }
not_urgent() { ! urgent "$1"; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# Succeeds when window $1 lies above window $2 in the manager's stacking order.
stacked_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | python3 -c '
import sys
ids = [int(w, 16) for w in sys.stdin.read().split("#", 1)[1].replace(",", " ").split()]
above, below = int(sys.argv[1]), int(sys.argv[2])
sys.exit(0 if above in ids and below in ids and ids.index(above) > ids.index(below) else 1)
' "$1" "$2"
}

# Another program's window over the whole screen, with the focus and a click
# of the user's in it: $COVER.
cover_screen() {
  xmessage -geometry 1280x1024+0+0 -title cover 'another program' >"$E2E_TMP/xmessage.log" 2>&1 &
  COVER_PID=$!
  track "$COVER_PID"
  COVER=$(wait_window '^cover$' 10) || fail "no covering window came"
  focus_window "$COVER"
  client_origin "$COVER"
  xdotool mousemove --sync $((X + 400)) $((Y + 300)) click 1
  within 5 is_active "$COVER" || fail "the covering window did not take the focus"
}

# File > Exit, and the program must end.
exit_program() {
  focus_window "$MAIN"
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key x
  wait_exit "$DREMO_PID" 10 || fail "the program did not end after File > Exit"
}

cautious_openbox

echo "- covered main window, MESSAGE"
start_with_entry message
cover_screen
before_faked 10:29:59
not_urgent "$MAIN" || fail "the main window asked for attention before any reminder"
msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
within 5 is_active "$msg" || fail "the 'MESSAGE' dialog is not the active window (active: $(xdotool getactivewindow))"
within 5 stacked_above "$msg" "$COVER" || fail "the 'MESSAGE' dialog lies below the covering window"
within 5 urgent "$MAIN" || fail "the main window has no urgency hint while the dialog is open"
sleep 0.3
screenshot attention_covered.png
xdotool key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
focus_window "$MAIN"
within 5 not_urgent "$MAIN" || fail "the urgency hint stayed after the user came to the main window"
exit_program
kill "$COVER_PID"
wait_no_window '^cover$' 10 || fail "the covering window did not go"

echo "- minimised main window, MESSAGE"
start_with_entry message
xdotool windowminimize --sync "$MAIN" || fail "cannot minimise the main window"
cover_screen
before_faked 10:29:59
msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
within 5 viewable "$msg" || fail "the 'MESSAGE' dialog is not shown while the main window is minimised"
within 5 is_active "$msg" || fail "the 'MESSAGE' dialog is not the active window (active: $(xdotool getactivewindow))"
within 5 stacked_above "$msg" "$COVER" || fail "the 'MESSAGE' dialog lies below the covering window"
within 5 urgent "$MAIN" || fail "the minimised main window has no urgency hint while the dialog is open"
screenshot attention_minimised.png
xdotool key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
exit_program
kill "$COVER_PID"
wait_no_window '^cover$' 10 || fail "the covering window did not go"

echo "- covered main window, SOUND"
start_with_entry sound
cover_screen
before_faked 10:29:59
not_urgent "$MAIN" || fail "the main window asked for attention before any reminder"
wait_faked 10:30:00
within 10 urgent "$MAIN" || fail "the main window has no urgency hint after the beep"
is_active "$COVER" || fail "the beep took the focus from the window the user works in"
exit_program
check_beep_lines
echo "PASS"
