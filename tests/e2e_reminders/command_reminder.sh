#!/bin/bash
# An entry with the APPLICATION way in the real program: its command line
# (sh -c "echo fired >> LOG", typed into the "BUSINESS" dialog) runs once in
# its minute, 10:30, and never again in the rest of it; the entry is removed
# and the table redrawn with the one entry left in the first row, inside the
# erase outline. The clock runs twice as fast, starting 20 real seconds before
# the minute, so that the whole minute passes within the test.
# Usage: command_reminder.sh DREMO
. "$(dirname "$0")/begin.sh" "$1"
log="$E2E_TMP/fired.log"

start_faked_main "2026-12-22 10:29:20" 2

grab_ppm "$main" "$E2E_TMP/empty.ppm"
add_entry "$main" 'write the log' 10 30 application "sh -c \"echo fired >> $log\""
add_entry "$main" 'stays' 11 0 sound
wait_window_settled "$main" "$E2E_TMP/before.ppm" 5 "$E2E_TMP/empty.ppm" ||
  fail "the main window did not change after the entries were added"
read -r top view_h row_dark < <(python3 "$E2E_DIR/pixels.py" "$E2E_TMP/before.ppm")
[ "$view_h" -gt 200 ] || fail "no view found in the main window (white band of $view_h pixels)"
[ "$row_dark" -gt 50 ] || fail "the first entry shows no row ($row_dark dark pixels)"
python3 "$REM_DIR/table.py" "$E2E_TMP/before.ppm" "$top" "$view_h" >"$E2E_TMP/table-before" || fail "cannot read the grab"
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
[ "$(value row2 "$E2E_TMP/table-before")" -gt 50 ] || fail "the second entry shows no row"

menu_start "$main"
before_faked 10:29:59
[ -e "$log" ] && fail "the command line ran before its minute"

# In its minute: one line, then nothing more until the minute is over.
for _ in $(seq 1 200); do
  [ -s "$log" ] && break
  sleep 0.2
done
[ -s "$log" ] || fail "the command line did not run in 10:30"
echo "ran by $(date -u -d "@$(faked_now)" +%H:%M:%S)"
wait_faked 10:31:04
lines=$(wc -l <"$log")
[ "$lines" -eq 1 ] || fail "the command line ran $lines times: $(cat "$log")"
[ "$(cat "$log")" = fired ] || fail "the log holds: $(cat "$log")"

screenshot one_entry_left.png
grab_ppm "$main" "$E2E_TMP/after.ppm"
python3 "$REM_DIR/table.py" "$E2E_TMP/after.ppm" "$top" "$view_h" >"$E2E_TMP/table" || fail "cannot read the grab"
cat "$E2E_TMP/table"
[ "$(value outline_left "$E2E_TMP/table")" -ge $((view_h * 4 / 5 - 4)) ] || fail "no erase outline down the view's left edge"
[ "$(value outline_top "$E2E_TMP/table")" -ge 500 ] || fail "no erase outline along the view's top edge"
[ "$(value work_header "$E2E_TMP/table")" -gt 0 ] || fail "the headers are not drawn again"
[ "$(value hour_minute_headers "$E2E_TMP/table")" -gt 0 ] || fail "the headers are not drawn again"
[ "$(value row1 "$E2E_TMP/table")" -gt 50 ] || fail "the remaining entry is not drawn in the first row"
[ "$(value row2 "$E2E_TMP/table")" -eq 0 ] || fail "the second row is still drawn"
# The first row now shows the remaining entry, not the removed one.
[ "$(value row1 "$E2E_TMP/table")" -eq "$(value row2 "$E2E_TMP/table-before")" ] ||
  fail "the first row does not show the remaining entry as the second row did"
kill -0 "$DREMO_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/err")"
echo "PASS"
