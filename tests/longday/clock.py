#!/usr/bin/env python3
"""Drives the faked clock of a program run under libfaketime, through the
timestamp file that libfaketime re-reads on every call (FAKETIME_TIMESTAMP_FILE
with FAKETIME_NO_CACHE=1), and keeps a model of that clock so that any real
moment can be turned into the program's faked time.

libfaketime computes faked = S + (t - S) * K + OFF, with t the real time, S
the real moment the preloaded library started in the program (children that
run with FAKETIME_DONT_RESET=1 share it), K the speed and OFF the offset ("@X"
means OFF = X - S). A change of speed therefore jumps the clock unless the
offset changes with it: `speed` writes the offset that keeps the clock
continuous (a little ahead, never back), and checks the result with a probe.

The state (one JSON file) holds S and the segments of the clock: from real
time t on, faked = f + (t - t0) * k.

  clock.py start STATE RCFILE LIB 'YYYY-MM-DD hh:mm:ss' K   before the start
  clock.py calibrate STATE PID                               after the start
  clock.py speed STATE K
  clock.py now STATE                   prints: faked-epoch hh:mm:ss
  clock.py wait STATE EPOCH [PID RSSLOG EVERY]
        waits until the faked clock reaches EPOCH; with PID, appends the
        program's VmRSS to RSSLOG every EVERY faked seconds ("epoch kB").
All times are UTC: the program runs with TZ=UTC.
"""
import calendar
import json
import os
import subprocess
import sys
import time

# A probe is a process of its own; its start-up is the uncertainty, a few
# milliseconds of real time. The bound allows for a slow machine at speed 60.
PROBE_TOLERANCE = 1.5
AHEAD = 0.2  # faked seconds the clock gains at a change of speed


def load(path):
    with open(path) as f:
        return json.load(f)


def save(path, state):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(state, f)
    os.replace(tmp, path)


def write_timestamp(rcfile, stamp):
    # Readers must see the old text or the new one, never an empty file:
    # without a timestamp libfaketime falls back to the real time.
    tmp = rcfile + ".tmp"
    with open(tmp, "w") as f:
        f.write(stamp + "\n")
    os.replace(tmp, rcfile)


def epoch_of(text):
    return calendar.timegm(time.strptime(text, "%Y-%m-%d %H:%M:%S"))


def hms(epoch):
    return time.strftime("%H:%M:%S", time.gmtime(epoch))


def faked_at(state, t):
    """The model's faked time at real time t."""
    seg = state["segments"][0]
    for s in state["segments"]:
        if s["t"] <= t:
            seg = s
    return seg["f"] + (t - seg["t"]) * seg["k"]


def boot_to_real(b):
    """Turns a CLOCK_BOOTTIME reading (process start times) into real time."""
    return b + (time.time() - time.clock_gettime(time.CLOCK_BOOTTIME))


def probe(state):
    """Reads the program's faked clock through a child of the same clock."""
    env = dict(os.environ)
    env.update({
        "LD_PRELOAD": state["lib"],
        "FAKETIME_TIMESTAMP_FILE": state["rc"],
        "FAKETIME_NO_CACHE": "1",
        "FAKETIME_DONT_RESET": "1",
        "FAKETIME_SHARED": "/faketime_sem_%d /faketime_shm_%d" % (state["pid"], state["pid"]),
        "TZ": "UTC",
    })
    t1 = time.time()
    out = subprocess.run(["date", "+%s.%N"], env=env, capture_output=True, text=True, check=True).stdout
    t2 = time.time()
    return (t1 + t2) / 2, float(out)


def check_probe(state, what):
    t, f = probe(state)
    diff = f - faked_at(state, t)
    print("clock: %s: probe %s, model off by %+.2f s" % (what, hms(f), diff), flush=True)
    if abs(diff) > PROBE_TOLERANCE:
        sys.exit("clock: the faked clock does not follow its model (%+.2f s)" % diff)


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "start":
        rc, lib, start, k = sys.argv[3], sys.argv[4], sys.argv[5], float(sys.argv[6])
        write_timestamp(rc, "@%s x%s" % (start, sys.argv[6]))
        save(path, {"rc": rc, "lib": lib, "x0": epoch_of(start), "k0": k, "segments": []})
    elif cmd == "calibrate":
        state = load(path)
        state["pid"] = int(sys.argv[3])
        t, f = probe(state)
        k = state["k0"]
        state["S"] = t - (f - state["x0"]) / k
        state["off"] = state["x0"] - state["S"]
        state["k"] = k
        state["segments"] = [{"t": state["S"], "f": state["x0"], "k": k}]
        save(path, state)
        print("clock: the program's clock started %.2f s ago at %s, speed %g"
              % (time.time() - state["S"], hms(state["x0"]), k), flush=True)
    elif cmd == "speed":
        state = load(path)
        k = float(sys.argv[3])
        t = time.time()
        f = faked_at(state, t) + AHEAD
        s = state["S"]
        off = f - s - (t - s) * k
        write_timestamp(state["rc"], "%+.6f x%s" % (off, sys.argv[3]))
        state["segments"].append({"t": t, "f": f, "k": k})
        state["off"], state["k"] = off, k
        save(path, state)
        check_probe(state, "speed %s at %s" % (sys.argv[3], hms(f)))
    elif cmd == "now":
        f = faked_at(load(path), time.time())
        print("%.3f %s" % (f, hms(f)))
    elif cmd == "wait":
        state = load(path)
        target = float(sys.argv[3])
        pid = int(sys.argv[4]) if len(sys.argv) > 4 else None
        rsslog = sys.argv[5] if pid else None
        every = float(sys.argv[6]) if pid else 0
        next_sample = faked_at(state, time.time())
        while True:
            f = faked_at(state, time.time())
            if pid and f >= next_sample:
                try:
                    with open("/proc/%d/status" % pid) as st:
                        rss = next(line.split()[1] for line in st if line.startswith("VmRSS:"))
                except (OSError, StopIteration):
                    sys.exit("clock: the program has ended at %s" % hms(f))
                with open(rsslog, "a") as log:
                    log.write("%.0f %s\n" % (f, rss))
                next_sample = f + every
            if f >= target:
                break
            time.sleep(min(0.05, max(0.001, (target - f) / state["k"])))
    else:
        sys.exit("clock: unknown command " + cmd)


if __name__ == "__main__":
    main()
