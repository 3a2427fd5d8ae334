#!/bin/bash
# A long day of the real program on its own X display, its clock faked by
# libfaketime and driven through a timestamp file (clock.py): slow (a quarter
# of real time) while entries are typed into the BUSINESS dialog, fast (60
# times by default) in between. From 23:50 on the evening through 00:00 to
# 02:12. About 290 ms for each entry typed; seven minutes for the whole day.
#
#  - The evening: entries for 23:52 to 23:59, entries for times of the next
#    day and entries with hours or minutes out of range; then File > Start.
#    Only the first are performed, each once in its minute; the list is
#    discarded at 00:00.
#  - Minute 00:00: three entries added then are discarded by the next check.
#  - After 00:01: entries for 00:05 to 02:10 and more out of range. At 01:19:30
#    the BUSINESS dialog is opened and held until 01:23:30: no check runs
#    meanwhile, and the first check after it catches up 01:20 to 01:22 (and
#    not the out-of-range entries whose hour * 60 + minute falls there).
#
# Every entry runs "./did NAME" (way 3): a script that appends its name, its
# start time (when dremo launched it) and its own clock to a log. At the end:
# every entry to perform is in the log once, at the right time, none other;
# dremo's VmRSS, sampled every five faked minutes, has not grown; no zombie
# child of dremo is left; the program still opens and closes its dialog;
# File > Exit ends it with status 0.
#
# Usage: long_day.sh DREMO   (DREMO_LONGDAY_ENTRIES, DREMO_LONGDAY_SPEED)
DREMO=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/lib.sh"

TOTAL=${DREMO_LONGDAY_ENTRIES:-1000}
FAST=${DREMO_LONGDAY_SPEED:-60}
SLOW=0.25

LIB=""
for f in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$f" ] && { LIB=$f; break; }
done
if [ -z "$LIB" ]; then
  echo "SKIP: libfaketime is not installed (Debian package libfaketime)" >&2
  exit 77
fi

WORK=$E2E_TMP/day
mkdir -p "$WORK"
STATE=$WORK/clock.json
RSSLOG=$WORK/rss
pid=""

clk() { python3 "$HERE/clock.py" "$1" "$STATE" "${@:2}"; }
faked_now() { clk now | cut -d' ' -f1; }
faked_hms() { clk now | cut -d' ' -f2; }
seconds_since() { python3 -c "import sys, time; print('%.1f' % (time.time() - float(sys.argv[1])))" "$1"; }

# On a failure, the day's files stay beside the test for a look.
keep_on_failure() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -d "$WORK" ]; then
    rm -rf "$PWD/long_day.failed"
    cp -r "$WORK" "$PWD/long_day.failed" 2>/dev/null &&
      cp "$E2E_TMP"/out "$E2E_TMP"/err "$PWD/long_day.failed/" 2>/dev/null
    echo "the day's files: $PWD/long_day.failed" >&2
  fi
  if [ -n "$pid" ]; then
    rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
  fi
  e2e_cleanup
}
trap keep_on_failure EXIT

# A text as key names for one xdotool key command.
keys() {
  local s=$1 c out="" k
  for ((k = 0; k < ${#s}; k++)); do
    c=${s:k:1}
    case $c in
      " ") c=space ;; .) c=period ;; /) c=slash ;; -) c=minus ;;
      [a-z0-9]) ;;
      *) fail "no key name for '$c'" ;;
    esac
    out="$out $c"
  done
  echo "$out"
}

wait_focus() {  # the X input focus on window $1, within 10 s
  for _ in $(seq 1 2000); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.005
  done
  return 1
}

business_dialog() {  # prints the id of the BUSINESS dialog once it has the focus
  local dlg=""
  for _ in $(seq 1 2000); do
    dlg=$(xdotool search --onlyvisible --name '^BUSINESS$' 2>/dev/null | head -n 1)
    [ -n "$dlg" ] && break
    sleep 0.005
  done
  [ -n "$dlg" ] && wait_focus "$dlg" && echo "$dlg"
}

business_closed() {
  for _ in $(seq 1 2000); do
    xdotool search --onlyvisible --name '^BUSINESS$' >/dev/null 2>&1 || return 0
    sleep 0.005
  done
  return 1
}

# One entry through the dialog: Ctrl+N; Tab from OK past Cancel to the
# business box, then the hour, the command line and the minutes; a click on
# APPLICATION (19,133 63x10 in dialog units: the radio buttons have no Tab
# stop and no mnemonic); Enter.
add_day_entry() {  # name hour minute
  wait_focus "$main" || fail "the main window does not get the focus back"
  xdotool key --clearmodifiers ctrl+n
  local dlg
  dlg=$(business_dialog) || fail "Ctrl+N opened no BUSINESS dialog (entry $1)"
  # shellcheck disable=SC2046  # one key name a word
  xdotool key --delay 1 Tab Tab $(keys "$1") Tab $(keys "$2") Tab $(keys "./did $1") Tab $(keys "$3") \
    mousemove --window "$dlg" $(((2 * 19 + 63) * 7 / 8)) $(((2 * 133 + 10) * 13 / 16)) click 1 key Return
  business_closed || fail "Enter did not close the BUSINESS dialog (entry $1)"
}

add_group() {  # group: adds the group's entries of the plan, reports the time per add
  local group=$1 n=0 t0 name g hour minute
  t0=$(date +%s.%N)
  while IFS=$'\t' read -r -u 3 name g hour minute _; do
    [ "$g" = "$group" ] || continue
    add_day_entry "$name" "$hour" "$minute"
    n=$((n + 1))
  done 3<"$WORK/plan.tsv"
  local took
  took=$(seconds_since "$t0")
  echo "added $n entries of group $group in $took s ($(python3 -c "print('%.0f' % (1000 * $took / $n))") ms each), now $(faked_hms)"
}

# After a change to a faster clock: the program may sleep in a wait that
# was measured on the slower one, so an X event wakes it to measure anew.
speed_up() {
  clk speed "$1" || fail "the faked clock went wrong"
  xdotool mousemove --window "$main" 400 $((300 + RANDOM % 50))
}

wait_until() {  # epoch: waits for the faked clock, sampling VmRSS every 5 faked minutes
  kill -0 "$pid" 2>/dev/null || fail "the program has ended"
  clk wait "$1" "$pid" "$RSSLOG" 300 || fail "the program has ended"
}

# The dark pixels in the band of the table's first row: a row of text has
# hundreds; an erased table 32 (the two sides of the erase frame cross it).
first_row_dark() {
  import -window "$main" -depth 8 "$WORK/grab.ppm" || fail "cannot grab the main window"
  python3 "$HERE/../e2e/pixels.py" "$WORK/grab.ppm" | cut -d' ' -f3
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }

t_start=$(date +%s.%N)
read -r T_START T_A_LATEST T_0010 T_0105 T_B_LATEST T_HOLD T_RELEASE T_END < <(python3 "$HERE/plan.py" times)
python3 "$HERE/plan.py" plan "$TOTAL" >"$WORK/plan.tsv"
cp "$HERE/did" "$WORK/did"
chmod 755 "$WORK/did"

start_display
setup_app_env
clk start "$WORK/clock.rc" "$LIB" "$(date -u -d "@$T_START" '+%F %T')" "$SLOW"
(
  cd "$WORK" || exit 1
  exec env TZ=UTC LD_PRELOAD="$LIB" FAKETIME_TIMESTAMP_FILE="$WORK/clock.rc" FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_RESET=1 "$DREMO" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
) &
pid=$!
track "$pid"
main=$(wait_window '^Untitled - dremo$' 15) || fail "no window titled 'Untitled - dremo'"
focus_window "$main"
clk calibrate "$pid" || fail "cannot read the program's faked clock"

# The evening.
add_group a
python3 -c "import sys; sys.exit(float(sys.argv[1]) >= float(sys.argv[2]))" "$(faked_now)" "$T_A_LATEST" ||
  fail "the evening's entries took too long: it is $(faked_hms), the first is due at 23:52"
rss_after_a=$(rss_kb)
wait_focus "$main" || fail "the main window has no focus"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Down Return   # File > Start, the item below New
speed_up "$FAST"
wait_until "$T_0010"

# Minute 00:00: the evening's list is gone; three entries added now go too,
# at the next check. With the clock at a hundredth of real time the checks
# come 200 s apart: at most one of them falls among these adds, so at least
# one entry still shows when the table is looked at after its add.
clk speed 0.01 || fail "the faked clock went wrong"
dark=$(first_row_dark)
[ "$dark" -le 40 ] || fail "the table still shows rows at $(faked_hms) ($dark dark pixels in the first row)"
shown=0
while IFS=$'\t' read -r -u 3 name g hour minute _; do
  [ "$g" = c ] || continue
  add_day_entry "$name" "$hour" "$minute"
  dark=$(first_row_dark)
  [ "$dark" -ge 100 ] && shown=$((shown + 1))
done 3<"$WORK/plan.tsv"
echo "added the entries of minute 00:00; $shown of them seen in the table, now $(faked_hms)"
[ "$shown" -ge 1 ] || fail "the entries added in minute 00:00 do not show in the table"
speed_up "$FAST"
wait_until "$T_0105"
clk speed "$SLOW" || fail "the faked clock went wrong"
dark=$(first_row_dark)
[ "$dark" -le 40 ] || fail "the entries added in minute 00:00 were not discarded ($dark dark pixels)"

# The night.
add_group b
python3 -c "import sys; sys.exit(float(sys.argv[1]) >= float(sys.argv[2]))" "$(faked_now)" "$T_B_LATEST" ||
  fail "the night's entries took too long: it is $(faked_hms), the first is due at 00:05"
rss_ref=$(rss_kb)
echo "VmRSS: $rss_after_a kB after the evening's entries, $rss_ref kB after the night's"
speed_up "$FAST"
wait_until "$T_HOLD"

# The BUSINESS dialog held open over whole minutes.
wait_focus "$main" || fail "the main window has no focus at $(faked_hms)"
xdotool key --clearmodifiers ctrl+n
business_dialog >/dev/null || fail "Ctrl+N opened no BUSINESS dialog at $(faked_hms)"
hold_open=$(faked_now)
wait_until "$T_RELEASE"
hold_esc=$(faked_now)
xdotool key Escape
business_closed || fail "Escape did not close the BUSINESS dialog"
hold_gone=$(faked_now)
echo "$hold_open $hold_esc $hold_gone" >"$WORK/hold"
echo "the BUSINESS dialog was open from $(date -u -d "@${hold_open%.*}" +%T) to $(date -u -d "@${hold_gone%.*}" +%T)"

wait_until "$T_END"
clk speed 1 || fail "the faked clock went wrong"
sleep 1
rss_end=$(rss_kb)
echo "$(faked_now) $rss_end" >>"$RSSLOG"

# No zombie child; still answering; File > Exit.
children=$(ps --ppid "$pid" -o pid=,stat=,args= 2>/dev/null)
echo "$children" | awk '$2 ~ /^Z/' | grep -q . && fail "zombie children of dremo: $children"
focus_window "$main"
xdotool key --clearmodifiers ctrl+n
business_dialog >/dev/null || fail "at the end, Ctrl+N opens no BUSINESS dialog"
xdotool key Escape
business_closed || fail "at the end, Escape does not close the BUSINESS dialog"
wait_focus "$main" || fail "the main window has no focus at the end"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key x
wait_exit "$pid" 15 || fail "the program did not end after File > Exit"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after File > Exit: $(tail -n 5 "$E2E_TMP/err")"

touch "$WORK/log"
python3 "$HERE/plan.py" check "$WORK/plan.tsv" "$WORK/log" "$STATE" "$WORK/hold" || fail "the log is not the day's plan"

# Memory: the last sample against the one after the last adds, when the list
# is at its longest and every code path has run. A day of checks, launches and
# redraws leaves it where it was (within some 100 kB here; it swings by up
# to 1 MiB meanwhile); 2 MiB of growth is a leak of about 3 kB for each
# entry performed, or 500 bytes for each of the 4000 checks.
awk -v ref="$rss_ref" -v end="$rss_end" 'NR == 1 || $2 < lo {lo = $2} NR == 1 || $2 > hi {hi = $2}
  {series = series sprintf(" %.1f", $2 / 1024)}
  END {printf "VmRSS in MiB, every 5 faked minutes:%s\n", series
       printf "VmRSS: %d samples from %d to %d kB; %d kB at the end, %+d kB since the last adds\n", NR, lo, hi, end, end - ref}' "$RSSLOG"
[ $((rss_end - rss_ref)) -le 2048 ] || fail "VmRSS grew by $((rss_end - rss_ref)) kB during the day"
echo "the whole day took $(seconds_since "$t_start") s"
echo "PASS"
