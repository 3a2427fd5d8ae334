#!/bin/bash
# The road of one entry in the real program, with its clock set 18 s before
# 10:30: an entry for 10:30 with the MESSAGE way typed into the "BUSINESS"
# dialog, File > Start chosen from the menu; in that minute the "MESSAGE"
# dialog comes up over the main window; Enter closes it, and the table is
# erased inside its black outline with "LIST  IS EMPTY!" written where the
# business column starts, the headers gone.
# Usage: message_reminder.sh DREMO
. "$(dirname "$0")/begin.sh" "$1"

start_faked_main "2026-12-22 10:29:42"

grab_ppm "$main" "$E2E_TMP/empty.ppm"
add_entry "$main" 'call Anna' 10 30 message
wait_window_settled "$main" "$E2E_TMP/before.ppm" 5 "$E2E_TMP/empty.ppm" ||
  fail "the main window did not change after the entry was added"
read -r top view_h row_dark < <(python3 "$E2E_DIR/pixels.py" "$E2E_TMP/before.ppm")
[ "$view_h" -gt 200 ] || fail "no view found in the main window (white band of $view_h pixels)"
[ "$row_dark" -gt 50 ] || fail "the new entry shows no row ($row_dark dark pixels)"

menu_start "$main"
before_faked 10:29:59
window_shown '^MESSAGE$' && fail "the reminder came before its minute"

msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
at=$(date -u -d "@$(faked_now)" +%H:%M:%S)
echo "'MESSAGE' came at $at"
case $at in 10:30:*) ;; *) fail "the 'MESSAGE' dialog came at $at, not in 10:30" ;; esac
wait_window_settled "$msg" "$E2E_TMP/message.ppm" 5 || fail "the 'MESSAGE' dialog was not drawn"
screenshot message_dialog.png

# While it is open the entry is still shown.
grab_ppm "$main" "$E2E_TMP/open.ppm"
read -r _ _ open_dark < <(python3 "$E2E_DIR/pixels.py" "$E2E_TMP/open.ppm")
[ "$open_dark" -gt 50 ] || fail "the entry's row went before the dialog was closed"

focus_window "$msg"
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
closed=$(faked_now)
wait_window_settled "$main" "$E2E_TMP/after.ppm" 5 "$E2E_TMP/open.ppm" ||
  fail "the main window was not drawn again after the dialog closed"
screenshot emptied_table.png

python3 "$REM_DIR/table.py" "$E2E_TMP/after.ppm" "$top" "$view_h" >"$E2E_TMP/table" || fail "cannot read the grab"
cat "$E2E_TMP/table"
value() { awk -v k="$1" '$1 == k { print $2 }' "$E2E_TMP/table"; }
[ "$(value outline_left)" -ge $((view_h * 4 / 5 - 4)) ] || fail "no erase outline down the view's left edge"
[ "$(value outline_top)" -ge 500 ] || fail "no erase outline along the view's top edge"
[ "$(value business_band)" -gt 50 ] || fail "'LIST  IS EMPTY!' is not written at the business column"
[ "$(value work_header)" -eq 0 ] || fail "the 'WORK' header is still drawn"
[ "$(value hour_minute_headers)" -eq 0 ] || fail "the 'HOUR' and 'MINUTE' headers are still drawn"
[ "$(value row1)" -eq 0 ] || fail "the entry's row is still drawn"

# No second reminder for the same entry in the rest of the minute: none in
# the check's next two ticks (2 s apart on the program's clock), told as
# soon as one comes.
while [ "$(faked_now)" -lt $((closed + 4)) ]; do
  window_shown '^MESSAGE$' && fail "a second 'MESSAGE' dialog came"
  sleep 0.1
done
window_shown '^MESSAGE$' && fail "a second 'MESSAGE' dialog came"
kill -0 "$DREMO_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS"
