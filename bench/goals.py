#!/usr/bin/env python3
"""Prints each benchmark figure that has a goal beside that goal, with "met"
or "missed" ("n/a" when it was not measured).

    goals.py RESULTS_DIR

RESULTS_DIR holds what bench/run.sh wrote there: bench_core.json,
bench_view.json (offscreen), bench_view-xcb.json (under Xvfb),
bench_spawn.json as Google Benchmark JSON, process.txt (key=value lines of
bench/process/measure.sh), process_storm.txt (what process_storm printed,
its goal lines among it), load-NAME.txt (the load average when NAME began),
and NAME.goals (goal lines a benchmark wrote itself: measure|figure|goal|met).
"""
import json
import os
import re
import sys


def load_benchmarks(path):
    """(time in microseconds, counters) by run name; the median when there are repetitions."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    times = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        kind = b.get("run_type")
        if kind == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        if kind != "aggregate" and name in times:
            continue  # a repetition: their median stands for them
        times[name] = (b["real_time"] * scale[b.get("time_unit", "ns")], b)
    return times


def find(times, prefix, arg):
    """The time of a benchmark by name and first argument (any further parts)."""
    for name, value in times.items():
        parts = name.split("/")
        if parts[0] == prefix and len(parts) > 1 and parts[1] == str(arg):
            return value
    return None


def load_pairs(path):
    pairs = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key:
                    pairs[key] = value
    except OSError:
        pass
    return pairs


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


ROWS = []
LOAD = {"now": "-"}  # the load average while the rows' benchmark ran


def use_load(results, name):
    """The load average that run.sh noted when benchmark name began."""
    try:
        with open(os.path.join(results, f"load-{name}.txt")) as f:
            LOAD["now"] = f.read().split()[0]
    except (OSError, IndexError):
        LOAD["now"] = "-"


def row(measure, figure, goal, met):
    verdict = "n/a" if met is None else ("met" if met else "missed")
    ROWS.append((measure, figure, goal, LOAD["now"], verdict))


def storm_rows(results):
    """The goal lines process_storm printed, each with its own load average:
    "goal: MEASURE: FIGURE <= GOAL met|missed (load L)"."""
    try:
        with open(os.path.join(results, "process_storm.txt")) as f:
            lines = f.read().splitlines()
    except OSError:
        row("longest freeze during a check of 1 000 / 10 000 due entries (process_storm)", "not measured",
            "<= 100 / 250 ms", None)
        return
    pattern = re.compile(r"^goal: (.*): ([0-9.]+ ms) (<= [0-9.]+ ms) (met|missed) \(load ([0-9.]+)\)$")
    for line in lines:
        m = pattern.match(line)
        if m:
            ROWS.append((m.group(1), m.group(2), m.group(3), m.group(5), m.group(4)))


def extra_rows(results):
    """Goal lines a benchmark wrote itself: RESULTS/NAME.goals, one
    "measure|figure|goal|met" line each (met, missed or n/a)."""
    for name in sorted(os.listdir(results)):
        if not name.endswith(".goals"):
            continue
        use_load(results, name[: -len(".goals")])
        with open(os.path.join(results, name)) as f:
            for line in f:
                parts = line.rstrip("\n").split("|")
                if len(parts) == 4:
                    ROWS.append((parts[0], parts[1], parts[2], LOAD["now"], parts[3]))


def ratio_row(measure, a, b, limit, unit="µs", rounds=None):
    """rounds: the median of the rounds' own ratios, when the two were run in
    rounds; it is the figure then, beside the two medians."""
    if a is None or b is None or b == 0:
        row(measure, "not measured", f"<= {limit} x", None)
        return
    digits = 4 if unit == "%" else (0 if unit == "KiB" else 1)
    if rounds is not None:
        row(measure, f"{a:.{digits}f} / {b:.{digits}f} {unit}, rounds' ratio {rounds:.3f} x", f"<= {limit} x",
            rounds <= limit)
        return
    r = a / b
    row(measure, f"{a:.{digits}f} / {b:.{digits}f} {unit} = {r:.3f} x", f"<= {limit} x", r <= limit)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: goals.py RESULTS_DIR\n")
        return 2
    d = sys.argv[1]
    core = load_benchmarks(os.path.join(d, "bench_core.json"))
    view = load_benchmarks(os.path.join(d, "bench_view.json"))
    xcb = load_benchmarks(os.path.join(d, "bench_view-xcb.json"))
    spawn = load_benchmarks(os.path.join(d, "bench_spawn.json"))
    proc = load_pairs(os.path.join(d, "process.txt"))

    for label, times in (("bench_core", core), ("bench_view", view)):
        use_load(d, label)
        big, small = find(times, "BM_CheckNoneDueCold", 100000), find(times, "BM_CheckNoneDueCold", 10)
        ratio_row(f"check, none due, cold: 100 000 vs 10 entries ({label})",
                  big and big[0], small and small[0], 2)

    use_load(d, "process")
    one, many = number(proc.get("idle_1k_percent")), number(proc.get("idle_100k_percent"))
    for label, value in (("1 000", one), ("100 000", many)):
        if value is None:
            row(f"idle CPU, {label} entries", "not measured", "< 0.01 % of a core", None)
        else:
            row(f"idle CPU, {label} entries", f"{value:.4f} %", "< 0.01 % of a core", value < 0.01)
    ratio_row("idle CPU, 100 000 vs 1 000 entries", many, one, 1.5, "%")

    use_load(d, "bench_view-xcb")
    # Paint and redraw timed in turns, so that the machine's load meets both alike.
    for n in (10, 1000, 100000):
        turns = find(xcb, "BM_RedrawAgainstPaint", n)
        counters = turns[1] if turns else {}
        ratio_row(f"redraw vs paint on xcb, {n} entries", counters.get("redraw_us"), counters.get("paint_us"), 1.2)
        redraw = find(xcb, "BM_RedrawAfterRemoval", n)
        repaints = redraw[1].get("repaints") if redraw else None
        if repaints is not None:
            row(f"  repaints per redraw on xcb, {n} entries", f"{repaints:.2f}", "1", abs(repaints - 1) < 1e-9)

    use_load(d, "bench_spawn")
    # A launch against a plain posix_spawn of the same program, timed in turns:
    # the goal is the launch the program makes (handed over in turn); WinExec
    # on the caller's thread is shown beside it.
    turns = find(spawn, "BM_LaunchInTurnAgainstPlainSpawn", 1000)
    counters = turns[1] if turns else {}
    ratio_row("a launch vs a plain posix_spawn (handed over in turn, as a check does)",
              counters.get("launch_us"), counters.get("plain_us"), 1.25)
    if counters.get("window_us") is not None:
        row("  the window's time per launch handed over", f"{counters['window_us']:.2f} µs", "-", None)
        ROWS[-1] = ROWS[-1][:4] + ("info",)
    turns = find(spawn, "BM_WinExecAgainstPlainSpawn", 1000)
    counters = turns[1] if turns else {}
    a, b = counters.get("launch_us"), counters.get("plain_us")
    if a and b:
        row("  WinExec on the caller's thread vs a plain posix_spawn", f"{a:.1f} / {b:.1f} µs = {a / b:.3f} x", "-", None)
        ROWS[-1] = ROWS[-1][:4] + ("info",)

    storm_rows(d)
    extra_rows(d)

    # Start-up, in rounds with the floor: the medians, and the median of the
    # rounds' ratios, which the machine's drift over the run does not move.
    use_load(d, "process")
    ratio_row("start-up to window shown vs the floor", number(proc.get("shown_ms")),
              number(proc.get("floor_shown_ms")), 1.15, "ms", number(proc.get("shown_ratio")))
    ratio_row("start-up to first paint vs the floor", number(proc.get("first_paint_ms")),
              number(proc.get("floor_first_paint_ms")), 1.02, "ms", number(proc.get("first_paint_ratio")))
    ratio_row("peak resident size vs the floor", number(proc.get("peak_rss_kib")),
              number(proc.get("floor_peak_rss_kib")), 1.03, "KiB")

    header = ("measure", "figure", "goal", "load", "")
    widths = [max(len(r[i]) for r in ROWS + [header]) for i in range(4)]
    print("Goals (load: the 1-minute load average when the figure's benchmark began)")
    for r in [header] + ROWS:
        print(f"  {r[0]:<{widths[0]}}  {r[1]:<{widths[1]}}  {r[2]:<{widths[2]}}  {r[3]:>{widths[3]}}  {r[4]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
