#!/bin/bash
# The real program as a screen reader finds it, through AT-SPI: the menu
# items, toolbar buttons and lock indicators have names that say what they
# are (and the indicators their state); the main window's table says
# "LIST  IS EMPTY!" with the four column headers; the "BUSINESS" dialog's
# edits are named by and labelled by their texts, the ways are radio buttons
# of the group "Work", the calendar is named; entries typed into the dialog
# come up as rows whose cells read what the table draws; the check's removal
# of a due entry is told to a listening screen reader (its row's cells go);
# a due message opens as an alert that carries its texts; the check and the
# discard at midnight leave the table as they leave the list. The clock is
# faked and moved by the test (libfaketime's timestamp file, holding an
# offset from the real clock).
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

# read_tree WHAT SUB-COMMAND [ARG...]: what the reader prints, in $E2E_TMP/read,
# or the test fails with why WHAT could not be read.
read_tree() {
  local what=$1
  shift
  atspi_run /usr/bin/python3 "$ATSPI_TREE" --timeout 20 "$@" >"$E2E_TMP/read" 2>"$E2E_TMP/read-err" ||
    fail "$what could not be read as wanted: $(cat "$E2E_TMP/read" "$E2E_TMP/read-err")"
}
# expect_read WHAT WANT: what was read is exactly WANT.
expect_read() {
  local got
  got=$(cat "$E2E_TMP/read")
  [ "$got" = "$2" ] || fail "$1 reads
$got
and not
$2"
}
# table [--rows N]: the table as read, or the test fails with what was wrong.
table() {
  read_tree "the table ($*)" table "$@"
  cat "$E2E_TMP/read"
}
# expect_table WANT: the table as read is exactly WANT.
expect_table() { expect_read "the table" "$1"; }

# The names of the menu items, the toolbar buttons and the status bar's
# panes, with each one's key binding: the shortcut is told as the binding,
# not in the name.
main_names() {
  echo "menu: menu item 'File' key: 'Alt+F'
menu: menu item 'New' key: 'Ctrl+N'
menu: menu item 'Start' key: ''
menu: menu item 'Exit' key: 'Alt+x'
menu: menu item 'Help' key: 'Alt+H'
menu: menu item 'About dremo...' key: 'Alt+A'
toolbar: push button 'New' key: ''
toolbar: push button 'About' key: ''
toolbar: push button 'Open' key: ''
toolbar: push button 'Save' key: ''
toolbar: push button 'Cut' key: ''
toolbar: push button 'Copy' key: ''
toolbar: push button 'Paste' key: ''
toolbar: push button 'Print' key: ''
status bar: label 'Ready' key: ''
status bar: label 'Caps Lock $1' key: ''
status bar: label 'Num Lock off' key: ''
status bar: label 'Scroll Lock off' key: ''"
}
read_tree "the main window's names" names --pane 'Caps Lock off' --pane 'Num Lock off' --pane 'Scroll Lock off'
expect_read "the main window's names" "$(main_names off)"
# The Caps Lock indicator tells its state. XTEST's own key under X11: the
# display's key function clears and restores the locks around a key.
caps_lock() {
  focus_window "$main"
  if [ "$E2E_PLATFORM" = x11 ]; then xdotool key Caps_Lock; else key Caps_Lock; fi
}
caps_lock
read_tree "the Caps Lock indicator" names --pane 'Caps Lock on'
expect_read "the main window's names with Caps Lock on" "$(main_names on)"
caps_lock
read_tree "the Caps Lock indicator" names --pane 'Caps Lock off'

headers='headers: BUSINESS|WORK|HOUR|MINUTE
header roles: table column header|table column header|table column header|table column header'

table --rows 0
expect_table "name: LIST  IS EMPTY!
size: 0 x 4
$headers"

# The "BUSINESS" dialog: each edit named by its text and labelled by it,
# the ways radio buttons labelled by their group, the calendar named, the
# group boxes named groupings (the outer frame has no title).
focus_window "$main"
key ctrl+n
wait_window '^BUSINESS$' 10 >/dev/null || fail "Ctrl+N opened no 'BUSINESS' dialog"
read_tree "the 'BUSINESS' dialog" window BUSINESS
expect_read "the 'BUSINESS' dialog" "window: dialog 'BUSINESS' description: ''
panel ''
panel 'Work'
panel 'Calendar'
push button 'OK'
push button 'Cancel'
label 'BUSINESS'
text 'BUSINESS' labelled by label 'BUSINESS'
label 'TIME'
text 'Hour' labelled by label 'Hour'
label 'CHOOSE  WORK:'
text 'WAY   of    APPLICATION:' labelled by label 'WAY   of    APPLICATION:'
label 'WAY   of    APPLICATION:'
label 'Hour'
label 'Minutes'
text 'Minutes' labelled by label 'Minutes'
radio button 'MESSAGE' labelled by panel 'Work'
radio button 'SOUND' labelled by panel 'Work'
radio button 'APPLICATION' labelled by panel 'Work'
table 'Calendar'"
key Escape
wait_no_window '^BUSINESS$' 10 || fail "Escape did not close the 'BUSINESS' dialog"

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

# A message due at 11:00 (added at the front, as the list takes entries once
# started) opens "MESSAGE" as an alert whose description is its texts, each
# text labelled by the alert.
add_entry "$main" 'look' 11 0 message
set_clock '2026-12-22 10:59:58'
msg=$(wait_window '^MESSAGE$' 15) || fail "no 'MESSAGE' at 11:00: $(cat "$E2E_TMP/err")"
read_tree "the 'MESSAGE' dialog" window MESSAGE
expect_read "the 'MESSAGE' dialog" "window: alert 'MESSAGE' description: 'MESSAGE YOU MUST: LOOK   the   NOTEBOOK'
panel ''
panel ''
push button 'OK'
push button 'Cancel'
label 'MESSAGE' labelled by alert 'MESSAGE'
label 'YOU MUST:' labelled by alert 'MESSAGE'
label 'LOOK   the   NOTEBOOK' labelled by alert 'MESSAGE'"
focus_window "$msg"
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close 'MESSAGE'"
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
