# What the attention scripts (X11 and Wayland) share: waiting for a state,
# the program started with an entry due at 10:30, and the beep's lines.
# Sourced after tests/e2e/lib.sh and rem_lib.sh.

# Retries the command every 0.1 s for up to $1 seconds.
within() {
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program a few seconds before 10:30 and adds an entry for 10:30
# with the way $1, then File > Start: $MAIN.
start_with_entry() {
  start_faked "2026-12-22 10:29:44"
  MAIN=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
  add_entry "$MAIN" 'call Anna' 10 30 "$1"
  menu_start "$MAIN"
}

# Where no sound can be played the sound system's complaints stay off the
# terminal; the program says it in one line of its own.
check_beep_lines() {
  grep 'ALSA lib' "$E2E_TMP/err" && fail "ALSA's complaints reached standard error"
  [ "$(grep -c '^dremo: ' "$E2E_TMP/err")" -le 1 ] || fail "more than one line about the beep: $(cat "$E2E_TMP/err")"
}
