"""Timing helpers shared by the benchmarks.

Every benchmark measures our path and its floor in the same process, one
after the other, several times, and reports medians with their spread. A
benchmark script run directly prints a table; run with --json it prints one
JSON object per row for bench/run to collect.
"""

import argparse
import json
import statistics
import sys
import time


def per_call(fn, number=1, repeat=7, warmup=1):
    """Seconds per call of fn(), one figure per repetition."""
    for _ in range(warmup):
        for _ in range(number):
            fn()
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(number):
            fn()
        times.append((time.perf_counter() - start) / number)
    return times


def calls_for(fn, target_seconds=0.05):
    """How many calls of fn take about target_seconds."""
    start = time.perf_counter()
    fn()
    once = max(time.perf_counter() - start, 1e-7)
    return max(1, int(target_seconds / once))


def summary(times):
    median = statistics.median(times)
    spread = (max(times) - min(times)) / median if median else 0.0
    return median, spread


def cpython():
    """The running CPython, for the rows measured under each of them."""
    return f"CPython {sys.version_info[0]}.{sys.version_info[1]}"


def row(path, size, ours, floor, floor_name, note="", goal="", rate=False):
    """One table row. A floor of None was not run. With rate, both figures
    show as calls per second and the ratio is ours per second over the
    floor's, so that higher is better."""
    ours_median, ours_spread = summary(ours)
    floor_median, floor_spread = summary(floor) if floor else (None, 0.0)
    if not floor_median:
        ratio = None
    elif rate:
        ratio = floor_median / ours_median
    else:
        ratio = ours_median / floor_median
    return {
        "path": path,
        "size": size,
        "ours_s": ours_median,
        "ours_spread": ours_spread,
        "floor": floor_name,
        "floor_s": floor_median,
        "floor_spread": floor_spread,
        "ratio": ratio,
        "goal": goal,
        "rate": rate,
        "note": note,
    }


def compare(path, size, ours_fn, floor_fn, floor_name, number=None, repeat=7, note="", goal=""):
    """Times ours_fn and floor_fn alternately so that drift hits both alike."""
    number_ours = number or calls_for(ours_fn)
    number_floor = number or calls_for(floor_fn)
    ours, floor = [], []
    for _ in range(repeat):
        ours += per_call(ours_fn, number_ours, repeat=1, warmup=0)
        floor += per_call(floor_fn, number_floor, repeat=1, warmup=0)
    return row(path, size, ours, floor, floor_name, note, goal)


def format_seconds(s):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if s >= scale:
            return f"{s / scale:7.2f} {unit}"
    return f"{s / 1e-9:7.2f} ns"


def format_figure(s, rate, unit="s"):
    if s is None:
        return f"{'not run':>10}"
    if unit == "B":
        return f"{s / 1e6:7.2f} MB"
    return f"{1 / s:7.1f} /s" if rate else format_seconds(s)


def print_table(rows, out=sys.stdout):
    header = (f"{'path':48} {'size':>19} {'ours':>10} {'±':>5} {'floor':>10} {'±':>5} {'ratio':>7} {'goal':>7}"
              "  floor")
    print(header, file=out)
    print("-" * len(header), file=out)
    for r in rows:
        rate, unit = r.get("rate", False), r.get("unit", "s")
        if r["ratio"] is None:
            ratio = f"{'-':>7}"
        else:  # two decimals, or two digits for a ratio below that
            ratio = f"{r['ratio']:7.2f}" if r["ratio"] >= 0.01 else f"{r['ratio']:7.1e}"
        print(
            f"{r['path']:48} {str(r['size']):>19} {format_figure(r['ours_s'], rate, unit)} {r['ours_spread']:5.0%}"
            f" {format_figure(r['floor_s'], rate, unit)} {r['floor_spread']:5.0%} {ratio} {r.get('goal', ''):>7}"
            f"  {r['floor']}" + (f"  ({r['note']})" if r.get("note") else ""),
            file=out,
        )


def wanted(per_cpython):
    """Whether this process measures a row. bench/run measures the rows that
    compare CPythons under each of them (--per-cpython) and the others under
    one (--skip-per-cpython); run directly, a script measures all."""
    if "--per-cpython" in sys.argv:
        return per_cpython
    if "--skip-per-cpython" in sys.argv:
        return not per_cpython
    return True


def emit(rows):
    if "--json" in sys.argv:
        for r in rows:
            print(json.dumps(r))
    else:
        print_table(rows)


def run_rows(rows, doc):
    """The command line of a benchmark of alternating measurements: prints
    rows(repeat) as a table, or as JSON lines for bench/run."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7, help="alternating measurements of each side")
    parser.add_argument("--json", action="store_true", help="rows for bench/run")
    args, _ = parser.parse_known_args()  # bench/run's row selection does not concern this script
    emit(rows(args.repeat))
