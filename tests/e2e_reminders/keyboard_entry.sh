#!/bin/bash
# An entry made with the keyboard alone reminds as one made with the mouse:
# Ctrl+N, then Tab from OK through Cancel to the business text, the hour, the
# command line (left empty), the minutes and the ways; Down and Up there move
# to SOUND and back to MESSAGE, checking each; Enter ends the dialog. File >
# Start from the menu by its keys, and the "MESSAGE" dialog comes up in the
# entry's minute. No pointer event is sent.
# Usage: keyboard_entry.sh DREMO
. "$(dirname "$0")/begin.sh" "$1"

start_faked_main "2026-12-22 10:29:38"

grab_ppm "$main" "$E2E_TMP/empty.ppm"
key ctrl+n
dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
focus_window "$dlg"
key Tab Tab
type_text 'call Anna'
key Tab
type_text 10
key Tab Tab
type_text 30
key Tab
grab_ppm "$dlg" "$E2E_TMP/typed.ppm"
key Down
key Up
wait_window_settled "$dlg" "$E2E_TMP/chosen.ppm" 5 "$E2E_TMP/typed.ppm" || fail "Down and Up checked no way"
screenshot business_by_keys.png
key Return
wait_no_window '^BUSINESS$' 10 || fail "Enter did not close the 'BUSINESS' dialog"
wait_window_settled "$main" "$E2E_TMP/before.ppm" 5 "$E2E_TMP/empty.ppm" ||
  fail "the main window did not change after the entry was made"
read -r _ view_h row_dark < <(python3 "$E2E_DIR/pixels.py" "$E2E_TMP/before.ppm")
[ "$view_h" -gt 200 ] || fail "no view found in the main window (white band of $view_h pixels)"
[ "$row_dark" -gt 50 ] || fail "the new entry shows no row ($row_dark dark pixels)"
screenshot listed.png

menu_start "$main"
before_faked 10:29:59
window_shown '^MESSAGE$' && fail "the reminder came before its minute"

msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30: the entry made by keys has no way"
at=$(date -u -d "@$(faked_now)" +%H:%M:%S)
echo "'MESSAGE' came at $at"
case $at in 10:30:*) ;; *) fail "the 'MESSAGE' dialog came at $at, not in 10:30" ;; esac
screenshot message_dialog.png
focus_window "$msg"
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
kill -0 "$DREMO_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS"
