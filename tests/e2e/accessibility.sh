#!/bin/bash
# The real program as a screen reader finds it, through AT-SPI: the main
# window's table says "LIST  IS EMPTY!" with the four column headers; entries
# typed into the "BUSINESS" dialog come up as rows whose cells read what the
# table draws; the check's removal of a due entry is told to a listening
# screen reader (its row's cells go), and it and the discard at midnight
# leave the table as they leave the list. The clock is faked and moved by the
# test (libfaketime's timestamp file, holding an offset from the real clock).
# Usage: accessibility.sh DREMO
DREMO=$1
HERE=$(dirname "$0")
. "$HERE/lib.sh"
. "$HERE/atspi_bus.sh"
FAKETIME_LIB=""
for f in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$f" ] && { FAKETIME_LIB=$f; break; }
done
[ -n "$FAKETIME_LIB" ] || { echo "SKIP: libfaketime is not installed" >&2; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi (python3-pyatspi) is not installed" >&2; exit 77; }
start_display
setup_app_env
start_atspi_bus
ATSPI_TREE=$HERE/atspi_tree.py
if declare -F reachable >/dev/null; then
  ATSPI_TREE=$(reachable "$ATSPI_TREE") || fail "cannot copy the AT-SPI reader for the program's user"
fi
export TZ=UTC

# Moves the program's clock to the moment given (UTC) and lets it run on.
clock_file="$E2E_TMP/clock"
set_clock() {
  local offset=$(($(date -u -d "$1" +%s) - $(date -u +%s)))
  if [ "$offset" -ge 0 ]; then echo "+$offset" >"$clock_file"; else echo "$offset" >"$clock_file"; fi
}
set_clock '2026-12-22 09:00:00'

# The library is preloaded by env, as the program's user, not into what
# app_exec runs before it.
app_exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
track "$pid"
main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo': $(cat "$E2E_TMP/err")"

# table [--rows N]: the table as read, or the test fails with what was wrong.
table() {
  atspi_run /usr/bin/python3 "$ATSPI_TREE" --timeout 20 table "$@" >"$E2E_TMP/table" ||
    fail "the table could not be read as wanted ($*): $(cat "$E2E_TMP/table")"
  cat "$E2E_TMP/table"
}
# expect_table WANT: the table as read is exactly WANT.
expect_table() {
  local got
  got=$(cat "$E2E_TMP/table")
  [ "$got" = "$1" ] || fail "the table reads
$got
and not
$1"
}
headers='headers: BUSINESS|WORK|HOUR|MINUTE
header roles: table column header|table column header|table column header|table column header'

table --rows 0
expect_table "name: LIST  IS EMPTY!
size: 0 x 4
$headers"

add_entry "$main" 'call Anna' 23 59 message
add_entry "$main" 'Dentist' 10 30 sound
add_entry "$main" 'back up' 12 0 application 'true'
table --rows 3
expect_table "name: 
size: 3 x 4
$headers
row 0: call Anna|Message|23|59
row 1: Dentist|Sound|10|30
row 2: back up|Application|12|0"

# Started, the check at 10:30 beeps for the Dentist and removes it; a
# screen reader hears the row's four cells go (by then they cannot be read).
menu_start "$main"
atspi_run /usr/bin/python3 "$ATSPI_TREE" --timeout 30 table-events --count 4 >"$E2E_TMP/events" 2>&1 &
events=$!
for _ in $(seq 1 100); do
  grep -q '^listening$' "$E2E_TMP/events" && break
  sleep 0.1
done
set_clock '2026-12-22 10:29:58'
wait "$events" || fail "the removal was not told: $(cat "$E2E_TMP/events")"
got=$(grep -v '^listening$' "$E2E_TMP/events" | cut -d: -f1-3)
[ "$got" = "object:children-changed:remove
object:children-changed:remove
object:children-changed:remove
object:children-changed:remove" ] || fail "the removal was told as
$(cat "$E2E_TMP/events")"
table --rows 2
expect_table "name: 
size: 2 x 4
$headers
row 0: call Anna|Message|23|59
row 1: back up|Application|12|0"

# At midnight the day's list is discarded (before the 23:59 entry is due).
set_clock '2026-12-23 00:00:00'
table --rows 0
expect_table "name: LIST  IS EMPTY!
size: 0 x 4
$headers"

menu_exit "$main"
wait_exit "$pid" 10 || fail "the program did not end after File > Exit"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS: $(cat "$E2E_TMP/err")"
echo "PASS"
