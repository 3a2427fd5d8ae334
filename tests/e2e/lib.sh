# Shared by the end-to-end scripts: a private display, the program's
# environment, waiting for windows and processes, and the steps a user takes.
# The display is X11 (Xvfb with openbox), Wayland (headless sway), GNOME Shell
# or KDE's KWin (headless, on Wayland), as E2E_PLATFORM says (x11 when not
# set); display_x11.sh, display_wayland.sh, display_gnome.sh and
# display_kde.sh give each the same functions:
#   start_display, platform_app_env, app_exec CMD... &,
#   window_shown PATTERN, window_exists PATTERN, wait_window PATTERN SECONDS,
#   wait_no_window PATTERN SECONDS, focus_window ID, client_origin ID,
#   key COMBO..., type_text TEXT, click X Y, grab_window ID FILE.ppm,
#   grab_screen FILE.png, window_app_id ID, desktop_entry_key FILE;
# and, where a part of the screen can be grabbed quickly, grab_area X Y WIDTH
# HEIGHT FILE.ppm, on which the steps below wait for what they change (where
# it is missing they wait a fixed time).
# Sourced with: DREMO=<path of the program>.
set -u

E2E_PLATFORM=${E2E_PLATFORM:-x11}
case $E2E_PLATFORM in
  x11 | wayland | gnome | kde) . "$(dirname "${BASH_SOURCE[0]}")/display_$E2E_PLATFORM.sh" ;;
  *)
    echo "FAIL: E2E_PLATFORM is '$E2E_PLATFORM', not x11, wayland, gnome or kde" >&2
    exit 1
    ;;
esac

# Without the tools the tests cannot run: status 77 marks them skipped.
for tool in $E2E_PLATFORM_TOOLS python3 awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/dremo-e2e.XXXXXX")
E2E_PIDS=""

# Ends the tracked processes, and first their children: faketime waits for
# the program it started, which would outlive it. A process whose children
# were ended gets up to 3 s to end by itself: faketime removes its semaphore
# and shared memory from /dev/shm only then (ended itself, it leaves them,
# and a later faketime given the same process id fails with "sem_open: File
# exists").
e2e_cleanup() {
  local pid child parents=""
  for pid in $E2E_PIDS; do
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
      kill "$child" 2>/dev/null
      parents="$parents $pid"
    done
  done
  for _ in $(seq 1 30); do
    local left=""
    for pid in $parents; do
      if kill -0 "$pid" 2>/dev/null; then left="$left $pid"; fi
    done
    parents=$left
    [ -z "$parents" ] && break
    sleep 0.1
  done
  for pid in $E2E_PIDS; do
    kill "$pid" 2>/dev/null
  done
  for pid in $E2E_PIDS; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Remembers a process to end on exit.
track() { E2E_PIDS="$E2E_PIDS $1"; }

# The program's environment: the display's platform, and a profile and home
# of the test's own. Under faketime, file times stay real (NO_FAKE_STAT):
# libfaketime shifts the times stat gives as well, so a faked program would
# find the font caches stale and, as root, rewrite the system's with shifted
# times that every program not faked then rebuilds, and the other way round.
setup_app_env() {
  export NO_FAKE_STAT=1
  export HOME="$E2E_TMP/home"
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  platform_app_env
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and
# sets EXIT_STATUS to its exit status; returns 1 when it is still running.
# Call it directly, not in $(...): only this shell can collect its children.
wait_exit() {
  local pid=$1 seconds=${2:-10}
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $6 seconds until the screen's pixels in the area X Y WIDTH
# HEIGHT ($1 to $4) differ from the grab $5 of it; 1 when they do not.
wait_area_changed() { wait_area differ "$@"; }
# The same, until they are as in the grab $5 again.
wait_area_back() { wait_area same "$@"; }
wait_area() {
  local want=$1 x=$2 y=$3 w=$4 h=$5 before=$6 seconds=${7:-5} now="$E2E_TMP/area-now.ppm" got
  local until=$((SECONDS + seconds))
  while :; do
    grab_area "$x" "$y" "$w" "$h" "$now" || return 1
    if cmp -s "$before" "$now"; then got=same; else got=differ; fi
    [ "$got" = "$want" ] && return 0
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.02
  done
}
can_grab_area() { declare -F grab_area >/dev/null; }

# Grabs window $1 into $2 once its pixels have settled: two grabs in a row
# alike and, when $4 names a grab from before, unlike that one. 1 when that
# does not come within $3 seconds.
wait_window_settled() {
  local id=$1 file=$2 seconds=$3 before=${4:-} last="$E2E_TMP/settled-last.ppm"
  local until=$((SECONDS + seconds))
  grab_window "$id" "$last" || return 1
  while :; do
    sleep 0.05
    grab_window "$id" "$file" || return 1
    if cmp -s "$last" "$file" && { [ -z "$before" ] || ! cmp -s "$before" "$file"; }; then
      return 0
    fi
    [ "$SECONDS" -lt "$until" ] || return 1
    mv "$file" "$last"
  done
}

# Clicks the middle of a dialog control given in dialog units (x y cx cy),
# in the dialog window $1, with the dialog base units 7 x 13, and waits until
# the control shows it (an edit box its caret, a radio button its dot).
click_dialog_item() {
  local win=$1 x=$2 y=$3 cx=$4 cy=$5
  client_origin "$win"
  local cx_px=$((X + (2 * x + cx) * 7 / 8)) cy_px=$((Y + (2 * y + cy) * 13 / 16))
  if ! can_grab_area; then
    click "$cx_px" "$cy_px"
    sleep 0.1
    return
  fi
  local area=($((X + x * 7 / 4)) $((Y + y * 13 / 8)) $((cx * 7 / 4)) $((cy * 13 / 8)))
  grab_area "${area[@]}" "$E2E_TMP/control.ppm" || fail "cannot grab the control at $x,$y of window $win"
  click "$cx_px" "$cy_px"
  wait_area_changed "${area[@]}" "$E2E_TMP/control.ppm" 5 ||
    fail "a click on the control at $x,$y (dialog units) of window $win changed nothing there"
}

# Adds an entry through the "BUSINESS" dialog as a user does: Ctrl+N, a click
# into each box and typing, a click on the way's radio button, Enter.
# add_entry MAIN TEXT HOUR MINUTE WAY [COMMAND-LINE]; WAY is message, sound
# or application.
add_entry() {
  local main=$1 text=$2 hour=$3 minute=$4 way=$5 app=${6:-}
  focus_window "$main"
  key ctrl+n
  local dlg
  dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
  focus_window "$dlg"
  click_dialog_item "$dlg" 65 12 159 28      # business text
  type_text "$text"
  click_dialog_item "$dlg" 64 59 35 16       # hour
  type_text "$hour"
  click_dialog_item "$dlg" 121 60 38 14      # minute
  type_text "$minute"
  case $way in
    message) click_dialog_item "$dlg" 20 103 51 10 ;;
    sound) click_dialog_item "$dlg" 21 118 42 10 ;;
    application) click_dialog_item "$dlg" 19 133 63 10 ;;
  esac
  if [ -n "$app" ]; then
    click_dialog_item "$dlg" 113 156 155 14  # the command line
    type_text "$app"
  fi
  key Return
  wait_no_window '^BUSINESS$' 10 || fail "Enter did not close the 'BUSINESS' dialog"
}

# Opens the File menu of the main window $1 from the keyboard (Alt+F, New
# highlighted) and waits until it is shown: the pixels where it drops down,
# over the view's corner, change. MENU_AREA and menu-closed.ppm keep that
# place and its pixels with the menu closed.
open_file_menu() {
  local main=$1
  focus_window "$main"
  if ! can_grab_area; then
    key alt+f
    sleep 0.4
    return
  fi
  client_origin "$main"
  MENU_AREA=($((X + 10)) $((Y + 25)) 100 40)
  grab_area "${MENU_AREA[@]}" "$E2E_TMP/menu-closed.ppm" || fail "cannot grab the main window $main"
  key alt+f
  wait_area_changed "${MENU_AREA[@]}" "$E2E_TMP/menu-closed.ppm" 5 || fail "Alt+F did not open the File menu"
}

# File > Start from the keyboard, through the menu: Down moves from New to
# Start, Enter chooses it; the menu is gone when this returns.
menu_start() {
  open_file_menu "$1"
  key Down Return
  if can_grab_area; then
    wait_area_back "${MENU_AREA[@]}" "$E2E_TMP/menu-closed.ppm" 5 || fail "File > Start did not close the File menu"
  else
    sleep 0.3
  fi
}

# File > Exit from the keyboard.
menu_exit() {
  open_file_menu "$1"
  key x
}
