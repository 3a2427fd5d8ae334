# What the reminder scripts add to the end-to-end helpers: the program under a
# faked clock and the faked time of day, grabs and screenshots.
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
  app_exec faketime -f "$when" "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  DREMO_PID=$!
  track "$DREMO_PID"
}

# start_faked, then waits for the main window and focuses it: sets main.
start_faked_main() {
  start_faked "$@"
  main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
  focus_window "$main"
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

# Grabs window $1 as a binary PPM into $2.
grab_ppm() {
  grab_window "$1" "$2" || fail "cannot grab window $1"
}

# Keeps a screenshot of the whole screen as $1 (a PNG name); in REM_SHOTS
# its name begins with the platform's.
screenshot() {
  grab_screen "$E2E_TMP/$1" || fail "cannot take a screenshot"
  if [ -n "$REM_SHOTS" ]; then
    mkdir -p "$REM_SHOTS" && cp "$E2E_TMP/$1" "$REM_SHOTS/${E2E_PLATFORM}_$1"
  fi
}
