# What the reminder scripts add to the end-to-end helpers: the program under a
# faked clock, File > Start through the menu, an entry typed into the
# "BUSINESS" dialog, and the faked time of day.
# Sourced after tests/e2e/lib.sh.

for tool in faketime; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../e2e" && pwd)
REM_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Screenshots are kept here when set (a folder), else only in the test's own.
REM_SHOTS=${REM_SHOTS:-}

# Starts the program with its clock at the moment $1 ("YYYY-MM-DD HH:MM:SS"),
# running $2 times as fast (1 when not given); sets DREMO_PID and the
# moment's seconds since the epoch and the real start, for faked_now.
start_faked() {
  FAKE_START=$1
  FAKE_SPEED=${2:-1}
  local when="@$FAKE_START"
  [ "$FAKE_SPEED" = 1 ] || when="$when x$FAKE_SPEED"
  FAKE_EPOCH=$(date -d "$FAKE_START" +%s)
  REAL_EPOCH=$(date +%s.%N)
  faketime -f "$when" "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  DREMO_PID=$!
  track "$DREMO_PID"
}

# The program's faked time, in seconds since the epoch.
faked_now() {
  python3 -c "import sys,time; f,r,s=map(float,sys.argv[1:]); print(int(f+(time.time()-r)*s))" \
    "$FAKE_EPOCH" "$REAL_EPOCH" "$FAKE_SPEED"
}

# Waits until the program's clock has reached the moment $1 (a time of the
# same day, HH:MM:SS).
wait_faked() {
  local target
  target=$(date -d "${FAKE_START%% *} $1" +%s)
  while [ "$(faked_now)" -lt "$target" ]; do sleep 0.2; done
}

# Fails unless the program's clock is still before $1 (HH:MM:SS): the test
# was too slow for the minute it set.
before_faked() {
  local target
  target=$(date -d "${FAKE_START%% *} $1" +%s)
  [ "$(faked_now)" -lt "$target" ] || fail "the set-up took too long: the clock has passed $1"
}

# Adds an entry through the "BUSINESS" dialog as a user does: Ctrl+N, a click
# into each box and typing, a click on the way's radio button, Enter.
# add_entry MAIN TEXT HOUR MINUTE WAY [COMMAND-LINE]; WAY is message, sound
# or application.
add_entry() {
  local main=$1 text=$2 hour=$3 minute=$4 way=$5 app=${6:-}
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+n
  local dlg
  dlg=$(wait_window '^BUSINESS$' 10) || fail "Ctrl+N opened no 'BUSINESS' dialog"
  focus_window "$dlg"
  click_dialog_item "$dlg" 65 12 159 28      # business text
  xdotool type --delay 20 "$text"
  click_dialog_item "$dlg" 64 59 35 16       # hour
  xdotool type --delay 20 "$hour"
  click_dialog_item "$dlg" 121 60 38 14      # minute
  xdotool type --delay 20 "$minute"
  case $way in
    message) click_dialog_item "$dlg" 20 103 51 10 ;;
    sound) click_dialog_item "$dlg" 21 118 42 10 ;;
    application) click_dialog_item "$dlg" 19 133 63 10 ;;
  esac
  if [ -n "$app" ]; then
    click_dialog_item "$dlg" 113 156 155 14  # the command line
    xdotool type --delay 20 "$app"
  fi
  xdotool key Return
  wait_no_window '^BUSINESS$' 10 || fail "Enter did not close the 'BUSINESS' dialog"
}

# File > Start from the keyboard, through the menu: Alt+F opens File with
# New highlighted, Down moves to Start, Enter chooses it.
menu_start() {
  local main=$1
  focus_window "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.4
  xdotool key Down
  sleep 0.2
  xdotool key Return
  sleep 0.3
}

# Grabs window $1 as a binary PPM into $2.
grab_ppm() {
  import -window "$1" -depth 8 "$2" || fail "cannot grab window $1"
}

# Keeps a screenshot of the whole screen as $1 (a PNG name).
screenshot() {
  import -window root "$E2E_TMP/$1" || fail "cannot take a screenshot"
  if [ -n "$REM_SHOTS" ]; then
    mkdir -p "$REM_SHOTS" && cp "$E2E_TMP/$1" "$REM_SHOTS/$1"
  fi
}
