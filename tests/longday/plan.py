#!/usr/bin/env python3
"""The long day's entries, and the judgement of the log their program wrote.

  plan.py plan TOTAL
      prints one entry a line: name, group, hour text, minute text, kind.
      Group a is added on the first evening (from 23:50 on), group c during
      minute 00:00, group b after 00:01. Kind fire: performed once, in its
      minute, or caught up after the held dialog; discard: its day's list is
      thrown away at 00:00 before its time; never: hour or minute out of
      range (some add up, as hour * 60 + minute, to a minute of the hold).
  plan.py times
      prints the faked moments that the test steers by, as epochs: the start,
      the latest end of the first adds, 00:00:10, 00:01:05, the latest end of
      the adds of group b, the dialog's hold from and to, and the end.
  plan.py check PLAN LOG CLOCKSTATE HOLD
      HOLD holds the faked times at which the BUSINESS dialog was seen open,
      at which Escape was sent and at which it was seen closed. Prints a
      summary; exits 1 with every fault listed.
"""
import calendar
import statistics
import sys
import time

import clock

DAY1 = "2030-03-14"  # the evening; the program's clock starts at 23:50:00
DAY2 = "2030-03-15"

# Minutes of day 2 that the check cannot see while the dialog is held open
# (01:19:30 to 01:23:30): their entries are caught up when it closes.
HOLD_OPEN = "01:19:30"
HOLD_CLOSE = "01:23:30"

# Hours and minutes out of range. The second lot adds up (hour * 60 +
# minute) to a minute of the held span, so a mend that forgot the range
# would perform them.
NEVER_A = [("25", "61"), ("25", "10"), ("24", "0"), ("23", "60"), ("-1", "30"), ("99", "99"), ("", "")]
NEVER_B = [("25", "61"), ("24", "30"), ("23", "75"), ("0", "-1"), ("-5", "0"), ("1", "60"),
           ("0", "80"), ("0", "81"), ("0", "82"), ("2", "-39"), ("-1", "141"), ("3", "-100")]


def plan(total):
    a_fire = total // 5                      # 23:52 to 23:59
    a_discard = total * 9 // 100             # day 2 times, added on day 1
    b_fire = total - a_fire - a_discard - 3 - len(NEVER_A) - len(NEVER_B)
    a = [("23", str(52 + (i * 3) % 8), "fire") for i in range(a_fire)]
    # Five at 00:00, the rest over the minutes that group b is performed in.
    a += [(str(m // 60), str(m % 60), "discard")
          for m in (0 if i < 5 else 5 + (i * 29) % 126 for i in range(a_discard))]
    c = [("0", "30", "discard"), ("1", "0", "discard"), ("0", "0", "discard")]
    b = [(str(m // 60), "%02d" % (m % 60) if i % 7 == 0 else str(m % 60), "fire")
         for i, m in ((i, 5 + (i * 37) % 126) for i in range(b_fire))]  # 00:05 to 02:10

    def interleave(rows, extra):
        step = len(rows) // (len(extra) + 1)
        for n, (hour, minute) in enumerate(extra):
            rows.insert((n + 1) * step + n, (hour, minute, "never"))
        return rows

    out = []
    for group, rows in (("a", interleave(a, NEVER_A)), ("c", c), ("b", interleave(b, NEVER_B))):
        for hour, minute, kind in rows:
            out.append(("%s%04d" % (group, len(out) + 1), group, hour, minute, kind))
    return out


def due_epoch(group, hour, minute):
    day = DAY1 if group == "a" else DAY2
    return calendar.timegm(time.strptime(day, "%Y-%m-%d")) + int(hour) * 3600 + int(minute) * 60


def day2(hms):
    return clock.epoch_of(DAY2 + " " + hms)


def check(plan_path, log_path, state_path, hold_path):
    state = clock.load(state_path)
    entries = {}
    with open(plan_path) as f:
        for line in f:
            name, group, hour, minute, kind = line.rstrip("\n").split("\t")
            entries[name] = (group, hour, minute, kind)
    with open(hold_path) as f:
        hold_open, hold_esc, hold_gone = (float(x) for x in f.read().split())

    tck = 100.0
    tolerance = 1.5  # faked seconds: the model's error and the 10 ms of a tick
    faults, seen, lines = [], {}, []
    with open(log_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) != 3 or parts[0] not in entries:
                faults.append("a line of no entry: %r" % line)
                continue
            name = parts[0]
            seen[name] = seen.get(name, 0) + 1
            group, hour, minute, kind = entries[name]
            if kind != "fire":
                faults.append("%s (%s %s:%s) was performed, it must not be (%s)" % (name, group, hour, minute, kind))
                continue
            launched = clock.faked_at(state, clock.boot_to_real(int(parts[1]) / tck))
            lines.append((name, due_epoch(group, hour, minute), launched, float(parts[2])))

    # One check reads the clock once and then launches the entries due at
    # that reading one after the other, each as soon as the one before has
    # started. So the launches of one check form a burst, and the first
    # launch of a burst stands for its reading (taken just before it); a walk
    # may run on past the end of the minute it read. Entries fall due at the
    # starts of minutes, so bursts are about a minute apart; a launch takes 1
    # to 20 ms of real time (a second of the fast clock), more on a busy machine.
    lines.sort(key=lambda line: line[2])
    burst_gap = 10.0  # faked seconds
    reading, last = {}, None
    for name, _, launched, _ in lines:
        if last is None or launched - last > burst_gap:
            first = launched
        reading[name] = first
        last = launched

    # The first check after the dialog closed catches up the minutes strictly
    # between the last reading before the dialog opened (in the minute it
    # opened) and its own, in one walk.
    after = [reading[name] for name, _, launched, _ in lines if launched >= hold_esc - tolerance]
    first_after = min(after) if after else hold_gone
    if first_after > hold_gone + 30:
        faults.append("the first entry after the dialog closed at %s was performed at %s only"
                      % (clock.hms(hold_gone), clock.hms(first_after)))
    mend_from = int(hold_open // 60) * 60
    mend_to = int(first_after // 60) * 60

    in_minute = mended = 0
    latency = []
    for name, due, launched, own in lines:
        k = next(s["k"] for s in reversed(state["segments"]) if s["f"] <= launched)
        latency.append((own - launched) / k)
        read = reading[name]
        where = "%s due %s, launched %s in the check of %s, its clock %s" % (
            name, clock.hms(due), clock.hms(launched), clock.hms(read), clock.hms(own))
        if own < due:
            faults.append(where + ": before its minute")
        elif own < launched - tolerance:
            faults.append(where + ": its clock is behind the launch")
        elif hold_open + tolerance < launched < hold_esc - tolerance:
            faults.append(where + ": performed while the BUSINESS dialog was open")
        elif due - tolerance <= launched < due + 60 or due - tolerance <= read < due + 60 + tolerance:
            # Launched in its minute, or by a check that read its minute (a
            # check that follows a long one at once may join its burst).
            in_minute += 1
        elif mend_from < due < mend_to and launched >= first_after - tolerance and read <= first_after + 30:
            mended += 1
        else:
            faults.append(where + ": neither in its minute nor caught up by the first check after the dialog")
    if mended == 0:
        faults.append("no entry was caught up after the dialog held %s-%s, over minutes that entries fall due in"
                      % (clock.hms(hold_open), clock.hms(hold_gone)))

    expected = [n for n, e in entries.items() if e[3] == "fire"]
    missing = [n for n in expected if n not in seen]
    twice = [n for n, c in seen.items() if c > 1]
    for n in missing:
        g, h, m, _ = entries[n]
        faults.append("%s (%s %s:%s) was never performed" % (n, g, h, m))
    for n in twice:
        faults.append("%s was performed %d times" % (n, seen[n]))

    kinds = {}
    for e in entries.values():
        kinds[e[3]] = kinds.get(e[3], 0) + 1
    print("plan: %d entries: %d to perform, %d discarded at 00:00, %d never due"
          % (len(entries), kinds.get("fire", 0), kinds.get("discard", 0), kinds.get("never", 0)))
    print("log: %d lines for %d entries; %d in their minute, %d caught up at %s after the dialog held %s-%s"
          % (sum(seen.values()), len(seen), in_minute, mended, clock.hms(first_after),
             clock.hms(hold_open), clock.hms(hold_gone)))
    if latency:
        print("log: launch to the program's own clock reading: median %.0f ms, max %.0f ms (real)"
              % (statistics.median(latency) * 1000, max(latency) * 1000))
    if faults:
        for fault in faults[:40]:
            print("FAULT: " + fault)
        if len(faults) > 40:
            print("FAULT: ... and %d more" % (len(faults) - 40))
        return 1
    return 0


def main():
    if sys.argv[1] == "plan":
        for row in plan(int(sys.argv[2])):
            print("\t".join(row))
    elif sys.argv[1] == "times":
        print(clock.epoch_of(DAY1 + " 23:50:00"), clock.epoch_of(DAY1 + " 23:51:45"),
              day2("00:00:10"), day2("00:01:05"), day2("00:04:30"),
              day2(HOLD_OPEN), day2(HOLD_CLOSE), day2("02:12:00"))
    elif sys.argv[1] == "check":
        sys.exit(check(*sys.argv[2:6]))
    else:
        sys.exit("plan: unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
