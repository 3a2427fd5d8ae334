#!/bin/bash
# A MESSAGE reminder gets noticed under a desktop's own compositor (GNOME
# Shell, KWin) while the user works in another program's window: the clock
# set a few seconds before 10:30, an entry for 10:30 with the MESSAGE way,
# File > Start, then another window takes the focus. Until 10:30 that window
# keeps it and nothing asks for attention; in 10:30 the "MESSAGE" dialog
# comes up with the focus, transient for the main window; Enter closes it
# and the program runs on.
# Usage: attention_desktop.sh DREMO
DREMO=$1
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e_reminders/rem_lib.sh"
. "$(dirname "$0")/../e2e_reminders/attention_lib.sh"
start_display
setup_app_env
export TZ=UTC

# A field of window $2's facts.
fact() {
  desktop_window_facts "$2" | /usr/bin/python3 -c '
import json, sys
v = json.load(sys.stdin)[sys.argv[1]]
print(json.dumps(v) if isinstance(v, (bool, type(None))) else v)' "$1"
}
is() { [ "$(fact "$1" "$2")" = true ]; }

start_with_entry message
: >"$E2E_TMP/cover.dre"
app_exec "$DREMO" "$E2E_TMP/cover.dre" >"$E2E_TMP/cover.log" 2>&1 &
track $!
cover=$(wait_window '^cover' 15) || fail "no covering window came"
focus_window "$cover"
before_faked 10:29:59
is focus "$cover" || fail "the covering window lost the focus before the reminder"
is demands_attention "$MAIN" && fail "the main window asked for attention before any reminder"

msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
within 5 is focus "$msg" || fail "the 'MESSAGE' dialog does not have the focus: the covering window keeps it"
[ "$(fact transient_for "$msg")" = "$MAIN" ] || fail "the 'MESSAGE' dialog is not transient for the main window"
screenshot attention_message.png
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
kill -0 "$DREMO_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS"
