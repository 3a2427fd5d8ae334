#!/bin/bash
# The real program on files named on its command line, under its own Xvfb:
# - a name that is not valid UTF-8 opens, goes to the recent-file list as its
#   bytes, and Save empties that very file, after asking;
# - "l/../n.txt" where l is a link to a folder elsewhere: Save empties the file
#   that was opened, not the n.txt beside the link;
# - a folder where QSettings would keep the profile's lock holds nothing up;
# - Save over a file that holds data asks first; No keeps it.
# Usage: file_names.sh DREMO
DREMO=$1
. "$(dirname "$0")/lib.sh"
start_display
setup_app_env

profile_dir="$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
profile="$profile_dir/dremo.conf"
mkdir -p "$profile_dir/dremo.conf.lock"
root=$(realpath "$E2E_TMP")

# start_on NAME: starts the program on NAME in the current folder and sets
# PID and MAIN (its main window).
start_on() {
  "$DREMO" "$1" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  PID=$!
  track "$PID"
  MAIN=$(wait_window ' - dremo$' 15) || fail "$1: no main window within 15 s (stderr: $(cat "$E2E_TMP/err"))"
}

# save ANSWER: Ctrl+S in the main window, the question answered with a key
# (Return: the default, n, y); "none" when no question may come.
save() {
  focus_window "$MAIN"
  xdotool key --clearmodifiers ctrl+s
  local box
  if [ "$1" = none ]; then
    if box=$(wait_window '^dremo$' 2); then fail "Save asked about a file that holds nothing"; fi
    return 0
  fi
  box=$(wait_window '^dremo$' 10) || fail "Save asked nothing before emptying a file with data"
  focus_window "$box"
  xdotool key "$1"
  wait_no_window '^dremo$' 10 || fail "the question stayed after '$1'"
}

stop() {
  kill "$PID"
  wait_exit "$PID" 10 || fail "the program did not end"
}

# A name that is not UTF-8, with data, beside the name that Qt would make of it.
name=$(printf 'caf\xe9.txt')
printf 'data\n' >"$E2E_TMP/$name"
printf 'decoy\n' >"$E2E_TMP/caf$(printf '\xef\xbf\xbd').txt"
cd "$E2E_TMP" || fail "no folder"
start_on "$name"
grep -q "recent-file list" "$E2E_TMP/err" && fail "the profile was not written: $(cat "$E2E_TMP/err")"
grep -qaxF "File1=$root/$name" "$profile" || fail "the profile lacks the name's bytes: $(cat -A "$profile")"
save Return
[ "$(cat "$E2E_TMP/$name")" = data ] || fail "No emptied the file"
save y
[ -s "$E2E_TMP/$name" ] && fail "Yes did not empty the file"
[ "$(cat "$E2E_TMP/caf$(printf '\xef\xbf\xbd').txt")" = decoy ] || fail "Save wrote the file with U+FFFD in its name"
save none
stop
echo "not UTF-8: opened, listed and saved"

# "l/../n.txt" with l a link to r/sub: the file is r/n.txt.
mkdir -p "$E2E_TMP/r/sub" "$E2E_TMP/d"
echo keep >"$E2E_TMP/d/n.txt"
echo opened >"$E2E_TMP/r/n.txt"
ln -s "$E2E_TMP/r/sub" "$E2E_TMP/d/l"
cd "$E2E_TMP/d" || fail "no folder"
start_on l/../n.txt
save y
[ -s "$E2E_TMP/r/n.txt" ] && fail "the file that was opened was not emptied"
[ "$(cat "$E2E_TMP/d/n.txt")" = keep ] || fail "Save emptied d/n.txt, which was not opened"
grep -qaxF "File1=$root/r/n.txt" "$profile" || fail "the profile names another file: $(cat "$profile")"
stop
echo "l/../n.txt: the file that was opened was saved"
echo "PASS"
