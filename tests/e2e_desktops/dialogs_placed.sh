#!/bin/bash
# Under a desktop's own compositor (GNOME Shell, KWin) the "BUSINESS" and
# "MESSAGE" dialogs sit as the desktop places a dialog of its window: each is
# transient for the main window, centred over it (or attached to it at its
# top, as GNOME shows modal dialogs), has the focus and cannot be maximised.
# Where the program draws its title bar itself (a Wayland client under GNOME)
# that title bar shows the close box alone, and the main window's more than
# that, which proves that the count of buttons sees buttons.
# "BUSINESS" comes from Ctrl+N and is confirmed with a click on OK; "MESSAGE"
# comes from an entry due at 10:30 under a faked clock.
# E2E_SHOTS=<folder> keeps a screenshot of each dialog there.
# Usage: dialogs_placed.sh DREMO
DREMO=$1
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e_reminders/rem_lib.sh"
. "$(dirname "$0")/../e2e_reminders/attention_lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
E2E_SHOTS=${E2E_SHOTS:-}
start_display
setup_app_env
export TZ=UTC
SESSION=$E2E_PLATFORM
if [ "$E2E_PLATFORM" = gnome ]; then
  [ "$E2E_GNOME_X11" = yes ] && SESSION=gnome_xwayland || SESSION=gnome_no_x11
fi

# A field of window $2's facts (desktop_window_facts gives them as JSON).
fact() {
  desktop_window_facts "$2" | /usr/bin/python3 -c '
import json, sys
v = json.load(sys.stdin)
for k in sys.argv[1].split("."):
    v = v[k]
print(json.dumps(v) if isinstance(v, (bool, type(None))) else v)' "$1"
}

# The dialog window $2 (named $1) against the main window $MAIN.
check_dialog() {
  local name=$1 dlg=$2 shot="$E2E_TMP/$1.png"
  within 5 test "$(fact focus "$dlg")" = true || fail "the '$name' dialog does not have the focus"
  sleep 0.5
  grab_screen "$shot" || fail "cannot take a screenshot"
  [ -z "$E2E_SHOTS" ] || { mkdir -p "$E2E_SHOTS" && cp "$shot" "$E2E_SHOTS/${SESSION}_$name.png"; }
  local mx my mw mh dx dy dw dh
  read -r mx my mw mh < <(desktop_window_facts "$MAIN" | frame_of)
  read -r dx dy dw dh < <(desktop_window_facts "$dlg" | frame_of)
  local client attached
  client=$(fact client "$dlg")
  attached=$(fact attached "$dlg")
  echo "$SESSION: main at $mx,$my ${mw}x$mh; '$name' ($client client, attached $attached) at $dx,$dy ${dw}x$dh"
  [ "$(fact transient_for "$dlg")" = "$MAIN" ] || fail "the '$name' dialog is not transient for the main window"
  # Centred: the dialog's centre within a sixteenth of the main window's
  # size of the window's centre (desktops round, and some centre the frame,
  # some the client area).
  local off_x=$(((dx + dw / 2) - (mx + mw / 2))) off_y=$(((dy + dh / 2) - (my + mh / 2)))
  echo "'$name': its centre ${off_x},${off_y} px off the main window's"
  [ "${off_x#-}" -le $((mw / 16)) ] || fail "the '$name' dialog is not centred over the main window: ${off_x} px off across"
  if [ "${off_y#-}" -gt $((mh / 16)) ]; then
    [ "$attached" = true ] || fail "the '$name' dialog is not centred over the main window: ${off_y} px off down"
    [ "$dy" -ge "$my" ] && [ "$dy" -le $((my + 80)) ] ||
      fail "the attached '$name' dialog is neither centred nor at the main window's top (at y $dy, the window at $my)"
  fi
  [ "$(fact can_maximize "$dlg")" = false ] || fail "the '$name' dialog can be maximised"
  echo "'$name': the desktop offers to minimise it: $(fact can_minimize "$dlg")"
  # The compositor draws an X11 window's title bar (and KWin a Wayland
  # one's), with the buttons its facts allow; under GNOME a Wayland client
  # draws its own, which only a look at it tells.
  # (Attached or not: mutter leaves the title bar of a Wayland client to it.)
  if [ "$E2E_PLATFORM" = gnome ] && [ "$client" = wayland ]; then
    local buttons
    buttons=$(/usr/bin/python3 "$HERE/title_buttons.py" "$shot" "$dx" "$dy" "$dw" "$(fact client_area.y "$dlg")") ||
      fail "cannot read the title bar"
    echo "'$name': $buttons button(s) in its title bar"
    [ "$buttons" -eq 1 ] || fail "the '$name' dialog's title bar shows $buttons buttons, not the close box alone"
  fi
}

start_faked "2026-12-22 10:29:30"
MAIN=$(wait_window '^Untitled - dremo$' 15) ||
  fail "no window titled 'Untitled - dremo' ($(kill -0 "$DREMO_PID" 2>/dev/null && echo running || echo ended):" \
    "$(tail -n 5 "$E2E_TMP/err"))"
focus_window "$MAIN"
echo "the program is a $(fact client "$MAIN") client"
if [ "$E2E_PLATFORM" = gnome ] && [ "$E2E_GNOME_X11" != yes ]; then
  [ "$(fact client "$MAIN")" = wayland ] || fail "without Xwayland the program is not a Wayland client"
fi
if [ "$E2E_PLATFORM" = gnome ] && [ "$(fact client "$MAIN")" = wayland ]; then
  grab_screen "$E2E_TMP/main.png" || fail "cannot take a screenshot"
  main_buttons=$(/usr/bin/python3 "$HERE/title_buttons.py" "$E2E_TMP/main.png" \
    $(desktop_window_facts "$MAIN" | frame_of | cut -d' ' -f1-3) "$(fact client_area.y "$MAIN")")
  echo "the main window: $main_buttons button(s) in its title bar"
  [ "$main_buttons" -ge 2 ] || fail "the main window's title bar shows $main_buttons buttons: the count sees none"
fi

key ctrl+n
dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
check_dialog BUSINESS "$dlg"
focus_window "$dlg"
click_dialog_item "$dlg" 65 12 159 28
type_text 'call Anna'
click_dialog_item "$dlg" 64 59 35 16
type_text 10
click_dialog_item "$dlg" 121 60 38 14
type_text 30
click_dialog_item "$dlg" 20 103 51 10
click_dialog_item "$dlg" 273 15 50 14     # OK
wait_no_window '^BUSINESS$' 10 || fail "OK did not close the 'BUSINESS' dialog"

menu_start "$MAIN"
msg=$(wait_window '^MESSAGE$' 40) || fail "no 'MESSAGE' dialog came in 10:30"
check_dialog MESSAGE "$msg"
focus_window "$msg"
key Return
wait_no_window '^MESSAGE$' 10 || fail "Enter did not close the 'MESSAGE' dialog"
echo "PASS"
