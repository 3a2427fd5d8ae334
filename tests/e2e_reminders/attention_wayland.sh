#!/bin/bash
# A reminder gets noticed under Wayland while the user works in another
# program: headless sway, another program's window with the focus, the clock
# set a few seconds before 10:30, two runs of the program:
# - MESSAGE: the main window asks to be activated; sway does not hand the
#   focus over from the background but marks the main window urgent, and the
#   "MESSAGE" dialog comes up with the focus; once the user comes back to the
#   main window the mark is gone;
# - SOUND: the main window is marked urgent after the beep, the other window
#   keeps the focus, and without a sound device the one line of the program's
#   own says that nothing sounds (no bell is promised).
# Usage: attention_wayland.sh DREMO
if [ "${E2E_PLATFORM:-x11}" != wayland ]; then
  echo "SKIP: this is the Wayland side; attention_reminder.sh is X11's" >&2
  exit 77
fi
. "$(dirname "$0")/begin.sh" "$1"
. "$(dirname "$0")/attention_lib.sh"

# The "urgent" or "focused" field of window $2 in sway's tree is true ($1).
con_is() {
  swaymsg -r -t get_tree | python3 -c '
import json, sys
def views(node):
    if node.get("pid") is not None:
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
field, con = sys.argv[1], int(sys.argv[2])
sys.exit(0 if any(v["id"] == con and v.get(field) for v in views(json.load(sys.stdin))) else 1)
' "$1" "$2"
}
urgent() { con_is urgent "$1"; }
not_urgent() { ! urgent "$1"; }
focused() { con_is focused "$1"; }

# Another program's window with the focus: a second dremo on a document of
# its own, titled after it ($COVER).
cover_screen() {
  : >"$E2E_TMP/cover.dre"
  give_to_user
  app_exec "$DREMO" "$E2E_TMP/cover.dre" >"$E2E_TMP/cover.log" 2>&1 &
  COVER_PID=$!
  track "$COVER_PID"
  COVER=$(wait_window '^cover' 15) || fail "no covering window came"
  focus_window "$COVER"
}

# File > Exit in window $1, whose process $2 must end.
exit_program() {
  menu_exit "$1"
  wait_exit "$2" 10 || fail "the program did not end after File > Exit"
}

echo "- another window has the focus, MESSAGE"
start_with_entry message
cover_screen
before_faked 10:29:59
not_urgent "$MAIN" || fail "the main window asked for attention before any reminder"
msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
within 5 urgent "$MAIN" || fail "sway did not mark the main window urgent while the dialog is open"
within 5 focused "$msg" || fail "the 'MESSAGE' dialog does not have the focus"
screenshot attention_wayland_message.png
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
focus_window "$MAIN"
within 5 not_urgent "$MAIN" || fail "the urgent mark stayed after the user came to the main window"
exit_program "$MAIN" "$DREMO_PID"

echo "- another window has the focus, SOUND"
start_with_entry sound
focus_window "$COVER"
before_faked 10:29:59
not_urgent "$MAIN" || fail "the main window asked for attention before any reminder"
wait_faked 10:30:00
within 10 urgent "$MAIN" || fail "sway did not mark the main window urgent after the beep"
focused "$COVER" || fail "the beep took the focus from the window the user works in"
exit_program "$MAIN" "$DREMO_PID"
# Without a sound device the line says that nothing sounds: Wayland has no bell.
check_beep_lines
if grep -q '^dremo: the reminder sound cannot be played' "$E2E_TMP/err"; then
  grep -q 'nothing sounds' "$E2E_TMP/err" || fail "the line does not say that nothing sounds: $(cat "$E2E_TMP/err")"
fi
grep 'a bell rings' "$E2E_TMP/err" && fail "the line promises a bell under Wayland"
echo "PASS"
