#!/bin/bash
# The real program on its own display: it starts with "Untitled - dremo",
# Ctrl+N opens the "BUSINESS" dialog, an entry typed there and confirmed with
# Enter shows up as a row of the table, and File > Exit ends the program with
# status 0, saying that the entry was not performed. The window matches the desktop entry E2E_DESKTOP_ENTRY (when set):
# its Wayland app id is the entry's id, its X11 WM_CLASS the entry's
# StartupWMClass. Under X11 its icon reaches the desktop in each size.
# Usage: startup_new_task.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

app_exec "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
track "$pid"

main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
# Under X11 the window's icon reaches the desktop, in each of its sizes,
# soon after the window's first picture.
if [ "$E2E_PLATFORM" = x11 ]; then
  drawn="Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) "
  icons=
  for _ in $(seq 1 25); do
    icons=$(xprop -id "$main" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [ "$icons" = "$drawn" ] && break
    sleep 0.2
  done
  [ "$icons" = "$drawn" ] || fail "the window's icon is not as drawn: '$icons'"
fi
focus_window "$main"
sleep 0.5
grab_window "$main" "$E2E_TMP/before.ppm" || fail "cannot grab the main window"
read -r top view_h dark_before < <(python3 "$(dirname "$0")/pixels.py" "$E2E_TMP/before.ppm")
[ "$view_h" -gt 100 ] || fail "no view found in the main window (white band of $view_h pixels)"

# Ctrl+N, a click into each box by its middle and typing, a click on the
# MESSAGE radio button, Enter.
add_entry "$main" 'call Anna' 10 30 message

sleep 0.5
grab_window "$main" "$E2E_TMP/after.ppm" || fail "cannot grab the main window"
read -r top2 view_h2 dark_after < <(python3 "$(dirname "$0")/pixels.py" "$E2E_TMP/after.ppm")
echo "view at $top, height $view_h; dark pixels in the first row: $dark_before before, $dark_after after"
[ "$dark_before" -eq 0 ] || fail "the first row was not empty before the entry ($dark_before dark pixels)"
[ "$dark_after" -gt 50 ] || fail "no row appeared for the new entry ($dark_after dark pixels)"
# Each text went into its own box and the click chose MESSAGE: the row has
# ink in the business, hour and minute columns, and its way label is as wide
# as "Message" (wider than "Sound", narrower than "Application").
read -r bus_dark label_w hour_dark minute_dark < <(python3 "$(dirname "$0")/pixels.py" "$E2E_TMP/after.ppm" --columns)
echo "row 1: business $bus_dark, label width $label_w, hour $hour_dark, minute $minute_dark"
[ "$bus_dark" -gt 20 ] && [ "$hour_dark" -gt 10 ] && [ "$minute_dark" -gt 10 ] ||
  fail "the typed texts did not land in their boxes (business $bus_dark, hour $hour_dark, minute $minute_dark)"
[ "$label_w" -ge 45 ] && [ "$label_w" -le 62 ] || fail "the way label is $label_w pixels wide, not 'Message'"

if [ -n "${E2E_DESKTOP_ENTRY:-}" ]; then
  [ -r "$E2E_DESKTOP_ENTRY" ] || fail "no desktop entry $E2E_DESKTOP_ENTRY"
  want=$(desktop_entry_key "$E2E_DESKTOP_ENTRY")
  app_id=$(window_app_id "$main")
  echo "the window's id for its desktop entry: '$app_id'"
  [ -n "$want" ] && [ "$app_id" = "$want" ] || fail "the window is known as '$app_id', its desktop entry as '$want'"
fi

menu_exit "$main"
wait_exit "$pid" 10 || fail "the program did not end after File > Exit"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after a normal close: $(cat "$E2E_TMP/err")"
grep -qx "dremo: 1 reminder was not performed: the list lives only while dremo runs" "$E2E_TMP/err" ||
  fail "the entry left in the list went unsaid: $(cat "$E2E_TMP/err")"
echo "PASS"
